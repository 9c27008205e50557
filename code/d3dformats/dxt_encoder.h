// Compresses 32-bit pixels into DXT1, DXT3 or DXT5 blocks, for the mip levels
// made below a compressed file's own levels. Simple and deterministic rather
// than best: each block's colours are the corners of the box around its
// pixels' colours, and each pixel takes the nearest colour the block can hold.
#ifndef D3DFORMATS_DXT_ENCODER_H
#define D3DFORMATS_DXT_ENCODER_H

#include <d3d9.h>

#include <vector>

namespace DxtEncoder
{
// i_pixels holds i_width x i_height pixels (the bytes B, G, R, A), top row
// first. Returns ceil(w/4) x ceil(h/4) blocks row by row. A DXT1 block with a
// pixel of alpha below 128 uses its transparent colour for such pixels.
std::vector<BYTE> Encode(D3DFORMAT i_format, const BYTE* i_pixels, UINT i_width, UINT i_height);
}

#endif
