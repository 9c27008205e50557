// What the sound player reports through the hooks, kept for the sound
// queries. The player calls on its own thread for a sound's return to its
// start and with the audio device locked for the rest, so the counts are
// atomic; the device's format changes on the program's thread only.
#include "controls.h"

#include <atomic>

namespace
{
std::atomic<unsigned> s_repeatCount{0};

bool s_isDeviceOpen = false;
int s_samplesPerSecond = 0;
int s_channels = 0;
int s_bitsPerSample = 0;
}

void TestControls::AudioDeviceOpened(int i_samplesPerSecond, int i_channels, int i_bitsPerSample)
{
    s_isDeviceOpen = true;
    s_samplesPerSecond = i_samplesPerSecond;
    s_channels = i_channels;
    s_bitsPerSample = i_bitsPerSample;
}

void TestControls::AudioDeviceClosed()
{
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
