#include "dds_format.h"

#include <algorithm>
#include <cstring>

namespace
{
// Header flags.
constexpr DWORD ddsdMipMapCount = 0x20000;
constexpr DWORD ddsdDepth = 0x800000;
// Pixel format flags.
constexpr DWORD ddpfAlphaPixels = 0x1;
constexpr DWORD ddpfFourCC = 0x4;
constexpr DWORD ddpfRgb = 0x40;
// Second caps: cube maps and volumes are not 2-D textures.
constexpr DWORD ddsCaps2CubeMap = 0x200;
constexpr DWORD ddsCaps2Volume = 0x200000;

constexpr DWORD MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

DWORD ReadDword(const BYTE* i_bytes, std::size_t i_offset)
{
    DWORD value = 0;
    std::memcpy(&value, i_bytes + i_offset, sizeof(value));
    return value;
}

// Offsets in the file (magic included) of the header fields used here.
enum eField : std::size_t
{
    fieldSize = 4,
    fieldFlags = 8,
    fieldHeight = 12,
    fieldWidth = 16,
    fieldDepth = 24,
    fieldMipMapCount = 28,
    fieldPixelFormatSize = 76,
    fieldPixelFormatFlags = 80,
    fieldFourCC = 84,
    fieldRgbBitCount = 88,
    fieldRedMask = 92,
    fieldGreenMask = 96,
    fieldBlueMask = 100,
    fieldAlphaMask = 104,
    fieldCaps2 = 112,
};

bool ReadFormat(const BYTE* i_bytes, D3DFORMAT* o_format)
{
    const DWORD flags = ReadDword(i_bytes, fieldPixelFormatFlags);
    if (flags & ddpfFourCC)
    {
        const DWORD fourCC = ReadDword(i_bytes, fieldFourCC);
        if (fourCC == MakeFourCC('D', 'X', 'T', '1'))
            *o_format = D3DFMT_DXT1;
        else if (fourCC == MakeFourCC('D', 'X', 'T', '3'))
            *o_format = D3DFMT_DXT3;
        else if (fourCC == MakeFourCC('D', 'X', 'T', '5'))
            *o_format = D3DFMT_DXT5;
        else
            return false;
        return true;
    }
    if (!(flags & ddpfRgb) || ReadDword(i_bytes, fieldRgbBitCount) != 32 ||
        ReadDword(i_bytes, fieldRedMask) != 0x00FF0000 || ReadDword(i_bytes, fieldGreenMask) != 0x0000FF00 ||
        ReadDword(i_bytes, fieldBlueMask) != 0x000000FF)
    {
        return false;
    }
    const DWORD alphaMask = ReadDword(i_bytes, fieldAlphaMask);
    if ((flags & ddpfAlphaPixels) && alphaMask == 0xFF000000)
        *o_format = D3DFMT_A8R8G8B8;
    else if (!(flags & ddpfAlphaPixels))
        *o_format = D3DFMT_X8R8G8B8;
    else
        return false;
    return true;
}
}

UINT DdsFormat::FullChainLength(UINT i_width, UINT i_height)
{
    UINT levels = 1;
    UINT size = std::max(i_width, i_height);
    while (size > 1)
    {
        size /= 2;
        ++levels;
    }
    return levels;
}

void DdsFormat::DescribeLevel(D3DFORMAT i_format, UINT i_width, UINT i_height, sLevel* o_level)
{
    o_level->width = i_width;
    o_level->height = i_height;
    if (i_format == D3DFMT_DXT1 || i_format == D3DFMT_DXT3 || i_format == D3DFMT_DXT5)
    {
        const UINT blockBytes = (i_format == D3DFMT_DXT1) ? 8 : 16;
        o_level->pitch = std::max(1u, (i_width + 3) / 4) * blockBytes;
        o_level->rows = std::max(1u, (i_height + 3) / 4);
    }
    else
    {
        o_level->pitch = i_width * 4;
        o_level->rows = i_height;
    }
    o_level->size = static_cast<std::size_t>(o_level->pitch) * o_level->rows;
}

bool DdsFormat::Parse(const BYTE* i_bytes, std::size_t i_size, sImage* o_image)
{
    if (!o_image)
        return false;
    // An empty file may come with no buffer at all.
    if (!i_bytes || i_size < dataOffset || ReadDword(i_bytes, 0) != magic || ReadDword(i_bytes, fieldSize) != headerSize ||
        ReadDword(i_bytes, fieldPixelFormatSize) != pixelFormatSize)
    {
        return false;
    }

    const DWORD flags = ReadDword(i_bytes, fieldFlags);
    const UINT width = ReadDword(i_bytes, fieldWidth);
    const UINT height = ReadDword(i_bytes, fieldHeight);
    if (width == 0 || height == 0 || width > maxDimension || height > maxDimension)
        return false;
    if ((ReadDword(i_bytes, fieldCaps2) & (ddsCaps2CubeMap | ddsCaps2Volume)) ||
        ((flags & ddsdDepth) && ReadDword(i_bytes, fieldDepth) > 1))
    {
        return false;
    }

    sImage image;
    if (!ReadFormat(i_bytes, &image.format))
        return false;
    image.isCompressed = image.format == D3DFMT_DXT1 || image.format == D3DFMT_DXT3 || image.format == D3DFMT_DXT5;

    UINT levelCount = 1;
    if ((flags & ddsdMipMapCount) && ReadDword(i_bytes, fieldMipMapCount) > 0)
        levelCount = ReadDword(i_bytes, fieldMipMapCount);
    if (levelCount > FullChainLength(width, height))
        return false;

    // The levels follow the header back to back, each half the size of the one before.
    std::size_t offset = dataOffset;
    UINT levelWidth = width;
    UINT levelHeight = height;
    for (UINT index = 0; index < levelCount; ++index)
    {
        sLevel level;
        DescribeLevel(image.format, levelWidth, levelHeight, &level);
        level.offset = offset;
        if (level.size > i_size - offset)
            return false;
        offset += level.size;
        image.levels.push_back(level);
        levelWidth = std::max(1u, levelWidth / 2);
        levelHeight = std::max(1u, levelHeight / 2);
    }
    *o_image = std::move(image);
    return true;
}
