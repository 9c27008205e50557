// DDS files D3DX on Windows loads beyond the 32-bit and DXT 2-D images:
// 16-bit and 24-bit pixels, the first face of a cube map and the first slice
// of a volume, and DXT images whose sides are no multiples of 4.
#include "d3dx_dds_builder.h"
#include "d3dx_device_fixture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace
{
using namespace DdsBuilder;
typedef std::array<BYTE, 4> Bgra;

// The D3DFORMAT values of the 16-bit formats, as Direct3D 9 numbers them.
const D3DFORMAT r5g6b5 = static_cast<D3DFORMAT>(23);
const D3DFORMAT x1r5g5b5 = static_cast<D3DFORMAT>(24);
const D3DFORMAT a1r5g5b5 = static_cast<D3DFORMAT>(25);
const D3DFORMAT a4r4g4b4 = static_cast<D3DFORMAT>(26);

// A one-level-file header with the given pixel format, then the pixels.
Bytes MakeRgbDds(DWORD i_bitCount, DWORD i_red, DWORD i_green, DWORD i_blue, DWORD i_alpha, UINT i_width, UINT i_height,
    const Bytes& i_pixels)
{
    Bytes file = MakeDds(D3DFMT_X8R8G8B8, i_width, i_height, 1);
    file.resize(headerEnd);
    Put(&file, offsetPitch, i_width * i_bitCount / 8);
    Put(&file, offsetPixelFormatFlags, kDdpfRgb | (i_alpha ? kDdpfAlphaPixels : 0));
    Put(&file, offsetBitCount, i_bitCount);
    Put(&file, offsetRedMask, i_red);
    Put(&file, offsetGreenMask, i_green);
    Put(&file, offsetBlueMask, i_blue);
    Put(&file, offsetAlphaMask, i_alpha);
    file.insert(file.end(), i_pixels.begin(), i_pixels.end());
    return file;
}

class D3DXDdsFormats : public D3DXDeviceTest
{
protected:
    IDirect3DTexture9* Load(const Bytes& i_file, HRESULT i_expected = D3D_OK)
    {
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(
            D3DXCreateTextureFromFileInMemory(m_pDevice, i_file.data(), static_cast<UINT>(i_file.size()), &texture),
            i_expected);
        return texture;
    }

    static Bytes Level(IDirect3DTexture9* i_texture, UINT i_level, std::size_t i_bytes)
    {
        D3DLOCKED_RECT locked = {};
        Bytes bytes(i_bytes);
        if (i_texture->LockRect(i_level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        {
            return {};
        }
        std::memcpy(bytes.data(), locked.pBits, i_bytes);
        i_texture->UnlockRect(i_level);
        return bytes;
    }
};

TEST_F(D3DXDdsFormats, Loads16And24BitPixels)
{
    const struct
    {
        const char* what;
        D3DFORMAT format;
        DWORD bitCount, red, green, blue, alpha;
        Bytes pixels;  // two pixels, as the file holds them
        Bgra expected[2];
    } cases[] = {
        {"R5G6B5", r5g6b5, 16, 0xF800, 0x07E0, 0x001F, 0, {0x00, 0xF8, 0xF0, 0x07},
            {{0, 0, 255, 255}, {132, 255, 0, 255}}},
        {"X1R5G5B5", x1r5g5b5, 16, 0x7C00, 0x03E0, 0x001F, 0, {0x00, 0x7C, 0x10, 0x02},
            {{0, 0, 255, 255}, {132, 132, 0, 255}}},
        {"A1R5G5B5", a1r5g5b5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000, {0x1F, 0x80, 0xE0, 0x7F},
            {{255, 0, 0, 255}, {0, 255, 255, 0}}},
        {"A4R4G4B4", a4r4g4b4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000, {0x0F, 0xF0, 0x34, 0x12},
            {{255, 0, 0, 255}, {68, 51, 34, 17}}},
        {"R8G8B8", D3DFMT_R8G8B8, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0, {10, 20, 30, 40, 50, 60},
            {{10, 20, 30, 255}, {40, 50, 60, 255}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* texture = Load(MakeRgbDds(c.bitCount, c.red, c.green, c.blue, c.alpha, 2, 1, c.pixels));
        ASSERT_NE(texture, nullptr);
        // A full chain: 2x1 and 1x1.
        EXPECT_EQ(texture->GetLevelCount(), 2u);
        D3DSURFACE_DESC desc = {};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, 2u);
        EXPECT_EQ(desc.Height, 1u);
        // D3DX keeps a 16-bit format the device takes; otherwise, and always
        // for 24 bits, it loads the pixels into the 32-bit format that holds them.
        const D3DFORMAT wide = c.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        if (c.format != D3DFMT_R8G8B8 && desc.Format == c.format)
        {
            EXPECT_EQ(Level(texture, 0, 4), c.pixels);
        }
        else
        {
            ASSERT_EQ(desc.Format, wide);
            const Bytes pixels = Level(texture, 0, 8);
            ASSERT_EQ(pixels.size(), 8u);
            for (int pixel = 0; pixel < 2; ++pixel)
            {
                // The fourth byte of an X8R8G8B8 pixel is no colour.
                const int channels = c.alpha ? 4 : 3;
                for (int channel = 0; channel < channels; ++channel)
                {
                    EXPECT_EQ(pixels[pixel * 4 + channel], c.expected[pixel][channel])
                        << "pixel " << pixel << " channel " << channel;
                }
            }
        }
        texture->Release();
    }
}

TEST_F(D3DXDdsFormats, LoadsTheFirstFaceOfACubeMapAndTheFirstSliceOfAVolume)
{
    const DWORD allFaces = 0x200 | 0xFC00;
    // Another face's two levels: 8x8 and 4x4 pixels.
    const Bytes other((64 + 16) * 4, 0xEE);
    // A cube map of 8x8 faces with two levels each: face 0, then five more.
    Bytes cube = MakeDds(D3DFMT_A8R8G8B8, 8, 8, 2);
    Put(&cube, offsetCaps2, allFaces);
    for (int face = 1; face < 6; ++face)
    {
        cube.insert(cube.end(), other.begin(), other.end());
    }
    // A 4x4x2 volume with two levels: both slices of level 0, then level 1's one.
    Bytes volume = MakeDds(D3DFMT_A8R8G8B8, 4, 4, 2);
    volume.resize(headerEnd);
    Put(&volume, offsetFlags, ddsdCaps | ddsdHeight | ddsdWidth | ddsdPixelFormat | kDdsdMipMapCount | kDdsdDepth);
    Put(&volume, offsetDepth, 2);
    Put(&volume, offsetCaps2, 0x200000);
    const Bytes slice0 = LevelBytes(D3DFMT_A8R8G8B8, 4, 4, 0);
    const Bytes level1 = LevelBytes(D3DFMT_A8R8G8B8, 2, 2, 1);
    volume.insert(volume.end(), slice0.begin(), slice0.end());
    volume.insert(volume.end(), other.begin(), other.begin() + 64);
    volume.insert(volume.end(), level1.begin(), level1.end());

    const struct
    {
        const char* what;
        Bytes file;
        UINT side;
    } cases[] = {
        {"a cube map", cube, 8},
        {"a volume", volume, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* texture = Load(c.file);
        ASSERT_NE(texture, nullptr);
        // The file's two levels, not a full chain.
        EXPECT_EQ(texture->GetLevelCount(), 2u);
        const std::size_t topBytes = std::size_t(c.side) * c.side * 4;
        EXPECT_EQ(Level(texture, 0, topBytes), LevelBytes(D3DFMT_A8R8G8B8, c.side, c.side, 0));
        EXPECT_EQ(Level(texture, 1, topBytes / 4), LevelBytes(D3DFMT_A8R8G8B8, c.side / 2, c.side / 2, 1));
        texture->Release();
    }

    // The other faces and slices must be in the file all the same.
    Bytes shortCube = cube;
    shortCube.resize(shortCube.size() - 4);
    Bytes shortVolume = volume;
    shortVolume.resize(shortVolume.size() - 4);
    EXPECT_EQ(Load(shortCube, D3DXERR_INVALIDDATA), nullptr);
    EXPECT_EQ(Load(shortVolume, D3DXERR_INVALIDDATA), nullptr);
}

// The colour of texel (x, y) of a DXT5 block, as B, G, R, A.
Bgra Dxt5Texel(const BYTE* i_block, UINT i_x, UINT i_y)
{
    auto expand = [](WORD c)
    {
        const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
        return std::array<int, 3>{(b * 255 + 15) / 31, (g * 255 + 31) / 63, (r * 255 + 15) / 31};
    };
    WORD c0, c1;
    DWORD indices;
    std::memcpy(&c0, i_block + 8, 2);
    std::memcpy(&c1, i_block + 10, 2);
    std::memcpy(&indices, i_block + 12, 4);
    const std::array<int, 3> e0 = expand(c0), e1 = expand(c1);
    const UINT index = (indices >> (2 * (i_y * 4 + i_x))) & 3;
    Bgra texel = {};
    for (int channel = 0; channel < 3; ++channel)
    {
        const int palette[4] = {
            e0[channel], e1[channel], (2 * e0[channel] + e1[channel]) / 3, (e0[channel] + 2 * e1[channel]) / 3};
        texel[channel] = static_cast<BYTE>(c0 > c1 ? palette[index] : (index == 0 ? e0[channel] : e1[channel]));
    }
    // Alpha: both ends equal in what this test writes, so every index gives them.
    texel[3] = i_block[0] == i_block[1] ? i_block[0] : 0;
    return texel;
}

TEST_F(D3DXDdsFormats, RoundsDxtSidesUpToWholeBlocks)
{
    // One solid block: alpha 200 at both ends, red at both colour ends.
    const Bytes block = {200, 200, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    const struct
    {
        const char* what;
        UINT width, height;
    } cases[] = {
        {"4 x 2", 4, 2},
        {"2 x 2", 2, 2},
        {"2 x 8", 2, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = MakeDds(D3DFMT_DXT5, c.width, c.height, 1);
        const UINT blocks = (c.height + 3) / 4;
        file.resize(headerEnd + blocks * block.size());
        for (UINT row = 0; row < blocks; ++row)
        {
            std::copy(block.begin(), block.end(), file.begin() + headerEnd + row * block.size());
        }
        IDirect3DTexture9* texture = Load(file);
        ASSERT_NE(texture, nullptr);
        D3DSURFACE_DESC desc = {};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, D3DFMT_DXT5);
        EXPECT_EQ(desc.Width, 4u);
        EXPECT_EQ(desc.Height, std::max(4u, c.height));
        // The image is stretched over the texture: still solid red.
        const Bytes top = Level(texture, 0, 16);
        ASSERT_EQ(top.size(), 16u);
        for (UINT y = 0; y < 4; y += 3)
        {
            for (UINT x = 0; x < 4; x += 3)
            {
                EXPECT_EQ(Dxt5Texel(top.data(), x, y), (Bgra{0, 0, 255, 200})) << x << ", " << y;
            }
        }
        texture->Release();
    }
}
}
