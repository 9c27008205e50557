// GoogleTest's Notification for MinGW-w64's win32 thread model, whose C++
// library has no std::mutex or std::condition_variable, the two GoogleTest's
// own Notification is made of. GoogleTest takes a Notification of the
// program's when GTEST_HAS_NOTIFICATION_ is set; its locks are Win32's anyway.
// Force-included (-include) into GoogleTest's sources when they are built for
// Windows (scripts/windows-googletest.sh) and into the tests that use it.
//
// GoogleTest only uses it to start the threads of its own thread tests: a
// flag that the waiting thread polls is enough.
#ifndef GTEST_NOTIFICATION_H
#define GTEST_NOTIFICATION_H

#include <atomic>

namespace testing
{
namespace internal
{
class Notification
{
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { m_notified.store(true); }

    void WaitForNotification()
    {
        while (!m_notified.load())
        {
        }
    }

private:
    std::atomic<bool> m_notified{false};
};
}
}

#define GTEST_HAS_NOTIFICATION_ 1

#endif
