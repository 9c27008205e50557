#include "graphics.h"

#include "actor.h"
#include "debuglines.h"
#include "input.h"
#include "sprite.h"
#include "time.h"
#include "usersettings.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{
IDirect3D9* s_direct3dInterface = nullptr;
IDirect3DDevice9* s_direct3dDevice = nullptr;
HWND s_renderingWindow = NULL;
bool s_renderDebugLines = false;
std::vector<SharedPointer<Engine::Actor>> s_actorsToDraw;
std::vector<SharedPointer<Graphics::Sprite>> s_spritesToDraw;
SharedPointer<Graphics::DebugLines> s_debugLinesToDraw;
// What the device was made with, and is reset with after it was lost.
D3DPRESENT_PARAMETERS s_presentParameters;

const DWORD kSamplerCount = 8;
// Texture stages the engine's shaders can bind.
const DWORD kTextureStageCount = 16;
const D3DCOLOR kClearColor = 0xFF000000;
// While the device is lost the loop turns without drawing: it waits this long
// each turn rather than keep a core busy.
const DWORD kLostDeviceWaitMilliseconds = 20;
// A reset that fails is told once, on the standard error stream, until one
// succeeds: the loop tries again every turn.
bool s_resetFailureReported = false;

// The lists live until the program ends. They are emptied by an exit
// handler registered at start-up, which runs before the destructors of the
// libraries' own file-scope objects: the last resources then go while
// everything they need still exists.
void ReleaseDrawLists()
{
    s_actorsToDraw.clear();
    s_spritesToDraw.clear();
    // A SharedPointer cannot be assigned an empty one: end this one's life
    // and start an empty one in its place.
    s_debugLinesToDraw.~SharedPointer<Graphics::DebugLines>();
    new (&s_debugLinesToDraw) SharedPointer<Graphics::DebugLines>();
}

void RegisterExitRelease()
{
    static bool isRegistered = false;
    if (!isRegistered)
    {
        isRegistered = std::atexit(ReleaseDrawLists) == 0;
    }
}

// The device holds references to what is bound to it; letting go of them
// before the device is released leaves the resources as its only owners, so
// the device goes with the last of them.
void UnbindEverything()
{
    s_direct3dDevice->SetStreamSource(0, nullptr, 0, 0);
    s_direct3dDevice->SetIndices(nullptr);
    s_direct3dDevice->SetVertexDeclaration(nullptr);
    s_direct3dDevice->SetVertexShader(nullptr);
    s_direct3dDevice->SetPixelShader(nullptr);
    for (DWORD stage = 0; stage < kTextureStageCount; ++stage)
    {
        s_direct3dDevice->SetTexture(stage, nullptr);
    }
}

bool RenderingWindowExists()
{
    RECT clientArea;
    return GetClientRect(s_renderingWindow, &clientArea) != FALSE;
}

void SetSamplerFilters()
{
    for (DWORD sampler = 0; sampler < kSamplerCount; ++sampler)
    {
        s_direct3dDevice->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        s_direct3dDevice->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        s_direct3dDevice->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
}

// Calls i_call with every object drawn: each has buffers in D3DPOOL_DEFAULT.
template <class Call>
void ForEachDrawn(Call i_call)
{
    for (SharedPointer<Engine::Actor>& actor : s_actorsToDraw)
    {
        i_call(*actor);
    }
    for (SharedPointer<Graphics::Sprite>& sprite : s_spritesToDraw)
    {
        i_call(*sprite);
    }
    if (!s_debugLinesToDraw.IsEmpty())
    {
        i_call(*s_debugLinesToDraw);
    }
}

// A device lost again before its reset (D3DERR_DEVICELOST) is no failure:
// the loop waits for the window, as for the first loss. Any other failure is
// written once, not on every turn. Not a message box: one would stop the
// loop over the game the player just came back to, every turn the reset
// fails, though the next turn may well succeed.
void ReportResetFailure(HRESULT i_result)
{
    if (i_result == D3DERR_DEVICELOST || s_resetFailureReported)
    {
        return;
    }
    std::fprintf(stderr, "DirectX failed to reset the Direct3D9 device (0x%08X); trying again every frame\n",
        static_cast<unsigned int>(i_result));
    s_resetFailureReported = true;
}

// Direct3D 9 loses a full-screen device while its window is not active. What
// lives in D3DPOOL_DEFAULT must go before Reset, and is made again after it;
// managed textures, shaders, declarations and constant tables are kept. The
// buffers stay released when Reset fails: the next turn tries again.
bool ResetDevice()
{
    ForEachDrawn([](auto& i_drawn) { i_drawn.OnLostDevice(); });
    // The device drops its bindings at Reset, but they must not hold the
    // buffers that are gone until then.
    UnbindEverything();

    // Reset may write to the parameters it is given.
    D3DPRESENT_PARAMETERS parameters = s_presentParameters;
    const HRESULT result = s_direct3dDevice->Reset(&parameters);
    if (FAILED(result))
    {
        ReportResetFailure(result);
        return false;
    }
    s_resetFailureReported = false;

    ForEachDrawn([](auto& i_drawn) { i_drawn.OnResetDevice(); });
    SetSamplerFilters();
    return true;
}

// True when the device can draw this frame, after resetting it if it waited
// for that.
bool DeviceCanDraw()
{
    const HRESULT cooperation = s_direct3dDevice->TestCooperativeLevel();
    if (cooperation == D3DERR_DEVICENOTRESET)
    {
        return ResetDevice();
    }
    return SUCCEEDED(cooperation);
}

void BeginEvent(LPCWSTR i_name)
{
    D3DPERF_BeginEvent(0, i_name);
}

void EndEvent()
{
    D3DPERF_EndEvent();
}
}

bool Graphics::Initialize(HWND i_window)
{
    Time::Initialize();
    RegisterExitRelease();

    s_direct3dInterface = Direct3DCreate9(D3D_SDK_VERSION);
    if (s_direct3dInterface == nullptr)
    {
        MessageBoxA(i_window, "DirectX failed to create a Direct3D9 interface", "No D3D9 Interface", MB_ICONERROR);
        return false;
    }

    D3DPRESENT_PARAMETERS presentParameters;
    std::memset(&presentParameters, 0, sizeof(presentParameters));
    presentParameters.BackBufferWidth = UserSettings::GetWidth();
    presentParameters.BackBufferHeight = UserSettings::GetHeight();
    presentParameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    presentParameters.BackBufferCount = 1;
    presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParameters.MultiSampleQuality = 0;
    presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParameters.hDeviceWindow = i_window;
    presentParameters.Windowed = UserSettings::IsFullScreen() ? FALSE : TRUE;
    presentParameters.EnableAutoDepthStencil = TRUE;
    presentParameters.AutoDepthStencilFormat = D3DFMT_D16;
    presentParameters.Flags = 0;
    presentParameters.FullScreen_RefreshRateInHz = 0;
    presentParameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

    const HRESULT result = s_direct3dInterface->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, i_window,
        D3DCREATE_HARDWARE_VERTEXPROCESSING, &presentParameters, &s_direct3dDevice);
    if (FAILED(result))
    {
        s_direct3dDevice = nullptr;
        MessageBoxA(i_window, "DirectX failed to create a Direct3D9 device", "No D3D9 Device", MB_ICONERROR);
        ShutDown();
        return false;
    }

    s_renderingWindow = i_window;
    s_presentParameters = presentParameters;

    SetSamplerFilters();
    return true;
}

void Graphics::AddActor(SharedPointer<Engine::Actor> i_actor)
{
    s_actorsToDraw.push_back(i_actor);
}

void Graphics::AddSprite(SharedPointer<Sprite> i_sprite)
{
    s_spritesToDraw.push_back(i_sprite);
}

void Graphics::SetDebugLines(SharedPointer<DebugLines> i_debugLines)
{
    s_debugLinesToDraw = i_debugLines;
}

void Graphics::LoadContent()
{
    for (SharedPointer<Engine::Actor>& actor : s_actorsToDraw)
    {
        actor->LoadMaterial(s_direct3dDevice, s_renderingWindow);
        actor->LoadMesh(s_direct3dDevice, s_renderingWindow);
    }
    for (SharedPointer<Sprite>& sprite : s_spritesToDraw)
    {
        sprite->Load(s_direct3dDevice, s_renderingWindow);
    }
    if (!s_debugLinesToDraw.IsEmpty())
    {
        s_debugLinesToDraw->Load(s_direct3dDevice, s_renderingWindow);
    }
}

void Graphics::Render()
{
    Time::MarkFrameStart();
    if (Input::IsKeyDown(VK_F1))
    {
        s_renderDebugLines = !s_renderDebugLines;
    }
    if (s_direct3dDevice == nullptr || !RenderingWindowExists())
    {
        // Nothing to draw with before a successful start-up, and nothing to
        // show the frame in once the window is gone (the loop turns once more
        // after the window is closed, until the quit message arrives).
        return;
    }
    if (!DeviceCanDraw())
    {
        // Nothing is drawn while the device is lost; the frame start is still
        // marked, so that the game moves on by one frame's time, not by the
        // whole time away, when the picture comes back.
        Sleep(kLostDeviceWaitMilliseconds);
        return;
    }

    HRESULT result = s_direct3dDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
    assert(SUCCEEDED(result));
    result = s_direct3dDevice->BeginScene();
    assert(SUCCEEDED(result));

    if (s_renderDebugLines && !s_debugLinesToDraw.IsEmpty())
    {
        s_debugLinesToDraw->Draw();
    }

    BeginEvent(L"Draw Meshes");
    for (SharedPointer<Engine::Actor>& actor : s_actorsToDraw)
    {
        BeginEvent(L"Draw Mesh");
        actor->Draw();
        EndEvent();
    }
    EndEvent();

    // Sprites go over everything, blended by their alpha.
    s_direct3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    s_direct3dDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    s_direct3dDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    s_direct3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    s_direct3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    BeginEvent(L"Draw Sprites");
    for (SharedPointer<Sprite>& sprite : s_spritesToDraw)
    {
        BeginEvent(L"Draw Sprite");
        sprite->Draw();
        EndEvent();
    }
    EndEvent();

    // Back to the scene state the next frame's lines and actors rely on.
    s_direct3dDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    s_direct3dDevice->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    s_direct3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    s_direct3dDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);

    result = s_direct3dDevice->EndScene();
    assert(SUCCEEDED(result));
    result = s_direct3dDevice->Present(nullptr, nullptr, NULL, nullptr);
    // The device may be lost since the frame began: the next turn sees it.
    assert(SUCCEEDED(result) || result == D3DERR_DEVICELOST);
    (void)result;
}

bool Graphics::ShutDown()
{
    if (s_direct3dInterface != nullptr)
    {
        if (s_direct3dDevice != nullptr)
        {
            UnbindEverything();
            s_direct3dDevice->Release();
            s_direct3dDevice = nullptr;
        }
        s_direct3dInterface->Release();
        s_direct3dInterface = nullptr;
    }
    s_renderingWindow = NULL;
    return true;
}
