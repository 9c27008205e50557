// What the sound player reports through the hooks, kept for the sound
// queries. The audio device's thread reports a sound's return to its start,
// the player's opener thread the device's opening and closing, and the
// program's thread the rest: the count is atomic, the format locked.
#include "controls.h"

#include <atomic>
#include <mutex>

namespace
{
std::atomic<unsigned> s_repeatCount{0};

std::mutex s_formatMutex;
bool s_isDeviceOpen = false;
int s_samplesPerSecond = 0;
int s_channels = 0;
int s_bitsPerSample = 0;
}

void TestControls::AudioDeviceOpened(int i_samplesPerSecond, int i_channels, int i_bitsPerSample)
{
    std::lock_guard<std::mutex> lock(s_formatMutex);
    s_isDeviceOpen = true;
    s_samplesPerSecond = i_samplesPerSecond;
    s_channels = i_channels;
    s_bitsPerSample = i_bitsPerSample;
}

void TestControls::AudioDeviceClosed()
{
    std::lock_guard<std::mutex> lock(s_formatMutex);
    s_isDeviceOpen = false;
}

void TestControls::SoundStarted()
{
    s_repeatCount = 0;
}

void TestControls::SoundLooped()
{
    ++s_repeatCount;
}

void TestControls::SoundStopped()
{
    s_repeatCount = 0;
}

unsigned TestControls::ReportedRepeatCount()
{
    return s_repeatCount;
}

bool TestControls::ReportedDeviceFormat(int* o_samplesPerSecond, int* o_channels, int* o_bitsPerSample)
{
    std::lock_guard<std::mutex> lock(s_formatMutex);
    if (!s_isDeviceOpen)
    {
        return false;
    }
    if (o_samplesPerSecond)
    {
        *o_samplesPerSecond = s_samplesPerSecond;
    }
    if (o_channels)
    {
        *o_channels = s_channels;
    }
    if (o_bitsPerSample)
    {
        *o_bitsPerSample = s_bitsPerSample;
    }
    return true;
}
