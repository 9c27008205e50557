// Icon and cursor resources, the module handle, and the window icon.
#include "hooks/port_hooks.h"
#include "win32/icons.h"
#include "win32/icon_file.h"
#include "win32/port_state.h"

#include <SDL.h>

#include <cstdint>

namespace
{
// Icons and cursors are handles to these records.
struct sIconResource
{
    bool hasGameImage;
};

// Icon resources 107 and 108 both hold the game's icon.
sIconResource s_gameLargeIcon = {true};
sIconResource s_gameSmallIcon = {true};
// The system's icons and cursors have no image in the port: SDL's defaults stand in.
sIconResource s_systemIcons[6] = {};
sIconResource s_systemCursors[140] = {};

const int kLargeIconId = 107;
const int kSmallIconId = 108;
const int kFirstSystemIconId = 32512;    // IDI_APPLICATION
const int kFirstSystemCursorId = 32512;  // IDC_ARROW

// The instance of the program itself, as main() hands it to WinMain.
HINSTANCE const kModuleHandle = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x400000));

template <typename HandleType>
HandleType HandleOf(sIconResource* i_resource)
{
    return reinterpret_cast<HandleType>(i_resource);
}

bool HasGameImage(HICON i_icon)
{
    return i_icon && (i_icon == HandleOf<HICON>(&s_gameLargeIcon) || i_icon == HandleOf<HICON>(&s_gameSmallIcon));
}
}

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName)
{
    if (PortHooks::CallFails(PortHooks::Call::GetModuleHandleA))
    {
        return nullptr;
    }
    // The program is the only module.
    if (lpModuleName)
    {
        return PortWin32::Fail<HMODULE>(ERROR_MOD_NOT_FOUND, nullptr);
    }
    return kModuleHandle;
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName)
{
    if (PortHooks::CallFails(PortHooks::Call::LoadIconA))
    {
        return nullptr;
    }
    if (!lpIconName || !IS_INTRESOURCE(lpIconName))
    {
        return PortWin32::Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    }
    const int id = static_cast<int>(reinterpret_cast<std::uintptr_t>(lpIconName));
    if (!hInstance)
    {
        const int index = id - kFirstSystemIconId;
        if (index < 0 || index >= static_cast<int>(sizeof(s_systemIcons) / sizeof(s_systemIcons[0])))
        {
            return PortWin32::Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
        }
        return HandleOf<HICON>(&s_systemIcons[index]);
    }
    // Any instance handle names the program: it is the only module there is.
    if (id == kLargeIconId)
    {
        return HandleOf<HICON>(&s_gameLargeIcon);
    }
    if (id == kSmallIconId)
    {
        return HandleOf<HICON>(&s_gameSmallIcon);
    }
    return PortWin32::Fail<HICON>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName)
{
    if (PortHooks::CallFails(PortHooks::Call::LoadCursorA))
    {
        return nullptr;
    }
    // The program has no cursor resources of its own; the system's start at IDC_ARROW.
    if (hInstance || !lpCursorName || !IS_INTRESOURCE(lpCursorName))
    {
        return PortWin32::Fail<HCURSOR>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    }
    const int index = static_cast<int>(reinterpret_cast<std::uintptr_t>(lpCursorName)) - kFirstSystemCursorId;
    if (index < 0 || index >= static_cast<int>(sizeof(s_systemCursors) / sizeof(s_systemCursors[0])))
    {
        return PortWin32::Fail<HCURSOR>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
    }
    return HandleOf<HCURSOR>(&s_systemCursors[index]);
}

void PortWin32::ApplyClassIcon(SDL_Window* i_window, HICON i_largeIcon, HICON i_smallIcon)
{
    if (!i_window || !(HasGameImage(i_largeIcon) || HasGameImage(i_smallIcon)))
    {
        return;
    }
    IconImage image;
    if (!DecodeBestIconImage(g_gameIconBytes, g_gameIconSize, &image))
    {
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        image.rgba.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface)
    {
        // SDL keeps its own copy of the pixels.
        SDL_SetWindowIcon(i_window, surface);
        SDL_FreeSurface(surface);
    }
}
