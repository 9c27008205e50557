// Decodes DXT1/DXT3/DXT5 blocks into 0xAARRGGBB pixels: for GL contexts
// without S3TC texture compression, and for resizing compressed images.
#ifndef D3DFORMATS_DXT_DECODER_H
#define D3DFORMATS_DXT_DECODER_H

#include <d3d9.h>

namespace DxtDecoder
{
// i_blocks holds ceil(w/4) x ceil(h/4) blocks row by row; o_pixels receives
// i_width x i_height pixels (the bytes B, G, R, A), top row first.
void Decode(D3DFORMAT i_format, const BYTE* i_blocks, UINT i_width, UINT i_height, BYTE* o_pixels);
}

#endif
