// A tiny PNG encoder: 8-bit RGB or RGBA, no filtering, the image data in zlib
// "stored" (uncompressed) blocks and no time stamp, so it needs no compression
// library and the same pixels always give the same bytes.
#ifndef PNG_ENCODER_H
#define PNG_ENCODER_H

#include <cstdint>
#include <vector>

namespace PngEncoder
{
// i_pixels holds i_width * i_height pixels of i_channels bytes (3: R, G, B;
// 4: R, G, B, A), top row first. Empty when the sizes do not match.
std::vector<std::uint8_t> Encode(
    std::uint32_t i_width, std::uint32_t i_height, unsigned i_channels, const std::vector<std::uint8_t>& i_pixels);
}

#endif
