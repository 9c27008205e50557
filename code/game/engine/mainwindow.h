// The game's single top-level window: its class, its creation at the client
// size of the user settings, its window procedure (Escape asks whether to
// quit; destroying the window ends the main loop) and its shutdown. Also the
// shared helpers that turn a Windows error code into text.
#ifndef ENGINE_MAINWINDOW_H
#define ENGINE_MAINWINDOW_H

#include <windows.h>

#include <string>

namespace MainWindow
{
// Registers the class, creates, sizes and shows the window. On failure the
// reason has been shown and everything made so far is undone.
bool Initialize(HINSTANCE i_instance, int i_initialShowCommand);
// Null while there is no window, and from the moment it is destroyed.
HWND GetHandle();
// Destroys the window (unless the user already did) and unregisters the
// class; true only when both succeeded.
bool ShutDown(HINSTANCE i_instance);

LRESULT CALLBACK Procedure(HWND i_window, UINT i_message, WPARAM i_wParam, LPARAM i_lParam);

// The steps of Initialize and ShutDown.
ATOM RegisterWindowClass(HINSTANCE i_instance);
HWND CreateInstance(HINSTANCE i_instance, int i_initialShowCommand);
bool DestroyInstance();
bool UnregisterWindowClass(HINSTANCE i_instance);
}

// The system's text for a Windows error code, as the system gives it (line
// end included), or "Unknown Windows Error" when it has none.
std::string DescribeWindowsError(DWORD i_errorCode);
// DescribeWindowsError of GetLastError; the code goes to o_errorCode if given.
std::string DescribeLastWindowsError(DWORD* o_errorCode = nullptr);

#endif
