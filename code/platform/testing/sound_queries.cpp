// The sound test controls of port_testing.h.
#include "winmm/sound_player.h"

#include <port_testing.h>

bool PortTest::IsSoundPlaying()
{
    return PortWinmm::IsSoundPlaying();
}

unsigned PortTest::GetSoundRepeatCount()
{
    return PortWinmm::GetSoundRepeatCount();
}

bool PortTest::GetSoundDeviceFormat(int* o_samplesPerSecond, int* o_channels, int* o_bitsPerSample)
{
    SDL_AudioSpec format;
    if (!PortWinmm::GetDeviceFormat(&format))
    {
        return false;
    }
    if (o_samplesPerSecond)
    {
        *o_samplesPerSecond = format.freq;
    }
    if (o_channels)
    {
        *o_channels = format.channels;
    }
    if (o_bitsPerSample)
    {
        *o_bitsPerSample = SDL_AUDIO_BITSIZE(format.format);
    }
    return true;
}
