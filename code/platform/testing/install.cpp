// The controls' hook table, installed in the port by PortTest::Install.
#include "controls.h"
#include "port_testing.h"

namespace
{
const PortHooks::Table kControls = {
    TestControls::CallFails,
    TestControls::KeyState,
    TestControls::PerformanceCounter,
    TestControls::PerformanceFrequency,
    TestControls::MessageBox,
    TestControls::WrapDirect3D,
    TestControls::AudioDeviceOpened,
    TestControls::AudioDeviceClosed,
    TestControls::SoundStarted,
    TestControls::SoundLooped,
    TestControls::SoundStopped,
    TestControls::AudioStarting,
    TestControls::DebugOutput,
};
}

void PortTest::Install()
{
    PortHooks::Install(&kControls);
}
