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
// Opening a device can take a while (SDL may probe for a sound server first),
// so PlayWavFile leaves it to a thread of the player's own: the call reads and
// checks the file and returns, and the sound starts once its device is open.
// The same thread closes a device of another format. Only while it is at work
// does a device change; the caller's thread reads s_device under s_mutex.
//
// A test program watches the player through the hook table: the device's
// opening and closing, and each start, return to the start and stop of a sound.
#include "winmm/sound_player.h"

#include "hooks/port_hooks.h"
#include "win32/sdl_subsystems.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{
// About 46 ms at 22050 Hz, SDL's own default length. Only music plays
// here, so a short delay before a sound starts matters little, while fewer
// wake-ups of the audio thread cost less.
const Uint16 kDeviceBufferFrames = 1024;

// Read by the audio thread's callback: other threads change or read it only
// while they hold the device's lock.
struct PlayingSound
{
    Uint8* samples = nullptr;  // from SDL_LoadWAV; null when no sound is loaded
    Uint32 byteCount = 0;      // whole sample frames only
    Uint32 position = 0;       // the next byte to hand to the device
    bool loops = false;
    bool isPlaying = false;
};

// A sound read from its file, waiting for its device.
struct WaitingSound
{
    SDL_AudioSpec format;
    PlayingSound sound;
};

// The exit waits this long for the opener, then goes on without the music.
const std::chrono::seconds kExitWaitForOpener(2);

// Guards everything below but s_sound (the device's lock guards that). Never
// destroyed, as the opener may still be at work while the process ends;
// everything else it touches is trivially destructible.
std::mutex& s_mutex = *new std::mutex;
std::condition_variable& s_openerDone = *new std::condition_variable;
bool s_isOpening = false;  // the opener thread is at work
// The process is ending without waiting for the opener any longer: the
// opener leaves everything as it is.
bool s_isExiting = false;
bool s_isExitWaitRegistered = false;
// An SDL thread: SDL frees its per-thread state (the error text) when it ends.
SDL_Thread* s_opener = nullptr;
WaitingSound s_waiting;  // its samples are null when no sound waits

// Frees the samples of the sound waiting, if one waits; s_mutex is held.
void DropWaitingSound()
{
    SDL_FreeWAV(s_waiting.sound.samples);
    s_waiting = WaitingSound();
}

bool s_isAudioStarted = false;  // changed by the opener thread only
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
    return i_first.freq == i_second.freq && i_first.format == i_second.format && i_first.channels == i_second.channels;
}

// Hands the sound to the open device. Called holding s_mutex.
void StartOnDevice(const PlayingSound& i_sound)
{
    SDL_LockAudioDevice(s_device);
    s_sound = i_sound;
    // Under the lock, so the hooks see the start before any return to it.
    if (PortHooks::g_installed)
    {
        PortHooks::g_installed->soundStarted();
    }
    SDL_UnlockAudioDevice(s_device);
}

void CloseDevice(SDL_AudioDeviceID i_device)
{
    SDL_CloseAudioDevice(i_device);
    if (PortHooks::g_installed)
    {
        PortHooks::g_installed->audioDeviceClosed();
    }
}

// A device running at i_format, or 0. On the opener thread, without s_mutex.
SDL_AudioDeviceID OpenDevice(const SDL_AudioSpec& i_format, SDL_AudioSpec* o_deviceFormat)
{
    if (!s_isAudioStarted)
    {
        if (PortWin32::InitSdlSubSystem(SDL_INIT_AUDIO) != 0)
        {
            return 0;
        }
        s_isAudioStarted = true;
    }
    SDL_AudioSpec wanted = i_format;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = FillDeviceBuffer;
    wanted.userdata = nullptr;
    // No allowed changes: the device takes the sound's format as it is.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, o_deviceFormat, 0);
    if (device == 0)
    {
        // No device: let a later sound start SDL's audio again from scratch.
        PortWin32::QuitSdlSubSystem(SDL_INIT_AUDIO);
        s_isAudioStarted = false;
        return 0;
    }
    if (PortHooks::g_installed)
    {
        PortHooks::g_installed->audioDeviceOpened(
            o_deviceFormat->freq, o_deviceFormat->channels, SDL_AUDIO_BITSIZE(o_deviceFormat->format));
    }
    return device;
}

// The opener thread: opens a device for the waiting sound and starts it
// there, until no sound waits. A sound that cannot get a device is dropped.
int SDLCALL RunOpener(void* /*i_data*/)
{
    std::unique_lock<std::mutex> lock(s_mutex);
    while (s_waiting.sound.samples != nullptr && !s_isExiting)
    {
        const SDL_AudioSpec format = s_waiting.format;
        if (s_device == 0 || !HasSameFormat(s_deviceFormat, format))
        {
            // The old device plays nothing: the sound waiting stopped it.
            const SDL_AudioDeviceID old = s_device;
            s_device = 0;
            lock.unlock();
            if (old != 0)
            {
                CloseDevice(old);
            }
            SDL_AudioSpec deviceFormat;
            const SDL_AudioDeviceID opened = OpenDevice(format, &deviceFormat);
            lock.lock();
            if (s_isExiting)
            {
                // Closing the device now would wait for SDL's audio thread.
                return 0;
            }
            s_device = opened;
            if (opened == 0)
            {
                // The sound that asked for this format gets no device; a
                // newer one of another format is tried in the next turn.
                if (HasSameFormat(s_waiting.format, format))
                {
                    DropWaitingSound();
                }
                continue;
            }
            s_deviceFormat = deviceFormat;
            SDL_PauseAudioDevice(opened, 0);
        }
        if (HasSameFormat(s_waiting.format, s_deviceFormat))
        {
            StartOnDevice(s_waiting.sound);
            s_waiting = WaitingSound();
        }
    }
    s_isOpening = false;
    s_openerDone.notify_all();
    return 0;
}

// A process ending while the opener works waits for it a while, so that the
// thread is not inside SDL as the process tears SDL down. A device that takes
// longer to open (a slow probe for a sound server) is left to it: the process
// ends without the music, the sound waiting and the thread left as they are
// (the process's end takes them).
void WaitForOpenerAtExit()
{
    std::unique_lock<std::mutex> lock(s_mutex);
    if (!s_openerDone.wait_for(lock, kExitWaitForOpener, [] { return !s_isOpening; }))
    {
        s_isExiting = true;
        return;
    }
    lock.unlock();
    if (s_opener != nullptr)
    {
        SDL_WaitThread(s_opener, nullptr);
        s_opener = nullptr;
    }
}

// One field of the playing sound, read under the device's lock; its zero
// value without a device.
template <class Field>
Field ReadPlayingSound(Field PlayingSound::*i_field)
{
    std::lock_guard<std::mutex> lock(s_mutex);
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
    // A partial frame at the end would shift every repeat of a loop.
    byteCount -= byteCount % BytesPerFrame(format);
    PlayingSound sound;
    sound.samples = samples;
    sound.byteCount = byteCount;
    sound.loops = i_loops;
    sound.isPlaying = byteCount > 0;

    std::unique_lock<std::mutex> lock(s_mutex);
    if (!s_isOpening && s_device != 0 && HasSameFormat(s_deviceFormat, format))
    {
        StartOnDevice(sound);
        return true;
    }
    s_waiting.format = format;
    s_waiting.sound = sound;
    if (!s_isOpening)
    {
        // The last opener has finished its work: only its end is left to join.
        if (s_opener != nullptr)
        {
            SDL_WaitThread(s_opener, nullptr);
            s_opener = nullptr;
        }
        if (!s_isExitWaitRegistered)
        {
            s_isExitWaitRegistered = std::atexit(WaitForOpenerAtExit) == 0;
        }
        s_opener = SDL_CreateThread(RunOpener, "sound opener", nullptr);
        s_isOpening = s_opener != nullptr;
        if (!s_isOpening)
        {
            // No threads (a browser's page without them): the device is
            // opened here, as the opener would; the sound is dropped if none
            // opens.
            s_isOpening = true;
            lock.unlock();
            RunOpener(nullptr);
            lock.lock();
            return s_device != 0 && s_sound.samples != nullptr;
        }
    }
    return true;
}

bool PortWinmm::WaitForSoundStart()
{
    std::unique_lock<std::mutex> lock(s_mutex);
    s_openerDone.wait(lock, [] { return !s_isOpening; });
    return s_device != 0 && s_sound.samples != nullptr;
}

void PortWinmm::StopSound()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    DropWaitingSound();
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
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        if (s_waiting.sound.isPlaying)
        {
            return true;
        }
    }
    return ReadPlayingSound(&PlayingSound::isPlaying);
}

Uint32 PortWinmm::GetDeviceBufferMilliseconds()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_device == 0)
    {
        return 0;
    }
    const Uint32 rate = static_cast<Uint32>(s_deviceFormat.freq);
    return (s_deviceFormat.samples * 1000u + rate - 1) / rate;
}
