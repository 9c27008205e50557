#include "win32/frame_keepers.h"

#include <map>
#include <vector>

namespace
{
std::map<SDL_Window*, PortWin32::FrameKeeper> s_keepers;
// Modal loops nest (a box opened from a window procedure while another is up):
// the outermost keeps the frames, and lets them go.
int s_keepingLoops = 0;

// A keeper may remove itself while it is called: call a copy of the list.
std::vector<PortWin32::FrameKeeper> CurrentKeepers()
{
    std::vector<PortWin32::FrameKeeper> keepers;
    for (const auto& entry : s_keepers)
    {
        keepers.push_back(entry.second);
    }
    return keepers;
}
}

void PortWin32::SetFrameKeeper(SDL_Window* i_window, const FrameKeeper& i_keeper)
{
    if (i_window != nullptr)
    {
        s_keepers[i_window] = i_keeper;
    }
}

void PortWin32::RemoveFrameKeeper(SDL_Window* i_window, void* i_owner)
{
    const auto found = s_keepers.find(i_window);
    if (found != s_keepers.end() && found->second.owner == i_owner)
    {
        s_keepers.erase(found);
    }
}

void PortWin32::KeepLastFrames()
{
    if (s_keepingLoops++ > 0)
    {
        return;
    }
    for (const FrameKeeper& keeper : CurrentKeepers())
    {
        keeper.keepLastFrame(keeper.owner);
    }
}

void PortWin32::ShowLastFrame(SDL_Window* i_window)
{
    const auto found = s_keepers.find(i_window);
    if (found != s_keepers.end())
    {
        const FrameKeeper keeper = found->second;
        keeper.showLastFrame(keeper.owner);
    }
}

void PortWin32::DropLastFrames()
{
    if (s_keepingLoops == 0 || --s_keepingLoops > 0)
    {
        return;
    }
    for (const FrameKeeper& keeper : CurrentKeepers())
    {
        keeper.dropLastFrame(keeper.owner);
    }
}
