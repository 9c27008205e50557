// Reading DDS files: the header, the pixel format and where each mip level's
// bytes lie. The bytes come from a file, so every size is checked against
// the file's size before a level is described.
#ifndef D3DFORMATS_DDS_FORMAT_H
#define D3DFORMATS_DDS_FORMAT_H

#include <d3d9.h>

#include <cstddef>
#include <vector>

namespace DdsFormat
{
constexpr DWORD kMagic = 0x20534444;  // "DDS "
constexpr DWORD kHeaderSize = 124;
constexpr DWORD kPixelFormatSize = 32;
// Magic and header together.
constexpr std::size_t kDataOffset = 4 + kHeaderSize;
// Larger images than this are refused as absurd: no Direct3D 9 device takes them.
constexpr UINT kMaxDimension = 16384;

struct sLevel
{
    UINT width;
    UINT height;
    // Where the level's bytes start in the file, and how many there are.
    std::size_t offset;
    std::size_t size;
    // Bytes per row, and rows: of pixels, or of 4x4 blocks for DXT formats.
    UINT pitch;
    UINT rows;
};

struct sImage
{
    D3DFORMAT format;
    bool isCompressed;
    // The first face of a cube map or the first slice of a volume.
    bool isSliceOfMore;
    std::vector<sLevel> levels;
};

// Describes a DDS file of i_size bytes: A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5,
// X1R5G5B5, A1R5G5B5, A4R4G4B4, DXT1, DXT3 or DXT5, with its levels as the
// header counts them. Of a cube map the levels are those of its first face,
// of a volume those of its first slice. False for anything else: wrong magic
// or sizes, absurd dimensions or level counts, unsupported formats, data
// shorter than the levels need; o_problem, when given, then says which.
bool Parse(const BYTE* i_bytes, std::size_t i_size, sImage* o_image, const char** o_problem = nullptr);

// Bytes of one pixel of an uncompressed format.
UINT BytesPerPixel(D3DFORMAT i_format);

// Size of one level in bytes (pitch x rows) for the given format.
void DescribeLevel(D3DFORMAT i_format, UINT i_width, UINT i_height, sLevel* o_level);

// Levels of a full chain down to 1x1.
UINT FullChainLength(UINT i_width, UINT i_height);
}

#endif
