#include "d3d9/perf_events.h"

#include "d3d9/device.h"

#include <string>

namespace PortD3D9
{
namespace
{
int s_depth = 0;        // events open
int s_groupsPushed = 0; // of which pushed to GL (the GL stack is bounded)
bool s_isPushed[256] = {};

// Debug group names are 8-bit; wide characters outside ASCII become '?'.
std::string Narrow(LPCWSTR i_name)
{
    std::string name;
    if (i_name == nullptr)
        return name;
    for (const WCHAR* c = i_name; *c != 0 && name.size() < 255; ++c)
        name.push_back(*c >= 0x20 && *c < 0x7F ? static_cast<char>(*c) : '?');
    return name;
}
}

void ForgetDebugGroups()
{
    for (int i = 0; i < s_depth && i < static_cast<int>(sizeof(s_isPushed)); ++i)
        s_isPushed[i] = false;
    s_groupsPushed = 0;
}
}

int WINAPI D3DPERF_BeginEvent(D3DCOLOR, LPCWSTR wszName)
{
    using namespace PortD3D9;
    const int level = s_depth;
    bool pushed = false;
    Device* device = GetCurrentDevice();
    if (device != nullptr && gl.hasDebugGroups && s_groupsPushed < gl.maxDebugGroupDepth - 1 &&
        level < static_cast<int>(sizeof(s_isPushed)))
    {
        const std::string name = Narrow(wszName);
        gl.PushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, static_cast<GLsizei>(name.size()), name.c_str());
        ++s_groupsPushed;
        pushed = true;
    }
    if (level < static_cast<int>(sizeof(s_isPushed)))
        s_isPushed[level] = pushed;
    ++s_depth;
    return level;
}

int WINAPI D3DPERF_EndEvent()
{
    using namespace PortD3D9;
    if (s_depth == 0)
        return -1;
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
