// Reading .ico files: the directory and the 32-bit bitmap images in it.
// Every size and offset is checked against the file before it is used.
#ifndef PORT_WIN32_ICON_FILE_H
#define PORT_WIN32_ICON_FILE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PortWin32
{
struct IconImage
{
    int width = 0;
    int height = 0;
    // Top row first, 4 bytes a pixel: red, green, blue, alpha.
    std::vector<std::uint8_t> rgba;
};

// The largest 32-bit image of an .ico file, decoded. False when the file is
// malformed (bad header or directory, an image outside the file) or has no
// usable 32-bit image.
bool DecodeBestIconImage(const std::uint8_t* i_data, std::size_t i_size, IconImage* o_image);
}

#endif
