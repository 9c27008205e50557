// Builds DDS files byte by byte for the texture tests: the header fields
// at their documented offsets, and levels of a pattern that differs from
// level to level, so that tests control every field.
#ifndef D3DX_DDS_BUILDER_H
#define D3DX_DDS_BUILDER_H

#include <d3d9.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace DdsBuilder
{
typedef std::vector<BYTE> Bytes;

// Header flags, pixel format flags and caps, as documented for DDS files.
constexpr DWORD ddsdCaps = 0x1, ddsdHeight = 0x2, ddsdWidth = 0x4, ddsdPixelFormat = 0x1000, kDdsdMipMapCount = 0x20000,
                ddsdLinearSize = 0x80000, ddsdPitch = 0x8, kDdsdDepth = 0x800000;
constexpr DWORD kDdpfAlphaPixels = 0x1, kDdpfFourCC = 0x4, kDdpfRgb = 0x40, ddpfLuminance = 0x20000;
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

inline void Put(Bytes* io_bytes, std::size_t i_offset, DWORD i_value)
{
    std::memcpy(io_bytes->data() + i_offset, &i_value, 4);
}

inline bool IsCompressed(D3DFORMAT i_format)
{
    return i_format == D3DFMT_DXT1 || i_format == D3DFMT_DXT3 || i_format == D3DFMT_DXT5;
}

// Bytes per row (of pixels or 4x4 blocks) and rows of one level.
inline void LevelShape(D3DFORMAT i_format, UINT i_width, UINT i_height, UINT* o_pitch, UINT* o_rows)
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
inline Bytes LevelBytes(D3DFORMAT i_format, UINT i_width, UINT i_height, UINT i_level)
{
    UINT pitch, rows;
    LevelShape(i_format, i_width, i_height, &pitch, &rows);
    Bytes bytes(static_cast<std::size_t>(pitch) * rows);
    for (std::size_t index = 0; index < bytes.size(); ++index)
    {
        bytes[index] = static_cast<BYTE>(index * 7 + i_level * 31 + 1);
    }
    return bytes;
}

// A whole DDS file of the format: header, then i_levels levels (0 leaves the
// mip count out of the header).
inline Bytes MakeDds(D3DFORMAT i_format, UINT i_width, UINT i_height, UINT i_levels)
{
    Bytes file(headerEnd, 0);
    Put(&file, 0, 0x20534444);
    Put(&file, offsetSize, 124);
    DWORD flags = ddsdCaps | ddsdHeight | ddsdWidth | ddsdPixelFormat;
    flags |= IsCompressed(i_format) ? ddsdLinearSize : ddsdPitch;
    if (i_levels > 0)
    {
        flags |= kDdsdMipMapCount;
    }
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
        Put(&file, offsetPixelFormatFlags, kDdpfFourCC);
        Put(&file, offsetFourCC, static_cast<DWORD>(i_format));
    }
    else
    {
        const bool hasAlpha = i_format == D3DFMT_A8R8G8B8;
        Put(&file, offsetPixelFormatFlags, kDdpfRgb | (hasAlpha ? kDdpfAlphaPixels : 0));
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
}

#endif
