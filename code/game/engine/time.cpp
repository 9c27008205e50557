#include "time.h"

#include "mainwindow.h"

#include <windows.h>

#include <cassert>
#include <cstdint>

namespace
{
bool isInitialized = false;
double secondsPerCount = 0.0;
std::int64_t countAtInitialization = 0;
std::int64_t countsAtThisFrame = 0;
std::int64_t countsAtPreviousFrame = 0;
}

bool Time::Initialize(std::string* o_errorMessage)
{
    LARGE_INTEGER frequency;
    if (QueryPerformanceFrequency(&frequency) == FALSE)
    {
        const std::string errorText = DescribeLastWindowsError();
        if (o_errorMessage != nullptr)
        {
            *o_errorMessage = errorText;
        }
        return false;
    }
    if (frequency.QuadPart == 0)
    {
        if (o_errorMessage != nullptr)
        {
            *o_errorMessage = "This hardware doesn't support high resolution performance counters!";
        }
        return false;
    }
    secondsPerCount = 1.0 / static_cast<double>(frequency.QuadPart);

    LARGE_INTEGER count;
    if (QueryPerformanceCounter(&count) == FALSE)
    {
        const std::string errorText = DescribeLastWindowsError();
        if (o_errorMessage != nullptr)
        {
            *o_errorMessage = errorText;
        }
        return false;
    }
    countAtInitialization = count.QuadPart;
    isInitialized = true;
    return true;
}

bool Time::EnsureInitialized()
{
    if (isInitialized)
    {
        return true;
    }
    return Initialize();
}

void Time::MarkFrameStart()
{
    {
        const bool result = EnsureInitialized();
        assert(result);
        (void)result;
    }
    countsAtPreviousFrame = countsAtThisFrame;
    LARGE_INTEGER count;
    count.QuadPart = countAtInitialization;
    {
        const BOOL result = QueryPerformanceCounter(&count);
        assert(result != FALSE);
        (void)result;
    }
    countsAtThisFrame = count.QuadPart - countAtInitialization;
}

float Time::GetFrameSeconds()
{
    const bool result = EnsureInitialized();
    assert(result);
    (void)result;
    const std::int64_t counts = countsAtThisFrame - countsAtPreviousFrame;
    return static_cast<float>(static_cast<double>(counts) * secondsPerCount);
}

float Time::GetTotalSeconds()
{
    const bool result = EnsureInitialized();
    assert(result);
    (void)result;
    return static_cast<float>(static_cast<double>(countsAtThisFrame) * secondsPerCount);
}
