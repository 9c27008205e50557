// The one sound PlaySoundA plays, on an SDL audio device opened at the
// sound's own format.
#ifndef PORT_WINMM_SOUND_PLAYER_H
#define PORT_WINMM_SOUND_PLAYER_H

#include <SDL.h>

namespace PortWinmm
{
// Stops the sound playing, then reads the WAV file and starts it from its
// start, repeating it when i_loops. False, with nothing playing, when the file
// is not a WAV SDL can read. The sound starts at once on an open device of
// its format; else the player's own thread opens one and starts it there, and
// when no device opens the sound is dropped (a later call tries again). A WAV
// without samples plays nothing and is no failure.
bool PlayWavFile(const char* i_path, bool i_loops);
// Waits until the sound of the last PlayWavFile has its device; false when
// it got none.
bool WaitForSoundStart();
// Stops the sound playing, if any.
void StopSound();

// True while the sound has samples left to hand to the device (a looping one
// until it is stopped or replaced), and while it waits for its device.
bool IsSoundPlaying();
// The time the last samples handed to the device take to be heard, in
// milliseconds; 0 without a device.
Uint32 GetDeviceBufferMilliseconds();
}

#endif
