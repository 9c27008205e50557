// Controls of the Linux port used only by tests: failure injection, scripted
// message boxes, key and mouse states, a controllable performance counter,
// the back buffer of a device and the sound PlaySoundA plays. A library of its
// own (port_testing) that the game does not link: it comes into the port
// through the port's hook table (hooks/port_hooks.h) and, for Direct3D, as a
// wrapping interface, device and resources handed out in place of the port's.
#ifndef PORT_TESTING_H
#define PORT_TESTING_H

#include <windows.h>

#include "port_hooks.h"

#include <cstddef>
#include <string>
#include <vector>

struct IDirect3DDevice9;
struct D3DPRESENT_PARAMETERS;

namespace PortTest
{
// Installs the controls in the port: from then on Direct3DCreate9 hands out
// the wrapping interface, and the Win32 and winmm calls ask the controls.
// Test programs call it first thing in main; every control below installs
// them too. Idempotent.
void Install();

// --- Failure injection -----------------------------------------------------
// The Direct3D calls a test may make fail, each checked by the wrapping
// Direct3D (wrapped_*.cpp) before it forwards the call: Direct3DCreate9
// (which then returns null), the interface's CreateDevice, the device's
// methods by their own names, and the resources' Lock and Unlock (LockRect
// and UnlockRect for textures) by their interface's name and the method's.
#define PORT_TESTING_DIRECT3D_CALLS(X)                                                                                 \
    X(Direct3DCreate9)                                                                                                 \
    X(CreateDevice)                                                                                                    \
    X(GetCreationParameters)                                                                                           \
    X(Present)                                                                                                         \
    X(BeginScene)                                                                                                      \
    X(EndScene)                                                                                                        \
    X(Clear)                                                                                                           \
    X(SetViewport)                                                                                                     \
    X(SetRenderState)                                                                                                  \
    X(SetSamplerState)                                                                                                 \
    X(SetTexture)                                                                                                      \
    X(CreateTexture)                                                                                                   \
    X(CreateVertexBuffer)                                                                                              \
    X(CreateIndexBuffer)                                                                                               \
    X(CreateVertexDeclaration)                                                                                         \
    X(SetVertexDeclaration)                                                                                            \
    X(SetStreamSource)                                                                                                 \
    X(SetIndices)                                                                                                      \
    X(CreateVertexShader)                                                                                              \
    X(CreatePixelShader)                                                                                               \
    X(SetVertexShader)                                                                                                 \
    X(SetPixelShader)                                                                                                  \
    X(DrawPrimitive)                                                                                                   \
    X(DrawIndexedPrimitive)                                                                                            \
    X(TestCooperativeLevel)                                                                                            \
    X(Reset)                                                                                                           \
    X(VertexBufferLock)                                                                                                \
    X(VertexBufferUnlock)                                                                                              \
    X(IndexBufferLock)                                                                                                 \
    X(IndexBufferUnlock)                                                                                               \
    X(TextureLockRect)                                                                                                 \
    X(TextureUnlockRect)

enum class Direct3DCall
{
#define PORT_TESTING_ENUMERATOR(name) name,
    PORT_TESTING_DIRECT3D_CALLS(PORT_TESTING_ENUMERATOR)
#undef PORT_TESTING_ENUMERATOR
};

// The next call of the given port function fails with the given code: a
// Win32 or winmm function (PortHooks::Call, the list of hooks/port_hooks.h)
// returns its failure value and sets GetLastError to the code; a Direct3D
// function returns the code as its HRESULT. Several failures may be queued
// for the same call; each is used by one call.
void FailNextCall(PortHooks::Call i_call, DWORD i_errorCode);
void FailNextCall(Direct3DCall i_call, DWORD i_errorCode);
void ClearInjectedFailures();
// Used by the hooks and the wrapping Direct3D, and by tests that check a call
// was made: true (and the code) when a failure is queued for the call,
// removing it from the queue.
bool TakeInjectedFailure(PortHooks::Call i_call, DWORD* o_errorCode);
bool TakeInjectedFailure(Direct3DCall i_call, DWORD* o_errorCode);
// The call's name as the list gives it ("CreateWindowExA", "VertexBufferLock"),
// for the tests' messages.
const char* NameOf(PortHooks::Call i_call);
const char* NameOf(Direct3DCall i_call);

// --- Message boxes -----------------------------------------------------------
struct MessageBoxRecord
{
    HWND owner;
    bool hasCaption;      // false when MessageBoxA got a null caption
    std::string caption;  // as shown: "Error" for a null caption
    std::string text;
    UINT style;
};
// While scripted, MessageBoxA shows nothing: it records the box and returns
// the next queued answer, or the first button of the box when none is queued.
void ScriptMessageBoxes(bool i_scripted);
void QueueMessageBoxAnswer(int i_answer);
const std::vector<MessageBoxRecord>& GetShownMessageBoxes();
void ClearShownMessageBoxes();

// --- Keyboard and mouse --------------------------------------------------------
// Once a state is set, GetAsyncKeyState answers from the scripted states only
// (every other key is up) until ReleaseScriptedInput. As on Windows, the
// answer's lowest bit is set once after a key goes down, also when it is up
// again by the time of the query.
void SetKeyDown(int i_virtualKey, bool i_isDown);
void ReleaseScriptedInput();

// --- Performance counter ---------------------------------------------------
// Once set, QueryPerformanceCounter/QueryPerformanceFrequency answer these
// values until UseRealPerformanceCounter.
void SetPerformanceFrequency(LONGLONG i_countsPerSecond);
void SetPerformanceCounter(LONGLONG i_count);
void StepPerformanceCounter(LONGLONG i_counts);
void UseRealPerformanceCounter();

// --- Direct3D ------------------------------------------------------------------
// The newest device Direct3D made since Install that is still alive, or null:
// the device a program under test renders with.
IDirect3DDevice9* GetNewestDevice();
// The presentation parameters the device was made with, as CreateDevice
// returned them.
bool GetPresentParameters(IDirect3DDevice9* i_device, D3DPRESENT_PARAMETERS* o_parameters);
// The device's back buffer as 0xAARRGGBB pixels, top row first.
bool ReadBackBuffer(IDirect3DDevice9* i_device, UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels);
// The token check CreateVertexShader/CreatePixelShader make, on exactly
// i_byteCount bytes (for tests and fuzzers): true and the stream's length in
// bytes, END token included, for a well-formed shader of that stage.
bool CheckShaderTokens(const void* i_bytes, std::size_t i_byteCount, bool i_isPixelShader, std::size_t* o_streamBytes);
// While set, DXT textures are decoded on upload as on a GL context without
// S3TC compression, instead of being handed to GL compressed: by the newest
// device (the textures it makes from then on) and by every device made later.
void DecodeCompressedTextures(bool i_decode);
// Makes the device draw as on a driver without glClipControl, through the
// fallback it uses there: the vertex shaders convert the depth range. Only on
// a device that has made no shader yet: false on one that has.
bool UseDepthFallback(IDirect3DDevice9* i_device);
// Makes the device lost, as a full-screen device is while its window is not
// active, whether it is windowed or not: TestCooperativeLevel and Present
// answer D3DERR_DEVICELOST and Reset is refused with it. Drawing still
// reaches the back buffer, so that a test sees whatever is drawn while lost.
void LoseDevice(IDirect3DDevice9* i_device);
// The window is active again: TestCooperativeLevel answers
// D3DERR_DEVICENOTRESET (and Present D3DERR_DEVICELOST) until a Reset
// succeeds.
void RegainDevice(IDirect3DDevice9* i_device);
// How many D3DPOOL_DEFAULT vertex and index buffers the device has made: a
// test sees the buffers made again after a Reset.
unsigned CountDefaultPoolBuffersMade(IDirect3DDevice9* i_device);
// How many GL textures the device's managed textures made from the same bytes
// share: one for each distinct set of levels some texture still uses.
std::size_t CountSharedTextures(IDirect3DDevice9* i_device);
// How many of them still keep a CPU copy of their levels: none that GL can
// read back once a frame has been presented.
std::size_t CountSharedTextureCopies(IDirect3DDevice9* i_device);

// --- Sound --------------------------------------------------------------------
// True while PlaySoundA's sound has samples left to hand to the audio device:
// a looping sound until it is stopped or replaced.
bool IsSoundPlaying();
// How many times the playing sound has gone back to its start (0 for a sound
// that does not loop, and after a stop).
unsigned GetSoundRepeatCount();
// True and the format the audio device was opened at, while one is open
// (PlaySoundA opens it at its sound's own format).
bool GetSoundDeviceFormat(int* o_samplesPerSecond, int* o_channels, int* o_bitsPerSample);

// Holds the sound player's opener thread as it starts SDL's audio, inside the
// port's lock on SDL's subsystems, as a slow probe for a sound server would,
// until HoldAudioStart(false). WaitForHeldAudioStart is true once the opener
// got there (it waits up to ten seconds).
void HoldAudioStart(bool i_held);
bool WaitForHeldAudioStart();

// Drops the diagnostic lines of the device and D3DX (OutputDebugStringA)
// instead of writing them to standard error: for programs that feed them
// bad input by the thousand (the fuzz targets).
void DropDebugOutput(bool i_dropped);

// Back to the real behaviour: no queued failures, real message boxes (queued
// answers and records dropped), real input and counter. Messages still queued
// and a pending WM_QUIT are discarded too, so no test sees another's.
void ResetAll();
}

#endif
