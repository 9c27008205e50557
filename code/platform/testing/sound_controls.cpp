// What the sound player reports through the hooks, kept for the sound
// queries. The audio device's thread reports a sound's return to its start,
// the player's opener thread the device's opening and closing, and the
// program's thread the rest: the count is atomic, the format locked. A test
// may hold the opener as it starts SDL's audio.
#include "controls.h"
#include "port_testing.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace
{
std::atomic<unsigned> s_repeatCount{0};
// Atomics alone, as the opener may be held here while the process ends.
std::atomic<bool> s_isAudioStartHeld{false};
std::atomic<bool> s_isAudioStartReached{false};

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

void TestControls::AudioStarting()
{
    s_isAudioStartReached = true;
    while (s_isAudioStartHeld)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void PortTest::HoldAudioStart(bool i_held)
{
    s_isAudioStartHeld = i_held;
}

bool PortTest::WaitForHeldAudioStart()
{
    for (int turn = 0; turn < 2000 && !s_isAudioStartReached; ++turn)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return s_isAudioStartReached;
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
