// Inside the test controls: the functions the hook table points at, each
// defined by the part of the controls it belongs to.
#ifndef PORT_TESTING_CONTROLS_H
#define PORT_TESTING_CONTROLS_H

#include "hooks/port_hooks.h"

namespace TestControls
{
// failures.cpp
bool CallFails(PortHooks::Call i_call, DWORD* o_error);

// win32_controls.cpp
bool KeyState(int i_virtualKey, SHORT* o_state);
bool PerformanceCounter(LONGLONG* o_count);
bool PerformanceFrequency(LONGLONG* o_countsPerSecond);
bool MessageBox(const PortHooks::MessageBoxCall& i_box, int* o_answer);
bool DebugOutput(const char* i_text);

// sound_controls.cpp
void AudioDeviceOpened(int i_samplesPerSecond, int i_channels, int i_bitsPerSample);
void AudioDeviceClosed();
void SoundStarted();
void SoundLooped();
void SoundStopped();
void AudioStarting();
// What those reported, for the sound queries: the repeats of the sound started
// last (0 once it stopped), and the open device's format (false when none is).
unsigned ReportedRepeatCount();
bool ReportedDeviceFormat(int* o_samplesPerSecond, int* o_channels, int* o_bitsPerSample);

// wrapped_direct3d.cpp
IDirect3D9* WrapDirect3D(IDirect3D9* i_portInterface);
}

#endif
