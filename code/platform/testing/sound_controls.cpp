// Placeholders until the sound player reports to the hooks.
#include "controls.h"

void TestControls::AudioDeviceOpened(int, int, int) {}
void TestControls::AudioDeviceClosed() {}
void TestControls::SoundStarted() {}
void TestControls::SoundLooped() {}
void TestControls::SoundStopped() {}
