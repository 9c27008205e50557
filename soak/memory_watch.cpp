#include "memory_watch.h"

#include <cstddef>

#include <cstdlib>
#include <fstream>
#include <sstream>

long Soak::ReadResidentKiB()
{
    std::ifstream status("/proc/self/status");
    if (!status)
    {
        return -1;
    }
    std::ostringstream text;
    text << status.rdbuf();
    return ParseResidentKiB(text.str());
}

// Provided by the sanitizers' runtime, absent from a build without one.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

long Soak::ReadHeapInUseKiB()
{
    if (__sanitizer_get_current_allocated_bytes == nullptr)
    {
        return -1;
    }
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
}

long Soak::ParseResidentKiB(const std::string& i_statusText)
{
    // The line reads "VmRSS:\t   12345 kB".
    const std::string key = "\nVmRSS:";
    const std::string text = "\n" + i_statusText;
    const std::size_t start = text.find(key);
    if (start == std::string::npos)
    {
        return -1;
    }
    const char* value = text.c_str() + start + key.size();
    char* end = nullptr;
    const long kib = std::strtol(value, &end, 10);
    if (end == value || kib < 0)
    {
        return -1;
    }
    return kib;
}

void Soak::MemoryWatch::Sample(unsigned i_frame, long i_residentKiB)
{
    if (i_residentKiB < 0)
    {
        return;
    }
    if (m_baselineKiB < 0)
    {
        m_baselineFrame = i_frame;
        m_baselineKiB = i_residentKiB;
    }
    m_latestKiB = i_residentKiB;
    if (i_residentKiB > m_maximumKiB)
    {
        m_maximumKiB = i_residentKiB;
        m_maximumFrame = i_frame;
    }
}

long Soak::MemoryWatch::GetGrowthKiB() const
{
    return m_maximumKiB > m_baselineKiB ? m_maximumKiB - m_baselineKiB : 0;
}
