// The Direct3D 9 device on an OpenGL context of the SDL window behind its
// HWND. When the window's drawable has the back buffer's size and formats,
// the window's own framebuffer is the back buffer and Present only swaps;
// otherwise the back buffer is an offscreen framebuffer of the requested
// size, copied to the window at Present. The device keeps the Direct3D state
// and turns it into GL state at each draw; the context's state goes through
// its GlState (gl_state.h), which calls GL only when a value differs. The
// sampler objects' parameters are remembered in Direct3D terms, per sampler.
//
// Where the parts are: creation, the context and the back buffer in
// device.cpp; Clear, the viewport and Present in device_frame.cpp; streams,
// indices and declarations in device_streams.cpp; the draws in
// device_draw.cpp; render and sampler states and texture stages in
// device_states.cpp; shaders and their constants in device_shaders.cpp; the
// GL shaders and linked programs in device_programs.cpp; lost devices and
// Reset in device_reset.cpp. Each resource's Create method on the device is
// with the resource.
#ifndef PORT_D3D9_DEVICE_H
#define PORT_D3D9_DEVICE_H

#include "d3d9/buffers.h"
#include "d3d9/com_object.h"
#include "d3d9/cooperation.h"
#include "d3d9/device_internals.h"
#include "d3d9/gl_api.h"
#include "d3d9/gl_profile.h"
#include "d3d9/gl_state.h"
#include "d3d9/position_flip.h"
#include "d3d9/shader_constants.h"
#include "d3d9/shader_variant.h"
#include "d3d9/shaders.h"
#include "d3d9/texture.h"
#include "d3d9/texture_contents.h"
#include "d3d9/vertex_declaration.h"

#include <SDL2/SDL.h>
#include <mojoshader/mojoshader.h>

#include <string>
#include <vector>

namespace PortD3D9
{
class Direct3D9;

constexpr UINT kMaxStreams = 16;
constexpr UINT kMaxSamplers = 16;
constexpr UINT kVertexFloatRegisters = 256;
constexpr UINT kPixelFloatRegisters = 224;
constexpr UINT kIntRegisters = 16;
constexpr UINT kBoolRegisters = 16;
constexpr UINT kRenderStateCount = 256;
constexpr UINT kSamplerStateCount = 14;
static_assert(kMaxSamplers == GlState::kTextureUnits, "a texture unit for each sampler");

// The kinds of resource a pool holds, as a refused Reset names them.
enum class ResourceKind
{
    VertexBuffer,
    IndexBuffer,
    Texture,
    Count,
};

class Device final : public ComObject<IDirect3DDevice9>
{
public:
    static HRESULT Create(Direct3D9* i_pDirect3D, HWND i_focusWindow, DWORD i_behaviorFlags,
        D3DPRESENT_PARAMETERS* io_parameters, Device** o_ppDevice);

    // IUnknown and IDirect3DDevice9 give the device, IID_IPortDeviceInternals
    // its private interface.
    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(
        const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride, const RGNDATA* pDirtyRegion) override;

    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
        IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
        IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
        UINT NumVertices, UINT startIndex, UINT primCount) override;

    HRESULT CreateVertexDeclaration(
        const D3DVERTEXELEMENT9* pVertexElements, IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;

    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
    HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
    HRESULT SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) override;
    HRESULT GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) override;
    HRESULT SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) override;
    HRESULT GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) override;

    HRESULT SetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride) override;
    HRESULT GetStreamSource(
        UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes, UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;

    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
    HRESULT SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount) override;
    HRESULT GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount) override;
    HRESULT SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount) override;
    HRESULT GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount) override;

    // --- For the device's own objects ----------------------------------------
    // Makes this device's context current, on the hidden window once the
    // application's is gone; false when there is no window left to hold it
    // (GL calls must then be skipped).
    bool MakeCurrent();
    // The context's state, for the objects' binds and deletes.
    GlState& GetGlState() { return m_glState; }
    GLint GetMaxTextureSize() const { return m_maxTextureSize; }
    // A resource is going away: drop every Direct3D binding that still
    // points at it.
    void OnDestroyed(VertexBuffer* i_pBuffer);
    void OnDestroyed(IndexBuffer* i_pBuffer);
    TextureContentsCache& GetTextureContents() { return m_textureContents; }
    void OnDestroyed(VertexDeclaration* i_pDeclaration);
    // The GL shader for these tokens (translated on first use; the vertex
    // stage with the y flip added), shared by every shader object made from
    // them; null when MojoShader cannot translate them.
    MOJOSHADER_glShader* AcquireGlShader(ShaderStage i_stage, const std::vector<BYTE>& i_tokens);
    void ReportUntranslatedShader(
        ShaderStage i_stage, const std::vector<BYTE>& i_tokens, const std::vector<DWORD>& i_compiled);
    void ReleaseGlShader(MOJOSHADER_glShader* i_pGlShader);
    void OnDestroyed(VertexShader* i_pShader);
    void OnDestroyed(PixelShader* i_pShader);

    // A resource of the pool is made or gone: Reset waits until no
    // D3DPOOL_DEFAULT resource is left, and names those that live.
    void OnResourceMade(ResourceKind i_kind, D3DPOOL i_pool);
    void OnResourceGone(ResourceKind i_kind, D3DPOOL i_pool);

    // Textures made now decode their DXT levels on upload whatever GL takes.
    bool DecodesCompressedTextures() const { return m_decodeCompressedTextures; }

private:
    // IPortDeviceInternals, a part of the device (device_internals.cpp).
    class Internals final : public IPortDeviceInternals
    {
    public:
        explicit Internals(Device& i_device) : m_device(i_device) {}
        HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
        ULONG AddRef() override;
        ULONG Release() override;
        bool ReadBackBuffer(UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels) override;
        void GetPresentParameters(D3DPRESENT_PARAMETERS* o_parameters) override;
        std::size_t CountSharedTextures() override;
        std::size_t CountSharedTextureCopies() override;
        void DecodeCompressedTextures(bool i_decode) override;
        bool UseDepthFallback() override;

    private:
        Device& m_device;
    };

    struct StreamSource
    {
        VertexBuffer* pBuffer;
        UINT offset;
        UINT stride;
    };
    struct LinkedProgram
    {
        const MOJOSHADER_glShader* pVertexShader;
        const MOJOSHADER_glShader* pPixelShader;
        MOJOSHADER_glProgram* pProgram;  // null when linking failed
    };
    // One GL shader for every shader object made from the same tokens.
    // Its variants (shader_variant.h) live as long as the plain one.
    struct SharedGlShader
    {
        ShaderStage stage;
        std::vector<BYTE> tokens;
        ShaderVariant variant;
        MOJOSHADER_glShader* pGlShader;  // null for a variant that does not compile
        UINT users;                      // the shader objects of a plain one
    };

    explicit Device(Direct3D9* i_pDirect3D);
    ~Device() override;
    // Creation's steps, in this order: the window the device draws in, its
    // GL context (with the entry points and MojoShader's context), the back
    // buffer, the window's mode, the context's lasting state, the defaults.
    HRESULT Initialize(HWND i_focusWindow, DWORD i_behaviorFlags, D3DPRESENT_PARAMETERS* io_parameters);
    HRESULT OpenWindow(HWND i_focusWindow);
    HRESULT CreateContext();
    // False with the reason when the driver makes no usable context of the kind.
    bool CreateContextOfKind(GlProfile i_profile, std::string* o_reason);
    // Full screen or windowed as the present parameters say, and their
    // swap interval (also after Reset).
    void ApplyWindowMode();
    // Until the window has the size of its new mode after a switch into or
    // out of full screen (with a time limit): the back buffer's path follows
    // from that size.
    void WaitForWindowModeSize();
    // The offscreen back buffer: a colour texture and a depth renderbuffer
    // of the back buffer's size, in a framebuffer of their own.
    HRESULT CreateBackBuffer();
    // The offscreen depth buffer's format: the window's depth bits where the
    // window can hold the back buffer, so both paths test depth alike.
    GLenum OffscreenDepthFormat() const;
    // The depth format's own bits, without a stencil: 16 or 24.
    GLenum FormatDepthFormat() const;
    // The back buffer for the present parameters: the window's framebuffer
    // when it can hold it, else an offscreen one.
    HRESULT MakeBackBuffer();
    // True when the window's framebuffer can be the back buffer: drawable
    // of the back buffer's size, formats that hold it, the GL to flip it.
    bool CanDrawIntoWindow(int i_drawableWidth, int i_drawableHeight) const;
    // Makes the window's framebuffer or the offscreen one the back buffer
    // for the frames from now on (the offscreen one made on first use).
    HRESULT SelectBackBuffer(bool i_intoWindow);
    // Present's copy of the offscreen back buffer to the window, scaled to
    // the drawable's size.
    void CopyBackBufferToWindow(int i_drawableWidth, int i_drawableHeight);
    // Shows what the window's framebuffer holds: a swap of a double-buffered
    // window, a flush alone of a single-buffered surface, which has no swap.
    void SwapWindowBuffers();
    // At a frame's first Clear or draw: the frame's target (the window's
    // framebuffer or the offscreen one) for the drawable's size of now.
    void ChooseFrameTarget();
    // The window's last frame shown again while the game cannot draw (a
    // message box's modal loop, win32/frame_keepers.h): kept when the loop
    // starts, shown on each expose, let go when it ends. The offscreen back
    // buffer holds the frame itself; a frame drawn straight into the window
    // is kept in a texture of the device's, read from the window.
    static void KeepLastFrameOf(void* i_pDevice);
    static void ShowLastFrameOf(void* i_pDevice);
    static void DropLastFrameOf(void* i_pDevice);
    void KeepLastFrame();
    void ShowLastFrame();
    void DropLastFrame();
    // The frame presented last, as the window shows it: rows top first.
    bool ReadPresentedFrame(std::vector<DWORD>* o_pixels);
    // A row range of the back buffer, top first, as the current target's
    // GL window y of its lowest row.
    GLint TargetRowToGl(LONG i_top, LONG i_height) const;
    // Deletes the offscreen back buffer, if there is one.
    void DeleteBackBuffer();
    // What the context keeps for the device's whole life: set once.
    void SetUpContext();
    // Direct3D's default states and viewport, and the first clear (after
    // creation and Reset).
    void SetDefaultStates();
    void SetDefaultRenderStates();
    void SetDefaultSamplerStates();
    void SetDefaultShaderConstants();
    void ClearFirstFrame();
    void UnbindEverything();
    // SDL's event watch: the device's window lost or got back the focus, or
    // was minimised or restored.
    static int WatchWindowEvents(void* i_pDevice, SDL_Event* i_pEvent);
    void OnWindowEvent(const SDL_WindowEvent& i_event);
    void UpdateCooperation();
    // True when D3DPOOL_DEFAULT resources are alive, so that Reset is
    // refused; the diagnostic line names them.
    bool RefuseResetForDefaultPool();
    bool IsOperational() const { return m_cooperation.IsOperational(); }
    bool IsWindowAlive() const;
    void MoveToHiddenWindow();
    // Frames drawn after the window is gone go to an offscreen back buffer,
    // where the device's read-back finds them.
    void KeepFramesOfLostWindow();

    // i_call names the draw call in the diagnostics of a draw skipped;
    // i_arrayBase is the vertex the attribute arrays start at.
    HRESULT PrepareDraw(const char* i_call, GLenum i_mode, INT i_arrayBase);
    // True when every attribute array can start i_baseVertex vertices from
    // its stream's offset (not before its buffer).
    bool ArraysCanStartAt(INT i_baseVertex) const;
    // The vertices (counted from a draw's first) that hold the last pixels
    // of its lines, when the device draws them.
    template <class DrawVertex>
    void ForEachLastPixel(D3DPRIMITIVETYPE i_type, UINT i_count, DrawVertex i_drawVertex) const;
    HRESULT ApplyProgram(const char* i_call);
    void SelectShaderVariants();
    // The GL shader of the tokens' variant, made on first use; null when it
    // does not compile.
    MOJOSHADER_glShader* FindGlShaderVariant(
        ShaderStage i_stage, const std::vector<BYTE>& i_tokens, const ShaderVariant& i_variant);
    MOJOSHADER_glShader* CompileGlShader(
        ShaderStage i_stage, const std::vector<BYTE>& i_tokens, const ShaderVariant& i_variant);
    // The linked program of the current shader pair, linked on first use;
    // null when GL cannot link it.
    MOJOSHADER_glProgram* FindProgram(const char* i_call);
    void ReportUnlinkedProgram(const char* i_call) const;
    void ApplyVertexLayout(INT i_arrayBase);
    // The render states in GL, by concern.
    void ApplyRenderStates();
    void ApplyDepthStates();
    void ApplyBlendStates();
    void ApplyRasterizerStates();
    void ApplyAlphaTest();
    void ApplyTextures();
    void ApplySamplerStates(UINT i_sampler);
    void ApplyViewport(bool i_forLines);
    // The epilogue's scale and offset (kViewportRegister), written to
    // MojoShader's registers when they change.
    void SetViewportConstant(const float (&i_value)[4]);
    // D3DCOLORWRITEENABLE_* bits in GL; an X8R8G8B8 back buffer never has
    // its alpha written.
    void SetColorWriteMask(DWORD i_mask);
    template <class Registers>
    HRESULT SetConstants(Registers& io_registers, UINT i_start, const typename Registers::Value* i_data, UINT i_count);
    // True when every stream the declaration reads holds vertices
    // i_first..i_last (counted from the stream offset).
    bool StreamsHoldVertices(LONGLONG i_first, LONGLONG i_last) const;
    // Deletes the linked programs that use either shader.
    void ForgetPrograms(const MOJOSHADER_glShader* i_pGlShader);

    Direct3D9* m_pDirect3D;
    bool m_videoInitialized = false;
    HWND m_windowHandle = nullptr;
    SDL_Window* m_pWindow = nullptr;
    bool m_ownsWindow = false;
    // Made with the context, while the application's window exists: SDL
    // unloads OpenGL, and so loses the context, when its last OpenGL window
    // is destroyed. The context moves here when the window goes first. Not
    // made in a browser: its page has one canvas for every window.
    SDL_Window* m_pHiddenWindow = nullptr;
    bool m_madeFullScreen = false;
    bool m_isWindowLost = false;
    // The kinds of GL context to try, in order (gl_profile.h).
    std::vector<GlProfile> m_profiles;
    SDL_GLContext m_context = nullptr;
    MOJOSHADER_glContext* m_pMojoContext = nullptr;
    // MojoShader's profile for the context: glsl120, or glsles on ES.
    const char* m_mojoProfile = MOJOSHADER_PROFILE_GLSL120;
    GLint m_maxTextureSize = 0;
    // What the vertex shaders' epilogue does in place of the GL features the
    // driver lacks (position_flip.h), chosen with the context.
    VertexEpilogue m_epilogue;
    float m_viewportConstant[4] = {};
    bool m_isViewportConstantSet = false;

    D3DDEVICE_CREATION_PARAMETERS m_creationParameters = {};
    D3DPRESENT_PARAMETERS m_presentParameters = {};
    // The frames go straight into the window's framebuffer (name 0).
    bool m_drawsIntoWindow = false;
    // The drawable's size at the last frame's start.
    int m_frameDrawableWidth = 0;
    int m_frameDrawableHeight = 0;
    // The window's framebuffer holds the back buffer's colour and depth
    // formats (looked at once: a window keeps its pixel format).
    bool m_windowFormatFits = false;
    // The window's depth bits; the offscreen depth buffer gets the same, so
    // that a depth format has one precision on both paths.
    GLint m_windowDepthBits = 0;
    // A double-buffered window's back buffer is undefined after a swap (a
    // driver may discard it); a single-buffered surface is never swapped.
    bool m_windowIsDoubleBuffered = true;
    // The last frame drawn into the window can be shown again: the window
    // can be read (window_contents.h), or it is never swapped, or never seen.
    bool m_canKeepWindowFrames = false;
    // The frame's target has been chosen: a Clear or a draw came since the
    // last Present (or creation, or Reset).
    bool m_isFrameStarted = false;
    // The last frame went straight to the window and nothing was drawn since:
    // a double-buffered window holds it in its front buffer alone.
    bool m_isFramePresented = false;
    // The last frame, kept while a modal loop runs (rows as the window's).
    GLuint m_keptFrameFramebuffer = 0;
    GLuint m_keptFrameTexture = 0;
    GLuint m_framebuffer = 0;  // the offscreen back buffer, made on first use
    GLuint m_colorTexture = 0;
    bool m_backBufferHasAlpha = false;
    GLuint m_depthRenderbuffer = 0;
    bool m_hasDepth = false;
    bool m_hasStencil = false;
    bool m_isInScene = false;

    // A full-screen device is lost while its window is not active, and waits
    // for Reset once the window is active again (device_reset.cpp).
    Cooperation m_cooperation;
    bool m_watchesWindow = false;
    // Followed from the window's events; a window counts as active when the
    // device is made.
    bool m_windowHasFocus = true;
    bool m_windowIsMinimized = false;
    // The D3DPOOL_DEFAULT resources alive, of each kind.
    UINT m_defaultPoolResources[static_cast<int>(ResourceKind::Count)] = {};
    // The reason the last refused Reset wrote, empty once none is refused.
    std::string m_lastResetRefusal;

    // The context's state.
    GlState m_glState;

    // Direct3D state, and the sampler objects' parameters in Direct3D terms.
    DWORD m_renderStates[kRenderStateCount] = {};
    DWORD m_samplerStates[kMaxSamplers][kSamplerStateCount] = {};
    DWORD m_appliedSamplerStates[kMaxSamplers][kSamplerStateCount] = {};
    bool m_samplerDirty[kMaxSamplers] = {};
    GLuint m_samplerObjects[kMaxSamplers] = {};
    Texture* m_textures[kMaxSamplers] = {};  // each holds a stage reference
    TextureContentsCache m_textureContents;
    D3DVIEWPORT9 m_viewport = {};

    StreamSource m_streams[kMaxStreams] = {};
    IndexBuffer* m_pIndices = nullptr;
    VertexDeclaration* m_pDeclaration = nullptr;
    VertexShader* m_pVertexShader = nullptr;
    PixelShader* m_pPixelShader = nullptr;

    ShaderConstants<float, kVertexFloatRegisters, 4, false, MOJOSHADER_glSetVertexShaderUniformF> m_vertexConstantsF;
    ShaderConstants<int, kIntRegisters, 4, false, MOJOSHADER_glSetVertexShaderUniformI> m_vertexConstantsI;
    ShaderConstants<BOOL, kBoolRegisters, 1, true, MOJOSHADER_glSetVertexShaderUniformB> m_vertexConstantsB;
    ShaderConstants<float, kPixelFloatRegisters, 4, false, MOJOSHADER_glSetPixelShaderUniformF> m_pixelConstantsF;
    ShaderConstants<int, kIntRegisters, 4, false, MOJOSHADER_glSetPixelShaderUniformI> m_pixelConstantsI;
    ShaderConstants<BOOL, kBoolRegisters, 1, true, MOJOSHADER_glSetPixelShaderUniformB> m_pixelConstantsB;

    // Each vertex/pixel shader pair is linked once and kept.
    std::vector<LinkedProgram> m_programs;
    std::vector<SharedGlShader> m_glShaders;
    MOJOSHADER_glProgram* m_pSelectedProgram = nullptr;  // of the current shader pair
    ShaderVariant m_vertexVariant;                       // of the current shaders
    ShaderVariant m_pixelVariant;
    bool m_programDirty = true;
    bool m_reportedDrawWithoutShaders = false;
    bool m_layoutDirty = true;
    INT m_layoutArrayBase = 0;
    bool m_reportedNegativeBaseVertex = false;
    bool m_reportedSolidFill = false;
    const VertexDeclaration* m_pAppliedDeclaration = nullptr;

    bool m_decodeCompressedTextures = false;
    // GL compiled or linked a shader since the last Present.
    bool m_hasCompiledSinceFrame = false;
    Internals m_internals{*this};
};

template <class Interface>
DeviceChild<Interface>::DeviceChild(Device* i_pDevice) : m_pDevice(i_pDevice)
{
    m_pDevice->AddRef();
}

template <class Interface>
DeviceChild<Interface>::~DeviceChild()
{
    m_pDevice->Release();
}

template <class Interface>
HRESULT DeviceChild<Interface>::GetDevice(IDirect3DDevice9** o_device)
{
    if (o_device == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    m_pDevice->AddRef();
    *o_device = m_pDevice;
    return D3D_OK;
}

// The device whose context is current, if any.
Device* GetCurrentDevice();

// What CreateDevice and Reset refuse of presentation parameters; fills in
// the values left to the device (a windowed back buffer's format, one back
// buffer).
HRESULT CheckPresentationParameters(DWORD i_behaviorFlags, D3DPRESENT_PARAMETERS* io_parameters);
}

#endif
