// A headless Direct3D 9 device for the D3DX tests that write to one.
#ifndef D3DX_DEVICE_FIXTURE_H
#define D3DX_DEVICE_FIXTURE_H

#include <d3dx9.h>

#include <gtest/gtest.h>

class D3DXDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pDirect3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D16;
        ASSERT_EQ(m_pDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_pDevice),
                  D3D_OK);
        ASSERT_NE(m_pDevice, nullptr);
    }

    void TearDown() override
    {
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pDirect3D)
            m_pDirect3D->Release();
    }

    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
};

#endif
