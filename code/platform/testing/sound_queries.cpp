// The sound queries of port_testing.h, from the player itself and from what
// it reported through the hooks.
#include "controls.h"
#include "port_testing.h"
#include "winmm/sound_player.h"

bool PortTest::IsSoundPlaying()
{
    Install();
    return PortWinmm::IsSoundPlaying();
}

unsigned PortTest::GetSoundRepeatCount()
{
    Install();
    return TestControls::ReportedRepeatCount();
}

bool PortTest::GetSoundDeviceFormat(int* o_samplesPerSecond, int* o_channels, int* o_bitsPerSample)
{
    Install();
    return TestControls::ReportedDeviceFormat(o_samplesPerSecond, o_channels, o_bitsPerSample);
}
