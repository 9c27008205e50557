// A headless device for drawing the game's data through the real port:
// shaders from data/*.shd with their constant tables, meshes and textures.
#ifndef TESTS_DATA_DATA_DEVICE_H
#define TESTS_DATA_DATA_DEVICE_H

#include "ctab_reader.h"
#include "present_parameters.h"

#include <d3d9.h>
#include <d3dx9.h>
#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class DataDeviceTest : public ::testing::Test
{
protected:
    void CreateDevice(UINT i_width, UINT i_height)
    {
        PortTest::ClearInjectedFailures();
        m_pDirect3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pDirect3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(i_width, i_height);
        ASSERT_EQ(m_pDirect3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_pDevice),
            D3D_OK);
    }

    void TearDown() override
    {
        for (auto object = m_objects.rbegin(); object != m_objects.rend(); ++object)
        {
            (*object)->Release();
        }
        if (m_pDevice)
        {
            m_pDevice->SetVertexDeclaration(nullptr);
            EXPECT_EQ(m_pDevice->Release(), 0u);
        }
        if (m_pDirect3D)
        {
            m_pDirect3D->Release();
        }
    }

    template <class Object>
    Object* Keep(Object* i_object)
    {
        if (i_object)
        {
            m_objects.push_back(i_object);
        }
        return i_object;
    }

    static std::vector<DWORD> ReadTokens(const char* i_path)
    {
        const std::vector<std::uint8_t> bytes = ReadBinaryFile(i_path);
        std::vector<DWORD> tokens(bytes.size() / 4);
        std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
        return tokens;
    }

    // Creates and sets both shaders; returns their constant tables.
    void UseShaders(const char* i_vertexPath, const char* i_pixelPath, ID3DXConstantTable** o_vertexTable,
        ID3DXConstantTable** o_pixelTable)
    {
        const std::vector<DWORD> vertexTokens = ReadTokens(i_vertexPath);
        const std::vector<DWORD> pixelTokens = ReadTokens(i_pixelPath);
        IDirect3DVertexShader9* vertexShader = nullptr;
        IDirect3DPixelShader9* pixelShader = nullptr;
        ASSERT_EQ(m_pDevice->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK) << i_vertexPath;
        ASSERT_EQ(m_pDevice->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK) << i_pixelPath;
        Keep(vertexShader);
        Keep(pixelShader);
        ASSERT_EQ(m_pDevice->SetVertexShader(vertexShader), D3D_OK);
        ASSERT_EQ(m_pDevice->SetPixelShader(pixelShader), D3D_OK);
        ASSERT_TRUE(SUCCEEDED(D3DXGetShaderConstantTable(vertexTokens.data(), o_vertexTable)));
        ASSERT_TRUE(SUCCEEDED(D3DXGetShaderConstantTable(pixelTokens.data(), o_pixelTable)));
        Keep(*o_vertexTable);
        Keep(*o_pixelTable);
    }

    void UseDeclaration(const D3DVERTEXELEMENT9* i_elements)
    {
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(m_pDevice->CreateVertexDeclaration(i_elements, &declaration), D3D_OK);
        Keep(declaration);
        ASSERT_EQ(m_pDevice->SetVertexDeclaration(declaration), D3D_OK);
    }

    IDirect3DVertexBuffer9* MakeVertexBuffer(const void* i_data, UINT i_size)
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(
            m_pDevice->CreateVertexBuffer(i_size, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
        if (!buffer)
        {
            return nullptr;
        }
        Keep(buffer);
        void* locked = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &locked, 0), D3D_OK);
        std::memcpy(locked, i_data, i_size);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }

    IDirect3DTexture9* LoadTexture(const char* i_path)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_TRUE(SUCCEEDED(D3DXCreateTextureFromFileA(m_pDevice, i_path, &texture))) << i_path;
        return Keep(texture);
    }

    void Clear(D3DCOLOR i_color)
    {
        ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, i_color, 1.0f, 0), D3D_OK);
    }

    // 0xAARRGGBB pixel of the back buffer, y down.
    DWORD Pixel(UINT i_x, UINT i_y)
    {
        UINT width = 0, height = 0;
        std::vector<DWORD> pixels;
        EXPECT_TRUE(PortTest::ReadBackBuffer(m_pDevice, &width, &height, &pixels));
        return i_y < height && i_x < width ? pixels[std::size_t(i_y) * width + i_x] : 0;
    }

    static int Red(DWORD i_pixel) { return int((i_pixel >> 16) & 0xFF); }
    static int Green(DWORD i_pixel) { return int((i_pixel >> 8) & 0xFF); }
    static int Blue(DWORD i_pixel) { return int(i_pixel & 0xFF); }

    IDirect3D9* m_pDirect3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    std::vector<IUnknown*> m_objects;
};

#endif
