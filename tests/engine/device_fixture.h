// A headless Direct3D 9 device for the engine's rendering tests, a hidden
// window to own message boxes, and the boxes scripted so that a test can read
// back what a load showed.
#ifndef TESTS_ENGINE_DEVICE_FIXTURE_H
#define TESTS_ENGINE_DEVICE_FIXTURE_H

#include <windows.h>
#include <d3d9.h>
#include <port_testing.h>

#include "hidden_window.h"
#include "present_parameters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class EngineDeviceTest : public ::testing::Test
{
protected:
    static constexpr UINT s_width = 64;
    static constexpr UINT s_height = 48;

    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        m_pWindow.reset(new HiddenWindow(static_cast<int>(s_width), static_cast<int>(s_height)));
        m_window = m_pWindow->GetHandle();
        ASSERT_NE(m_window, nullptr);
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
        ASSERT_TRUE(CreateDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING));
    }

    void TearDown() override
    {
        ReleaseDevice();
        if (m_direct3d != nullptr)
        {
            EXPECT_EQ(m_direct3d->Release(), 0u);
        }
        m_pWindow.reset();
        PortTest::ResetAll();
    }

    // Replaces the device with one made with the given behaviour flags.
    bool CreateDevice(DWORD i_behaviorFlags)
    {
        ReleaseDevice();
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(s_width, s_height);
        return SUCCEEDED(m_direct3d->CreateDevice(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, i_behaviorFlags, &parameters, &m_device));
    }

    // Every object made on the device must be gone by now: the last
    // reference is the test's own.
    void ReleaseDevice()
    {
        if (m_device != nullptr)
        {
            EXPECT_EQ(m_device->Release(), 0u) << "a Direct3D object outlived its owner";
            m_device = nullptr;
        }
    }

    // Each box shown since the test started, as "caption|text".
    std::vector<std::string> ShownBoxes() const
    {
        std::vector<std::string> boxes;
        for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
        {
            boxes.push_back(box.caption + "|" + box.text);
        }
        return boxes;
    }

    // Owns the message boxes; the device draws offscreen on its own.
    std::unique_ptr<HiddenWindow> m_pWindow;
    HWND m_window = nullptr;
    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
};

#endif
