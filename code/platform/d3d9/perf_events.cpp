#include "d3d9/perf_events.h"

#include "d3d9/device.h"

namespace PortD3D9
{
namespace
{
int s_depth = 0;         // events open
int s_groupsPushed = 0;  // of which pushed to GL (the GL stack is bounded)
bool s_isPushed[256] = {};

// Debug group names are 8-bit; wide characters outside ASCII become '?'.
// A fixed buffer: markers come every frame and must not allocate.
GLsizei Narrow(LPCWSTR i_name, char (&o_name)[256])
{
    GLsizei length = 0;
    for (const WCHAR* c = i_name; c != nullptr && *c != 0 && length < 255; ++c)
    {
        o_name[length++] = *c >= 0x20 && *c < 0x7F ? static_cast<char>(*c) : '?';
    }
    o_name[length] = 0;
    return length;
}
}

void ForgetDebugGroups()
{
    for (int i = 0; i < s_depth && i < static_cast<int>(sizeof(s_isPushed)); ++i)
    {
        s_isPushed[i] = false;
    }
    s_groupsPushed = 0;
}
}

int WINAPI D3DPERF_BeginEvent(D3DCOLOR, LPCWSTR wszName)
{
    using namespace PortD3D9;
    const int level = s_depth;
    bool pushed = false;
    Device* device = GetCurrentDevice();
    if (device != nullptr && gl.hasDebugGroups && s_groupsPushed < gl.maxDebugGroupDepth - 1
        && level < static_cast<int>(sizeof(s_isPushed)))
    {
        char name[256];
        const GLsizei length = Narrow(wszName, name);
        gl.PushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, length, name);
        ++s_groupsPushed;
        pushed = true;
    }
    if (level < static_cast<int>(sizeof(s_isPushed)))
    {
        s_isPushed[level] = pushed;
    }
    ++s_depth;
    return level;
}

int WINAPI D3DPERF_EndEvent()
{
    using namespace PortD3D9;
    if (s_depth == 0)
    {
        return -1;
    }
    --s_depth;
    if (s_depth < static_cast<int>(sizeof(s_isPushed)) && s_isPushed[s_depth])
    {
        s_isPushed[s_depth] = false;
        if (GetCurrentDevice() != nullptr && s_groupsPushed > 0)
        {
            gl.PopDebugGroup();
            --s_groupsPushed;
        }
    }
    return s_depth;
}
