// A minimal PNG encoder for the icon's theme images: 8-bit RGBA, no filter,
// stored (uncompressed) deflate blocks and no time stamp, so the same pixels
// always give the same bytes.
#ifndef PNG_WRITER_H
#define PNG_WRITER_H

#include "icon_design.h"

#include <cstdint>
#include <vector>

namespace IconBuild
{
// i_pixels holds i_size x i_size pixels, top row first.
std::vector<std::uint8_t> EncodePng(const std::vector<Icon::Rgba>& i_pixels, unsigned i_size);
}

#endif
