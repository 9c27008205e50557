// Writes screenshots as 8-bit RGB PNG files (tools/common/png_encoder.h).
#ifndef BENCHMARKS_PNG_WRITER_H
#define BENCHMARKS_PNG_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace PngWriter
{
// i_pixels holds i_width * i_height pixels as 0xAARRGGBB, top row first; the
// alpha is dropped. Returns false when the file could not be written.
bool WriteRgb(const std::string& i_path, std::uint32_t i_width, std::uint32_t i_height,
    const std::vector<std::uint32_t>& i_pixels);
}

#endif
