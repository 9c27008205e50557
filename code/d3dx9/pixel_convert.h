// Pixels of the uncompressed formats D3DX reads from files, to and from
// 32-bit B, G, R, A: for resizing and making mip levels, and for loading a
// file into a 32-bit texture when the device lacks the file's format.
#ifndef D3DX9_PIXEL_CONVERT_H
#define D3DX9_PIXEL_CONVERT_H

#include <d3d9.h>

#include <cstddef>

namespace PixelConvert
{
// i_count pixels of i_format to 4 bytes each (B, G, R, A); formats without
// alpha give 255.
void ToBgra(D3DFORMAT i_format, const BYTE* i_pixels, std::size_t i_count, BYTE* o_bgra);

// The other way, each channel rounded to the nearest value the format holds.
void FromBgra(D3DFORMAT i_format, const BYTE* i_bgra, std::size_t i_count, BYTE* o_pixels);

// The 32-bit format that holds a format's pixels: A8R8G8B8 when it has alpha.
D3DFORMAT WideFormat(D3DFORMAT i_format);
}

#endif
