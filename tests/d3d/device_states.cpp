// Render and sampler states: documented defaults, round trips and range checks.
#include "device_fixture.h"

namespace
{
using DeviceTesting::DeviceTest;

TEST_F(DeviceTest, RenderAndSamplerStatesStartAtTheirDocumentedDefaults)
{
    struct RenderCase
    {
        const char* name;
        D3DRENDERSTATETYPE state;
        DWORD expected;
    };
    // These are read before the test sets anything. D3DCULL_CCW is the reason the vertex lists of
    // the drawing tests run clockwise, and 0xF enables all four colour channels.
    const RenderCase renderCases[] = {
        {"D3DRS_ZENABLE", D3DRS_ZENABLE, D3DZB_TRUE},  // an automatic depth buffer exists
        {"D3DRS_ZWRITEENABLE", D3DRS_ZWRITEENABLE, TRUE},
        {"D3DRS_ALPHABLENDENABLE", D3DRS_ALPHABLENDENABLE, FALSE},
        {"D3DRS_SRCBLEND", D3DRS_SRCBLEND, D3DBLEND_ONE},
        {"D3DRS_DESTBLEND", D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {"D3DRS_ZFUNC", D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {"D3DRS_CULLMODE", D3DRS_CULLMODE, D3DCULL_CCW},
        {"D3DRS_FILLMODE", D3DRS_FILLMODE, D3DFILL_SOLID},
        {"D3DRS_ALPHATESTENABLE", D3DRS_ALPHATESTENABLE, FALSE},
        {"D3DRS_ALPHAFUNC", D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {"D3DRS_COLORWRITEENABLE", D3DRS_COLORWRITEENABLE, 0xF},
        {"D3DRS_BLENDOP", D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {"D3DRS_LASTPIXEL", D3DRS_LASTPIXEL, TRUE},
    };
    for (const RenderCase& c : renderCases)
    {
        // Matches none of the expected values, so a getter that reports success without writing
        // anything is caught.
        DWORD value = 0xDEADBEEF;
        ASSERT_EQ(m_device->GetRenderState(c.state, &value), D3D_OK) << c.name;
        EXPECT_EQ(value, c.expected) << c.name;
    }

    struct SamplerCase
    {
        const char* name;
        D3DSAMPLERSTATETYPE state;
        DWORD expected;
    };
    const SamplerCase samplerCases[] = {
        {"D3DSAMP_ADDRESSU", D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
        {"D3DSAMP_ADDRESSV", D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
        {"D3DSAMP_MAGFILTER", D3DSAMP_MAGFILTER, D3DTEXF_POINT},
        {"D3DSAMP_MINFILTER", D3DSAMP_MINFILTER, D3DTEXF_POINT},
        {"D3DSAMP_MIPFILTER", D3DSAMP_MIPFILTER, D3DTEXF_NONE},
        {"D3DSAMP_MAXANISOTROPY", D3DSAMP_MAXANISOTROPY, 1},
    };
    // The first, a middle and the last of the 16 samplers, so that defaults filled in for only
    // part of the range would show.
    for (DWORD sampler : {0u, 7u, 15u})
    {
        for (const SamplerCase& c : samplerCases)
        {
            DWORD value = 0xDEADBEEF;
            ASSERT_EQ(m_device->GetSamplerState(sampler, c.state, &value), D3D_OK) << c.name;
            EXPECT_EQ(value, c.expected) << c.name << " of sampler " << sampler;
        }
    }
}

// Builds its own device instead of using the fixture, whose device has an automatic depth buffer.
// Without one, D3DRS_ZENABLE has to start at D3DZB_FALSE.
TEST(DeviceWithoutDepthBuffer, DepthTestStartsOff)
{
    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d, nullptr);
    D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(16, 16);
    parameters.EnableAutoDepthStencil = FALSE;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(
        direct3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device),
        D3D_OK);
    DWORD value = 0xDEADBEEF;
    ASSERT_EQ(device->GetRenderState(D3DRS_ZENABLE, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DZB_FALSE));
    // With no depth buffer there is nothing to clear, and the call has to fail instead of being
    // ignored.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    // The device goes before the object that created it. Both counts must reach 0, which shows
    // that none of the calls above kept a reference.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(direct3d->Release(), 0u);
}

TEST_F(DeviceTest, StatesKeepWhatWasSetAndRefuseUnknownSlots)
{
    // The values written here differ from the defaults D3DBLEND_ONE and D3DTEXF_POINT; otherwise
    // the reads below would pass even if nothing had been stored.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(m_device->SetSamplerState(5, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    DWORD value = 0;
    ASSERT_EQ(m_device->GetRenderState(D3DRS_SRCBLEND, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DBLEND_SRCALPHA));
    ASSERT_EQ(m_device->GetSamplerState(5, D3DSAMP_MINFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    ASSERT_EQ(m_device->GetSamplerState(4, D3DSAMP_MINFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_POINT)) << "each sampler has its own states";

    // Samplers run from 0 to 15, so 16 is the first one refused. The sampler state types 0 and 99
    // lie below and above the valid ones, and 300 lies beyond the render states.
    EXPECT_EQ(m_device->SetSamplerState(16, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(0), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetSamplerState(0, static_cast<D3DSAMPLERSTATETYPE>(99), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(300), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->GetRenderState(D3DRS_ZFUNC, nullptr), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, ColourWritesCanBeMaskedPerChannel)
{
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    // One oversized triangle covers the whole target: its long edge follows x + y = 2 and touches
    // the visible square only at the corner (1, 1).
    UseVertices(std::vector<DeviceTesting::ColorVertex>{
        {-1, -1, 0.5f, 0xFFFFFFFF}, {-1, 3, 0.5f, 0xFFFFFFFF}, {3, -1, 0.5f, 0xFFFFFFFF}});
    ClearTo(0xFF000000);
    // Set after the clear, so the target starts fully black. White drawn with only green enabled
    // changes 0xFF000000 to 0xFF00FF00, while red and blue keep the cleared 0.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_GREEN), D3D_OK);
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ReadBack();
    ExpectPixel(32, 24, 0xFF00FF00);
}

// The fixture's back buffer is X8R8G8B8: whatever alpha a draw writes, the
// buffer reads back opaque and blends with a destination alpha of 1.
TEST_F(DeviceTest, AnOpaqueBackBufferKeepsAnAlphaOfOne)
{
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    // Draws the whole target in one colour. The ASSERT inside ends only this lambda and not the
    // test, so the checks after a failed draw still run.
    const auto drawScreen = [this](D3DCOLOR i_color)
    {
        UseVertices(std::vector<DeviceTesting::ColorVertex>{
            {-1, -1, 0.5f, i_color}, {-1, 3, 0.5f, i_color}, {3, -1, 0.5f, i_color}});
        ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    };
    // Alpha 0 in the clear and in both draws, so an alpha of 1 cannot come from the colours
    // themselves.
    ClearTo(0x00000000);
    drawScreen(0x00FF0000);
    ReadBack();
    EXPECT_EQ(Pixel(32, 24), 0xFFFF0000u) << "a transparent red draws opaque";

    // The blend is source * destination alpha + destination * (1 - destination alpha). With an
    // alpha of 1 the green replaces the red completely and gives 0xFF00FF00; with a stored alpha
    // of 0 the red would stay.
    ASSERT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA), D3D_OK);
    ASSERT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA), D3D_OK);
    drawScreen(0x0000FF00);
    ReadBack();
    EXPECT_EQ(Pixel(32, 24), 0xFF00FF00u) << "the destination's alpha blends as 1";
}

TEST_F(DeviceTest, ViewportLimitsDrawingAndClearing)
{
    UseShaders(DeviceTesting::kColorVertexShader, DeviceTesting::kColorPixelShader);
    UseDeclaration(DeviceTesting::kColorVertexElements);
    UseVertices(std::vector<DeviceTesting::ColorVertex>{
        {-1, -1, 0.5f, 0xFFFF0000}, {-1, 3, 0.5f, 0xFFFF0000}, {3, -1, 0.5f, 0xFFFF0000}});
    // Cleared before the viewport is set, so that the left half is black too and can show whether
    // anything is drawn outside the viewport.
    ClearTo(0xFF000000);
    // The right half of the back buffer.
    const D3DVIEWPORT9 viewport = {32, 0, 32, 48, 0.0f, 1.0f};
    ASSERT_EQ(m_device->SetViewport(&viewport), D3D_OK);
    // The triangle covers all of clip space, which now maps to x from 32 to 63. That is why x = 16
    // stays black and x = 48 turns red.
    ASSERT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);
    ReadBack();
    ExpectPixel(16, 24, 0xFF000000);
    ExpectPixel(48, 24, 0xFFFF0000);
    // No rectangles are passed, yet the clear still stops at the viewport: the left half keeps its
    // black.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ReadBack();
    ExpectPixel(16, 24, 0xFF000000);
    ExpectPixel(48, 24, 0xFF00FF00);

    const D3DVIEWPORT9 tooWide = {32, 0, 33, 48, 0.0f, 1.0f};
    // 32 + 33 is 65, one pixel past the 64 of the back buffer. The next viewport fits in size but
    // has a maximum depth of 2, outside the range of 0 to 1.
    EXPECT_EQ(m_device->SetViewport(&tooWide), D3DERR_INVALIDCALL);
    const D3DVIEWPORT9 badDepth = {0, 0, 64, 48, 0.0f, 2.0f};
    EXPECT_EQ(m_device->SetViewport(&badDepth), D3DERR_INVALIDCALL);
    D3DVIEWPORT9 current = {};
    ASSERT_EQ(m_device->GetViewport(&current), D3D_OK);
    // Both refused calls must leave the earlier viewport in force, so X and Width are still 32 and
    // not the 0 and 64 of the last attempt.
    EXPECT_EQ(current.X, 32u);
    EXPECT_EQ(current.Width, 32u);
}
}
