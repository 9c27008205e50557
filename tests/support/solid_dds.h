// Writes single-level, uncompressed A8R8G8B8 DDS files of one colour, for
// tests that need a texture of a known size and colour.
#ifndef TESTS_SUPPORT_SOLID_DDS_H
#define TESTS_SUPPORT_SOLID_DDS_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// i_argb is 0xAARRGGBB. Returns whether the whole file was written.
inline bool WriteSolidDds(
    const std::string& i_path, std::uint32_t i_width, std::uint32_t i_height, std::uint32_t i_argb)
{
    std::vector<std::uint32_t> words;
    words.push_back(0x20534444u);  // "DDS "
    std::vector<std::uint32_t> header(31, 0);
    header[0] = 124;                           // header size
    header[1] = 0x1u | 0x2u | 0x4u | 0x1000u;  // caps, height, width, pixel format
    header[2] = i_height;
    header[3] = i_width;
    header[4] = i_width * 4;    // pitch
    header[6] = 1;              // mip levels
    header[18] = 32;            // pixel format size
    header[19] = 0x1u | 0x40u;  // alpha pixels, RGB
    header[21] = 32;            // bits per pixel
    header[22] = 0x00FF0000u;
    header[23] = 0x0000FF00u;
    header[24] = 0x000000FFu;
    header[25] = 0xFF000000u;
    header[26] = 0x1000u;  // a texture
    words.insert(words.end(), header.begin(), header.end());
    words.insert(words.end(), static_cast<std::size_t>(i_width) * i_height, i_argb);

    std::ofstream file(i_path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
    return static_cast<bool>(file);
}

#endif
