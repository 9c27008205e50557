// PlaySoundA on SDL2_mixer: one sound at a time on one mixer channel. The
// audio device is opened by the first call and stays open until the process
// ends.
#include <mmsystem.h>

#include "port_testing.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace
{
bool s_isAudioOpen = false;
Mix_Chunk* s_pChunk = nullptr;
int s_channel = -1;

// The sample rate of a WAV file, or the mixer's default when it cannot be read.
int SampleRateOf(const char* i_soundName)
{
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(i_soundName, &format, &samples, &length) == nullptr)
    {
        return MIX_DEFAULT_FREQUENCY;
    }
    SDL_FreeWAV(samples);
    return format.freq;
}

// The mixer runs at the first sound's own rate: converting a song's rate at
// load takes a tenth of a second, while SDL converts for the device as the
// sound plays.
bool OpenAudio(const char* i_firstSoundName)
{
    if (s_isAudioOpen)
    {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        return false;
    }
    if (Mix_OpenAudio(SampleRateOf(i_firstSoundName), MIX_DEFAULT_FORMAT, 2, 2048) != 0)
    {
        // No device: let a later call try again from scratch.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s_isAudioOpen = true;
    return true;
}

void StopSound()
{
    if (s_channel >= 0)
    {
        Mix_HaltChannel(s_channel);
        s_channel = -1;
    }
    if (s_pChunk)
    {
        Mix_FreeChunk(s_pChunk);
        s_pChunk = nullptr;
    }
}
}

BOOL WINAPI PlaySoundA(LPCSTR i_soundName, HMODULE /*i_module*/, DWORD i_flags)
{
    DWORD injectedError = 0;
    if (PortTest::TakeInjectedFailure("PlaySoundA", &injectedError))
    {
        return FALSE;
    }
    if (!i_soundName)
    {
        if (s_isAudioOpen)
        {
            StopSound();
        }
        return TRUE;
    }
    const bool isAsync = (i_flags & SND_ASYNC) != 0;
    const bool loops = (i_flags & SND_LOOP) != 0;
    // A looping sound must be asynchronous, or the call would never return.
    if (loops && !isAsync)
    {
        return FALSE;
    }
    if (!OpenAudio(i_soundName))
    {
        return FALSE;
    }
    StopSound();
    s_pChunk = Mix_LoadWAV(i_soundName);
    if (!s_pChunk)
    {
        return FALSE;
    }
    s_channel = Mix_PlayChannel(-1, s_pChunk, loops ? -1 : 0);
    if (s_channel < 0)
    {
        StopSound();
        return FALSE;
    }
    if (!isAsync)
    {
        while (Mix_Playing(s_channel))
        {
            SDL_Delay(5);
        }
        StopSound();
    }
    return TRUE;
}
