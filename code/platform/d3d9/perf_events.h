// D3DPERF_BeginEvent/EndEvent as OpenGL debug groups of the current device.
#ifndef PORT_D3D9_PERF_EVENTS_H
#define PORT_D3D9_PERF_EVENTS_H

namespace PortD3D9
{
// The context that held the open groups is gone: they closed with it.
void ForgetDebugGroups();
}

#endif
