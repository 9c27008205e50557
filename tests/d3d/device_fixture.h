// A headless Direct3D 9 device for rendering tests, with helpers to assemble
// shaders, fill buffers and probe the back buffer.
#ifndef TESTS_D3D_DEVICE_FIXTURE_H
#define TESTS_D3D_DEVICE_FIXTURE_H

#include "present_parameters.h"

#include <d3d9.h>
#include <mojoshader/mojoshader.h>
#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace DeviceTesting
{
// The tests' shared set (support/present_parameters.h).
using ::MakePresentParameters;

// Token stream of Direct3D shader assembly; fails the test on an error.
inline std::vector<DWORD> Assemble(const char* i_source)
{
    const MOJOSHADER_parseData* data =
        MOJOSHADER_assemble("test", i_source, static_cast<unsigned int>(std::strlen(i_source)), nullptr, 0, nullptr, 0,
            nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    std::vector<DWORD> tokens;
    if (data->error_count > 0)
    {
        ADD_FAILURE() << "assembly failed: " << data->errors[0].error;
    }
    else
    {
        tokens.assign(reinterpret_cast<const DWORD*>(data->output),
            reinterpret_cast<const DWORD*>(data->output) + data->output_len / 4);
    }
    MOJOSHADER_freeParseData(data);
    return tokens;
}

// Channel distance between two 0xAARRGGBB colours, alpha ignored.
inline int ColorDistance(DWORD i_a, DWORD i_b)
{
    int largest = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = static_cast<int>((i_a >> shift) & 0xFF);
        const int b = static_cast<int>((i_b >> shift) & 0xFF);
        largest = std::max(largest, std::abs(a - b));
    }
    return largest;
}

// Pass-through shaders: clip-space position with a D3DCOLOR, or with a
// texture coordinate sampled from s0.
constexpr const char* kColorVertexShader = "vs_2_0\n"
                                           "dcl_position v0\n"
                                           "dcl_color v1\n"
                                           "mov oPos, v0\n"
                                           "mov oD0, v1\n";
constexpr const char* kColorPixelShader = "ps_2_0\n"
                                          "dcl v0\n"
                                          "mov oC0, v0\n";
constexpr const char* kTextureVertexShader = "vs_2_0\n"
                                             "dcl_position v0\n"
                                             "dcl_texcoord v1\n"
                                             "mov oPos, v0\n"
                                             "mov oT0, v1\n";
constexpr const char* kTexturePixelShader = "ps_2_0\n"
                                            "dcl t0.xy\n"
                                            "dcl_2d s0\n"
                                            "texld r0, t0, s0\n"
                                            "mov oC0, r0\n";

struct ColorVertex
{
    float x, y, z;
    D3DCOLOR color;
};

struct TexturedVertex
{
    float x, y, z;
    float u, v;
};

const D3DVERTEXELEMENT9 kColorVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

const D3DVERTEXELEMENT9 kTexturedVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    D3DDECL_END(),
};

class DeviceTest : public ::testing::Test
{
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    void SetUp() override
    {
        PortTest::ClearInjectedFailures();
        m_direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_direct3d, nullptr);
        D3DPRESENT_PARAMETERS parameters = MakePresentParameters(kWidth, kHeight);
        ASSERT_EQ(m_direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                      D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &m_device),
            D3D_OK);
    }

    void TearDown() override
    {
        for (IUnknown* object : m_objects)
        {
            object->Release();
        }
        if (m_device != nullptr)
        {
            EXPECT_EQ(m_device->Release(), 0u);
        }
        if (m_direct3d != nullptr)
        {
            EXPECT_EQ(m_direct3d->Release(), 0u);
        }
        PortTest::ClearInjectedFailures();
    }

    // Released by TearDown, before the device.
    template <class Object>
    Object* Keep(Object* i_object)
    {
        if (i_object != nullptr)
        {
            m_objects.push_back(i_object);
        }
        return i_object;
    }

    void UseShaders(const char* i_vertexSource, const char* i_pixelSource)
    {
        const std::vector<DWORD> vertexTokens = Assemble(i_vertexSource);
        const std::vector<DWORD> pixelTokens = Assemble(i_pixelSource);
        IDirect3DVertexShader9* vertexShader = nullptr;
        IDirect3DPixelShader9* pixelShader = nullptr;
        ASSERT_EQ(m_device->CreateVertexShader(vertexTokens.data(), &vertexShader), D3D_OK);
        ASSERT_EQ(m_device->CreatePixelShader(pixelTokens.data(), &pixelShader), D3D_OK);
        Keep(vertexShader);
        Keep(pixelShader);
        ASSERT_EQ(m_device->SetVertexShader(vertexShader), D3D_OK);
        ASSERT_EQ(m_device->SetPixelShader(pixelShader), D3D_OK);
    }

    void UseDeclaration(const D3DVERTEXELEMENT9* i_elements)
    {
        IDirect3DVertexDeclaration9* declaration = nullptr;
        ASSERT_EQ(m_device->CreateVertexDeclaration(i_elements, &declaration), D3D_OK);
        Keep(declaration);
        ASSERT_EQ(m_device->SetVertexDeclaration(declaration), D3D_OK);
    }

    template <class Vertex>
    IDirect3DVertexBuffer9* MakeVertexBuffer(const std::vector<Vertex>& i_vertices)
    {
        const UINT size = static_cast<UINT>(i_vertices.size() * sizeof(Vertex));
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(m_device->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
        if (buffer == nullptr)
        {
            return nullptr;
        }
        Keep(buffer);
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, i_vertices.data(), size);
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        return buffer;
    }

    template <class Vertex>
    void UseVertices(const std::vector<Vertex>& i_vertices)
    {
        IDirect3DVertexBuffer9* buffer = MakeVertexBuffer(i_vertices);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(m_device->SetStreamSource(0, buffer, 0, sizeof(Vertex)), D3D_OK);
    }

    void ClearTo(D3DCOLOR i_color)
    {
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, i_color, 1.0f, 0), D3D_OK);
    }

    void ReadBack()
    {
        UINT width = 0;
        UINT height = 0;
        ASSERT_TRUE(PortTest::ReadBackBuffer(m_device, &width, &height, &m_pixels));
        m_width = width;
        m_height = height;
    }

    // The pixel at (x, y) of the last read-back, y down from the top row.
    DWORD Pixel(UINT i_x, UINT i_y) const { return m_pixels.at(static_cast<size_t>(i_y) * m_width + i_x); }

    void ExpectPixel(UINT i_x, UINT i_y, DWORD i_expected, int i_tolerance = 2) const
    {
        const DWORD actual = Pixel(i_x, i_y);
        EXPECT_LE(ColorDistance(actual, i_expected), i_tolerance)
            << "pixel (" << i_x << ", " << i_y << ") is " << std::hex << actual << ", expected " << i_expected;
    }

    IDirect3D9* m_direct3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    std::vector<IUnknown*> m_objects;
    std::vector<DWORD> m_pixels;
    UINT m_width = 0;
    UINT m_height = 0;
};
}

#endif
