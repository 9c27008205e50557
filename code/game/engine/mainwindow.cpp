#include "mainwindow.h"

#include "usersettings.h"

#include <cstdint>
#include <string>

namespace
{
HWND mainWindowHandle = NULL;
const char* const mainWindowClassName = "Brax's Main Window Class";
const char* const kMainWindowTitle = "Brax's ZOV1180 Game";
const WORD kLargeIconResource = 107;
const WORD kSmallIconResource = 108;
const WPARAM kEscapeCharacter = 27;

// Shows a Windows failure with no owner: a fixed text followed by the
// system's text for the failing call's error. A null caption is allowed.
void ShowWindowsFailure(const char* i_caption, const char* i_textPrefix)
{
    const std::string text = i_textPrefix + DescribeLastWindowsError();
    MessageBoxA(NULL, text.c_str(), i_caption, MB_ICONERROR);
}
}

bool MainWindow::Initialize(HINSTANCE i_instance, int i_initialShowCommand)
{
    if (RegisterWindowClass(i_instance) == 0)
    {
        return false;
    }
    mainWindowHandle = CreateInstance(i_instance, i_initialShowCommand);
    if (mainWindowHandle == NULL)
    {
        UnregisterWindowClass(i_instance);
        return false;
    }
    return true;
}

HWND MainWindow::GetHandle()
{
    return mainWindowHandle;
}

bool MainWindow::ShutDown(HINSTANCE i_instance)
{
    const bool destroyed = DestroyInstance();
    const bool unregistered = UnregisterWindowClass(i_instance);
    return destroyed && unregistered;
}

LRESULT CALLBACK MainWindow::Procedure(HWND i_window, UINT i_message, WPARAM i_wParam, LPARAM i_lParam)
{
    switch (i_message)
    {
    case WM_NCDESTROY:
        // The last message the window gets: the main loop ends with code 0.
        mainWindowHandle = NULL;
        PostQuitMessage(0);
        return 0;
    case WM_CHAR:
        if (i_wParam == kEscapeCharacter)
        {
            // In full screen there is nowhere to show the question: quit at once.
            const bool quit = UserSettings::IsFullScreen()
                              || MessageBoxA(mainWindowHandle, "Are you sure you want to quit?", "Exit Program?",
                                     MB_YESNO | MB_ICONQUESTION)
                                     == IDYES;
            if (quit)
            {
                // The shutdown destroys the window; the loop ends with code 1.
                PostQuitMessage(1);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(i_window, i_message, i_wParam, i_lParam);
}

ATOM MainWindow::RegisterWindowClass(HINSTANCE i_instance)
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = 0;
    windowClass.lpfnWndProc = Procedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = i_instance;
    windowClass.hIcon = LoadIconA(i_instance, MAKEINTRESOURCEA(kLargeIconResource));
    windowClass.hIconSm = LoadIconA(i_instance, MAKEINTRESOURCEA(kSmallIconResource));
    windowClass.hCursor = LoadCursorA(NULL, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BACKGROUND + 1));
    windowClass.lpszMenuName = NULL;
    windowClass.lpszClassName = mainWindowClassName;

    const ATOM classAtom = RegisterClassExA(&windowClass);
    if (classAtom == 0)
    {
        ShowWindowsFailure("No Main Window Class", "Windows failed to register the main window's class: ");
        return 0;
    }
    return classAtom;
}

HWND MainWindow::CreateInstance(HINSTANCE i_instance, int i_initialShowCommand)
{
    // A fixed-size window: no sizing border, no maximise box, hidden until shown.
    const DWORD windowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    const HWND window = CreateWindowExA(WS_EX_OVERLAPPEDWINDOW, mainWindowClassName, kMainWindowTitle, windowStyle,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, i_instance, NULL);
    if (window == NULL)
    {
        ShowWindowsFailure("No Main Window", "Windows failed to create the main window: ");
        return NULL;
    }

    // The outer size that gives the client area exactly the wanted size.
    const std::uint32_t width = UserSettings::GetWidth();
    const std::uint32_t height = UserSettings::GetHeight();
    RECT windowRect;
    RECT clientRect;
    if (GetWindowRect(window, &windowRect) == FALSE)
    {
        ShowWindowsFailure(NULL, "Windows failed to get the coordinates of the main window: ");
    }
    else if (GetClientRect(window, &clientRect) == FALSE)
    {
        ShowWindowsFailure(NULL, "Windows failed to get the dimensions of the main window's client area: ");
    }
    else
    {
        const LONG borderWidth = (windowRect.right - windowRect.left) - clientRect.right;
        const LONG borderHeight = (windowRect.bottom - windowRect.top) - clientRect.bottom;
        const int outerWidth = static_cast<int>(width + borderWidth);
        const int outerHeight = static_cast<int>(height + borderHeight);
        if (MoveWindow(window, windowRect.left, windowRect.top, outerWidth, outerHeight, TRUE) == FALSE)
        {
            ShowWindowsFailure(NULL, "Windows failed to resize the main window: ");
        }
        else
        {
            ShowWindow(window, i_initialShowCommand);
            return window;
        }
    }

    if (DestroyWindow(window) == FALSE)
    {
        ShowWindowsFailure(NULL, "Windows failed to destroy the main window after an error in creation: ");
    }
    return NULL;
}

bool MainWindow::DestroyInstance()
{
    if (mainWindowHandle == NULL)
    {
        // Already destroyed, for example by the user.
        return true;
    }
    if (DestroyWindow(mainWindowHandle) == FALSE)
    {
        ShowWindowsFailure("Couldn't Destroy Main Window", "Windows failed to destroy the main window: ");
        return false;
    }
    mainWindowHandle = NULL;
    return true;
}

bool MainWindow::UnregisterWindowClass(HINSTANCE i_instance)
{
    if (UnregisterClassA(mainWindowClassName, i_instance) == FALSE)
    {
        ShowWindowsFailure(
            "Couldn't Unregister Main Window Class", "Windows failed to unregister the main window's class: ");
        return false;
    }
    return true;
}

std::string DescribeWindowsError(DWORD i_errorCode)
{
    char* buffer = NULL;
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            NULL, i_errorCode, 0, reinterpret_cast<LPSTR>(&buffer), 1, NULL);
    std::string description;
    if (length != 0 && buffer != NULL)
    {
        description.assign(buffer, length);
    }
    else
    {
        description = "Unknown Windows Error";
    }
    LocalFree(buffer);
    return description;
}

std::string DescribeLastWindowsError(DWORD* o_errorCode)
{
    const DWORD errorCode = GetLastError();
    if (o_errorCode != nullptr)
    {
        *o_errorCode = errorCode;
    }
    return DescribeWindowsError(errorCode);
}
