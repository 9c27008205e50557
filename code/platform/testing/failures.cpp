#include "controls.h"
#include "port_testing.h"

#include <cstddef>
#include <deque>

namespace
{
#define PORT_TESTING_COUNT(name) +1
constexpr std::size_t kHookedCallCount = 0 PORT_HOOKED_CALLS(PORT_TESTING_COUNT);
constexpr std::size_t kDirect3DCallCount = 0 PORT_TESTING_DIRECT3D_CALLS(PORT_TESTING_COUNT);
#undef PORT_TESTING_COUNT

// One queue of error codes for each call that may fail.
struct FailureQueues
{
    std::deque<DWORD> hooked[kHookedCallCount];
    std::deque<DWORD> direct3D[kDirect3DCallCount];
};

// Direct3D objects held by the game's file-scope lists are released after
// main returns, and their device still asks for injected failures then. The
// queues are therefore made on first use and never destroyed, so they outlive
// every static object whatever the order of destruction.
FailureQueues& InjectedFailures()
{
    static FailureQueues* const queues = new FailureQueues();
    return *queues;
}

std::deque<DWORD>& QueueOf(PortHooks::Call i_call)
{
    return InjectedFailures().hooked[static_cast<std::size_t>(i_call)];
}

std::deque<DWORD>& QueueOf(PortTest::Direct3DCall i_call)
{
    return InjectedFailures().direct3D[static_cast<std::size_t>(i_call)];
}

bool TakeFrom(std::deque<DWORD>& io_queue, DWORD* o_errorCode)
{
    if (io_queue.empty())
    {
        return false;
    }
    if (o_errorCode)
    {
        *o_errorCode = io_queue.front();
    }
    io_queue.pop_front();
    return true;
}
}

void PortTest::FailNextCall(PortHooks::Call i_call, DWORD i_errorCode)
{
    Install();
    QueueOf(i_call).push_back(i_errorCode);
}

void PortTest::FailNextCall(Direct3DCall i_call, DWORD i_errorCode)
{
    Install();
    QueueOf(i_call).push_back(i_errorCode);
}

void PortTest::ClearInjectedFailures()
{
    Install();
    FailureQueues& queues = InjectedFailures();
    for (std::deque<DWORD>& queue : queues.hooked)
    {
        queue.clear();
    }
    for (std::deque<DWORD>& queue : queues.direct3D)
    {
        queue.clear();
    }
}

bool PortTest::TakeInjectedFailure(PortHooks::Call i_call, DWORD* o_errorCode)
{
    return TakeFrom(QueueOf(i_call), o_errorCode);
}

bool PortTest::TakeInjectedFailure(Direct3DCall i_call, DWORD* o_errorCode)
{
    return TakeFrom(QueueOf(i_call), o_errorCode);
}

const char* PortTest::NameOf(PortHooks::Call i_call)
{
    static const char* const names[] = {
#define PORT_TESTING_NAME(name) #name,
        PORT_HOOKED_CALLS(PORT_TESTING_NAME)
#undef PORT_TESTING_NAME
    };
    return names[static_cast<std::size_t>(i_call)];
}

const char* PortTest::NameOf(Direct3DCall i_call)
{
    static const char* const names[] = {
#define PORT_TESTING_NAME(name) #name,
        PORT_TESTING_DIRECT3D_CALLS(PORT_TESTING_NAME)
#undef PORT_TESTING_NAME
    };
    return names[static_cast<std::size_t>(i_call)];
}

bool TestControls::CallFails(PortHooks::Call i_call, DWORD* o_error)
{
    return PortTest::TakeInjectedFailure(i_call, o_error);
}
