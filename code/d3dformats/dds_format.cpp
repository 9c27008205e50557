/*
 * Turns a DDS file held in memory into a description of its pixel format and mip levels, without
 * copying any pixels. Parse runs a fixed chain: CheckHeader proves that the header is there,
 * ReadExtent and ReadFormat take the dimensions and the format, CountLevels bounds the level
 * count, and PlaceLevels walks the data to give each level its offset. The later steps read header
 * fields without bounds checks of their own, so CheckHeader has to come first. A refusal travels
 * back as a reason text, except from ReadFormat, whose false is given its text by Parse.
 */
#include "dds_format.h"

#include <algorithm>
#include <cstring>

namespace
{
// Header flags.
constexpr DWORD kDdsdMipMapCount = 0x20000;
constexpr DWORD kDdsdDepth = 0x800000;
// Pixel format flags.
constexpr DWORD kDdpfAlphaPixels = 0x1;
constexpr DWORD kDdpfFourCC = 0x4;
constexpr DWORD kDdpfRgb = 0x40;
// Second caps: cube maps with the faces they hold (the faces follow one
// another, each with its levels, so the first reads as a 2-D image), volumes.
constexpr DWORD kDdsCaps2CubeMap = 0x200;
constexpr DWORD kDdsCaps2PositiveX = 0x400;
constexpr DWORD kDdsCaps2NegativeZ = 0x8000;
constexpr DWORD kDdsCaps2Volume = 0x200000;

// Each char goes through BYTE first, so that one with its top bit set is not sign-extended over
// its neighbours. The first character lands in the lowest byte, as a little-endian read gives it:
// 'D', 'X', 'T', '1' makes 0x31545844.
constexpr DWORD MakeFourCC(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | (static_cast<DWORD>(static_cast<BYTE>(b)) << 8)
           | (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) | (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

// Copies the bytes instead of casting the pointer, because the buffer need not be aligned for a
// DWORD. The caller must know that four bytes exist at i_offset.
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
    // The FourCC flag takes precedence: once it is set the masks are not looked at, so an unknown
    // code refuses the file even when kDdpfRgb is set as well.
    if (flags & kDdpfFourCC)
    {
        const DWORD fourCC = ReadDword(i_bytes, fieldFourCC);
        if (fourCC == MakeFourCC('D', 'X', 'T', '1'))
        {
            *o_format = D3DFMT_DXT1;
        }
        else if (fourCC == MakeFourCC('D', 'X', 'T', '3'))
        {
            *o_format = D3DFMT_DXT3;
        }
        else if (fourCC == MakeFourCC('D', 'X', 'T', '5'))
        {
            *o_format = D3DFMT_DXT5;
        }
        else
        {
            return false;
        }
        return true;
    }
    if (!(flags & kDdpfRgb))
    {
        return false;
    }
    // Uncompressed formats by their bit count and masks; an alpha mask counts
    // only when the file says it has alpha.
    const struct
    {
        D3DFORMAT format;
        DWORD bitCount, red, green, blue, alpha;
    } formats[] = {
        {D3DFMT_A8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
        {D3DFMT_X8R8G8B8, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
        {D3DFMT_R8G8B8, 24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
        {D3DFMT_R5G6B5, 16, 0xF800, 0x07E0, 0x001F, 0},
        {D3DFMT_X1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0},
        {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
        {D3DFMT_A4R4G4B4, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    };
    // Without the alpha flag the mask counts as 0, so a 32-bit file that holds 0xFF000000 in this
    // field still matches X8R8G8B8 and not A8R8G8B8.
    const DWORD alphaMask = (flags & kDdpfAlphaPixels) ? ReadDword(i_bytes, fieldAlphaMask) : 0;
    for (const auto& format : formats)
    {
        // All five values must match exactly; a layout with red and blue exchanged finds no row
        // and is refused.
        if (ReadDword(i_bytes, fieldRgbBitCount) == format.bitCount && ReadDword(i_bytes, fieldRedMask) == format.red
            && ReadDword(i_bytes, fieldGreenMask) == format.green && ReadDword(i_bytes, fieldBlueMask) == format.blue
            && alphaMask == format.alpha)
        {
            *o_format = format.format;
            return true;
        }
    }
    return false;
}
}

// Halves the longer side, rounding down as PlaceLevels does, until it reaches 1: 256x64 gives 9
// levels, and 5x3 gives 3 (5, 2, 1).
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

UINT DdsFormat::BytesPerPixel(D3DFORMAT i_format)
{
    switch (i_format)
    {
    case D3DFMT_R8G8B8:
        return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    // Stands for the 32-bit formats. DescribeLevel branches off the DXT formats before it calls
    // this, so they do not get here from there.
    default:
        return 4;
    }
}

// Fills every field but offset, which depends on the levels before this one and is set by
// PlaceLevels.
void DdsFormat::DescribeLevel(D3DFORMAT i_format, UINT i_width, UINT i_height, sLevel* o_level)
{
    o_level->width = i_width;
    o_level->height = i_height;
    if (i_format == D3DFMT_DXT1 || i_format == D3DFMT_DXT3 || i_format == D3DFMT_DXT5)
    {
        const UINT blockBytes = (i_format == D3DFMT_DXT1) ? 8 : 16;
        // A partly covered block is stored whole, hence the rounding up: a 5x5 DXT1 level has 2
        // blocks across and 2 down, so a pitch of 16 and 32 bytes in all. Even a 1x1 level takes
        // one block.
        o_level->pitch = std::max(1u, (i_width + 3) / 4) * blockBytes;
        o_level->rows = std::max(1u, (i_height + 3) / 4);
    }
    else
    {
        // Rows are packed without padding: 3 pixels of R8G8B8 make a pitch of 9, not 12.
        o_level->pitch = i_width * BytesPerPixel(i_format);
        o_level->rows = i_height;
    }
    o_level->size = static_cast<std::size_t>(o_level->pitch) * o_level->rows;
}

namespace
{
// How far the image reaches: its size, the slices of a volume, the faces of
// a cube map.
struct sExtent
{
    UINT width;
    UINT height;
    UINT depth;
    UINT faces;
};

// Each step returns why the file is refused, or null.
const char* CheckHeader(const BYTE* i_bytes, std::size_t i_size)
{
    // An empty file may come with no buffer at all.
    if (!i_bytes || i_size < DdsFormat::kDataOffset || ReadDword(i_bytes, 0) != DdsFormat::kMagic
        || ReadDword(i_bytes, fieldSize) != DdsFormat::kHeaderSize
        || ReadDword(i_bytes, fieldPixelFormatSize) != DdsFormat::kPixelFormatSize)
    {
        return "not a DDS file: no \"DDS \" magic and header of 124 bytes";
    }
    return nullptr;
}

const char* ReadExtent(const BYTE* i_bytes, sExtent* o_extent)
{
    const DWORD flags = ReadDword(i_bytes, fieldFlags);
    o_extent->width = ReadDword(i_bytes, fieldWidth);
    o_extent->height = ReadDword(i_bytes, fieldHeight);
    if (o_extent->width == 0 || o_extent->height == 0 || o_extent->width > DdsFormat::kMaxDimension
        || o_extent->height > DdsFormat::kMaxDimension)
    {
        return "too large or empty: a side is 0 or more than 16384 pixels";
    }
    // A volume's levels each hold all their slices; its first slices are the image.
    const DWORD caps2 = ReadDword(i_bytes, fieldCaps2);
    o_extent->depth = 1;
    // Either mark makes the file a volume, and a stored depth of 0 then counts as one slice. With
    // neither mark the depth field is ignored.
    if ((caps2 & kDdsCaps2Volume) || (flags & kDdsdDepth))
    {
        o_extent->depth = std::max<UINT>(ReadDword(i_bytes, fieldDepth), 1u);
    }
    if (o_extent->depth > DdsFormat::kMaxDimension)
    {
        return "too large: a volume deeper than 16384 slices";
    }
    o_extent->faces = 1;
    if (caps2 & kDdsCaps2CubeMap)
    {
        o_extent->faces = 0;
        // The face bits are adjacent, so shifting from 0x400 up to 0x8000 tests each of the six
        // once. A file may hold fewer than six faces.
        for (DWORD face = kDdsCaps2PositiveX; face <= kDdsCaps2NegativeZ; face <<= 1)
        {
            o_extent->faces += (caps2 & face) ? 1 : 0;
        }
        if (o_extent->faces == 0 || o_extent->depth > 1)
        {
            return "a cube map without faces, or with depth";
        }
    }
    return nullptr;
}

const char* CountLevels(const BYTE* i_bytes, const sExtent& i_extent, UINT* o_count)
{
    *o_count = 1;
    // The count is used only when its flag is set and it is not 0; otherwise the file has a single
    // level.
    if ((ReadDword(i_bytes, fieldFlags) & kDdsdMipMapCount) && ReadDword(i_bytes, fieldMipMapCount) > 0)
    {
        *o_count = ReadDword(i_bytes, fieldMipMapCount);
    }
    // With sides of at most 16384 this allows no more than 15 levels, which also keeps the shift
    // of the depth in PlaceLevels within the width of a UINT.
    if (*o_count > DdsFormat::FullChainLength(i_extent.width, i_extent.height))
    {
        return "more mip levels than its size has";
    }
    return nullptr;
}

// The levels follow the header back to back, each half the size of the one
// before; the other faces of a cube map, each with its levels, after them.
const char* PlaceLevels(std::size_t i_size, const sExtent& i_extent, UINT i_count, DdsFormat::sImage* io_image)
{
    std::size_t offset = DdsFormat::kDataOffset;
    UINT levelWidth = i_extent.width;
    UINT levelHeight = i_extent.height;
    for (UINT index = 0; index < i_count; ++index)
    {
        DdsFormat::sLevel level;
        DdsFormat::DescribeLevel(io_image->format, levelWidth, levelHeight, &level);
        level.offset = offset;
        // A volume's level holds all its slices, each half as many as above.
        const std::size_t levelBytes = level.size * std::max(1u, i_extent.depth >> index);
        // The subtraction cannot wrap: offset starts at kDataOffset, which CheckHeader found
        // within i_size, and grows only after this test has passed.
        if (levelBytes > i_size - offset)
        {
            return "shorter than its levels need";
        }
        // Steps over all slices, while level.size stays that of one slice. A 4x4 A8R8G8B8 volume
        // of 4 slices takes 4 * 64 = 256 bytes, then 2 * 16 = 32, so its third level starts at 128
        // + 288 = 416.
        offset += levelBytes;
        io_image->levels.push_back(level);
        levelWidth = std::max(1u, levelWidth / 2);
        levelHeight = std::max(1u, levelHeight / 2);
    }
    // The available bytes are divided instead of multiplying the need. Six faces of one 4x4 DXT1
    // level need 48 bytes; with 47 there are 47 / 6 = 7 for each face, less than 8, and the file
    // is refused.
    if (i_extent.faces > 1 && (offset - DdsFormat::kDataOffset) > (i_size - DdsFormat::kDataOffset) / i_extent.faces)
    {
        return "shorter than the faces of its cube map need";
    }
    return nullptr;
}
}

bool DdsFormat::Parse(const BYTE* i_bytes, std::size_t i_size, sImage* o_image, const char** o_problem)
{
    // Says why the file is refused, for the caller's diagnostics.
    auto refuse = [o_problem](const char* i_problem)
    {
        if (o_problem)
        {
            *o_problem = i_problem;
        }
        return false;
    };
    if (!o_image)
    {
        return refuse("no image to describe");
    }
    const char* problem = CheckHeader(i_bytes, i_size);
    if (problem)
    {
        return refuse(problem);
    }
    sExtent extent = {};
    problem = ReadExtent(i_bytes, &extent);
    if (problem)
    {
        return refuse(problem);
    }
    // Built in a local and moved out at the end, so a refused file leaves the caller's o_image as
    // it was.
    sImage image;
    if (!ReadFormat(i_bytes, &image.format))
    {
        return refuse("a pixel format not provided (only DXT1, DXT3, DXT5, A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, "
                      "X1R5G5B5, A1R5G5B5 and A4R4G4B4)");
    }
    image.isCompressed = image.format == D3DFMT_DXT1 || image.format == D3DFMT_DXT3 || image.format == D3DFMT_DXT5;
    UINT levelCount = 0;
    problem = CountLevels(i_bytes, extent, &levelCount);
    if (!problem)
    {
        problem = PlaceLevels(i_size, extent, levelCount, &image);
    }
    if (problem)
    {
        return refuse(problem);
    }
    image.isSliceOfMore = extent.faces > 1 || extent.depth > 1;
    *o_image = std::move(image);
    return true;
}
