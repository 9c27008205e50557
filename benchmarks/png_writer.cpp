#include "png_writer.h"

#include "png_encoder.h"

#include <cstdio>

bool PngWriter::WriteRgb(const std::string& i_path, std::uint32_t i_width, std::uint32_t i_height,
    const std::vector<std::uint32_t>& i_pixels)
{
    if (i_pixels.size() != static_cast<std::size_t>(i_width) * i_height)
    {
        return false;
    }
    std::vector<std::uint8_t> rgb;
    rgb.reserve(i_pixels.size() * 3);
    for (const std::uint32_t pixel : i_pixels)
    {
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
        rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
        rgb.push_back(static_cast<std::uint8_t>(pixel));
    }
    const std::vector<std::uint8_t> file = PngEncoder::Encode(i_width, i_height, 3, rgb);
    if (file.empty())
    {
        return false;
    }
    std::FILE* output = std::fopen(i_path.c_str(), "wb");
    if (output == nullptr)
    {
        return false;
    }
    const bool written = std::fwrite(file.data(), 1, file.size(), output) == file.size();
    return std::fclose(output) == 0 && written;
}
