// Loading DDS textures into a real device: every supported format with its
// mip chain, the generated chain of single-level images, and clean failures
// on broken files.
#include "d3dx_device_fixture.h"

#include <port_testing.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
typedef std::vector<BYTE> Bytes;

// Header flags, pixel format flags and caps, as documented for DDS files.
constexpr DWORD ddsdCaps = 0x1, ddsdHeight = 0x2, ddsdWidth = 0x4, ddsdPixelFormat = 0x1000,
                ddsdMipMapCount = 0x20000, ddsdLinearSize = 0x80000, ddsdPitch = 0x8, ddsdDepth = 0x800000;
constexpr DWORD ddpfAlphaPixels = 0x1, ddpfFourCC = 0x4, ddpfRgb = 0x40, ddpfLuminance = 0x20000;
constexpr DWORD capsTexture = 0x1000, capsComplex = 0x8, capsMipMap = 0x400000;

// Offsets of the fields in the file (after the 4-byte magic).
enum : std::size_t
{
    offsetSize = 4,
    offsetFlags = 8,
    offsetHeight = 12,
    offsetWidth = 16,
    offsetPitch = 20,
    offsetDepth = 24,
    offsetMipMapCount = 28,
    offsetPixelFormatSize = 76,
    offsetPixelFormatFlags = 80,
    offsetFourCC = 84,
    offsetBitCount = 88,
    offsetRedMask = 92,
    offsetGreenMask = 96,
    offsetBlueMask = 100,
    offsetAlphaMask = 104,
    offsetCaps = 108,
    offsetCaps2 = 112,
    headerEnd = 128,
};

void Put(Bytes* io_bytes, std::size_t i_offset, DWORD i_value)
{
    std::memcpy(io_bytes->data() + i_offset, &i_value, 4);
}

bool IsCompressed(D3DFORMAT i_format)
{
    return i_format == D3DFMT_DXT1 || i_format == D3DFMT_DXT3 || i_format == D3DFMT_DXT5;
}

// Bytes per row (of pixels or 4x4 blocks) and rows of one level.
void LevelShape(D3DFORMAT i_format, UINT i_width, UINT i_height, UINT* o_pitch, UINT* o_rows)
{
    if (IsCompressed(i_format))
    {
        *o_pitch = std::max(1u, (i_width + 3) / 4) * (i_format == D3DFMT_DXT1 ? 8 : 16);
        *o_rows = std::max(1u, (i_height + 3) / 4);
    }
    else
    {
        *o_pitch = i_width * 4;
        *o_rows = i_height;
    }
}

// A level's bytes: a pattern that differs from level to level.
Bytes LevelBytes(D3DFORMAT i_format, UINT i_width, UINT i_height, UINT i_level)
{
    UINT pitch, rows;
    LevelShape(i_format, i_width, i_height, &pitch, &rows);
    Bytes bytes(static_cast<std::size_t>(pitch) * rows);
    for (std::size_t index = 0; index < bytes.size(); ++index)
        bytes[index] = static_cast<BYTE>(index * 7 + i_level * 31 + 1);
    return bytes;
}

// A whole DDS file of the format: header, then i_levels levels (0 leaves the
// mip count out of the header).
Bytes MakeDds(D3DFORMAT i_format, UINT i_width, UINT i_height, UINT i_levels)
{
    Bytes file(headerEnd, 0);
    Put(&file, 0, 0x20534444);
    Put(&file, offsetSize, 124);
    DWORD flags = ddsdCaps | ddsdHeight | ddsdWidth | ddsdPixelFormat;
    flags |= IsCompressed(i_format) ? ddsdLinearSize : ddsdPitch;
    if (i_levels > 0)
        flags |= ddsdMipMapCount;
    Put(&file, offsetFlags, flags);
    Put(&file, offsetHeight, i_height);
    Put(&file, offsetWidth, i_width);
    UINT pitch, rows;
    LevelShape(i_format, i_width, i_height, &pitch, &rows);
    Put(&file, offsetPitch, IsCompressed(i_format) ? pitch * rows : pitch);
    Put(&file, offsetMipMapCount, i_levels);
    Put(&file, offsetPixelFormatSize, 32);
    if (IsCompressed(i_format))
    {
        Put(&file, offsetPixelFormatFlags, ddpfFourCC);
        Put(&file, offsetFourCC, static_cast<DWORD>(i_format));
    }
    else
    {
        const bool hasAlpha = i_format == D3DFMT_A8R8G8B8;
        Put(&file, offsetPixelFormatFlags, ddpfRgb | (hasAlpha ? ddpfAlphaPixels : 0));
        Put(&file, offsetBitCount, 32);
        Put(&file, offsetRedMask, 0x00FF0000);
        Put(&file, offsetGreenMask, 0x0000FF00);
        Put(&file, offsetBlueMask, 0x000000FF);
        Put(&file, offsetAlphaMask, hasAlpha ? 0xFF000000 : 0);
    }
    Put(&file, offsetCaps, capsTexture | (i_levels > 1 ? capsComplex | capsMipMap : 0));

    UINT width = i_width, height = i_height;
    for (UINT level = 0; level < std::max(i_levels, 1u); ++level)
    {
        const Bytes bytes = LevelBytes(i_format, width, height, level);
        file.insert(file.end(), bytes.begin(), bytes.end());
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    return file;
}

// The bytes of one level as the texture holds them, row by row.
Bytes ReadLevel(IDirect3DTexture9* i_texture, UINT i_level, D3DFORMAT i_format)
{
    D3DSURFACE_DESC desc;
    EXPECT_EQ(i_texture->GetLevelDesc(i_level, &desc), D3D_OK);
    UINT pitch, rows;
    LevelShape(i_format, desc.Width, desc.Height, &pitch, &rows);
    D3DLOCKED_RECT locked;
    if (i_texture->LockRect(i_level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return {};
    Bytes bytes(static_cast<std::size_t>(pitch) * rows);
    for (UINT row = 0; row < rows; ++row)
        std::memcpy(bytes.data() + row * pitch, static_cast<const BYTE*>(locked.pBits) + row * locked.Pitch, pitch);
    i_texture->UnlockRect(i_level);
    return bytes;
}

class D3DXDdsTexture : public D3DXDeviceTest
{
protected:
    HRESULT Load(const Bytes& i_file, IDirect3DTexture9** o_texture)
    {
        return D3DXCreateTextureFromFileInMemory(m_pDevice, i_file.data(), static_cast<UINT>(i_file.size()),
                                                 o_texture);
    }

    // Writes the file where D3DXCreateTextureFromFileA can read it.
    std::string WriteTemporaryFile(const Bytes& i_file)
    {
        const std::string path = ::testing::TempDir() + "d3dx_dds_test.dds";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file)
        {
            std::fwrite(i_file.data(), 1, i_file.size(), file);
            std::fclose(file);
        }
        return path;
    }
};

TEST_F(D3DXDdsTexture, LoadsEachFormatWithTheFilesMipChain)
{
    const struct
    {
        const char* what;
        D3DFORMAT format;
        UINT width;
        UINT height;
        UINT levels;
    } cases[] = {
        {"A8R8G8B8, 4x4, full chain", D3DFMT_A8R8G8B8, 4, 4, 3},
        {"X8R8G8B8, 8x2, full chain", D3DFMT_X8R8G8B8, 8, 2, 4},
        {"A8R8G8B8, 16x16, part of the chain", D3DFMT_A8R8G8B8, 16, 16, 2},
        {"A8R8G8B8, 6x3, sides that are not powers of two", D3DFMT_A8R8G8B8, 6, 3, 3},
        {"DXT1, 8x8, full chain", D3DFMT_DXT1, 8, 8, 4},
        {"DXT3, 4x4, full chain", D3DFMT_DXT3, 4, 4, 3},
        {"DXT5, 16x8, full chain", D3DFMT_DXT5, 16, 8, 5},
    };
    for (const auto& c : cases)
    {
        for (bool fromFile : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << c.what << (fromFile ? ", from a file" : ", from memory"));
            const Bytes file = MakeDds(c.format, c.width, c.height, c.levels);
            IDirect3DTexture9* texture = nullptr;
            if (fromFile)
                ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, WriteTemporaryFile(file).c_str(), &texture), D3D_OK);
            else
                ASSERT_EQ(Load(file, &texture), D3D_OK);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetLevelCount(), c.levels);

            UINT width = c.width, height = c.height;
            for (UINT level = 0; level < c.levels; ++level)
            {
                SCOPED_TRACE(::testing::Message() << "level " << level);
                D3DSURFACE_DESC desc;
                ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
                EXPECT_EQ(desc.Format, c.format);
                EXPECT_EQ(desc.Width, width);
                EXPECT_EQ(desc.Height, height);
                EXPECT_EQ(ReadLevel(texture, level, c.format), LevelBytes(c.format, width, height, level));
                width = std::max(1u, width / 2);
                height = std::max(1u, height / 2);
            }
            texture->Release();
        }
    }
}

TEST_F(D3DXDdsTexture, SingleLevelImagesGetABoxFilteredChain)
{
    // 4x2 pixels, bytes B, G, R, A: the 2x1 level averages 2x2 blocks, the
    // 1x1 level the two pixels of the 2x1 one.
    Bytes file = MakeDds(D3DFMT_A8R8G8B8, 4, 2, 0);
    const BYTE pixels[2][4][4] = {
        {{0, 0, 0, 0}, {4, 8, 12, 255}, {100, 0, 0, 0}, {200, 0, 0, 0}},
        {{8, 16, 24, 255}, {12, 0, 36, 255}, {0, 100, 0, 0}, {0, 200, 0, 1}},
    };
    std::memcpy(file.data() + headerEnd, pixels, sizeof(pixels));

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Load(file, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(1, &desc);
    EXPECT_EQ(desc.Width, 2u);
    EXPECT_EQ(desc.Height, 1u);
    texture->GetLevelDesc(2, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);

    EXPECT_EQ(ReadLevel(texture, 0, D3DFMT_A8R8G8B8), Bytes(&pixels[0][0][0], &pixels[0][0][0] + sizeof(pixels)));
    // (0+4+8+12)/4 = 6, (0+8+16+0)/4 = 6, (0+12+24+36)/4 = 18, 765/4 rounds to 191;
    // (100+200)/4 = 75, (100+200)/4 = 75, 0, 1/4 rounds to 0.
    EXPECT_EQ(ReadLevel(texture, 1, D3DFMT_A8R8G8B8), (Bytes{6, 6, 18, 191, 75, 75, 0, 0}));
    // (2*6 + 2*75)/4 rounds to 41, the same for green, 18/2 = 9, 191/2 rounds to 96.
    EXPECT_EQ(ReadLevel(texture, 2, D3DFMT_A8R8G8B8), (Bytes{41, 41, 9, 96}));
    texture->Release();

    // A compressed image without a chain keeps its single level.
    ASSERT_EQ(Load(MakeDds(D3DFMT_DXT1, 8, 8, 0), &texture), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 1u);
    texture->Release();
}

TEST_F(D3DXDdsTexture, RefusesBrokenAndUnsupportedFiles)
{
    const Bytes rgba = MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    const Bytes dxt5 = MakeDds(D3DFMT_DXT5, 8, 8, 4);
    const struct
    {
        const char* what;
        const Bytes& base;
        std::function<void(Bytes*)> change;
    } cases[] = {
        {"no bytes", rgba, [](Bytes* f) { f->clear(); }},
        {"only the magic", rgba, [](Bytes* f) { f->resize(4); }},
        {"a header cut short", rgba, [](Bytes* f) { f->resize(100); }},
        {"the wrong magic", rgba, [](Bytes* f) { Put(f, 0, 0x20534444 + 1); }},
        {"a header size of 100", rgba, [](Bytes* f) { Put(f, offsetSize, 100); }},
        {"a pixel format size of 24", rgba, [](Bytes* f) { Put(f, offsetPixelFormatSize, 24); }},
        {"a width of 0", rgba, [](Bytes* f) { Put(f, offsetWidth, 0); }},
        {"a height of 0", rgba, [](Bytes* f) { Put(f, offsetHeight, 0); }},
        {"an absurd width", rgba, [](Bytes* f) { Put(f, offsetWidth, 0x80000000); }},
        {"an absurd height", dxt5, [](Bytes* f) { Put(f, offsetHeight, 100000); }},
        {"more levels than a full chain", rgba, [](Bytes* f) { Put(f, offsetMipMapCount, 4); }},
        {"an absurd level count", dxt5, [](Bytes* f) { Put(f, offsetMipMapCount, 0xFFFFFFFF); }},
        {"the last level one byte short", rgba, [](Bytes* f) { f->pop_back(); }},
        {"a compressed last level one byte short", dxt5, [](Bytes* f) { f->pop_back(); }},
        {"a level missing", dxt5, [](Bytes* f) { f->resize(f->size() - 16); }},
        {"no pixels at all", dxt5, [](Bytes* f) { f->resize(headerEnd); }},
        {"a DX10 header", dxt5, [](Bytes* f) { Put(f, offsetFourCC, 0x30315844); }},
        {"premultiplied DXT2", dxt5, [](Bytes* f) { Put(f, offsetFourCC, D3DFMT_DXT2); }},
        {"24-bit RGB", rgba, [](Bytes* f) { Put(f, offsetBitCount, 24); }},
        {"red and blue swapped", rgba,
         [](Bytes* f) {
             Put(f, offsetRedMask, 0x000000FF);
             Put(f, offsetBlueMask, 0x00FF0000);
         }},
        {"alpha in an odd place", rgba, [](Bytes* f) { Put(f, offsetAlphaMask, 0x0000FF00); }},
        {"luminance", rgba, [](Bytes* f) { Put(f, offsetPixelFormatFlags, ddpfLuminance); }},
        {"a cube map", rgba, [](Bytes* f) { Put(f, offsetCaps2, 0x200 | 0xFC00); }},
        {"a volume", rgba,
         [](Bytes* f) {
             Put(f, offsetFlags, ddsdCaps | ddsdHeight | ddsdWidth | ddsdPixelFormat | ddsdDepth);
             Put(f, offsetDepth, 4);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = c.base;
        c.change(&file);
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&file);
        EXPECT_EQ(Load(file, &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
        texture = reinterpret_cast<IDirect3DTexture9*>(&file);
        EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, WriteTemporaryFile(file).c_str(), &texture),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(D3DXDdsTexture, ReportsMissingFilesBadArgumentsAndDeviceFailures)
{
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, "data/no such texture.dds", &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, "data", &texture), D3DXERR_INVALIDDATA);  // a folder

    const Bytes file = MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    const std::string path = WriteTemporaryFile(file);
    EXPECT_EQ(D3DXCreateTextureFromFileA(nullptr, path.c_str(), &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, nullptr, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_pDevice, nullptr, 10, &texture), D3DERR_INVALIDCALL);

    PortTest::FailNextCall("D3DXCreateTextureFromFileA", static_cast<DWORD>(E_OUTOFMEMORY));
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), E_OUTOFMEMORY);
    EXPECT_EQ(texture, nullptr);

    // The device's own failure comes back as it is.
    PortTest::FailNextCall("CreateTexture", static_cast<DWORD>(D3DERR_OUTOFVIDEOMEMORY));
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(texture, nullptr);
    PortTest::ClearInjectedFailures();

    ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), D3D_OK);
    texture->Release();
}

TEST_F(D3DXDdsTexture, LoadsEveryTextureInTheDataFolderWithAFullChain)
{
    int textures = 0;
    for (const auto& entry : std::filesystem::directory_iterator("data"))
    {
        if (entry.path().extension() != ".dds")
            continue;
        SCOPED_TRACE(entry.path().string());
        ++textures;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, entry.path().string().c_str(), &texture), D3D_OK);
        D3DSURFACE_DESC top;
        ASSERT_EQ(texture->GetLevelDesc(0, &top), D3D_OK);
        D3DSURFACE_DESC last;
        ASSERT_EQ(texture->GetLevelDesc(texture->GetLevelCount() - 1, &last), D3D_OK);
        EXPECT_EQ(last.Width, 1u);
        EXPECT_EQ(last.Height, 1u);
        texture->Release();
    }
    EXPECT_GT(textures, 0);
}

TEST_F(D3DXDdsTexture, SurvivesRandomlyDamagedHeaders)
{
    const Bytes valid = MakeDds(D3DFMT_DXT1, 16, 16, 5);
    std::mt19937 random(1215);
    std::uniform_int_distribution<std::size_t> position(0, headerEnd - 1);
    std::uniform_int_distribution<int> byteValue(0, 255);
    for (int round = 0; round < 2000; ++round)
    {
        Bytes file = valid;
        for (int hit = 0; hit < 1 + round % 3; ++hit)
            file[position(random)] = static_cast<BYTE>(byteValue(random));
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = Load(file, &texture);
        ASSERT_TRUE(result == D3D_OK || result == D3DXERR_INVALIDDATA) << std::hex << result;
        ASSERT_EQ(texture != nullptr, result == D3D_OK);
        if (texture)
            texture->Release();
    }
}
}
