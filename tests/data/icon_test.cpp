// The game's icon file and the icon tool.
#include "ctab_reader.h"
#include "icon_builder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
unsigned U16(const std::vector<std::uint8_t>& i_bytes, std::size_t i_offset)
{
    return unsigned(i_bytes[i_offset]) | unsigned(i_bytes[i_offset + 1]) << 8;
}

std::uint32_t U32(const std::vector<std::uint8_t>& i_bytes, std::size_t i_offset)
{
    std::uint32_t value;
    std::memcpy(&value, &i_bytes[i_offset], 4);
    return value;
}

struct IconImage
{
    unsigned size;
    unsigned bits;
    std::size_t offset;
    std::size_t bytes;
};

// Reads the directory and checks each image's header and size.
::testing::AssertionResult ReadIcon(const std::vector<std::uint8_t>& i_file, std::vector<IconImage>* o_images)
{
    if (i_file.size() < 6 || U16(i_file, 0) != 0 || U16(i_file, 2) != 1)
    {
        return ::testing::AssertionFailure() << "no icon directory";
    }
    const unsigned count = U16(i_file, 4);
    if (6 + 16ull * count > i_file.size())
    {
        return ::testing::AssertionFailure() << "directory runs past the end";
    }
    std::size_t end = 6 + 16 * count;
    for (unsigned i = 0; i < count; ++i)
    {
        const std::size_t entry = 6 + 16 * i;
        IconImage image;
        image.size = i_file[entry] == 0 ? 256 : i_file[entry];
        image.bits = U16(i_file, entry + 6);
        image.bytes = U32(i_file, entry + 8);
        image.offset = U32(i_file, entry + 12);
        if (i_file[entry + 1] != i_file[entry] || U16(i_file, entry + 4) != 1)
        {
            return ::testing::AssertionFailure() << "entry " << i << ": not square or planes != 1";
        }
        const unsigned expectedColors = image.bits == 4 ? 16 : 0;
        if (i_file[entry + 2] != expectedColors)
        {
            return ::testing::AssertionFailure() << "entry " << i << ": colour count " << int(i_file[entry + 2]);
        }
        if (image.offset != end || image.offset + image.bytes > i_file.size())
        {
            return ::testing::AssertionFailure() << "entry " << i << ": image not where the directory says";
        }
        end = image.offset + image.bytes;
        const std::size_t h = image.offset;
        const std::size_t palette = image.bits <= 8 ? (std::size_t(1) << image.bits) * 4 : 0;
        const std::size_t colorRow = ((image.size * image.bits + 31) / 32) * 4;
        const std::size_t maskRow = ((image.size + 31) / 32) * 4;
        if (U32(i_file, h) != 40 || U32(i_file, h + 4) != image.size || U32(i_file, h + 8) != 2 * image.size
            || U16(i_file, h + 12) != 1 || U16(i_file, h + 14) != image.bits || U32(i_file, h + 16) != 0)
        {
            return ::testing::AssertionFailure() << "entry " << i << ": bitmap header";
        }
        if (image.bytes != 40 + palette + (colorRow + maskRow) * image.size)
        {
            return ::testing::AssertionFailure() << "entry " << i << ": " << image.bytes << " bytes";
        }
        o_images->push_back(image);
    }
    if (end != i_file.size())
    {
        return ::testing::AssertionFailure() << "bytes after the last image";
    }
    return ::testing::AssertionSuccess();
}

bool MaskBit(const std::vector<std::uint8_t>& i_file, const IconImage& i_image, unsigned i_x, unsigned i_yTopDown)
{
    const std::size_t palette = i_image.bits <= 8 ? (std::size_t(1) << i_image.bits) * 4 : 0;
    const std::size_t colorRow = ((i_image.size * i_image.bits + 31) / 32) * 4;
    const std::size_t maskRow = ((i_image.size + 31) / 32) * 4;
    const std::size_t mask = i_image.offset + 40 + palette + colorRow * i_image.size;
    const unsigned row = i_image.size - 1 - i_yTopDown;
    return (i_file[mask + row * maskRow + i_x / 8] & (0x80 >> (i_x % 8))) != 0;
}
}

TEST(IconFile, HoldsTheEightImages)
{
    const std::vector<std::uint8_t> file = ReadBinaryFile("data/game.ico");
    std::vector<IconImage> images;
    ASSERT_TRUE(ReadIcon(file, &images));
    const unsigned expected[8][2] = {{32, 4}, {16, 4}, {48, 8}, {32, 8}, {16, 8}, {48, 32}, {32, 32}, {16, 32}};
    ASSERT_EQ(images.size(), 8u);
    for (unsigned i = 0; i < 8; ++i)
    {
        EXPECT_EQ(images[i].size, expected[i][0]) << i;
        EXPECT_EQ(images[i].bits, expected[i][1]) << i;
    }
}

TEST(IconFile, CornersAreMaskedOutAndTheMiddleIsDrawn)
{
    const std::vector<std::uint8_t> file = ReadBinaryFile("data/game.ico");
    std::vector<IconImage> images;
    ASSERT_TRUE(ReadIcon(file, &images));
    for (const IconImage& image : images)
    {
        SCOPED_TRACE(std::to_string(image.size) + " pixels, " + std::to_string(image.bits) + " bits");
        EXPECT_TRUE(MaskBit(file, image, 0, 0));
        EXPECT_TRUE(MaskBit(file, image, image.size - 1, image.size - 1));
        EXPECT_FALSE(MaskBit(file, image, image.size / 2, image.size / 2));
        if (image.bits == 32)
        {
            // Alpha of the top-left pixel (bottom row of the file is the last one) and of the middle.
            const std::size_t rowBytes = image.size * 4;
            const std::size_t topLeft = image.offset + 40 + rowBytes * (image.size - 1);
            const std::size_t middle = image.offset + 40 + rowBytes * (image.size / 2) + (image.size / 2) * 4;
            EXPECT_EQ(file[topLeft + 3], 0);
            EXPECT_EQ(file[middle + 3], 255);
        }
    }
}

TEST(IconTool, MalformedDesignsAreRejectedWithFileAndNoOutput)
{
    struct Case
    {
        const char* source;
        const char* expectedMessage;
    };
    const Case cases[] = {
        {"return { shapes = {} }", "bad.lua: \"shapes\" must be a list of shapes"},
        {"return { shapes = { { 'star', 0, 0, 1, color = { 1, 2, 3 } } } }",
            "bad.lua: shapes[1]: the first entry must be"},
        {"return { shapes = { { 'circle', 0.5, 0.5, color = { 1, 2, 3 } } } }",
            "bad.lua: shapes[1]: a circle takes 3 numbers"},
        {"return { shapes = { { 'circle', 0.5, 0.5, 'x', color = { 1, 2, 3 } } } }",
            "bad.lua: shapes[1]: entry 4 must be a number"},
        {"return { shapes = { { 'circle', 0.5, 0.5, 0.2, color = { 1, 2 } } } }",
            "bad.lua: shapes[1]: \"color\" must be"},
        {"return { shapes = { { 'circle', 0.5, 0.5, 0.2, color = { 1, 2, 300 } } } }",
            "bad.lua: shapes[1]: \"color\" must be"},
        {"return { shapes = { 5 } }", "bad.lua: shapes[1]: must be a table"},
        {"shapes = {}", "bad.lua: the file must return exactly one table"},
        {"return {\n\n shapes = { { 'circle' ", "bad.lua:3:"},
    };
    const std::string sourcePath = testing::TempDir() + "bad.lua";
    const std::string outputPath = testing::TempDir() + "bad.ico";
    for (const Case& badCase : cases)
    {
        SCOPED_TRACE(badCase.source);
        std::remove(outputPath.c_str());
        std::ofstream(sourcePath) << badCase.source;
        std::string error;
        EXPECT_FALSE(IconBuild::BuildIconFile(sourcePath, outputPath, &error));
        EXPECT_NE(error.find(badCase.expectedMessage), std::string::npos) << error;
        std::FILE* output = std::fopen(outputPath.c_str(), "rb");
        EXPECT_EQ(output, nullptr);
        if (output)
        {
            std::fclose(output);
        }
    }
}
