// Clearing, scenes, presenting and reading the frame back.
#include "device_fixture.h"

namespace
{
using DeviceTesting::DeviceTest;

TEST_F(DeviceTest, ClearFillsTheBackBufferWithTheColour)
{
    ClearTo(D3DCOLOR_XRGB(0x20, 0x80, 0xC0));
    ReadBack();
    ASSERT_EQ(m_width, kWidth);
    ASSERT_EQ(m_height, kHeight);
    ExpectPixel(0, 0, 0xFF2080C0, 0);
    ExpectPixel(kWidth - 1, kHeight - 1, 0xFF2080C0, 0);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2) >> 24, 0xFFu) << "an X8R8G8B8 back buffer reads back opaque";
}

TEST_F(DeviceTest, ClearWithRectanglesTouchesOnlyThem)
{
    ClearTo(D3DCOLOR_XRGB(0, 0, 0));
    // Top-left quarter in y-down back-buffer coordinates.
    const D3DRECT rect = {0, 0, 32, 24};
    ASSERT_EQ(m_device->Clear(1, &rect, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    ReadBack();
    ExpectPixel(10, 10, 0xFFFF0000, 0);
    ExpectPixel(40, 10, 0xFF000000, 0);
    ExpectPixel(10, 30, 0xFF000000, 0);
}

TEST_F(DeviceTest, ClearRejectsWhatItCannotDo)
{
    struct Case
    {
        const char* what;
        DWORD count;
        bool nullRects;
        DWORD flags;
        float z;
    };
    const Case cases[] = {
        {"rectangle count without rectangles", 2, true, D3DCLEAR_TARGET, 1.0f},
        {"no flags", 0, true, 0, 1.0f},
        {"unknown flag", 0, true, 0x10, 1.0f},
        {"stencil without a stencil buffer", 0, true, D3DCLEAR_STENCIL, 1.0f},
        {"depth above 1", 0, true, D3DCLEAR_ZBUFFER, 1.5f},
        {"negative depth", 0, true, D3DCLEAR_ZBUFFER, -0.5f},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_device->Clear(c.count, nullptr, c.flags, 0, c.z, 0), D3DERR_INVALIDCALL) << c.what;
    }
}

TEST_F(DeviceTest, ScenesMustBeBalanced)
{
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(m_device->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(DeviceTest, PresentKeepsTheFrameReadable)
{
    ClearTo(D3DCOLOR_XRGB(0, 255, 0));
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ReadBack();
    ExpectPixel(kWidth / 2, kHeight / 2, 0xFF00FF00, 0);
}

TEST_F(DeviceTest, InjectedFailuresAreReturnedByTheNamedCall)
{
    const HRESULT code = static_cast<HRESULT>(0x88760870);
    PortTest::FailNextCall(PortTest::Direct3DCall::Clear, static_cast<DWORD>(code));
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), code);
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK) << "one failure per queued call";

    PortTest::FailNextCall(PortTest::Direct3DCall::Present, static_cast<DWORD>(D3DERR_DEVICELOST));
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    PortTest::FailNextCall(PortTest::Direct3DCall::GetCreationParameters, static_cast<DWORD>(D3DERR_INVALIDCALL));
    D3DDEVICE_CREATION_PARAMETERS parameters = {};
    EXPECT_EQ(m_device->GetCreationParameters(&parameters), D3DERR_INVALIDCALL);
}
}
