// Lost devices and Reset: a full-screen device is lost while its window is not
// active and waits for a Reset once it is again; a windowed one is never lost;
// Reset is refused while a D3DPOOL_DEFAULT resource lives, and makes the back
// buffer anew with every state back at its default.
#include "device_fixture.h"
#include "diagnostic_lines.h"
#include "test_window.h"

#include <SDL2/SDL.h>

namespace
{
using DeviceTesting::DeviceTest;
using DeviceTesting::MakePresentParameters;

// What the window system tells SDL when the window stops or starts being the
// active one.
void SendWindowEvent(SDL_Window* i_window, SDL_WindowEventID i_event)
{
    // Zeroed first, so every field not set below reaches the receiver as 0.
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    // The event carries the window's ID, so it must be made from the window the device really
    // uses. That is why Create hands that window back to the tests.
    event.window.windowID = SDL_GetWindowID(i_window);
    event.window.event = static_cast<Uint8>(i_event);
    // SDL_PushEvent answers 1 only when the event was queued; 0 means an event filter dropped it.
    // A failed ASSERT leaves this helper alone, and the calling test runs on with the failure
    // recorded.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// SetUp stops short of creating a device, because the tests differ in whether it is windowed; each
// calls Create for that. TearDown releases whatever device a test leaves in m_device.
class WindowLossTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ClearInjectedFailures();
        ASSERT_NE(m_window.Get(), nullptr);
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
    }

    // This runs after a failed ASSERT as well, so either pointer may still be null. The device
    // goes before the Direct3D object it came from, and a count of 0 from each shows that no
    // reference was leaked.
    void TearDown() override
    {
        if (m_device != nullptr)
        {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_direct3d != nullptr)
        {
            EXPECT_EQ(m_direct3d->Release(), 0u);
        }
    }

    // The device's SDL window: the one its context is current on.
    SDL_Window* Create(BOOL i_windowed)
    {
        // Filled in afresh on each call, as the full-screen test calls Create once per case and
        // nothing from the previous device may carry over. The tests later copy this member to ask
        // Reset for the same settings.
        m_parameters = MakePresentParameters(kWidth, kHeight);
        m_parameters.hDeviceWindow = m_window.Get();
        m_parameters.Windowed = i_windowed;
        EXPECT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.Get(),
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_parameters, &m_device),
            D3D_OK);
        // The ASSERT macros cannot be used in a function that returns a value, so a failed
        // creation is passed on as null and the caller's ASSERT_NE ends the test.
        if (m_device == nullptr)
        {
            return nullptr;
        }
        // Gives the back buffer a known colour, so that a later read can tell a Clear that was
        // dropped from one that was carried out.
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kBefore, 1.0f, 0), D3D_OK);
        return SDL_GL_GetCurrentWindow();
    }

    // Reads the back buffer and picks the pixel in the middle. At 64 x 48 the index is 24 * 64 +
    // 32 = 1568. An empty read gives 0, which equals neither of the test colours, so it shows up
    // as a mismatch.
    DWORD CentrePixel()
    {
        UINT width = 0;
        UINT height = 0;
        std::vector<DWORD> pixels;
        EXPECT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
        return pixels.empty() ? 0 : pixels[(height / 2) * width + width / 2];
    }

    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;
    // kBefore and kWhileLost only have to differ from each other and from the 0 that CentrePixel
    // returns for an empty read.
    static constexpr D3DCOLOR kBefore = 0xFF2040C0;
    static constexpr D3DCOLOR kWhileLost = 0xFF30C050;
    // A member, so it is destroyed after TearDown has run and outlives the device that presents to
    // it. Its size differs from the back buffer's.
    TestWindow m_window{320, 240};
    IDirect3D9* m_direct3d = nullptr;
    // Null whenever no device is alive. A test that releases the device itself must set it back to
    // null, or TearDown would release it a second time.
    IDirect3DDevice9* m_device = nullptr;
    D3DPRESENT_PARAMETERS m_parameters = {};
};

// Each case takes a new device through the same path: working, window away, window back but device
// unusable, Reset, working again.
TEST_F(WindowLossTest, AFullScreenDeviceIsLostWhileItsWindowIsNotActiveAndThenWaitsForAReset)
{
    struct Case
    {
        const char* what;
        SDL_WindowEventID away;
        SDL_WindowEventID back;
        // When true, both events are sent with no device call between them. The device must still
        // report the loss, although the window is active again by the time it is asked.
        bool backBeforeTheNextFrame;
    };
    const Case cases[] = {
        {"another window takes the focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {"the window is minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED, false},
        {"the focus is back before the next frame", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SDL_Window* window = Create(FALSE);
        ASSERT_NE(window, nullptr);
        // Shows the device working before any event is sent, so the loss seen further down comes
        // from the event.
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

        SendWindowEvent(window, c.away);
        // Skipped when the window comes straight back, since any device call here would let the
        // device notice the loss before the second event.
        if (!c.backBeforeTheNextFrame)
        {
            // While the window is away the answer is D3DERR_DEVICELOST, meaning that it is too
            // early for a Reset. It turns into D3DERR_DEVICENOTRESET only when the window is
            // active again.
            EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
            // Drawing succeeds and does nothing; Present says the device is lost.
            EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhileLost, 1.0f, 0), D3D_OK);
            // The scene calls keep succeeding too, so a program that checks only Present's result
            // can finish its frame as usual.
            EXPECT_EQ(m_device->BeginScene(), D3D_OK);
            EXPECT_EQ(m_device->EndScene(), D3D_OK);
            EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
            // Still the colour from Create, which shows that the Clear to kWhileLost left no
            // trace. It also relies on the first Present having kept the back buffer's contents.
            EXPECT_EQ(CentrePixel(), kBefore);
            // Reset takes a pointer it may write through, so it gets a copy and m_parameters stays
            // as it was for the second Reset.
            D3DPRESENT_PARAMETERS parameters = m_parameters;
            // A Reset made too early fails with the same code as Present and must not bring the
            // device back; the checks after the return event still find it waiting.
            EXPECT_EQ(m_device->Reset(&parameters), D3DERR_DEVICELOST);
        }

        SendWindowEvent(window, c.back);
        // The window's return alone does not revive the device. In the third case this is the
        // first call after both events, so the loss must have been remembered.
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        // Present keeps answering D3DERR_DEVICELOST in this state too; only TestCooperativeLevel
        // tells the two stages apart. It is asked again afterwards to show that the failed Present
        // did not change the stage.
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

        D3DPRESENT_PARAMETERS parameters = m_parameters;
        ASSERT_EQ(m_device->Reset(&parameters), D3D_OK);
        EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
        // The same colour that was dropped during the loss must now reach the back buffer, which
        // shows that drawing works again and not just the return codes.
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhileLost, 1.0f, 0), D3D_OK);
        EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        EXPECT_EQ(CentrePixel(), kWhileLost);
        // The next case creates its own device, so this one has to be gone completely. Clearing
        // the pointer keeps TearDown from touching it, and lets Create detect a failed creation by
        // null.
        EXPECT_EQ(m_device->Release(), 0u);
        m_device = nullptr;
    }
}

TEST_F(WindowLossTest, AWindowedDeviceIsNeverLost)
{
    SDL_Window* window = Create(TRUE);
    ASSERT_NE(window, nullptr);
    // These are the two events that cost the full-screen device its state, sent here with no
    // matching return event. The device must go on drawing and presenting without a Reset.
    SendWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
    SendWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, kWhileLost, 1.0f, 0), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(CentrePixel(), kWhileLost);
}

// Works on the device the base fixture provides and adds a short way to reset it.
class ResetTest : public DeviceTest
{
protected:
    // Builds new parameters for each call, so nothing Reset writes into them affects the next one.
    // With no arguments it asks for the fixture's own size and a depth buffer, which leaves the
    // size of the back buffer unchanged.
    HRESULT Reset(UINT i_width = kWidth, UINT i_height = kHeight, BOOL i_depth = TRUE)
    {
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(i_width, i_height);
        parameters.EnableAutoDepthStencil = i_depth;
        return m_device->Reset(&parameters);
    }
};

// Tries each kind of resource in each pool, one at a time, so that a refusal can be put down to
// the single resource alive at that moment. For the managed and system memory rows every Reset
// here really takes place.
TEST_F(ResetTest, ResetIsRefusedWhileADefaultPoolResourceLives)
{
    struct Case
    {
        const char* what;
        D3DPOOL pool;
        HRESULT expected;
    };
    const Case cases[] = {
        {"default pool", D3DPOOL_DEFAULT, D3DERR_INVALIDCALL},
        {"managed", D3DPOOL_MANAGED, D3D_OK},
        {"system memory", D3DPOOL_SYSTEMMEM, D3D_OK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        IDirect3DVertexBuffer9* vertices = nullptr;
        ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, c.pool, &vertices, nullptr), D3D_OK);
        EXPECT_EQ(Reset(), c.expected) << "vertex buffer";
        // A count of 0 shows that neither a refused nor a completed Reset left an extra reference
        // on the buffer.
        EXPECT_EQ(vertices->Release(), 0u);

        IDirect3DIndexBuffer9* indices = nullptr;
        ASSERT_EQ(
            m_device->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX32, c.pool, &indices, nullptr), D3D_OK);
        EXPECT_EQ(Reset(), c.expected) << "index buffer";
        EXPECT_EQ(indices->Release(), 0u);

        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, c.pool, &texture, nullptr), D3D_OK);
        EXPECT_EQ(Reset(), c.expected) << "texture";
        // A bound texture lives on in its stage.
        ASSERT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        // Release reports 0 although the stage still holds the texture, so the stage's hold is not
        // part of the count the caller sees. The Reset that follows must be refused for the
        // default pool all the same.
        EXPECT_EQ(texture->Release(), 0u);
        EXPECT_EQ(Reset(), c.expected) << "texture held by a stage";
        // Emptying the stage gives up the last hold on the texture. Without this the default pool
        // case would still be refused in the final check.
        ASSERT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);

        // For the default pool this also shows that the earlier refusals did no lasting harm: the
        // same device resets once nothing stands in the way.
        EXPECT_EQ(Reset(), D3D_OK) << "with everything released";
    }
}

TEST_F(ResetTest, ARefusedResetNamesTheDefaultPoolResourcesThatLive)
{
    // Held as IUnknown because buffers and textures are mixed and only Release is needed. It lists
    // exactly the resources that should block Reset, with the vertex buffers first.
    std::vector<IUnknown*> alive;
    for (int i = 0; i < 2; ++i)
    {
        IDirect3DVertexBuffer9* vertices = nullptr;
        ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &vertices, nullptr), D3D_OK);
        alive.push_back(vertices);
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr), D3D_OK);
    alive.push_back(indices);
    // Not counted: a managed texture may live through a Reset.
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    Keep(managed);

    // googletest allows one stderr capture at a time, so each CaptureStderr is closed by
    // GetCapturedStderr before the next begins. Only the Reset runs in between, which keeps other
    // output away from the comparison.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
    std::string written = testing::internal::GetCapturedStderr();
    // The counts follow from what was created above: two vertex buffers, one index buffer and no
    // default pool texture. The wording is checked as well: 1 takes the singular, 0 and 2 the
    // plural.
    EXPECT_EQ(DiagnosticLines::Of(written),
        std::vector<std::string>{"[d3d9] Reset: the device: refused while D3DPOOL_DEFAULT resources live: 2 vertex "
                                 "buffers, 1 index buffer, 0 textures (release them before Reset)"});

    // Refused again for the same resources: nothing new to say.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    IDirect3DTexture9* texture = nullptr;
    // Together with the release below this alters two counts: textures go from 0 to 1 and vertex
    // buffers from 2 to 1. The set differs from the one last reported, so the message must appear
    // again.
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), D3D_OK);
    alive.push_back(texture);
    alive.front()->Release();
    // Taken off the list once released, so that the loop at the end does not release it a second
    // time.
    alive.erase(alive.begin());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Reset(), D3DERR_INVALIDCALL);
    written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DiagnosticLines::Of(written),
        std::vector<std::string>{"[d3d9] Reset: the device: refused while D3DPOOL_DEFAULT resources live: 1 vertex "
                                 "buffer, 1 index buffer, 1 texture (release them before Reset)"});

    // Once they are gone Reset succeeds, and says nothing.
    for (IUnknown* resource : alive)
    {
        EXPECT_EQ(resource->Release(), 0u);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(Reset(), D3D_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ResetTest, ResetMakesTheBackBufferAnewWithEveryStateAtItsDefault)
{
    // Everything changed from its default, bound objects included.
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    // Everything created before the Reset is in the managed pool; a default pool object would have
    // it refused.
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    Keep(vertices);
    ASSERT_EQ(m_device->SetStreamSource(0, vertices, 0, 16), D3D_OK);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    Keep(indices);
    ASSERT_EQ(m_device->SetIndices(indices), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    Keep(texture);
    // Stage 3 instead of 0, so clearing just the first stage would not be enough to pass.
    ASSERT_EQ(m_device->SetTexture(3, texture), D3D_OK);
    // One table serves both halves of the test: "changed" is set before the Reset and "byDefault"
    // is expected after it, so a new state needs only one row.
    const struct
    {
        D3DRENDERSTATETYPE state;
        DWORD changed;
        DWORD byDefault;
    } renderStates[] = {
        {D3DRS_ZENABLE, D3DZB_FALSE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, FALSE, TRUE},
        {D3DRS_ZFUNC, D3DCMP_GREATER, D3DCMP_LESSEQUAL},
        {D3DRS_CULLMODE, D3DCULL_NONE, D3DCULL_CCW},
        {D3DRS_ALPHABLENDENABLE, TRUE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, D3DBLEND_ZERO},
        {D3DRS_COLORWRITEENABLE, 0x1, 0xF},
    };
    for (const auto& r : renderStates)
    {
        ASSERT_EQ(m_device->SetRenderState(r.state, r.changed), D3D_OK);
    }
    for (DWORD sampler : {0u, 7u})
    {
        ASSERT_EQ(m_device->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
        ASSERT_EQ(m_device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
    }
    // Position, size and depth range all differ from the full viewport expected after the Reset.
    const D3DVIEWPORT9 small = {2, 3, 10, 8, 0.25f, 0.5f};
    ASSERT_EQ(m_device->SetViewport(&small), D3D_OK);

    // Asks for a new size and no depth buffer, so values left over from the old back buffer cannot
    // pass for the new ones.
    ASSERT_EQ(Reset(32, 24, FALSE), D3D_OK);

    for (const auto& r : renderStates)
    {
        DWORD value = 0;
        ASSERT_EQ(m_device->GetRenderState(r.state, &value), D3D_OK);
        // Without a depth buffer the depth test starts off.
        const DWORD expected = r.state == D3DRS_ZENABLE ? static_cast<DWORD>(D3DZB_FALSE) : r.byDefault;
        EXPECT_EQ(value, expected) << "render state " << r.state;
    }
    for (DWORD sampler : {0u, 7u})
    {
        DWORD filter = 0;
        DWORD address = 0;
        ASSERT_EQ(m_device->GetSamplerState(sampler, D3DSAMP_MINFILTER, &filter), D3D_OK);
        ASSERT_EQ(m_device->GetSamplerState(sampler, D3DSAMP_ADDRESSU, &address), D3D_OK);
        EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_POINT)) << "sampler " << sampler;
        EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_WRAP)) << "sampler " << sampler;
    }
    // The variables handed to the getters start out non-null, so a getter that returns D3D_OK
    // without writing its result fails the null check.
    IDirect3DBaseTexture9* boundTexture = texture;
    ASSERT_EQ(m_device->GetTexture(3, &boundTexture), D3D_OK);
    EXPECT_EQ(boundTexture, nullptr);
    IDirect3DVertexBuffer9* stream = vertices;
    UINT offset = 1;
    UINT stride = 1;
    ASSERT_EQ(m_device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    IDirect3DIndexBuffer9* boundIndices = indices;
    ASSERT_EQ(m_device->GetIndices(&boundIndices), D3D_OK);
    EXPECT_EQ(boundIndices, nullptr);
    // Only a non-null marker: it is overwritten by the getter and not dereferenced.
    IDirect3DVertexShader9* vertexShader = reinterpret_cast<IDirect3DVertexShader9*>(1);
    IDirect3DPixelShader9* pixelShader = reinterpret_cast<IDirect3DPixelShader9*>(1);
    IDirect3DVertexDeclaration9* declaration = reinterpret_cast<IDirect3DVertexDeclaration9*>(1);
    ASSERT_EQ(m_device->GetVertexShader(&vertexShader), D3D_OK);
    ASSERT_EQ(m_device->GetPixelShader(&pixelShader), D3D_OK);
    ASSERT_EQ(m_device->GetVertexDeclaration(&declaration), D3D_OK);
    EXPECT_EQ(vertexShader, nullptr);
    EXPECT_EQ(pixelShader, nullptr);
    EXPECT_EQ(declaration, nullptr);
    D3DVIEWPORT9 viewport = {};
    ASSERT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    // The viewport must cover the whole new 32 x 24 back buffer with depth 0 to 1, neither the
    // small one set above nor the old size.
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 24u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);

    // The back buffer has the new size, and no depth buffer was asked for.
    D3DPRESENT_PARAMETERS parameters = {};
    ASSERT_TRUE(PortTest::GetPresentParameters(m_device, &parameters));
    EXPECT_EQ(parameters.BackBufferWidth, 32u);
    EXPECT_EQ(parameters.BackBufferHeight, 24u);
    // With no depth buffer attached, a Clear that asks for one is refused, which confirms that the
    // depth buffer is really gone.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF804020, 1.0f, 0), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
    EXPECT_EQ(width, 32u);
    EXPECT_EQ(height, 24u);
    // 32 * 24 = 768 pixels. This is an ASSERT because back() on an empty vector is undefined; the
    // last pixel shows that the Clear reached the far corner.
    ASSERT_EQ(pixels.size(), 32u * 24u);
    EXPECT_EQ(pixels.back(), 0xFF804020u);

    // Back to a depth buffer, of the size asked for: the device draws again.
    ASSERT_EQ(Reset(48, 40, TRUE), D3D_OK);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), D3D_OK);
    // The Reset unbound the shaders and the declaration and put culling back to its default, so a
    // draw has to set them up again.
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    // One triangle larger than the screen: its long edge runs through (1, 1), so it covers the
    // whole range from -1 to 1 in x and y. Its depth of 0.5 passes the default less-or-equal test
    // against the cleared 1.0.
    const std::vector<DeviceTesting::ColorVertex> triangle = {
        {-1.0f, -1.0f, 0.5f, 0xFFFF0000}, {-1.0f, 3.0f, 0.5f, 0xFFFF0000}, {3.0f, -1.0f, 0.5f, 0xFFFF0000}};
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(
                  static_cast<UINT>(triangle.size() * sizeof(triangle[0])), 0, 0, D3DPOOL_MANAGED, &buffer, nullptr),
        D3D_OK);
    Keep(buffer);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, triangle.data(), triangle.size() * sizeof(triangle[0]));
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, buffer, 0, sizeof(triangle[0])), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &pixels));
    EXPECT_EQ(width, 48u);
    EXPECT_EQ(height, 40u);
    // The centre of a 48 x 40 image, at index 20 * 48 + 24 = 984. Red instead of the clear colour
    // means the triangle was drawn.
    EXPECT_EQ(pixels[20 * 48 + 24], 0xFFFF0000u);
}
}

namespace
{
// Everything a device's getters answer, with bound objects as whether one is
// bound (a new device and a reset one bind nothing).
struct DeviceState
{
    std::vector<DWORD> renderStates;
    // Thirteen values for each sampler, 16 * 13 = 208 in all, in sampler order.
    std::vector<DWORD> samplerStates;
    // Only whether a texture is bound, as pointers from two different devices could not be
    // compared.
    std::vector<bool> textures;
    std::vector<UINT> streams;  // bound, offset, stride for each stream
    bool indices = false;
    bool declaration = false;
    bool vertexShader = false;
    bool pixelShader = false;
    std::vector<float> vertexFloats;
    std::vector<int> vertexInts;
    std::vector<BOOL> vertexBools;
    std::vector<float> pixelFloats;
    std::vector<int> pixelInts;
    std::vector<BOOL> pixelBools;
    D3DVIEWPORT9 viewport = {};
};

constexpr UINT kRenderStates = 256;
constexpr UINT kSamplers = 16;
// An upper bound that is not itself reached: the loops run from D3DSAMP_ADDRESSU, which is 1, to
// 13.
constexpr UINT kSamplerStates = 14;
constexpr UINT kStreams = 16;
// Float and int registers hold four components each, so 256 float registers need 1024 values. Bool
// registers hold one.
constexpr UINT kVertexFloatRegisters = 256;
constexpr UINT kPixelFloatRegisters = 224;
constexpr UINT kIntRegisters = 16;
constexpr UINT kBoolRegisters = 16;

// Direct3D 9 getters add a reference to the object they return. It is given back here, or every
// ReadState would leave the objects with a count too high. The caller must not use the pointer
// afterwards.
template <class Object>
bool IsBound(Object* i_object)
{
    if (i_object == nullptr)
    {
        return false;
    }
    i_object->Release();
    return true;
}

// Asks each getter in a fixed order, so two results can be compared index by index. A getter that
// fails is recorded by its EXPECT and leaves the zero or null its variable started with.
DeviceState ReadState(IDirect3DDevice9* i_device)
{
    DeviceState state;
    for (UINT s = 0; s < kRenderStates; ++s)
    {
        DWORD value = 0;
        EXPECT_EQ(i_device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(s), &value), D3D_OK);
        state.renderStates.push_back(value);
    }
    for (UINT sampler = 0; sampler < kSamplers; ++sampler)
    {
        for (UINT type = D3DSAMP_ADDRESSU; type < kSamplerStates; ++type)
        {
            DWORD value = 0;
            EXPECT_EQ(i_device->GetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), &value), D3D_OK);
            state.samplerStates.push_back(value);
        }
        IDirect3DBaseTexture9* texture = nullptr;
        EXPECT_EQ(i_device->GetTexture(sampler, &texture), D3D_OK);
        state.textures.push_back(IsBound(texture));
    }
    for (UINT stream = 0; stream < kStreams; ++stream)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
        EXPECT_EQ(i_device->GetStreamSource(stream, &buffer, &offset, &stride), D3D_OK);
        // Adds three entries per stream, so stream 2 has its bound flag at index 6, its offset at
        // 7 and its stride at 8.
        state.streams.insert(state.streams.end(), {IsBound(buffer) ? 1u : 0u, offset, stride});
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    EXPECT_EQ(i_device->GetIndices(&indices), D3D_OK);
    state.indices = IsBound(indices);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    EXPECT_EQ(i_device->GetVertexDeclaration(&declaration), D3D_OK);
    state.declaration = IsBound(declaration);
    IDirect3DVertexShader9* vertexShader = nullptr;
    EXPECT_EQ(i_device->GetVertexShader(&vertexShader), D3D_OK);
    state.vertexShader = IsBound(vertexShader);
    IDirect3DPixelShader9* pixelShader = nullptr;
    EXPECT_EQ(i_device->GetPixelShader(&pixelShader), D3D_OK);
    state.pixelShader = IsBound(pixelShader);

    // The vectors must have their full size before the calls, since the getters write straight
    // into them. The calls count registers, not values: 256 registers fill 1024 floats.
    state.vertexFloats.resize(kVertexFloatRegisters * 4);
    state.vertexInts.resize(kIntRegisters * 4);
    state.vertexBools.resize(kBoolRegisters);
    state.pixelFloats.resize(kPixelFloatRegisters * 4);
    state.pixelInts.resize(kIntRegisters * 4);
    state.pixelBools.resize(kBoolRegisters);
    EXPECT_EQ(i_device->GetVertexShaderConstantF(0, state.vertexFloats.data(), kVertexFloatRegisters), D3D_OK);
    EXPECT_EQ(i_device->GetVertexShaderConstantI(0, state.vertexInts.data(), kIntRegisters), D3D_OK);
    EXPECT_EQ(i_device->GetVertexShaderConstantB(0, state.vertexBools.data(), kBoolRegisters), D3D_OK);
    EXPECT_EQ(i_device->GetPixelShaderConstantF(0, state.pixelFloats.data(), kPixelFloatRegisters), D3D_OK);
    EXPECT_EQ(i_device->GetPixelShaderConstantI(0, state.pixelInts.data(), kIntRegisters), D3D_OK);
    EXPECT_EQ(i_device->GetPixelShaderConstantB(0, state.pixelBools.data(), kBoolRegisters), D3D_OK);
    EXPECT_EQ(i_device->GetViewport(&state.viewport), D3D_OK);
    return state;
}

// Each getter's answer that differs, by name; empty when they all agree.
std::vector<std::string> Differences(const DeviceState& i_got, const DeviceState& i_expected)
{
    std::vector<std::string> differences;
    // Generic, so that one body handles DWORD, float, int and bool vectors. It stops at the end of
    // the shorter vector and does not report a difference in length; ReadState gives both sides
    // the same lengths.
    auto compare = [&differences](const char* i_what, const auto& i_got, const auto& i_expected)
    {
        for (std::size_t i = 0; i < i_got.size() && i < i_expected.size(); ++i)
        {
            if (!(i_got[i] == i_expected[i]))
            {
                differences.push_back(std::string(i_what) + " [" + std::to_string(i) + "]: " + std::to_string(i_got[i])
                                      + " instead of " + std::to_string(i_expected[i]));
            }
        }
    };
    compare("render state", i_got.renderStates, i_expected.renderStates);
    // The label says how to read the index. For example, 27 is sampler 2, type 2: 2 * 13 + 2 - 1.
    compare("sampler state (sampler * 13 + type - 1)", i_got.samplerStates, i_expected.samplerStates);
    compare("texture of stage", i_got.textures, i_expected.textures);
    compare("stream (stream * 3: bound, offset, stride)", i_got.streams, i_expected.streams);
    compare("vertex shader float constant", i_got.vertexFloats, i_expected.vertexFloats);
    compare("vertex shader int constant", i_got.vertexInts, i_expected.vertexInts);
    compare("vertex shader bool constant", i_got.vertexBools, i_expected.vertexBools);
    compare("pixel shader float constant", i_got.pixelFloats, i_expected.pixelFloats);
    compare("pixel shader int constant", i_got.pixelInts, i_expected.pixelInts);
    compare("pixel shader bool constant", i_got.pixelBools, i_expected.pixelBools);
    // The four single flags are put into vectors so that the same comparison can report them, with
    // index 0 to 3 in the order of the label.
    const std::vector<bool> bound = {i_got.indices, i_got.declaration, i_got.vertexShader, i_got.pixelShader};
    const std::vector<bool> boundNew = {
        i_expected.indices, i_expected.declaration, i_expected.vertexShader, i_expected.pixelShader};
    compare("indices, declaration, vertex shader, pixel shader bound", bound, boundNew);
    const D3DVIEWPORT9& v = i_got.viewport;
    const D3DVIEWPORT9& n = i_expected.viewport;
    // The viewport mixes integer and float fields, so all six are turned into floats. Sizes this
    // small convert exactly.
    const std::vector<float> viewport = {static_cast<float>(v.X), static_cast<float>(v.Y), static_cast<float>(v.Width),
        static_cast<float>(v.Height), v.MinZ, v.MaxZ};
    const std::vector<float> viewportNew = {static_cast<float>(n.X), static_cast<float>(n.Y),
        static_cast<float>(n.Width), static_cast<float>(n.Height), n.MinZ, n.MaxZ};
    compare("viewport X, Y, Width, Height, MinZ, MaxZ", viewport, viewportNew);
    return differences;
}
}

TEST_F(ResetTest, AResetDeviceAnswersEveryGetterAsANewDeviceDoes)
{
    // Every state the getters show changed from its default.
    for (UINT s = 0; s < kRenderStates; ++s)
    {
        // Each state gets its own value, from 0x5A5A0000 to 0x5A5A00FF, none of them a real
        // setting. Nothing is drawn while they are set; the test only reads them back.
        ASSERT_EQ(m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(s), 0x5A5A0000u + s), D3D_OK);
    }
    for (UINT sampler = 0; sampler < kSamplers; ++sampler)
    {
        for (UINT type = D3DSAMP_ADDRESSU; type < kSamplerStates; ++type)
        {
            // 3 is used for every type because it is the default of none of them, which the count
            // of differences further down confirms.
            ASSERT_EQ(m_device->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), 3), D3D_OK);
        }
    }
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    Keep(texture);
    IDirect3DVertexBuffer9* vertices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(256, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    Keep(vertices);
    for (UINT stage = 0; stage < kSamplers; ++stage)
    {
        ASSERT_EQ(m_device->SetTexture(stage, texture), D3D_OK);
    }
    for (UINT stream = 0; stream < kStreams; ++stream)
    {
        // Offset and stride are both non-zero, so all three entries of every stream differ from an
        // empty one.
        ASSERT_EQ(m_device->SetStreamSource(stream, vertices, 16, 32), D3D_OK);
    }
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    Keep(indices);
    ASSERT_EQ(m_device->SetIndices(indices), D3D_OK);
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    // Sized for the 256 vertex registers; the pixel shader call below uses only the first 224 of
    // them.
    const std::vector<float> floats(kVertexFloatRegisters * 4, 2.5f);
    const std::vector<int> ints(kIntRegisters * 4, 7);
    const std::vector<BOOL> bools(kBoolRegisters, TRUE);
    ASSERT_EQ(m_device->SetVertexShaderConstantF(0, floats.data(), kVertexFloatRegisters), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShaderConstantI(0, ints.data(), kIntRegisters), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShaderConstantB(0, bools.data(), kBoolRegisters), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantF(0, floats.data(), kPixelFloatRegisters), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantI(0, ints.data(), kIntRegisters), D3D_OK);
    ASSERT_EQ(m_device->SetPixelShaderConstantB(0, bools.data(), kBoolRegisters), D3D_OK);
    const D3DVIEWPORT9 small = {2, 3, 10, 8, 0.25f, 0.5f};
    ASSERT_EQ(m_device->SetViewport(&small), D3D_OK);
    // Read before the Reset to prove that the setup took effect. Against a new device it must
    // differ in every one of its 2618 values: 256 render states, 208 sampler states, 16 textures,
    // 48 stream entries, 1104 vertex constants, 976 pixel constants, 4 bindings and 6 viewport
    // fields.
    const DeviceState changed = ReadState(m_device);

    // Keeps the fixture's size, the same as the new device below is given, so that the two default
    // viewports can be compared directly.
    ASSERT_EQ(Reset(), D3D_OK);
    const DeviceState reset = ReadState(m_device);

    IDirect3DDevice9* fresh = nullptr;
    // The expected values come from a device made on the spot instead of a written list, so the
    // test follows any change to the defaults. The reset device has already been read by now.
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(kWidth, kHeight);
    ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                  &parameters, &fresh),
        D3D_OK);
    const DeviceState made = ReadState(fresh);
    EXPECT_EQ(fresh->Release(), 0u);

    // Every value was changed, so the comparison below sees each getter.
    EXPECT_EQ(Differences(changed, made).size(),
        changed.renderStates.size() + changed.samplerStates.size() + kSamplers + kStreams * 3
            + changed.vertexFloats.size() + changed.vertexInts.size() + changed.vertexBools.size()
            + changed.pixelFloats.size() + changed.pixelInts.size() + changed.pixelBools.size() + 4 + 6);
    // The real check: after the Reset nothing may differ from a new device. On failure the number
    // of differences and the first one are printed, not the whole list.
    const std::vector<std::string> differences = Differences(reset, made);
    EXPECT_TRUE(differences.empty()) << differences.size()
                                     << " differ, the first: " << (differences.empty() ? "" : differences.front());
}

namespace
{
// A frame of the scene below: a white rectangle at (16, 8)-(48, 40) on black.
std::vector<DWORD> DrawRectangle(IDirect3DDevice9* i_device, IDirect3DVertexBuffer9* i_vertices)
{
    // Depth is cleared to 1.0 so that the rectangle at 0.5 passes the depth test in both frames.
    EXPECT_EQ(i_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // Set for every frame because a Reset unbinds the stream. Shaders, declaration and cull mode
    // are left to the caller, who must set them again after a Reset.
    EXPECT_EQ(i_device->SetStreamSource(0, i_vertices, 0, sizeof(DeviceTesting::ColorVertex)), D3D_OK);
    EXPECT_EQ(i_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    EXPECT_TRUE(PortTest::ReadBackBuffer(i_device, &width, &height, &pixels));
    return pixels;
}
}

// The device keeps its own constant that places the viewport to the
// sub-pixel; a Reset clears the shaders' constants, and the next draw must
// set it again even where the viewport is the same as before.
TEST_F(ResetTest, AFrameDrawnAfterAResetEqualsTheOneBefore)
{
    const D3DCOLOR white = 0xFFFFFFFF;
    // Two triangles. On a 64 x 48 back buffer x = -0.5 and 0.5 fall on columns 16 and 48, and y =
    // 2/3 and -2/3 on rows 8 and 40. With edges on whole pixel positions, even a small shift of
    // the viewport can gain or lose a row or column.
    const std::vector<DeviceTesting::ColorVertex> rectangle = {{-0.5f, 2.0f / 3, 0.5f, white},
        {0.5f, 2.0f / 3, 0.5f, white}, {-0.5f, -2.0f / 3, 0.5f, white}, {-0.5f, -2.0f / 3, 0.5f, white},
        {0.5f, 2.0f / 3, 0.5f, white}, {0.5f, -2.0f / 3, 0.5f, white}};
    IDirect3DVertexBuffer9* vertices = nullptr;
    const UINT size = static_cast<UINT>(rectangle.size() * sizeof(rectangle[0]));
    // In the managed pool the buffer does not block the Reset and keeps its contents, so the
    // second frame draws from it without filling it again.
    ASSERT_EQ(m_device->CreateVertexBuffer(size, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    Keep(vertices);
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, rectangle.data(), size);
    ASSERT_EQ(vertices->Unlock(), D3D_OK);

    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    const std::vector<DWORD> before = DrawRectangle(m_device, vertices);
    // 32 * 32 = 1024 white pixels. An ASSERT, because comparing the later frame with a wrong first
    // one would prove nothing.
    ASSERT_EQ(std::count(before.begin(), before.end(), white), 32 * 32);

    // The size is unchanged, so the viewport after the Reset equals the one before it. This is the
    // case where a device that compares only viewports would skip setting its constant.
    ASSERT_EQ(Reset(), D3D_OK);
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    const std::vector<DWORD> after = DrawRectangle(m_device, vertices);
    EXPECT_EQ(std::count(after.begin(), after.end(), white), 32 * 32);
    // The count alone would miss a rectangle of the right size in the wrong place; comparing every
    // pixel catches that too.
    EXPECT_TRUE(after == before) << "the frame after the Reset differs from the one before";
}
