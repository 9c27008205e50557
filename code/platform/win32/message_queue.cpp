// The thread's message queue: messages posted by the program and the SDL
// events of the port's windows, turned into Win32 messages.
#include "hooks/port_hooks.h"
#include "win32/close_signals.h"
#include "win32/key_codes.h"
#include "win32/message_queue.h"
#include "win32/port_state.h"
#include "win32/window_registry.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

namespace
{
std::deque<MSG> s_queue;
// WM_QUIT is not queued: it is retrieved once the queue is empty, as on Windows.
bool s_isQuitPosted = false;
int s_quitCode = 0;
// Mouse buttons held, as MK_ flags, following the button events in order.
WPARAM s_mouseButtons = 0;

MSG MakeMessage(HWND i_window, UINT i_message, WPARAM i_wParam, LPARAM i_lParam)
{
    MSG message = {};
    message.hwnd = i_window;
    message.message = i_message;
    message.wParam = i_wParam;
    message.lParam = i_lParam;
    message.time = SDL_GetTicks();
    // The cursor in screen coordinates, from SDL's cached state (no server round trip).
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    if (SDL_Window* focus = SDL_GetMouseFocus())
    {
        int windowX = 0, windowY = 0;
        SDL_GetWindowPosition(focus, &windowX, &windowY);
        x += windowX;
        y += windowY;
    }
    message.pt.x = x;
    message.pt.y = y;
    return message;
}

// Client coordinates packed as Windows packs them: x in the low word, y in the high word.
LPARAM PackPoint(int i_x, int i_y)
{
    return MAKELPARAM(static_cast<WORD>(i_x), static_cast<WORD>(i_y));
}

WPARAM ModifierFlags()
{
    const SDL_Keymod modifiers = SDL_GetModState();
    WPARAM flags = 0;
    if (modifiers & KMOD_SHIFT)
    {
        flags |= MK_SHIFT;
    }
    if (modifiers & KMOD_CTRL)
    {
        flags |= MK_CONTROL;
    }
    return flags;
}

WPARAM ButtonFlagsOfSdlState(Uint32 i_state)
{
    WPARAM flags = 0;
    if (i_state & SDL_BUTTON_LMASK)
    {
        flags |= MK_LBUTTON;
    }
    if (i_state & SDL_BUTTON_RMASK)
    {
        flags |= MK_RBUTTON;
    }
    if (i_state & SDL_BUTTON_MMASK)
    {
        flags |= MK_MBUTTON;
    }
    return flags;
}

void QueueKeyEvent(const SDL_KeyboardEvent& i_event)
{
    const HWND window = PortWin32::FindWindowOfSdlId(i_event.windowID);
    const int virtualKey = PortWin32::VirtualKeyOfKey(i_event.keysym.scancode, i_event.keysym.sym);
    if (!window || virtualKey == 0)
    {
        return;
    }
    // Repeat count 1; bit 30 is the previous key state, bit 31 the transition.
    DWORD flags = 1;
    if (i_event.type == SDL_KEYUP)
    {
        flags |= (1u << 30) | (1u << 31);
    }
    else if (i_event.repeat)
    {
        flags |= 1u << 30;
    }
    const UINT message = i_event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
    s_queue.push_back(MakeMessage(window, message, static_cast<WPARAM>(virtualKey), static_cast<LPARAM>(flags)));
}

void QueueMouseButtonEvent(const SDL_MouseButtonEvent& i_event)
{
    const HWND window = PortWin32::FindWindowOfSdlId(i_event.windowID);
    if (!window)
    {
        return;
    }
    const bool isDown = i_event.type == SDL_MOUSEBUTTONDOWN;
    WPARAM flag = 0;
    UINT message = 0;
    switch (i_event.button)
    {
    case SDL_BUTTON_LEFT:
        flag = MK_LBUTTON;
        message = isDown ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        break;
    case SDL_BUTTON_RIGHT:
        flag = MK_RBUTTON;
        message = isDown ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
    case SDL_BUTTON_MIDDLE:
        flag = MK_MBUTTON;
        message = isDown ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
    default:
        return;
    }
    s_mouseButtons = isDown ? (s_mouseButtons | flag) : (s_mouseButtons & ~flag);
    s_queue.push_back(MakeMessage(window, message, s_mouseButtons | ModifierFlags(), PackPoint(i_event.x, i_event.y)));
}

void QueueMouseMotionEvent(const SDL_MouseMotionEvent& i_event)
{
    const HWND window = PortWin32::FindWindowOfSdlId(i_event.windowID);
    if (!window)
    {
        return;
    }
    s_mouseButtons = ButtonFlagsOfSdlState(i_event.state);
    s_queue.push_back(
        MakeMessage(window, WM_MOUSEMOVE, s_mouseButtons | ModifierFlags(), PackPoint(i_event.x, i_event.y)));
}

void QueueEvent(const SDL_Event& i_event)
{
    switch (i_event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        QueueKeyEvent(i_event.key);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        QueueMouseButtonEvent(i_event.button);
        break;
    case SDL_MOUSEMOTION:
        QueueMouseMotionEvent(i_event.motion);
        break;
    case SDL_WINDOWEVENT:
        if (i_event.window.event == SDL_WINDOWEVENT_CLOSE)
        {
            const HWND window = PortWin32::FindWindowOfSdlId(i_event.window.windowID);
            if (window)
            {
                s_queue.push_back(MakeMessage(window, WM_CLOSE, 0, 0));
            }
        }
        break;
    default:
        // SDL_QUIT and the rest have no message: closing goes through WM_CLOSE,
        // and SIGINT and SIGTERM through QueueCloseOfSignal.
        break;
    }
}

void PumpSdlEvents()
{
    if (!PortWin32::IsSdlVideoStarted())
    {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        QueueEvent(event);
    }
}

// A close signal waits until the program has a window to close.
void QueueCloseOfSignal()
{
    const HWND mainWindow = PortWin32::FindMainWindow();
    if (mainWindow && PortWin32::TakeCloseSignal())
    {
        s_queue.push_back(MakeMessage(mainWindow, WM_CLOSE, 0, 0));
    }
}

bool Matches(const MSG& i_message, HWND i_window, UINT i_first, UINT i_last)
{
    // (HWND)-1 asks for the messages posted to no window.
    if (i_window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1)))
    {
        if (i_message.hwnd)
        {
            return false;
        }
    }
    else if (i_window && i_message.hwnd != i_window)
    {
        return false;
    }
    if (i_first == 0 && i_last == 0)
    {
        return true;
    }
    return i_message.message >= i_first && i_message.message <= i_last;
}
}

void PortWin32::RemoveMessagesOf(HWND i_window)
{
    s_queue.erase(std::remove_if(s_queue.begin(), s_queue.end(),
                      [i_window](const MSG& i_message) { return i_message.hwnd == i_window; }),
        s_queue.end());
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (PortHooks::CallFails(PortHooks::Call::PeekMessageA))
    {
        return FALSE;
    }
    if (!lpMsg)
    {
        return PortWin32::Fail<BOOL>(ERROR_NOACCESS, FALSE);
    }
    PumpSdlEvents();
    QueueCloseOfSignal();
    const bool removes = (wRemoveMsg & PM_REMOVE) != 0;
    for (auto message = s_queue.begin(); message != s_queue.end(); ++message)
    {
        if (Matches(*message, hWnd, wMsgFilterMin, wMsgFilterMax))
        {
            *lpMsg = *message;
            if (removes)
            {
                s_queue.erase(message);
            }
            return TRUE;
        }
    }
    if (s_isQuitPosted)
    {
        const MSG quit = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(s_quitCode), 0);
        if (Matches(quit, hWnd, wMsgFilterMin, wMsgFilterMax))
        {
            *lpMsg = quit;
            if (removes)
            {
                s_isQuitPosted = false;
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg)
    {
        return FALSE;
    }
    switch (lpMsg->message)
    {
    case WM_KEYDOWN:
    {
        const SDL_Keymod modifiers = PortWin32::IsSdlVideoStarted() ? SDL_GetModState() : KMOD_NONE;
        const char character = PortWin32::CharacterOfVirtualKey(
            static_cast<int>(lpMsg->wParam), (modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CAPS) != 0);
        if (character != 0)
        {
            // The character is the next message retrieved, as on Windows.
            MSG charMessage = *lpMsg;
            charMessage.message = WM_CHAR;
            charMessage.wParam = static_cast<WPARAM>(static_cast<unsigned char>(character));
            s_queue.push_front(charMessage);
        }
        return TRUE;
    }
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT WINAPI DispatchMessageA(const MSG* lpMsg)
{
    if (!lpMsg)
    {
        return PortWin32::Fail<LRESULT>(ERROR_INVALID_PARAMETER, 0);
    }
    // Messages of no window (WM_QUIT among them) go to no procedure.
    if (!lpMsg->hwnd)
    {
        return 0;
    }
    PortWin32::WindowRecord* record = PortWin32::FindWindowRecord(lpMsg->hwnd);
    if (!record)
    {
        return PortWin32::Fail<LRESULT>(ERROR_INVALID_WINDOW_HANDLE, 0);
    }
    return record->procedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void WINAPI PostQuitMessage(int nExitCode)
{
    s_isQuitPosted = true;
    s_quitCode = nExitCode;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (PortHooks::CallFails(PortHooks::Call::PostMessageA))
    {
        return FALSE;
    }
    // A null window posts a message to the thread itself.
    if (hWnd && !PortWin32::FindWindowRecord(hWnd))
    {
        return PortWin32::Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    s_queue.push_back(MakeMessage(hWnd, Msg, wParam, lParam));
    return TRUE;
}
