// Our own declarations of the Windows multimedia subset the game uses:
// PlaySoundA, implemented on SDL2's audio.
#ifndef PORT_MMSYSTEM_H
#define PORT_MMSYSTEM_H

#include <windows.h>

// PlaySoundA flags (documented values).
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_LOOP 0x0008
#define SND_FILENAME 0x00020000

// Plays a WAV file. SND_ASYNC returns at once; SND_ASYNC | SND_LOOP repeats
// the sound until PlaySoundA is called again (a null name stops it) or the
// process ends. A new sound replaces the one playing. The name is always a
// file name: there are no registry aliases or module resources here, and no
// default sound. Returns FALSE when the file cannot be played or there is no
// audio device; the caller goes on without sound.
BOOL WINAPI PlaySoundA(LPCSTR i_soundName, HMODULE i_module, DWORD i_flags);

#endif
