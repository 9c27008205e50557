// Making the smaller levels of a 32-bit image with a 2x2 box filter, and
// resizing a 32-bit image to the power-of-two size a texture is given.
#ifndef D3DFORMATS_MIP_CHAIN_H
#define D3DFORMATS_MIP_CHAIN_H

#include <d3d9.h>

#include <vector>

namespace MipChain
{
// One level's pixels, 4 bytes each (B, G, R, A), rows top first without padding.
struct sPixels
{
    UINT width;
    UINT height;
    std::vector<BYTE> bytes;
};

// The levels below i_top down to 1x1, each halved from the one before.
std::vector<sPixels> LevelsBelow(const sPixels& i_top);

// One level half the size (at least 1) of a 32-bit image, each pixel the
// average of the 2x2 pixels above it (edge pixels repeat when a side is odd or 1).
std::vector<BYTE> HalveImage(const BYTE* i_pixels, UINT i_width, UINT i_height);

// The smallest power of two at least i_size (i_size at most 2^31).
UINT RoundUpToPowerOfTwo(UINT i_size);

// i_source resized to i_width x i_height by area: each new pixel covers a
// rectangle of the old image and is the average of the old pixels under it,
// each weighted by the part of it covered, so that every old pixel counts in
// proportion to its area (what D3DX documents for its triangle filter, its
// default for resizing). Off the edges nothing is read: no wrapping, no
// mirroring. No dither: the pixels keep 8 bits a channel.
sPixels Resize(const sPixels& i_source, UINT i_width, UINT i_height);
}

#endif
