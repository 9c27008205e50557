// Loading DDS textures into a real device: every supported format with its
// mip chain, the levels made for files without a full chain, sides rounded up
// to powers of two, and clean failures on broken files.
#include "d3dx_dds_builder.h"
#include "d3dx_device_fixture.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace DdsBuilder;

// The format and size one level of a loaded texture reports. The texture is
// documented as made in the managed pool with no usage flags.
void ExpectLevelDesc(IDirect3DTexture9* i_texture, UINT i_level, D3DFORMAT i_format, UINT i_width, UINT i_height)
{
    D3DSURFACE_DESC desc;
    // ASSERT_EQ leaves only this helper, not the test that called it, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop there too.
    ASSERT_EQ(i_texture->GetLevelDesc(i_level, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, i_format);
    EXPECT_EQ(desc.Width, i_width);
    EXPECT_EQ(desc.Height, i_height);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    EXPECT_EQ(desc.Usage, 0u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
}

// The bytes of one level as the texture holds them, row by row.
Bytes ReadLevel(IDirect3DTexture9* i_texture, UINT i_level, D3DFORMAT i_format)
{
    D3DSURFACE_DESC desc;
    EXPECT_EQ(i_texture->GetLevelDesc(i_level, &desc), D3D_OK);
    UINT pitch, rows;
    // The shape comes from the size the texture reports, not from the file, so i_format has to be
    // the texture's real format. For DXT formats a row is a row of 4x4 blocks: an 8x8 DXT1 level
    // gives a pitch of 16 and 2 rows.
    LevelShape(i_format, desc.Width, desc.Height, &pitch, &rows);
    D3DLOCKED_RECT locked;
    if (i_texture->LockRect(i_level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
    {
        // An empty result differs from the bytes a test expects, so a failed lock shows up as a
        // failed comparison.
        return {};
    }
    Bytes bytes(static_cast<std::size_t>(pitch) * rows);
    for (UINT row = 0; row < rows; ++row)
    {
        // The driver's pitch may be wider than the row itself. Copying row by row drops that
        // padding, which makes the result comparable with LevelBytes and lets ReadTexel index it
        // without a pitch.
        std::memcpy(bytes.data() + row * pitch, static_cast<const BYTE*>(locked.pBits) + row * locked.Pitch, pitch);
    }
    i_texture->UnlockRect(i_level);
    return bytes;
}

// Load passes the HRESULT through unchecked, because some tests expect success and others a
// particular error. A texture that was loaded belongs to the test, which has to release it.
class D3DXDdsTexture : public D3DXDeviceTest
{
protected:
    HRESULT Load(const Bytes& i_file, IDirect3DTexture9** o_texture)
    {
        return D3DXCreateTextureFromFileInMemory(m_pDevice, i_file.data(), static_cast<UINT>(i_file.size()), o_texture);
    }

    // Writes the file where D3DXCreateTextureFromFileA can read it.
    static std::string WriteTemporaryFile(const Bytes& i_file)
    {
        return D3DXDeviceTest::WriteTemporaryFile("d3dx_dds_test.dds", i_file);
    }
};

// The level counts here are full chains (8x2, 4x1, 2x1, 1x1 makes 4), so the loader has nothing to
// generate and each level must hold exactly the file's bytes. The pattern shifts with the level
// number, so levels loaded in the wrong order would be noticed.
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
        {"X8R8G8B8, 1x1, the one level", D3DFMT_X8R8G8B8, 1, 1, 1},
        {"DXT1, 8x8, full chain", D3DFMT_DXT1, 8, 8, 4},
        {"DXT3, 4x4, full chain", D3DFMT_DXT3, 4, 4, 3},
        {"DXT5, 16x8, full chain", D3DFMT_DXT5, 16, 8, 5},
    };
    for (const auto& c : cases)
    {
        // Both entry points have to give the same texture, so each case runs through memory and
        // through a file on disk.
        for (bool fromFile : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << c.what << (fromFile ? ", from a file" : ", from memory"));
            const Bytes file = MakeDds(c.format, c.width, c.height, c.levels);
            IDirect3DTexture9* texture = nullptr;
            if (fromFile)
            {
                ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, WriteTemporaryFile(file).c_str(), &texture), D3D_OK);
            }
            else
            {
                ASSERT_EQ(Load(file, &texture), D3D_OK);
            }
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->GetLevelCount(), c.levels);

            UINT width = c.width, height = c.height;
            for (UINT level = 0; level < c.levels; ++level)
            {
                SCOPED_TRACE(::testing::Message() << "level " << level);
                ASSERT_NO_FATAL_FAILURE(ExpectLevelDesc(texture, level, c.format, width, height));
                EXPECT_EQ(ReadLevel(texture, level, c.format), LevelBytes(c.format, width, height, level));
                // Halving stops at 1 on each side separately: 16x8 goes on as 8x4, 4x2, 2x1 and
                // 1x1. Without the clamp the shorter side would reach 0 first.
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
    // With a level count of 0, MakeDds leaves the count flag out but still writes one level, so
    // the 32 bytes here replace exactly the 4x2 pixels behind the header.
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
}

// Reads the texel (x, y) of a level as 0xAARRGGBB, decoding DXT blocks as the
// format documents them.
DWORD ReadTexel(IDirect3DTexture9* i_texture, UINT i_level, D3DFORMAT i_format, UINT i_x, UINT i_y)
{
    D3DSURFACE_DESC desc;
    EXPECT_EQ(i_texture->GetLevelDesc(i_level, &desc), D3D_OK);
    const Bytes bytes = ReadLevel(i_texture, i_level, i_format);
    if (!IsCompressed(i_format))
    {
        DWORD texel = 0;
        // ReadLevel returns rows without padding, so the texel index is simply y * width + x. Read
        // as a little-endian DWORD, the bytes B, G, R, A become 0xAARRGGBB.
        std::memcpy(&texel, bytes.data() + (i_y * desc.Width + i_x) * 4, 4);
        return texel;
    }
    const UINT blockBytes = i_format == D3DFMT_DXT1 ? 8 : 16;
    // Blocks are stored row by row. Texel (7, 7) of an 8x8 level lies in block 1 * 2 + 1 = 3 and
    // is pixel 3 * 4 + 3 = 15 inside it. Levels narrower than 4 still take one whole block per
    // row.
    const BYTE* block = bytes.data() + ((i_y / 4) * std::max(1u, (desc.Width + 3) / 4) + i_x / 4) * blockBytes;
    const UINT pixel = (i_y % 4) * 4 + i_x % 4;
    UINT alpha = 255;
    if (i_format == D3DFMT_DXT3)
    {
        // DXT3 stores 4 bits of alpha per pixel, the even pixel in the low half of the byte.
        // Multiplying by 17 spreads 0..15 over 0..255: 3 becomes 51 and 15 becomes 255.
        alpha = ((block[pixel / 2] >> (4 * (pixel % 2))) & 15) * 17;
    }
    if (i_format == D3DFMT_DXT5)
    {
        unsigned long long bits = 0;
        // The sixteen 3-bit indices fill the 6 bytes after the two end points. They land in the
        // low 48 bits, which relies on a little-endian machine; the upper bits stay 0 from the
        // initialisation.
        std::memcpy(&bits, block + 2, 6);
        const UINT index = (bits >> (3 * pixel)) & 7, a0 = block[0], a1 = block[1];
        // If the first end is larger, indices 2 to 7 are six values between the ends, in sevenths.
        // Otherwise 2 to 5 are four values in fifths, 6 is alpha 0 and 7 is 255. For ends 255 and
        // 51, index 2 gives (255 * 6 + 51) / 7 = 225, as the division truncates.
        const UINT steps = a0 > a1 ? 7 : 5;
        if (index < 2)
        {
            alpha = index == 0 ? a0 : a1;
        }
        else if (index - 1 < steps)
        {
            alpha = (a0 * (steps + 1 - index) + a1 * (index - 1)) / steps;
        }
        else
        {
            alpha = index == 6 ? 0 : 255;
        }
    }
    // DXT3 and DXT5 put 8 bytes of alpha ahead of the colour half; DXT1 has the colour half alone.
    const BYTE* colors = i_format == D3DFMT_DXT1 ? block : block + 8;
    WORD ends[2];
    std::memcpy(ends, colors, 4);
    DWORD indices;
    std::memcpy(&indices, colors + 4, 4);
    const UINT index = (indices >> (2 * pixel)) & 3;
    // The order of the two end colours selects the mode in DXT1 only. When the first is not
    // greater, index 2 is the mean of the ends and index 3 is transparent black, returned as 0
    // whatever alpha was set to. The other formats use four colours in either order.
    const bool fourColors = ends[0] > ends[1] || i_format != D3DFMT_DXT1;
    if (!fourColors && index == 3)
    {
        return 0;
    }
    DWORD texel = alpha << 24;
    for (UINT channel = 0; channel < 3; ++channel)
    {
        // Red 5 bits from bit 11, green 6 from bit 5, blue 5 from bit 0, each widened to 8.
        const UINT shift = channel == 0 ? 11 : (channel == 1 ? 5 : 0), bits = channel == 1 ? 6 : 5;
        UINT value[2];
        for (int end = 0; end < 2; ++end)
        {
            const UINT field = (ends[end] >> shift) & ((1u << bits) - 1);
            // The top bits are repeated at the bottom, so that the largest field becomes 255 and
            // not 248 or 252. A 5-bit 16 gives 128 | 4 = 132; a 6-bit field is shifted left by 2
            // and right by 4.
            value[end] = (field << (8 - bits)) | (field >> (2 * bits - 8));
        }
        // Index 2 lies one third of the way from the first end to the second, and index 3 two
        // thirds; the weights are swapped between them.
        const UINT mixed = index < 2    ? value[index]
                           : fourColors ? (value[0] * (index == 2 ? 2 : 1) + value[1] * (index == 2 ? 1 : 2)) / 3
                                        : (value[0] + value[1]) / 2;
        texel |= mixed << (16 - 8 * channel);
    }
    return texel;
}

// The level count expected is that of a full chain for the rounded size: 96x40 becomes 128x64, and
// halving 128 down to 1 gives 8 levels. Generated levels are checked here for format and size
// only; the box filter and resize tests look at their contents.
TEST_F(D3DXDdsTexture, GetsAFullChainInItsFormatWithSidesRoundedUpToPowersOfTwo)
{
    const struct
    {
        const char* what;
        D3DFORMAT format;
        UINT fileWidth;
        UINT fileHeight;
        UINT fileLevels;  // 0: no count in the header
        UINT width;
        UINT height;
        UINT levels;
    } cases[] = {
        // Sides that are powers of two: the file's levels are kept, the missing ones made.
        {"A8R8G8B8, 16x16, two levels", D3DFMT_A8R8G8B8, 16, 16, 2, 16, 16, 5},
        {"DXT1, 8x8, one level", D3DFMT_DXT1, 8, 8, 1, 8, 8, 4},
        {"DXT1, 4x4, no level count", D3DFMT_DXT1, 4, 4, 0, 4, 4, 3},
        {"DXT3, 16x4, one level", D3DFMT_DXT3, 16, 4, 1, 16, 4, 5},
        {"DXT5, 8x8, two levels", D3DFMT_DXT5, 8, 8, 2, 8, 8, 4},
        {"DXT5, 32x32, three levels", D3DFMT_DXT5, 32, 32, 3, 32, 32, 6},
        // Other sides: rounded up, and every level made.
        {"A8R8G8B8, 96x40", D3DFMT_A8R8G8B8, 96, 40, 1, 128, 64, 8},
        {"A8R8G8B8, 256x192", D3DFMT_A8R8G8B8, 256, 192, 1, 256, 256, 9},
        {"X8R8G8B8, 6x3 with its own three levels", D3DFMT_X8R8G8B8, 6, 3, 3, 8, 4, 4},
        {"A8R8G8B8, 1x3", D3DFMT_A8R8G8B8, 1, 3, 0, 1, 4, 3},
        {"DXT1, 12x8", D3DFMT_DXT1, 12, 8, 1, 16, 8, 5},
        {"DXT3, 4x5", D3DFMT_DXT3, 4, 5, 1, 4, 8, 4},
        {"DXT5, 3x3 with its own two levels", D3DFMT_DXT5, 3, 3, 2, 4, 4, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(Load(MakeDds(c.format, c.fileWidth, c.fileHeight, c.fileLevels), &texture), D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), c.levels);
        // Once a side is rounded up, the file's own levels no longer fit the texture, so their
        // bytes are compared only when both sides are unchanged.
        const bool keepsFileLevels = c.width == c.fileWidth && c.height == c.fileHeight;
        UINT width = c.width, height = c.height;
        for (UINT level = 0; level < c.levels; ++level)
        {
            SCOPED_TRACE(::testing::Message() << "level " << level);
            ASSERT_NO_FATAL_FAILURE(ExpectLevelDesc(texture, level, c.format, width, height));
            // A header without a count still comes with one level in the file, hence the minimum
            // of 1.
            if (keepsFileLevels && level < std::max(c.fileLevels, 1u))
            {
                EXPECT_EQ(ReadLevel(texture, level, c.format), LevelBytes(c.format, width, height, level));
            }
            width = std::max(1u, width / 2);
            height = std::max(1u, height / 2);
        }
        texture->Release();
    }
}

TEST_F(D3DXDdsTexture, MadeCompressedLevelsAreBoxFilteredFromTheFilesLevel)
{
    // 8x8, one level: the left half opaque red, the right half black with the
    // alpha below (DXT1: transparent black). Level 1 (4x4) and level 2 (2x2)
    // keep the two halves; the 1x1 level averages them: red (255 + 255 + 0 + 0) / 4
    // rounds to 128, 16 in 5 bits, read back as 132.
    const struct
    {
        const char* what;
        D3DFORMAT format;
        BYTE leftAlpha[8];
        BYTE rightAlpha[8];
        WORD rightEnds[2];
        DWORD rightIndices;
        DWORD rightTexel;
        DWORD smallestTexel;
    } cases[] = {
        // Red and black end points with every pixel on the second, or two
        // black end points with every pixel transparent. DXT3 holds 51 as 3 in
        // 4 bits and (255 + 255 + 51 + 51) / 4 = 153 as 9; DXT5 both exactly.
        {"DXT1", D3DFMT_DXT1, {}, {}, {0, 0}, 0xFFFFFFFF, 0x00000000, 0xFF840000},
        {"DXT3", D3DFMT_DXT3, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
            {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, {0xF800, 0}, 0x55555555, 0x33000000, 0x99840000},
        {"DXT5", D3DFMT_DXT5, {255, 255}, {51, 51}, {0xF800, 0}, 0x55555555, 0x33000000, 0x99840000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = MakeDds(c.format, 8, 8, 1);
        const std::size_t blockBytes = c.format == D3DFMT_DXT1 ? 8 : 16;
        for (int block = 0; block < 4; ++block)
        {
            // An 8x8 image is two blocks by two, stored row by row, so blocks 1 and 3 make up the
            // right half.
            const bool right = block % 2 == 1;
            BYTE* out = file.data() + headerEnd + block * blockBytes;
            // DXT1 blocks have no alpha half, which is why the alpha arrays of that case are empty
            // and never copied.
            if (blockBytes == 16)
            {
                std::memcpy(out, right ? c.rightAlpha : c.leftAlpha, 8);
                out += 8;
            }
            // Red as the first end and index 0 for every pixel make the block solid red. As 0xF800
            // is greater than 0, DXT1 reads it in four-colour mode and the block is opaque.
            const WORD red[2] = {0xF800, 0};
            const DWORD allFirst = 0;
            std::memcpy(out, right ? c.rightEnds : red, 4);
            std::memcpy(out + 4, right ? &c.rightIndices : &allFirst, 4);
        }
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(Load(file, &texture), D3D_OK);
        ASSERT_EQ(texture->GetLevelCount(), 4u);
        EXPECT_EQ(ReadTexel(texture, 0, c.format, 0, 0), 0xFFFF0000u);
        EXPECT_EQ(ReadTexel(texture, 0, c.format, 7, 7), c.rightTexel);
        // Level 1 is a single block: columns 0 and 1 come from the red half of the image, columns
        // 2 and 3 from the other. Red or black bleeding across the middle would change one of
        // these texels.
        EXPECT_EQ(ReadTexel(texture, 1, c.format, 0, 3), 0xFFFF0000u);
        EXPECT_EQ(ReadTexel(texture, 1, c.format, 1, 1), 0xFFFF0000u);
        EXPECT_EQ(ReadTexel(texture, 1, c.format, 2, 0), c.rightTexel);
        EXPECT_EQ(ReadTexel(texture, 1, c.format, 3, 3), c.rightTexel);
        EXPECT_EQ(ReadTexel(texture, 2, c.format, 0, 1), 0xFFFF0000u);
        EXPECT_EQ(ReadTexel(texture, 2, c.format, 1, 0), c.rightTexel);
        // DXT1 has no half-transparent alpha. The average of 255, 255, 0 and 0 is 127.5, and the
        // expected texel is opaque, with the red of the transparent half counted as 0.
        EXPECT_EQ(ReadTexel(texture, 3, c.format, 0, 0), c.smallestTexel);
        texture->Release();
    }
}

TEST_F(D3DXDdsTexture, ResizedImagesAverageTheAreaEachTexelCovers)
{
    // 96x40 to 128x64: a new texel spans 3/4 of an old one across and 5/8 down.
    // Old texel (x, y): blue 2x, green 5y, red 240 on odd columns, alpha 255
    // on even rows. New texel 1 across covers 1/4 of old 0 and 1/2 of old 1:
    // blue (0 + 2 * 2) / 3 = 1.33, red 2/3 of 240 = 160; new row 1 covers 3/8
    // of old row 0 and 1/4 of row 1: green 5 * 2/5 = 2, alpha 255 * 3/5 = 153.
    // New texel 5 covers 1/4 of old 3 and 1/2 of old 4: blue 7.33, red 80; new
    // row 3 covers 1/8 of old 1 and 1/2 of old 2: green 9, alpha 204. New
    // texel 4 lies within old 3 (blue 6, red 240), row 2 within old row 1
    // (green 5, alpha 0); the last ones within the last old texel.
    Bytes file = MakeDds(D3DFMT_A8R8G8B8, 96, 40, 1);
    for (UINT y = 0; y < 40; ++y)
    {
        for (UINT x = 0; x < 96; ++x)
        {
            BYTE* texel = file.data() + headerEnd + (y * 96 + x) * 4;
            // The largest values, 2 * 95 = 190 for blue and 5 * 39 = 195 for green, fit in a byte,
            // so the ramps never wrap and an average is easy to work out by hand. Red depends on
            // the column alone and alpha on the row alone, so mixed-up axes would show.
            texel[0] = static_cast<BYTE>(2 * x);
            texel[1] = static_cast<BYTE>(5 * y);
            texel[2] = x % 2 == 1 ? 240 : 0;
            texel[3] = y % 2 == 0 ? 255 : 0;
        }
    }
    const struct
    {
        UINT level;
        UINT x;
        UINT y;
        DWORD texel;
    } probes[] = {
        {0, 0, 0, 0xFF000000},
        {0, 1, 1, 0x99A00201},
        {0, 5, 3, 0xCC500907},
        {0, 4, 2, 0x00F00506},
        {0, 127, 63, 0x00F0C3BE},
        // Level 1, 2x2 boxes of level 0: texels (0..1, 0..1) average to blue
        // (0 + 1 + 0 + 1) / 4 = 0.5, rounded up to 1, green 1, red 80 and alpha
        // (255 + 255 + 153 + 153) / 4 = 204; texels (4..5, 2..3) to blue 6.5,
        // rounded up to 7, green 7, red 160 and alpha 102.
        {1, 0, 0, 0xCC500101},
        {1, 2, 1, 0x66A00707},
    };
    for (bool fromFile : {false, true})
    {
        SCOPED_TRACE(fromFile ? "from a file" : "from memory");
        IDirect3DTexture9* texture = nullptr;
        if (fromFile)
        {
            ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, WriteTemporaryFile(file).c_str(), &texture), D3D_OK);
        }
        else
        {
            ASSERT_EQ(Load(file, &texture), D3D_OK);
        }
        ASSERT_EQ(texture->GetLevelCount(), 8u);
        for (const auto& probe : probes)
        {
            SCOPED_TRACE(::testing::Message() << "level " << probe.level << ", " << probe.x << ", " << probe.y);
            // The texel is streamed again in hexadecimal, because a failed comparison prints the
            // DWORDs in decimal, where the channels can't be told apart.
            EXPECT_EQ(ReadTexel(texture, probe.level, D3DFMT_A8R8G8B8, probe.x, probe.y), probe.texel)
                << std::hex << ReadTexel(texture, probe.level, D3DFMT_A8R8G8B8, probe.x, probe.y);
        }
        texture->Release();
    }
}

TEST_F(D3DXDdsTexture, ResizedCompressedImagesKeepTheirColour)
{
    // 12x8 DXT1 of one colour, blocks of red and black end points with every
    // pixel on the first: 16x8 of the same red, down to the 1x1 level.
    Bytes file = MakeDds(D3DFMT_DXT1, 12, 8, 1);
    // 12x8 pixels are 3 blocks by 2. In the file the colour 0xF800 is stored low byte first, as
    // 0x00, 0xF8.
    for (std::size_t block = 0; block < 6; ++block)
    {
        const BYTE redBlock[8] = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
        std::memcpy(file.data() + headerEnd + block * 8, redBlock, 8);
    }
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(Load(file, &texture), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 5u);
    EXPECT_EQ(ReadTexel(texture, 0, D3DFMT_DXT1, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(ReadTexel(texture, 0, D3DFMT_DXT1, 15, 7), 0xFFFF0000u);
    // Level 2 is 4x2, so this is its last texel; level 4 is the 1x1 end of the chain.
    EXPECT_EQ(ReadTexel(texture, 2, D3DFMT_DXT1, 3, 1), 0xFFFF0000u);
    EXPECT_EQ(ReadTexel(texture, 4, D3DFMT_DXT1, 0, 0), 0xFFFF0000u);
    texture->Release();
}

// Each case takes a valid file, breaks one aspect of it and expects D3DXERR_INVALIDDATA from both
// entry points. The 24-bit case keeps an alpha mask of 0xFF000000, which lies outside 24 bits, and
// the cube map case has the pixels of one face only. Complete files of those kinds are loaded by
// the D3DXDdsFormats tests.
TEST_F(D3DXDdsTexture, RefusesBrokenAndUnsupportedFiles)
{
    const Bytes rgba = MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    const Bytes dxt5 = MakeDds(D3DFMT_DXT5, 8, 8, 4);
    const struct
    {
        const char* what;
        // A reference to one of the two files above, shared by several cases; the loop changes a
        // copy, so one case can't affect the next.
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
            [](Bytes* f)
            {
                Put(f, offsetRedMask, 0x000000FF);
                Put(f, offsetBlueMask, 0x00FF0000);
            }},
        {"alpha in an odd place", rgba, [](Bytes* f) { Put(f, offsetAlphaMask, 0x0000FF00); }},
        {"luminance", rgba, [](Bytes* f) { Put(f, offsetPixelFormatFlags, ddpfLuminance); }},
        {"a cube map", rgba, [](Bytes* f) { Put(f, offsetCaps2, 0x200 | 0xFC00); }},
        {"a volume", rgba,
            [](Bytes* f)
            {
                // Even one level of a 4x4x4 volume needs 256 bytes of pixels, while this file has
                // 84 (16 + 4 + 1 texels of 4 bytes), so slices are missing.
                Put(f, offsetFlags, ddsdCaps | ddsdHeight | ddsdWidth | ddsdPixelFormat | kDdsdDepth);
                Put(f, offsetDepth, 4);
            }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = c.base;
        c.change(&file);
        // The pointer starts out as a non-null value that is no texture, so the null check below
        // proves that the loader cleared it. It must never be used as a texture.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&file);
        EXPECT_EQ(Load(file, &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
        // Set again because the first call has just cleared it; otherwise the second null check
        // would pass without the loader doing anything.
        texture = reinterpret_cast<IDirect3DTexture9*>(&file);
        EXPECT_EQ(
            D3DXCreateTextureFromFileA(m_pDevice, WriteTemporaryFile(file).c_str(), &texture), D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture, nullptr);
    }
}

TEST_F(D3DXDdsTexture, ReportsMissingFilesAndBadArguments)
{
    // Any non-null value will do: the test wants to see it replaced by null when the file can't be
    // opened.
    IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(this);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, "data/no such texture.dds", &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, "data", &texture), D3DXERR_INVALIDDATA);  // a folder

    const Bytes file = MakeDds(D3DFMT_A8R8G8B8, 4, 4, 3);
    const std::string path = WriteTemporaryFile(file);
    // A null argument is the caller's mistake and gives D3DERR_INVALIDCALL, unlike a missing or
    // broken file, which gives D3DXERR_INVALIDDATA.
    EXPECT_EQ(D3DXCreateTextureFromFileA(nullptr, path.c_str(), &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, nullptr, &texture), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(m_pDevice, nullptr, 10, &texture), D3DERR_INVALIDCALL);

    // The same path loads once the arguments are right, which shows that the refusals above were
    // due to the null arguments and not to the file.
    ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, path.c_str(), &texture), D3D_OK);
    texture->Release();
}

TEST_F(D3DXDdsTexture, LoadsEveryTextureInTheDataFolderWithAFullChain)
{
    int textures = 0;
    // The path is relative, so the test has to run in the folder that contains data; without it
    // the iterator throws.
    for (const auto& entry : std::filesystem::directory_iterator("data"))
    {
        if (entry.path().extension() != ".dds")
        {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++textures;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileA(m_pDevice, entry.path().string().c_str(), &texture), D3D_OK);
        D3DSURFACE_DESC top;
        ASSERT_EQ(texture->GetLevelDesc(0, &top), D3D_OK);
        D3DSURFACE_DESC last;
        // A chain is full when its last level is 1x1, which can be checked without knowing the
        // size of the image.
        ASSERT_EQ(texture->GetLevelDesc(texture->GetLevelCount() - 1, &last), D3D_OK);
        EXPECT_EQ(last.Width, 1u);
        EXPECT_EQ(last.Height, 1u);
        texture->Release();
    }
    // Without this check the test would pass on a folder that holds no .dds file.
    EXPECT_GT(textures, 0);
}

TEST_F(D3DXDdsTexture, SurvivesRandomlyDamagedHeaders)
{
    const Bytes valid = MakeDds(D3DFMT_DXT1, 16, 16, 5);
    // The fixed seed makes a run repeatable, so a round that fails can be reproduced with the same
    // standard library.
    std::mt19937 random(1215);
    // Damage is limited to the 128 header bytes. The 184 bytes of levels behind them stay as they
    // are, so a changed size or level count can claim more data than the buffer has.
    std::uniform_int_distribution<std::size_t> position(0, headerEnd - 1);
    std::uniform_int_distribution<int> byteValue(0, 255);
    for (int round = 0; round < 2000; ++round)
    {
        Bytes file = valid;
        // One to three bytes are overwritten, depending on the round. A hit may write the value
        // that was already there or land in a field the loader ignores, so a successful load is a
        // valid outcome as well.
        for (int hit = 0; hit < 1 + round % 3; ++hit)
        {
            file[position(random)] = static_cast<BYTE>(byteValue(random));
        }
        IDirect3DTexture9* texture = nullptr;
        const HRESULT result = Load(file, &texture);
        ASSERT_TRUE(result == D3D_OK || result == D3DXERR_INVALIDDATA) << std::hex << result;
        // Success and a texture have to go together: neither a null texture with D3D_OK nor a
        // texture left behind by a failed load is accepted.
        ASSERT_EQ(texture != nullptr, result == D3D_OK);
        if (texture)
        {
            texture->Release();
        }
    }
}
}
