// Window classes and windows on SDL windows.
#include "hooks/port_hooks.h"
#include "win32/close_signals.h"
#include "win32/icons.h"
#include "win32/message_queue.h"
#include "win32/port_state.h"
#include "win32/sdl_window.h"
#include "win32/window_registry.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>

namespace
{
struct sClassRecord
{
    std::string name;
    ATOM atom = 0;
    WNDCLASSEXA description = {};
    int windowCount = 0;
};

// Class names compare without regard to case, as on Windows.
std::map<std::string, sClassRecord> s_classes;
std::map<HWND, PortWin32::WindowRecord> s_windows;
ATOM s_nextAtom = 0xC000;
std::uintptr_t s_nextWindowNumber = 1;

// The size of a window created with CW_USEDEFAULT.
const int kDefaultWidth = 800;
const int kDefaultHeight = 600;

std::string ClassKey(LPCSTR i_name)
{
    std::string key;
    for (const char* c = i_name; *c; ++c)
    {
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    return key;
}

// A class named by its name or by its atom (MAKEINTATOM).
sClassRecord* FindClass(LPCSTR i_nameOrAtom)
{
    if (!i_nameOrAtom)
    {
        return nullptr;
    }
    if (IS_INTRESOURCE(i_nameOrAtom))
    {
        const ATOM atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(i_nameOrAtom));
        for (auto& entry : s_classes)
        {
            if (entry.second.atom == atom)
            {
                return &entry.second;
            }
        }
        return nullptr;
    }
    auto found = s_classes.find(ClassKey(i_nameOrAtom));
    return found == s_classes.end() ? nullptr : &found->second;
}

// Window handles are never reused, so a stale handle stays invalid.
HWND NewWindowHandle()
{
    const std::uintptr_t value = 0x10000 + 2 * s_nextWindowNumber++;
    return reinterpret_cast<HWND>(value);
}

// The frame the window manager draws around the client area, when SDL knows it.
bool QueryFrame(SDL_Window* i_window, PortWin32::WindowFrame* o_frame)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(i_window, &top, &left, &bottom, &right) != 0)
    {
        return false;
    }
    o_frame->left = left;
    o_frame->top = top;
    o_frame->right = right;
    o_frame->bottom = bottom;
    return true;
}
}

PortWin32::WindowRecord* PortWin32::FindWindowRecord(HWND i_window)
{
    auto found = s_windows.find(i_window);
    return found == s_windows.end() ? nullptr : &found->second;
}

HWND PortWin32::FindMainWindow()
{
    // Handles grow with each window, so the map holds the oldest first.
    for (const auto& entry : s_windows)
    {
        if (!entry.second.isBeingDestroyed)
        {
            return entry.first;
        }
    }
    return nullptr;
}

HWND PortWin32::FindWindowOfSdlId(std::uint32_t i_sdlWindowId)
{
    for (auto& entry : s_windows)
    {
        if (entry.second.sdlWindowId == i_sdlWindowId)
        {
            return entry.first;
        }
    }
    return nullptr;
}

SDL_Window* PortWin32::GetSdlWindow(HWND i_window)
{
    const WindowRecord* record = FindWindowRecord(i_window);
    return record ? record->sdlWindow : nullptr;
}

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx)
{
    if (PortHooks::CallFails(PortHooks::Call::RegisterClassExA))
    {
        return 0;
    }
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXA) || !lpwcx->lpfnWndProc || !lpwcx->lpszClassName
        || IS_INTRESOURCE(lpwcx->lpszClassName) || lpwcx->lpszClassName[0] == '\0')
    {
        return PortWin32::Fail<ATOM>(ERROR_INVALID_PARAMETER, 0);
    }
    const std::string key = ClassKey(lpwcx->lpszClassName);
    if (s_classes.count(key) != 0)
    {
        return PortWin32::Fail<ATOM>(ERROR_CLASS_ALREADY_EXISTS, 0);
    }
    if (s_nextAtom == 0)
    {
        return PortWin32::Fail<ATOM>(ERROR_NOT_ENOUGH_MEMORY, 0);
    }
    sClassRecord& record = s_classes[key];
    record.name = lpwcx->lpszClassName;
    record.atom = s_nextAtom++;
    record.description = *lpwcx;
    record.description.lpszClassName = nullptr;
    record.description.lpszMenuName = nullptr;
    return record.atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE /*hInstance*/)
{
    if (PortHooks::CallFails(PortHooks::Call::UnregisterClassA))
    {
        return FALSE;
    }
    sClassRecord* record = FindClass(lpClassName);
    if (!record)
    {
        return PortWin32::Fail<BOOL>(ERROR_CLASS_DOES_NOT_EXIST, FALSE);
    }
    if (record->windowCount > 0)
    {
        return PortWin32::Fail<BOOL>(ERROR_CLASS_HAS_WINDOWS, FALSE);
    }
    s_classes.erase(ClassKey(record->name.c_str()));
    return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD /*dwExStyle*/, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
    int nWidth, int nHeight, HWND /*hWndParent*/, HMENU /*hMenu*/, HINSTANCE /*hInstance*/, LPVOID /*lpParam*/)
{
    if (PortHooks::CallFails(PortHooks::Call::CreateWindowExA))
    {
        return nullptr;
    }
    sClassRecord* windowClass = FindClass(lpClassName);
    if (!windowClass)
    {
        return PortWin32::Fail<HWND>(ERROR_CANNOT_FIND_WND_CLASS, nullptr);
    }
    if (!PortWin32::StartSdlVideo())
    {
        return nullptr;
    }

    // With CW_USEDEFAULT as the width the height is ignored too.
    int width = nWidth;
    int height = nHeight;
    if (nWidth == CW_USEDEFAULT)
    {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
    width = width < 1 ? 1 : width;
    height = height < 1 || height == CW_USEDEFAULT ? 1 : height;
    const int x = X == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : X;
    const int y = X == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : Y;

    // The window is not resizable and stays hidden until ShowWindow. Its
    // OpenGL surface has a depth buffer of at least 16 bits and no stencil:
    // a device with a 16-bit depth buffer of the window's size, as the
    // game's is, draws its frames straight into the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const char* const title = lpWindowName ? lpWindowName : "";
    SDL_Window* sdlWindow = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!sdlWindow)
    {
        // Where OpenGL cannot load (a broken graphics driver), the window is
        // made without it, as a window on Windows never depends on the
        // driver: the Direct3D device then fails on it, and says why.
        sdlWindow = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_HIDDEN);
    }
    if (!sdlWindow)
    {
        std::fprintf(stderr, "SDL could not create a window: %s\n", SDL_GetError());
        return PortWin32::Fail<HWND>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    }
    PortWin32::ApplyClassIcon(sdlWindow, windowClass->description.hIcon, windowClass->description.hIconSm);

    const HWND handle = NewWindowHandle();
    PortWin32::WindowRecord& record = s_windows[handle];
    record.handle = handle;
    record.sdlWindow = sdlWindow;
    record.sdlWindowId = SDL_GetWindowID(sdlWindow);
    record.procedure = windowClass->description.lpfnWndProc;
    record.classKey = ClassKey(windowClass->name.c_str());
    ++windowClass->windowCount;

    if (dwStyle & WS_VISIBLE)
    {
        SDL_ShowWindow(sdlWindow);
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND hWnd)
{
    if (PortHooks::CallFails(PortHooks::Call::DestroyWindow))
    {
        return FALSE;
    }
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(hWnd);
    if (!record || record->isBeingDestroyed)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    record->isBeingDestroyed = true;
    const WNDPROC procedure = record->procedure;
    procedure(hWnd, WM_DESTROY, 0, 0);
    procedure(hWnd, WM_NCDESTROY, 0, 0);

    // The procedure may have created or destroyed other windows meanwhile.
    record = PortWin32::FindWindowRecord(hWnd);
    PortWin32::RemoveMessagesOf(hWnd);
    auto windowClass = s_classes.find(record->classKey);
    if (windowClass != s_classes.end())
    {
        --windowClass->second.windowCount;
    }
    SDL_DestroyWindow(record->sdlWindow);
    s_windows.erase(hWnd);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow)
{
    if (PortHooks::CallFails(PortHooks::Call::ShowWindow))
    {
        return FALSE;
    }
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(hWnd);
    if (!record)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    SDL_Window* window = record->sdlWindow;
    const bool wasVisible = (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
    switch (nCmdShow)
    {
    case SW_HIDE:
        SDL_HideWindow(window);
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        SDL_ShowWindow(window);
        SDL_MinimizeWindow(window);
        break;
    case SW_SHOWMAXIMIZED:
        SDL_ShowWindow(window);
        SDL_MaximizeWindow(window);
        break;
    case SW_RESTORE:
        SDL_ShowWindow(window);
        SDL_RestoreWindow(window);
        break;
    default:
        SDL_ShowWindow(window);
        break;
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND hWnd)
{
    if (PortHooks::CallFails(PortHooks::Call::UpdateWindow))
    {
        return FALSE;
    }
    if (!PortWin32::FindWindowRecord(hWnd))
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (PortHooks::CallFails(PortHooks::Call::GetWindowRect))
    {
        return FALSE;
    }
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(hWnd);
    if (!record)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    if (!lpRect)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    // Keep the last known frame when SDL cannot tell (for example before the
    // window manager has framed the window).
    PortWin32::WindowFrame frame;
    if (QueryFrame(record->sdlWindow, &frame))
    {
        record->frame = frame;
    }
    PortWin32::ClientArea client;
    SDL_GetWindowPosition(record->sdlWindow, &client.x, &client.y);
    SDL_GetWindowSize(record->sdlWindow, &client.width, &client.height);
    *lpRect = PortWin32::OuterRectangle(client, record->frame);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (PortHooks::CallFails(PortHooks::Call::GetClientRect))
    {
        return FALSE;
    }
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(hWnd);
    if (!record)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    if (!lpRect)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(record->sdlWindow, &width, &height);
    lpRect->left = 0;
    lpRect->top = 0;
    lpRect->right = width;
    lpRect->bottom = height;
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL /*bRepaint*/)
{
    if (PortHooks::CallFails(PortHooks::Call::MoveWindow))
    {
        return FALSE;
    }
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(hWnd);
    if (!record)
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    // The frame GetWindowRect reported, so that the caller's sizing is exact.
    const PortWin32::ClientArea client = PortWin32::ClientAreaInside(X, Y, nWidth, nHeight, record->frame);
    SDL_SetWindowPosition(record->sdlWindow, client.x, client.y);
    SDL_SetWindowSize(record->sdlWindow, client.width, client.height);
    return TRUE;
}

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    switch (Msg)
    {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    default:
        return 0;
    }
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(hWnd);
    if (!record)
    {
        return PortWin32::Fail<LRESULT>(ERROR_INVALID_WINDOW_HANDLE, 0);
    }
    return record->procedure(hWnd, Msg, wParam, lParam);
}
