// The DDS textures in data/ and the texture tool.
#include "ctab_reader.h"
#include "texture_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
struct DdsLevel
{
    unsigned width = 0;
    unsigned height = 0;
    const std::uint8_t* texels = nullptr;  // B, G, R, A
    std::uint8_t Channel(unsigned i_x, unsigned i_y, unsigned i_channel) const
    {
        return texels[(std::size_t(i_y) * width + i_x) * 4 + i_channel];
    }
};

std::uint32_t Field(const std::vector<std::uint8_t>& i_bytes, std::size_t i_offset)
{
    std::uint32_t value;
    std::memcpy(&value, &i_bytes[i_offset], 4);
    return value;
}

// Checks the header of an uncompressed A8R8G8B8 DDS with a full mip chain and
// splits it into its levels.
::testing::AssertionResult ReadDds(const std::vector<std::uint8_t>& i_bytes, std::vector<DdsLevel>* o_levels)
{
    if (i_bytes.size() < 128 || Field(i_bytes, 0) != 0x20534444 || Field(i_bytes, 4) != 124)
    {
        return ::testing::AssertionFailure() << "no DDS header";
    }
    const std::uint32_t flags = Field(i_bytes, 8);
    const std::uint32_t required = 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000;
    if ((flags & required) != required)
    {
        return ::testing::AssertionFailure() << "header flags " << std::hex << flags;
    }
    const unsigned height = Field(i_bytes, 12), width = Field(i_bytes, 16), levels = Field(i_bytes, 28);
    const std::uint32_t pixelFormat[8] = {32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    for (int i = 0; i < 8; ++i)
    {
        if (Field(i_bytes, 76 + 4 * i) != pixelFormat[i])
        {
            return ::testing::AssertionFailure() << "pixel format field " << i << " is not A8R8G8B8";
        }
    }
    if ((Field(i_bytes, 108) & 0x401008) != 0x401008)
    {
        return ::testing::AssertionFailure() << "caps do not announce a mip-mapped texture";
    }
    if (Field(i_bytes, 20) != width * 4)
    {
        return ::testing::AssertionFailure() << "pitch";
    }
    unsigned expectedLevels = 1;
    for (unsigned size = std::max(width, height); size > 1; size /= 2)
    {
        ++expectedLevels;
    }
    if (levels != expectedLevels)
    {
        return ::testing::AssertionFailure() << levels << " mip levels, a full chain has " << expectedLevels;
    }
    o_levels->clear();
    std::size_t offset = 128;
    unsigned w = width, h = height;
    for (unsigned i = 0; i < levels; ++i)
    {
        const std::size_t size = std::size_t(w) * h * 4;
        if (offset + size > i_bytes.size())
        {
            return ::testing::AssertionFailure() << "level " << i << " runs past the end of the file";
        }
        o_levels->push_back({w, h, &i_bytes[offset]});
        offset += size;
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    if (offset != i_bytes.size())
    {
        return ::testing::AssertionFailure() << (i_bytes.size() - offset) << " bytes after the last level";
    }
    if (o_levels->back().width != 1 || o_levels->back().height != 1)
    {
        return ::testing::AssertionFailure() << "the chain does not end at 1 x 1";
    }
    return ::testing::AssertionSuccess();
}

double MeanBrightness(const DdsLevel& i_level)
{
    double sum = 0;
    for (unsigned y = 0; y < i_level.height; ++y)
    {
        for (unsigned x = 0; x < i_level.width; ++x)
        {
            sum += i_level.Channel(x, y, 0) + i_level.Channel(x, y, 1) + i_level.Channel(x, y, 2);
        }
    }
    return sum / (3.0 * i_level.width * i_level.height);
}

struct TextureFileCase
{
    const char* path;
    unsigned width;
    unsigned height;
};

const TextureFileCase s_textureFiles[] = {
    {"data/redBrick.dds", 256, 256},
    {"data/redBrickActive.dds", 256, 256},
    {"data/greenBrick.dds", 256, 256},
    {"data/greenBrickActive.dds", 256, 256},
    {"data/greyBrick.dds", 256, 256},
    {"data/greyBrickActive.dds", 256, 256},
    {"data/character.dds", 256, 256},
    {"data/brickNormal.dds", 256, 256},
    {"data/characterNormal.dds", 256, 256},
    {"data/logo.dds", 256, 128},
};
}

TEST(TextureFiles, HaveAValidHeaderAndAFullMipChain)
{
    for (const TextureFileCase& texture : s_textureFiles)
    {
        SCOPED_TRACE(texture.path);
        const std::vector<std::uint8_t> bytes = ReadBinaryFile(texture.path);
        std::vector<DdsLevel> levels;
        ASSERT_TRUE(ReadDds(bytes, &levels));
        EXPECT_EQ(levels[0].width, texture.width);
        EXPECT_EQ(levels[0].height, texture.height);
    }
}

TEST(TextureFiles, ActiveBricksAreBrighterAndGlowAtTheBorder)
{
    for (const char* colour : {"red", "green", "grey"})
    {
        SCOPED_TRACE(colour);
        const std::vector<std::uint8_t> normalBytes = ReadBinaryFile(std::string("data/") + colour + "Brick.dds");
        const std::vector<std::uint8_t> activeBytes = ReadBinaryFile(std::string("data/") + colour + "BrickActive.dds");
        std::vector<DdsLevel> normal, active;
        ASSERT_TRUE(ReadDds(normalBytes, &normal));
        ASSERT_TRUE(ReadDds(activeBytes, &active));
        EXPECT_GT(MeanBrightness(active[0]), MeanBrightness(normal[0]) + 20);
        // A texel on the border, in the middle of the left edge.
        const unsigned borderBrightness =
            active[0].Channel(1, 128, 0) + active[0].Channel(1, 128, 1) + active[0].Channel(1, 128, 2);
        EXPECT_GT(borderBrightness, 600u);
    }
}

TEST(TextureFiles, NormalMapsHoldUnitVectorsFacingOut)
{
    for (const char* path : {"data/brickNormal.dds", "data/characterNormal.dds"})
    {
        SCOPED_TRACE(path);
        const std::vector<std::uint8_t> bytes = ReadBinaryFile(path);
        std::vector<DdsLevel> levels;
        ASSERT_TRUE(ReadDds(bytes, &levels));
        for (const DdsLevel& level : levels)
        {
            for (unsigned y = 0; y < level.height; ++y)
            {
                for (unsigned x = 0; x < level.width; ++x)
                {
                    const double nx = level.Channel(x, y, 2) / 127.5 - 1;
                    const double ny = level.Channel(x, y, 1) / 127.5 - 1;
                    const double nz = level.Channel(x, y, 0) / 127.5 - 1;
                    ASSERT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 1.0, 0.02) << x << ", " << y;
                    ASSERT_GT(nz, 0.3);
                }
            }
        }
    }
}

TEST(TextureFiles, LogoIsClearOutsideItsPanelAndOpaqueOnItsLetters)
{
    const std::vector<std::uint8_t> bytes = ReadBinaryFile("data/logo.dds");
    std::vector<DdsLevel> levels;
    ASSERT_TRUE(ReadDds(bytes, &levels));
    const DdsLevel& top = levels[0];
    EXPECT_EQ(top.Channel(0, 0, 3), 0);      // rounded corner
    EXPECT_EQ(top.Channel(255, 127, 3), 0);  // rounded corner
    std::size_t opaque = 0, translucent = 0;
    for (unsigned y = 0; y < top.height; ++y)
    {
        for (unsigned x = 0; x < top.width; ++x)
        {
            const std::uint8_t alpha = top.Channel(x, y, 3);
            opaque += alpha == 255 ? 1 : 0;
            translucent += (alpha > 0 && alpha < 255) ? 1 : 0;
        }
    }
    EXPECT_GT(opaque, 5000u);        // letters, outlines and border
    EXPECT_GT(translucent, 15000u);  // the panel behind them
}

TEST(TextureTool, MipLevelsAverageTheLevelAbove)
{
    const std::vector<std::uint8_t> bytes = ReadBinaryFile("data/redBrick.dds");
    std::vector<DdsLevel> levels;
    ASSERT_TRUE(ReadDds(bytes, &levels));
    for (unsigned channel = 0; channel < 3; ++channel)
    {
        const int average = (levels[0].Channel(10, 20, channel) + levels[0].Channel(11, 20, channel)
                                + levels[0].Channel(10, 21, channel) + levels[0].Channel(11, 21, channel))
                            / 4;
        EXPECT_NEAR(levels[1].Channel(5, 10, channel), average, 2);
    }
}

TEST(TextureTool, MalformedParametersAreRejectedWithFileAndNoOutput)
{
    struct Case
    {
        const char* source;
        const char* expectedMessage;
    };
    const Case cases[] = {
        {"return { kind = 'marble' }", "bad.lua: unknown kind \"marble\""},
        {"return { size = 256 }", "bad.lua: \"kind\" must be a string"},
        {"return { kind = 'bricks', size = 250 }", "bad.lua: the size must be a multiple of 16"},
        {"return { kind = 'bricks', size = 0 }", "bad.lua: \"size\" must be a whole number from 16"},
        {"return { kind = 'cloth', size = 4096 }", "bad.lua: \"size\" must be a whole number from 16 to 2048"},
        {"return { kind = 'bricks', brick = { 300, 0, 0 } }", "bad.lua: \"brick\" must be a colour"},
        {"return { kind = 'bricks', brick = { 1, 2 } }", "bad.lua: \"brick\" must be a colour"},
        {"return { kind = 'bricks', active = 'yes' }", "bad.lua: \"active\" must be true or false"},
        {"return { kind = 'cloth', threadWidth = 3 }", "bad.lua: the size must be a multiple of 32 and of two"},
        {"return { kind = 'logo', glyphs = {}, lines = { { text = 'A' } } }", "bad.lua: the font has no glyph for 'A'"},
        {"return { kind = 'logo', glyphs = { A = { '#' } }, lines = { { text = 'AAAAAAAAAA', scale = 30 } } }",
            "bad.lua: the line \"AAAAAAAAAA\" does not fit"},
        {"return { kind = 'logo', glyphs = { A = { '##', '#' } }, lines = {} }",
            "bad.lua: the rows of glyph 'A' differ"},
        {"return { kind = 'logo', glyphs = { AB = { '#' } }, lines = {} }", "bad.lua: every glyph must be"},
        {"return { kind = 'logo', glyphs = {}, lines = { 5 } }", "bad.lua: lines[1] must be a table"},
        {"return", "bad.lua: the file must return exactly one table"},
        {"return {\nkind = 'bricks',\nsize = }", "bad.lua:3:"},
    };
    const std::string sourcePath = testing::TempDir() + "bad.lua";
    const std::string outputPath = testing::TempDir() + "bad.dds";
    for (const Case& badCase : cases)
    {
        SCOPED_TRACE(badCase.source);
        std::remove(outputPath.c_str());
        std::ofstream(sourcePath) << badCase.source;
        std::string error;
        EXPECT_FALSE(TextureBuild::BuildTextureFile(sourcePath, outputPath, &error));
        EXPECT_NE(error.find(badCase.expectedMessage), std::string::npos) << error;
        std::FILE* output = std::fopen(outputPath.c_str(), "rb");
        EXPECT_EQ(output, nullptr);
        if (output)
        {
            std::fclose(output);
        }
    }
}
