// The sound player behind PlaySoundA. A WAV file is read once with
// SDL_LoadWAV and its bytes are copied unchanged from the device's callback:
// the device is opened at the sound's own rate, channels and sample format,
// so nothing is converted at load, and SDL converts for the hardware as the
// sound plays. The device is reopened only for a sound of another format.
//
// Once open, the device stays open and running until the process ends, also
// while nothing plays: the callback then hands it silence. The game keeps one
// song looping for its whole life, so it is hardly ever idle; a paused SDL2
// device still runs its thread and feeds the hardware silence, so pausing
// would save no more than that copy, and closing would make the next sound
// wait for a new device.
//
// A test program watches the player through the hook table: the device's
// opening and closing, and each start, return to the start and stop of a sound.
#include "winmm/sound_player.h"

#include "hooks/port_hooks.h"

#include <algorithm>
#include <cstring>

namespace
{
// About 46 ms at 22050 Hz, SDL's own default length. Only music plays
// here, so a short delay before a sound starts matters little, while fewer
// wake-ups of the audio thread cost less.
const Uint16 DEVICE_BUFFER_FRAMES = 1024;

// Read by the audio thread's callback: other threads change or read it only
// while they hold the device's lock.
struct PlayingSound
{
    Uint8* samples = nullptr;  // from SDL_LoadWAV; null when no sound is loaded
    Uint32 byteCount = 0;  // whole sample frames only
    Uint32 position = 0;  // the next byte to hand to the device
    bool loops = false;
    bool isPlaying = false;
};

bool s_isAudioStarted = false;
SDL_AudioDeviceID s_device = 0;
SDL_AudioSpec s_deviceFormat;
PlayingSound s_sound;

void SDLCALL FillDeviceBuffer(void* /*i_userData*/, Uint8* o_buffer, int i_byteCount)
{
    const Uint32 wanted = static_cast<Uint32>(i_byteCount);
    Uint32 filled = 0;
    while (filled < wanted && s_sound.isPlaying)
    {
        const Uint32 count = std::min(wanted - filled, s_sound.byteCount - s_sound.position);
        std::memcpy(o_buffer + filled, s_sound.samples + s_sound.position, count);
        filled += count;
        s_sound.position += count;
        if (s_sound.position == s_sound.byteCount)
        {
            if (s_sound.loops)
            {
                s_sound.position = 0;
                if (PortHooks::g_installed)
                {
                    PortHooks::g_installed->soundLooped();
                }
            }
            else
            {
                s_sound.isPlaying = false;
            }
        }
    }
    std::memset(o_buffer + filled, s_deviceFormat.silence, wanted - filled);
}

bool HasSameFormat(const SDL_AudioSpec& i_first, const SDL_AudioSpec& i_second)
{
    return i_first.freq == i_second.freq && i_first.format == i_second.format &&
           i_first.channels == i_second.channels;
}

void CloseDevice()
{
    if (s_device != 0)
    {
        SDL_CloseAudioDevice(s_device);
        s_device = 0;
        if (PortHooks::g_installed)
        {
            PortHooks::g_installed->audioDeviceClosed();
        }
    }
}

// A device running at i_format: the open one when it has that format, else a
// new one. Called with no sound loaded.
bool OpenDeviceFor(const SDL_AudioSpec& i_format)
{
    if (s_device != 0 && HasSameFormat(s_deviceFormat, i_format))
    {
        return true;
    }
    CloseDevice();
    if (!s_isAudioStarted)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            return false;
        }
        s_isAudioStarted = true;
    }
    SDL_AudioSpec wanted = i_format;
    wanted.samples = DEVICE_BUFFER_FRAMES;
    wanted.callback = FillDeviceBuffer;
    wanted.userdata = nullptr;
    // No allowed changes: the device takes the sound's format as it is.
    s_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &s_deviceFormat, 0);
    if (s_device == 0)
    {
        // No device: let a later call start SDL's audio again from scratch.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s_isAudioStarted = false;
        return false;
    }
    if (PortHooks::g_installed)
    {
        PortHooks::g_installed->audioDeviceOpened(
            s_deviceFormat.freq, s_deviceFormat.channels, SDL_AUDIO_BITSIZE(s_deviceFormat.format));
    }
    SDL_PauseAudioDevice(s_device, 0);
    return true;
}

// One field of the playing sound, read under the device's lock; its zero
// value without a device.
template <class Field>
Field ReadPlayingSound(Field PlayingSound::*i_field)
{
    if (s_device == 0)
    {
        return Field();
    }
    SDL_LockAudioDevice(s_device);
    const Field value = s_sound.*i_field;
    SDL_UnlockAudioDevice(s_device);
    return value;
}

Uint32 BytesPerFrame(const SDL_AudioSpec& i_format)
{
    return SDL_AUDIO_BITSIZE(i_format.format) / 8u * i_format.channels;
}
}

bool PortWinmm::PlayWavFile(const char* i_path, bool i_loops)
{
    StopSound();
    SDL_AudioSpec format;
    Uint8* samples = nullptr;
    Uint32 byteCount = 0;
    if (SDL_LoadWAV(i_path, &format, &samples, &byteCount) == nullptr)
    {
        return false;
    }
    if (!OpenDeviceFor(format))
    {
        SDL_FreeWAV(samples);
        return false;
    }
    // A partial frame at the end would shift every repeat of a loop.
    byteCount -= byteCount % BytesPerFrame(format);
    PlayingSound sound;
    sound.samples = samples;
    sound.byteCount = byteCount;
    sound.loops = i_loops;
    sound.isPlaying = byteCount > 0;
    SDL_LockAudioDevice(s_device);
    s_sound = sound;
    // Under the lock, so the hooks see the start before any return to it.
    if (PortHooks::g_installed)
    {
        PortHooks::g_installed->soundStarted();
    }
    SDL_UnlockAudioDevice(s_device);
    return true;
}

void PortWinmm::StopSound()
{
    if (s_device == 0)
    {
        return;
    }
    SDL_LockAudioDevice(s_device);
    Uint8* const samples = s_sound.samples;
    s_sound = PlayingSound();
    if (PortHooks::g_installed)
    {
        PortHooks::g_installed->soundStopped();
    }
    SDL_UnlockAudioDevice(s_device);
    SDL_FreeWAV(samples);
}

bool PortWinmm::IsSoundPlaying()
{
    return ReadPlayingSound(&PlayingSound::isPlaying);
}

Uint32 PortWinmm::GetDeviceBufferMilliseconds()
{
    if (s_device == 0)
    {
        return 0;
    }
    const Uint32 rate = static_cast<Uint32>(s_deviceFormat.freq);
    return (s_deviceFormat.samples * 1000u + rate - 1) / rate;
}
