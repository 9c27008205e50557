// Decodes DXT1/DXT3/DXT5 blocks into 0xAARRGGBB pixels, for GL contexts
// without S3TC texture compression.
#ifndef PORT_D3D9_DXT_DECODER_H
#define PORT_D3D9_DXT_DECODER_H

#include <d3d9.h>

namespace PortD3D9
{
// i_blocks holds ceil(w/4) x ceil(h/4) blocks row by row; o_pixels receives
// i_width x i_height pixels (the bytes B, G, R, A), top row first.
void DecodeDxt(D3DFORMAT i_format, const BYTE* i_blocks, UINT i_width, UINT i_height, BYTE* o_pixels);
}

#endif
