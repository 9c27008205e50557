// A window and a headless 640 x 480 device as the game makes them, for tests
// of the engine's drawables: message boxes are scripted and recorded, the back
// buffer can be read and probed.
#ifndef TESTS_D3D_ENGINE_DEVICE_FIXTURE_H
#define TESTS_D3D_ENGINE_DEVICE_FIXTURE_H

#include "device_fixture.h"
#include "test_window.h"

#include <d3d9.h>
#include <d3dx9.h>
#include <port_testing.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class EngineDeviceTest : public ::testing::Test
{
protected:
    static constexpr UINT kWidth = 640;
    static constexpr UINT kHeight = 480;

    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        ASSERT_NE(m_window.Get(), nullptr);
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
        D3DPRESENT_PARAMETERS parameters = DeviceTesting::MakePresentParameters(kWidth, kHeight);
        parameters.hDeviceWindow = m_window.Get();
        ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.Get(),
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
            D3D_OK);
    }

    // Every object made from the device must be gone by now: the device's
    // last reference is the test's.
    void TearDown() override
    {
        if (m_device)
        {
            m_device->SetTexture(0, nullptr);
            m_device->SetTexture(1, nullptr);
            m_device->SetVertexShader(nullptr);
            m_device->SetPixelShader(nullptr);
            m_device->SetVertexDeclaration(nullptr);
            m_device->SetStreamSource(0, nullptr, 0, 0);
            m_device->SetIndices(nullptr);
            EXPECT_EQ(m_device->Release(), 0u) << "a Direct3D object outlived its owner";
        }
        if (m_direct3d)
        {
            m_direct3d->Release();
        }
        PortTest::ResetAll();
    }

    // Caption and text of every box shown so far, in order.
    static std::vector<std::pair<std::string, std::string>> ShownBoxes()
    {
        std::vector<std::pair<std::string, std::string>> boxes;
        for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
        {
            boxes.emplace_back(box.caption, box.text);
        }
        return boxes;
    }

    void BeginFrame(D3DCOLOR i_color = D3DCOLOR_XRGB(0, 0, 0))
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, i_color, 1.0f, 0), D3D_OK);
        ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    }

    void EndFrameAndReadBack()
    {
        ASSERT_EQ(m_device->EndScene(), D3D_OK);
        UINT width = 0;
        UINT height = 0;
        ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &m_pixels));
        ASSERT_EQ(width, kWidth);
        ASSERT_EQ(height, kHeight);
    }

    // The pixel at (x, y), y down from the top row, as 0xAARRGGBB.
    DWORD Pixel(UINT i_x, UINT i_y) const { return m_pixels.at(static_cast<size_t>(i_y) * kWidth + i_x); }

    void ExpectPixel(UINT i_x, UINT i_y, DWORD i_expected, int i_tolerance = 3) const
    {
        const DWORD actual = Pixel(i_x, i_y);
        EXPECT_LE(DeviceTesting::ColorDistance(actual, i_expected), i_tolerance)
            << "pixel (" << i_x << ", " << i_y << ") is " << std::hex << actual << ", expected " << i_expected;
    }

    TestWindow m_window{static_cast<int>(kWidth), static_cast<int>(kHeight)};
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<DWORD> m_pixels;
};

#endif
