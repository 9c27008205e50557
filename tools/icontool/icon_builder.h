// Builds the game's icon file: eight BMP-style images of one design, in this
// order: 32 and 16 pixels at 4 bits per pixel (the standard 16 colours), 48,
// 32 and 16 at 8 bits (a 256-colour palette), and 48, 32 and 16 at 32 bits
// (with alpha). Each image is a BITMAPINFOHEADER (height doubled), its
// palette, the colour rows and the 1-bit AND mask, rows bottom-up.
#ifndef ICON_BUILDER_H
#define ICON_BUILDER_H

#include "icon_design.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IconBuild
{
struct ImageFormat
{
    unsigned size;
    unsigned bitsPerPixel;
};

const std::vector<ImageFormat>& GameIconFormats();

std::vector<std::uint8_t> EncodeIcon(const Icon::Design& i_design, const std::vector<ImageFormat>& i_formats);

// Design file -> .ico file; on any failure no output file is written.
bool BuildIconFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error);

// Design file -> the 32-bit images of the icon file as PNGs in an icon theme:
// <theme folder>/<N>x<N>/apps/<name>.png, the same pixels as in the .ico.
bool BuildThemeIcons(
    const std::string& i_sourcePath, const std::string& i_themeFolder, const std::string& i_name, std::string* o_error);
}

#endif
