// How a test program drives the port's Win32 and winmm calls: a table of hook
// pointers, empty in the game. Test programs install a table at start (the
// port_testing library does); the port's calls then ask it whether they fail,
// what a key, the counter or a message box answers, and hand it the Direct3D
// interface to wrap. Without a table every call does its real work after one
// pointer check. Direct3D is reached by that wrapping interface, and a
// device's internals by its private interface (d3d9/device_internals.h); the
// ways in are listed in docs/testing.md.
#ifndef PORT_HOOKS_PORT_HOOKS_H
#define PORT_HOOKS_PORT_HOOKS_H

#include <windows.h>

struct IDirect3D9;

namespace PortHooks
{
// The Win32 and winmm calls a hook may make fail, by their own names.
#define PORT_HOOKED_CALLS(X)                                                                                           \
    X(CloseHandle)                                                                                                     \
    X(CreateFileA)                                                                                                     \
    X(CreateWindowExA)                                                                                                 \
    X(DestroyWindow)                                                                                                   \
    X(FormatMessageA)                                                                                                  \
    X(GetAsyncKeyState)                                                                                                \
    X(GetClientRect)                                                                                                   \
    X(GetFileAttributesA)                                                                                              \
    X(GetFileSize)                                                                                                     \
    X(GetFileSizeEx)                                                                                                   \
    X(GetModuleHandleA)                                                                                                \
    X(GetWindowRect)                                                                                                   \
    X(LoadCursorA)                                                                                                     \
    X(LoadIconA)                                                                                                       \
    X(MessageBoxA)                                                                                                     \
    X(MoveWindow)                                                                                                      \
    X(PeekMessageA)                                                                                                    \
    X(PlaySoundA)                                                                                                      \
    X(PostMessageA)                                                                                                    \
    X(QueryPerformanceCounter)                                                                                         \
    X(QueryPerformanceFrequency)                                                                                       \
    X(ReadFile)                                                                                                        \
    X(RegisterClassExA)                                                                                                \
    X(ShowWindow)                                                                                                      \
    X(UnregisterClassA)                                                                                                \
    X(UpdateWindow)

enum class Call
{
#define PORT_HOOKS_ENUMERATOR(name) name,
    PORT_HOOKED_CALLS(PORT_HOOKS_ENUMERATOR)
#undef PORT_HOOKS_ENUMERATOR
};

// A message box MessageBoxA was asked for, after its arguments were checked.
struct MessageBoxCall
{
    HWND owner;
    const char* caption;  // null when the caller gave none (the box shows "Error")
    const char* text;     // never null
    UINT type;
    int firstButton;  // the id of the box's first button
};

// Every entry of an installed table is set.
struct Table
{
    // Asked first by each call of Call: true makes the call fail at once,
    // with *o_error as its last error.
    bool (*callFails)(Call i_call, DWORD* o_error);
    // GetAsyncKeyState of a key 1..255: true when the hook answers it.
    bool (*keyState)(int i_virtualKey, SHORT* o_state);
    // QueryPerformanceCounter and QueryPerformanceFrequency: true when the
    // hook answers in place of the real counter.
    bool (*performanceCounter)(LONGLONG* o_count);
    bool (*performanceFrequency)(LONGLONG* o_countsPerSecond);
    // MessageBoxA: true when the hook answers the box, which is then not shown.
    bool (*messageBox)(const MessageBoxCall& i_box, int* o_answer);
    // Direct3DCreate9: the interface to hand out in place of the port's own
    // (which the hook takes over), or null for a failed Direct3DCreate9.
    IDirect3D9* (*direct3DCreated)(IDirect3D9* i_portInterface);
    // What PlaySoundA's player does, for programs that watch it. The audio
    // device opened at a format, or closed; a sound started, went back to
    // its start (on the audio thread), or stopped.
    void (*audioDeviceOpened)(int i_samplesPerSecond, int i_channels, int i_bitsPerSample);
    void (*audioDeviceClosed)();
    void (*soundStarted)();
    void (*soundLooped)();
    void (*soundStopped)();
    // The opener thread starting SDL's audio, inside the port's lock on SDL's
    // subsystems (win32/sdl_subsystems.h), where SDL probes for a sound
    // server: a test may hold it there, as a slow probe would.
    void (*audioStarting)();
    // OutputDebugStringA (the diagnostic lines of the device and D3DX): true
    // when the hook took the text, which then does not reach standard error.
    bool (*debugOutput)(const char* i_text);
};

// The installed table, or null (always, in the game).
extern const Table* g_installed;

// Installs a table (null removes it). Done before the first port call.
void Install(const Table* i_table);

// The check made where a call may fail: true (and the last error set) when
// a hook makes it fail.
inline bool CallFails(Call i_call)
{
    const Table* const hooks = g_installed;
    if (__builtin_expect(hooks == nullptr, 1))
    {
        return false;
    }
    DWORD error = ERROR_SUCCESS;
    if (!hooks->callFails(i_call, &error))
    {
        return false;
    }
    SetLastError(error);
    return true;
}
}

#endif
