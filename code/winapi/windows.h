// Our own declarations of the Win32 subset the game uses, for the Linux port.
// Values and struct layouts follow the documented Win32 API; only what the
// engine, the tools and the tests use is declared.
#ifndef PORT_WINDOWS_H
#define PORT_WINDOWS_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Base types. Windows sizes on every platform: DWORD, LONG, UINT and HRESULT
// are 32 bits wide, so file formats and buffers read the same.
// ---------------------------------------------------------------------------
typedef std::int32_t BOOL;
typedef std::uint8_t BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
// Based on a fixed 32-bit type because C++ long is 64 bits wide on 64-bit Linux. With long, RECT
// would grow from 16 to 32 bytes.
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::int32_t INT;
typedef std::uint32_t UINT;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef std::int64_t LONGLONG;
typedef std::uint64_t ULONGLONG;
typedef float FLOAT;
typedef char CHAR;
// Takes the compiler's wchar_t, which is normally 4 bytes on Linux and 2 on Windows, so a WCHAR
// array has no fixed byte layout across platforms.
typedef wchar_t WCHAR;
typedef unsigned char UCHAR;
// Signed on purpose: the top bit marks failure, and SUCCEEDED and FAILED read it as the sign.
typedef std::int32_t HRESULT;
typedef std::uintptr_t UINT_PTR;
typedef std::intptr_t INT_PTR;
typedef std::intptr_t LONG_PTR;
typedef std::uintptr_t ULONG_PTR;
typedef ULONG_PTR SIZE_T;
typedef ULONG_PTR DWORD_PTR;
// The message parameters are as wide as a pointer, so a window message can carry an address on a
// 64-bit build. Storing one in a DWORD or LONG would cut it.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;

typedef void VOID;
typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
// As a plain void pointer, HANDLE accepts object pointers without a cast, so the compiler does not
// catch mix-ups here as it does for the handle types declared below.
typedef void* HANDLE;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef DWORD* LPDWORD;
typedef BOOL* LPBOOL;
typedef LONG* LPLONG;

// Handles are distinct opaque pointer types, as with STRICT on Windows.
#define PORT_DECLARE_HANDLE(name)                                                                                      \
    struct name##__;                                                                                                   \
    typedef struct name##__* name
// Expands to an incomplete struct HWND__ and a pointer to it named HWND. Passing an HDC where an
// HWND is expected therefore fails to compile.
PORT_DECLARE_HANDLE(HWND);
PORT_DECLARE_HANDLE(HINSTANCE);
PORT_DECLARE_HANDLE(HICON);
PORT_DECLARE_HANDLE(HBRUSH);
PORT_DECLARE_HANDLE(HMENU);
PORT_DECLARE_HANDLE(HMONITOR);
PORT_DECLARE_HANDLE(HDC);
// The same type as HICON to the compiler, so overloads cannot tell the two apart. HMODULE and
// HINSTANCE are paired in the same way, which lets a GetModuleHandleA result be passed as an
// HINSTANCE without a cast.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
typedef HANDLE HLOCAL;

#define WINAPI
#define CALLBACK
#define APIENTRY

#ifndef TRUE
// By Win32 convention a BOOL result means success when it is nonzero, so test results against
// FALSE or zero rather than for equality with TRUE.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Puts a 16-bit number in the pointer value itself: 32512 becomes address 0x7F00. The result must
// not be dereferenced as a string. The WORD cast drops higher bits, so 65537 becomes 1.
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA

// HRESULT helpers.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
// A sign test, not a comparison with S_OK: E_FAIL is negative as a 32-bit value and fails, while
// S_FALSE is 1 and counts as success.
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define S_OK static_cast<HRESULT>(0)
#define S_FALSE static_cast<HRESULT>(1)
#define E_FAIL static_cast<HRESULT>(0x80004005)
// The low 16 bits hold a Win32 error code and 0x8007 marks it as one: 0x57 is 87,
// ERROR_INVALID_PARAMETER. E_OUTOFMEMORY holds 14, ERROR_OUTOFMEMORY, in the same way.
#define E_INVALIDARG static_cast<HRESULT>(0x80070057)
#define E_OUTOFMEMORY static_cast<HRESULT>(0x8007000E)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002)
#define E_NOTIMPL static_cast<HRESULT>(0x80004001)

// The fields take 4 + 2 + 2 + 8 = 16 bytes with no padding, so field order and widths must stay as
// they are for identifiers to match byte for byte.
typedef struct _GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID IID;
#define REFIID const IID&
#define REFGUID const GUID&

// By Win32 convention right and bottom lie just outside the rectangle, so width is right - left:
// 10 to 650 is 640 pixels.
typedef struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT, *LPPOINT;

// Both views share the same 8 bytes. LowPart comes first, which fits little-endian machines:
// QuadPart 0x100000002 reads as HighPart 1 and LowPart 2.
typedef union _LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef struct _RGNDATAHEADER
{
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
} RGNDATAHEADER;
typedef struct _RGNDATA
{
    RGNDATAHEADER rdh;
    // Start of a variable-length block: the real data runs on past this one byte for rdh.nRgnSize
    // bytes. Allocate the 32-byte header plus that size, since sizeof(RGNDATA) does not cover the
    // data.
    char Buffer[1];
} RGNDATA;

// COM: every Direct3D object derives from IUnknown.
struct IUnknown
{
    // The declaration order of these three methods fixes their vtable slots, and derived
    // interfaces add theirs after them. By COM rules a successful call hands the caller a counted
    // reference, which it must Release.
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG AddRef() = 0;
    // By COM rules the object destroys itself when its count reaches zero, so the pointer must not
    // be used after the last Release. There is no virtual destructor: do not delete through this
    // interface.
    virtual ULONG Release() = 0;
};

// ---------------------------------------------------------------------------
// Functions and constants of the Win32 user and kernel services follow.
// ---------------------------------------------------------------------------

typedef WORD* LPWORD;
// Also forward-declares tagMSG, so the pointer type can be used before the struct is defined
// further down.
typedef struct tagMSG* LPMSG;

// Yields an unsigned word: 0x01E00280 gives 0x0280, or 640, and HIWORD gives 0x01E0, or 480. Cast
// to SHORT for values that may be negative, such as mouse coordinates, or -1 reads as 65535.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xFFFF))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xFFFF))
// MAKELONG(640, 480) gives 0x01E00280. The high word is widened to DWORD before the shift, because
// a WORD would be promoted to int and a value of 0x8000 or more would reach the sign bit.
#define MAKELONG(low, high)                                                                                            \
    (static_cast<LONG>(                                                                                                \
        static_cast<DWORD>(static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16)))
// Passes through a signed LONG, so on 64-bit builds a high word of 0x8000 or more fills the upper
// half with ones. LOWORD and HIWORD mask those bits away.
#define MAKELPARAM(low, high) (static_cast<LPARAM>(MAKELONG(low, high)))
#define MAKEINTATOM(atom) (reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(atom))))
// True for pointer values below 0x10000, which are numbers packed by the macros above. Null passes
// too, so check it separately where it matters.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

// --- Error codes (GetLastError) -----------------------------------------------
#define ERROR_SUCCESS 0u
#define NO_ERROR 0u
#define ERROR_INVALID_FUNCTION 1u
#define ERROR_FILE_NOT_FOUND 2u
#define ERROR_PATH_NOT_FOUND 3u
#define ERROR_TOO_MANY_OPEN_FILES 4u
#define ERROR_ACCESS_DENIED 5u
#define ERROR_INVALID_HANDLE 6u
#define ERROR_NOT_ENOUGH_MEMORY 8u
#define ERROR_OUTOFMEMORY 14u
#define ERROR_READ_FAULT 30u
#define ERROR_GEN_FAILURE 31u
#define ERROR_SHARING_VIOLATION 32u
#define ERROR_HANDLE_EOF 38u
#define ERROR_NOT_SUPPORTED 50u
#define ERROR_INVALID_PARAMETER 87u
#define ERROR_INSUFFICIENT_BUFFER 122u
#define ERROR_INVALID_NAME 123u
#define ERROR_MOD_NOT_FOUND 126u
#define ERROR_FILENAME_EXCED_RANGE 206u
#define ERROR_MR_MID_NOT_FOUND 317u
#define ERROR_NOACCESS 998u
#define ERROR_INVALID_WINDOW_HANDLE 1400u
#define ERROR_CANNOT_FIND_WND_CLASS 1407u
#define ERROR_CLASS_ALREADY_EXISTS 1410u
#define ERROR_CLASS_DOES_NOT_EXIST 1411u
#define ERROR_CLASS_HAS_WINDOWS 1412u
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812u
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813u
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u

// Read it straight after the call that failed, since a later call may replace the value.
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD dwErrCode);

// --- Error text ------------------------------------------------------------------
#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100u
// Leaves sequences such as %1 in the text untouched. Set it for messages whose inserts the caller
// cannot supply, or formatting would look for arguments that are not there.
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200u
#define FORMAT_MESSAGE_FROM_STRING 0x00000400u
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800u
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000u
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000u
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FFu

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is really an LPSTR* that
// receives a buffer to be freed with LocalFree.
DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPSTR lpBuffer,
    DWORD nSize, va_list* Arguments);
// Returns null on success; a null handle is accepted.
HLOCAL WINAPI LocalFree(HLOCAL hMem);

// --- Debug output ----------------------------------------------------------------
// On Windows the text goes to an attached debugger; the port writes it to
// standard error, as it is (the caller ends its lines).
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);

// --- Modules, icons and cursors --------------------------------------------------
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
// Same number as IDI_APPLICATION. The meaning comes from the function it is given to, LoadCursorA
// or LoadIconA.
#define IDC_ARROW MAKEINTRESOURCEA(32512)

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName);
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName);

#define COLOR_BACKGROUND 1

// --- Window classes ----------------------------------------------------------------
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// Win32 expects cbSize to hold sizeof(WNDCLASSEXA) before registration. Zero the rest first so
// that unused handles and extra byte counts do not hold garbage.
typedef struct tagWNDCLASSEXA
{
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_OWNDC 0x0020u

// Returns zero on failure. A nonzero atom can stand in for the class name when wrapped with
// MAKEINTATOM.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* lpwcx);
BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE hInstance);

// --- Windows -------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
// Two bits, one of which is WS_BORDER. To test for a caption, compare (style & WS_CAPTION) with
// WS_CAPTION, as a nonzero result may mean just a border.
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)

#define WS_EX_WINDOWEDGE 0x00000100u
#define WS_EX_CLIENTEDGE 0x00000200u
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

// The smallest int, -2147483648, built by subtraction because the literal 0x80000000 would be
// unsigned.
#define CW_USEDEFAULT (-0x7FFFFFFF - 1)
#define HWND_DESKTOP (static_cast<HWND>(nullptr))

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL WINAPI DestroyWindow(HWND hWnd);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// Returns whether the window was visible before the call.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
BOOL WINAPI UpdateWindow(HWND hWnd);
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
// Client coordinates start at 0,0, so right and bottom are the width and height. GetWindowRect
// gives screen coordinates including the frame, which is also the size MoveWindow takes.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);

// --- Messages -------------------------------------------------------------------------
typedef struct tagMSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
} MSG, *PMSG;

#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_MOVE 0x0003u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
// Ends the message loop rather than reaching a window procedure, so the loop itself must look for
// it. Its wParam carries the exit code given to PostQuitMessage.
#define WM_QUIT 0x0012u
#define WM_NCCREATE 0x0081u
#define WM_NCDESTROY 0x0082u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_LBUTTONDBLCLK 0x0203u
#define WM_RBUTTONDOWN 0x0204u
#define WM_RBUTTONUP 0x0205u
#define WM_RBUTTONDBLCLK 0x0206u
#define WM_MBUTTONDOWN 0x0207u
#define WM_MBUTTONUP 0x0208u
#define WM_MBUTTONDBLCLK 0x0209u
#define WM_USER 0x0400u

// wParam flags of the mouse messages.
#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u
#define MK_MBUTTON 0x0010u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// Returns FALSE at once when nothing is waiting, which lets a game loop go on to draw a frame.
// With PM_NOREMOVE the message stays queued and is found again by the next call.
BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Turns key presses into WM_CHAR messages on the queue, so it belongs before DispatchMessageA in
// the loop.
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int nExitCode);
BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Returns after the window procedure has handled the message, with its result. PostMessageA just
// queues the message, so its return value says nothing about the handling.
LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// --- Message boxes ----------------------------------------------------------------------
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_ICONHAND 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
// Button set, icon and default button are numbers in separate fields, not single flags:
// MB_ICONEXCLAMATION equals hand plus question. Mask before comparing: 0x134 splits into MB_YESNO,
// MB_ICONEXCLAMATION and MB_DEFBUTTON2.
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// --- Keyboard and mouse state ---------------------------------------------------------------
// Letters and digits use their upper-case ASCII codes ('A'..'Z', '0'..'9').
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
// VK_PRIOR is Page Up and VK_NEXT is Page Down, as VK_MENU above is Alt.
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// The top bit of the result is set while the key is down. As SHORT is signed, that makes the value
// negative; test it with & 0x8000.
SHORT WINAPI GetAsyncKeyState(int vKey);

// --- Performance counter ----------------------------------------------------------------------
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
// Counts per second, the divisor for counter differences: 5000 counts at 1000000 per second are
// 0.005 s. Convert to floating point before dividing, or short intervals become zero.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
VOID WINAPI Sleep(DWORD dwMilliseconds);

// --- Files ---------------------------------------------------------------------------------------
typedef struct _SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// Only synchronous reads are supported: a non-null OVERLAPPED is refused.
typedef struct _OVERLAPPED
{
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

// CreateFileA reports failure with this value, not null, so a null check would take a failed open
// for a good handle.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))
// Compare with this before testing attribute bits: all bits are set in it, so a missing file would
// otherwise look like a directory.
#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(0xFFFFFFFF))
#define INVALID_FILE_SIZE (static_cast<DWORD>(0xFFFFFFFF))

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_GENERIC_READ 0x00120089u

#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u

// The dispositions are numbers to choose from, not flags to combine. CREATE_NEW fails if the file
// exists, CREATE_ALWAYS empties it, and OPEN_EXISTING fails if it is absent.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000u

DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName);
HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
    LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
    HANDLE hTemplateFile);
BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize);
// Returns the low 32 bits, with the high half going through the pointer. A real size can have the
// low half 0xFFFFFFFF, so GetLastError must tell it from failure; GetFileSizeEx avoids this.
DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);
// At the end of a file a synchronous read succeeds with a count of zero, so loops must check the
// count as well as the result.
BOOL WINAPI ReadFile(
    HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead, LPOVERLAPPED lpOverlapped);
BOOL WINAPI CloseHandle(HANDLE hObject);

// --- Entry point ------------------------------------------------------------------------------------
// Written by the game; the port's main() calls it and returns its result.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);

#endif
