// PlaySoundA: its flags and the wait of a synchronous sound, around the
// sound player on SDL2's audio.
#include <mmsystem.h>

#include "hooks/port_hooks.h"
#include "host/host.h"
#include "winmm/sound_player.h"

#include <SDL.h>

BOOL WINAPI PlaySoundA(LPCSTR i_soundName, HMODULE /*i_module*/, DWORD i_flags)
{
    if (PortHooks::CallFails(PortHooks::Call::PlaySoundA))
    {
        return FALSE;
    }
    // Every call stops the sound playing; a null name does nothing more.
    PortWinmm::StopSound();
    if (!i_soundName)
    {
        return TRUE;
    }
    const bool isAsync = (i_flags & SND_ASYNC) != 0;
    const bool loops = (i_flags & SND_LOOP) != 0;
    // A looping sound must be asynchronous, or the call would never return.
    if (loops && !isAsync)
    {
        return FALSE;
    }
    if (!PortWinmm::PlayWavFile(i_soundName, loops))
    {
        return FALSE;
    }
    if (!isAsync)
    {
        if (!PortWinmm::WaitForSoundStart())
        {
            return FALSE;
        }
        while (PortWinmm::IsSoundPlaying())
        {
            PortHost::Wait(5);
        }
        // The last samples are in the device's buffer still: let them play.
        PortHost::Wait(PortWinmm::GetDeviceBufferMilliseconds());
    }
    return TRUE;
}
