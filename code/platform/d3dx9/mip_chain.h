// Making the smaller levels of an uncompressed 32-bit image with a 2x2 box filter.
#ifndef PORT_D3DX9_MIP_CHAIN_H
#define PORT_D3DX9_MIP_CHAIN_H

#include "dds_format.h"

#include <vector>

namespace MipChain
{
// Appends the levels below i_top down to 1x1: their descriptions to
// io_levels (offsets unused) and their pixels to o_pixels, one vector per level.
void Generate(D3DFORMAT i_format, const DdsFormat::sLevel& i_top, const BYTE* i_topPixels,
              std::vector<DdsFormat::sLevel>* io_levels, std::vector<std::vector<BYTE>>* o_pixels);

// One level half the size (at least 1) of a 32-bit image, each pixel the
// average of the 2x2 pixels above it (edge pixels repeat when a side is odd or 1).
std::vector<BYTE> HalveImage(const BYTE* i_pixels, UINT i_width, UINT i_height);
}

#endif
