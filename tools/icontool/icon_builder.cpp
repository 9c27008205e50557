#include "icon_builder.h"

#include "png_encoder.h"
#include "tool_files.h"

#include <filesystem>
#include <system_error>

namespace
{
// The standard 16-colour palette of 4-bit icons.
const Icon::Rgba s_sixteenColors[16] = {
    {0, 0, 0, 255},
    {128, 0, 0, 255},
    {0, 128, 0, 255},
    {128, 128, 0, 255},
    {0, 0, 128, 255},
    {128, 0, 128, 255},
    {0, 128, 128, 255},
    {192, 192, 192, 255},
    {128, 128, 128, 255},
    {255, 0, 0, 255},
    {0, 255, 0, 255},
    {255, 255, 0, 255},
    {0, 0, 255, 255},
    {255, 0, 255, 255},
    {0, 255, 255, 255},
    {255, 255, 255, 255},
};

// 256 colours: a 6 x 6 x 6 cube and a ramp of 40 greys.
std::vector<Icon::Rgba> Palette256()
{
    std::vector<Icon::Rgba> palette;
    for (unsigned r = 0; r < 6; ++r)
    {
        for (unsigned g = 0; g < 6; ++g)
        {
            for (unsigned b = 0; b < 6; ++b)
            {
                palette.push_back({std::uint8_t(r * 51), std::uint8_t(g * 51), std::uint8_t(b * 51), 255});
            }
        }
    }
    for (unsigned i = 0; i < 40; ++i)
    {
        const std::uint8_t grey = std::uint8_t((i * 255 + 20) / 39);
        palette.push_back({grey, grey, grey, 255});
    }
    return palette;
}

unsigned Nearest(const std::vector<Icon::Rgba>& i_palette, const Icon::Rgba& i_color)
{
    unsigned best = 0;
    long bestDistance = -1;
    for (unsigned i = 0; i < i_palette.size(); ++i)
    {
        const long dr = long(i_palette[i].r) - i_color.r;
        const long dg = long(i_palette[i].g) - i_color.g;
        const long db = long(i_palette[i].b) - i_color.b;
        // Weighted towards green, as the eye is.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (bestDistance < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::size_t RowBytes(unsigned i_width, unsigned i_bitsPerPixel)
{
    return ((std::size_t(i_width) * i_bitsPerPixel + 31) / 32) * 4;
}

// Palette images have no alpha: a pixel is either drawn or masked out.
bool IsOpaqueEnough(const Icon::Rgba& i_pixel)
{
    return i_pixel.a >= 128;
}

std::vector<std::uint8_t> EncodeImage(const Icon::Design& i_design, const IconBuild::ImageFormat& i_format)
{
    const unsigned size = i_format.size;
    const unsigned bits = i_format.bitsPerPixel;
    const std::vector<Icon::Rgba> pixels = Icon::Render(i_design, size);
    std::vector<Icon::Rgba> palette;
    if (bits == 4)
    {
        palette.assign(std::begin(s_sixteenColors), std::end(s_sixteenColors));
    }
    else if (bits == 8)
    {
        palette = Palette256();
    }
    const std::size_t colorRow = RowBytes(size, bits);
    const std::size_t maskRow = RowBytes(size, 1);

    std::vector<std::uint8_t> bytes;
    ToolFiles::AppendU32(&bytes, 40);        // biSize
    ToolFiles::AppendU32(&bytes, size);      // biWidth
    ToolFiles::AppendU32(&bytes, size * 2);  // biHeight: colour rows and mask rows
    ToolFiles::AppendU16(&bytes, 1);         // biPlanes
    ToolFiles::AppendU16(&bytes, std::uint16_t(bits));
    ToolFiles::AppendU32(&bytes, 0);  // BI_RGB
    ToolFiles::AppendU32(&bytes, std::uint32_t((colorRow + maskRow) * size));
    ToolFiles::AppendU32(&bytes, 0);
    ToolFiles::AppendU32(&bytes, 0);
    ToolFiles::AppendU32(&bytes, 0);  // all palette entries used
    ToolFiles::AppendU32(&bytes, 0);
    for (const Icon::Rgba& color : palette)
    {
        ToolFiles::AppendU8(&bytes, color.b);
        ToolFiles::AppendU8(&bytes, color.g);
        ToolFiles::AppendU8(&bytes, color.r);
        ToolFiles::AppendU8(&bytes, 0);
    }
    // Colour rows, bottom row first.
    for (unsigned row = 0; row < size; ++row)
    {
        const unsigned y = size - 1 - row;
        std::vector<std::uint8_t> line(colorRow, 0);
        for (unsigned x = 0; x < size; ++x)
        {
            const Icon::Rgba& pixel = pixels[std::size_t(y) * size + x];
            if (bits == 32)
            {
                line[x * 4 + 0] = pixel.b;
                line[x * 4 + 1] = pixel.g;
                line[x * 4 + 2] = pixel.r;
                line[x * 4 + 3] = pixel.a;
                continue;
            }
            // Masked-out pixels are black, so that the screen shows through unchanged.
            const unsigned index = IsOpaqueEnough(pixel) ? Nearest(palette, pixel) : 0;
            if (bits == 8)
            {
                line[x] = std::uint8_t(index);
            }
            else
            {
                line[x / 2] |= std::uint8_t(x % 2 == 0 ? index << 4 : index);
            }
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    // AND mask: a set bit lets the screen show through.
    for (unsigned row = 0; row < size; ++row)
    {
        const unsigned y = size - 1 - row;
        std::vector<std::uint8_t> line(maskRow, 0);
        for (unsigned x = 0; x < size; ++x)
        {
            const Icon::Rgba& pixel = pixels[std::size_t(y) * size + x];
            const bool transparent = bits == 32 ? pixel.a == 0 : !IsOpaqueEnough(pixel);
            if (transparent)
            {
                line[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            }
        }
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}
}

const std::vector<IconBuild::ImageFormat>& IconBuild::GameIconFormats()
{
    static const std::vector<ImageFormat> kFormats = {
        {32, 4}, {16, 4}, {48, 8}, {32, 8}, {16, 8}, {48, 32}, {32, 32}, {16, 32}};
    return kFormats;
}

std::vector<std::uint8_t> IconBuild::EncodeIcon(const Icon::Design& i_design, const std::vector<ImageFormat>& i_formats)
{
    std::vector<std::vector<std::uint8_t>> images;
    for (const ImageFormat& format : i_formats)
    {
        images.push_back(EncodeImage(i_design, format));
    }
    std::vector<std::uint8_t> bytes;
    ToolFiles::AppendU16(&bytes, 0);  // reserved
    ToolFiles::AppendU16(&bytes, 1);  // icon
    ToolFiles::AppendU16(&bytes, std::uint16_t(i_formats.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * i_formats.size());
    for (std::size_t i = 0; i < i_formats.size(); ++i)
    {
        const ImageFormat& format = i_formats[i];
        ToolFiles::AppendU8(&bytes, std::uint8_t(format.size));
        ToolFiles::AppendU8(&bytes, std::uint8_t(format.size));
        ToolFiles::AppendU8(&bytes, format.bitsPerPixel == 4 ? 16 : 0);  // colours; 0 when 256 or more
        ToolFiles::AppendU8(&bytes, 0);
        ToolFiles::AppendU16(&bytes, 1);  // planes
        ToolFiles::AppendU16(&bytes, std::uint16_t(format.bitsPerPixel));
        ToolFiles::AppendU32(&bytes, std::uint32_t(images[i].size()));
        ToolFiles::AppendU32(&bytes, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const std::vector<std::uint8_t>& image : images)
    {
        bytes.insert(bytes.end(), image.begin(), image.end());
    }
    return bytes;
}

bool IconBuild::BuildIconFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error)
{
    Icon::Design design;
    return Icon::ReadDesign(i_sourcePath, &design, o_error)
           && ToolFiles::WriteFileAtomically(i_outputPath, EncodeIcon(design, GameIconFormats()), o_error);
}

bool IconBuild::BuildThemeIcons(
    const std::string& i_sourcePath, const std::string& i_themeFolder, const std::string& i_name, std::string* o_error)
{
    Icon::Design design;
    if (!Icon::ReadDesign(i_sourcePath, &design, o_error))
    {
        return false;
    }
    for (const ImageFormat& format : GameIconFormats())
    {
        if (format.bitsPerPixel != 32)
        {
            continue;
        }
        const std::string sizeName = std::to_string(format.size) + "x" + std::to_string(format.size);
        const std::filesystem::path folder = std::filesystem::path(i_themeFolder) / sizeName / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error)
        {
            *o_error = "cannot make " + folder.string() + ": " + error.message();
            return false;
        }
        std::vector<std::uint8_t> rgba;
        for (const Icon::Rgba& pixel : Icon::Render(design, format.size))
        {
            rgba.insert(rgba.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
        }
        const std::vector<std::uint8_t> png = PngEncoder::Encode(format.size, format.size, 4, rgba);
        if (!ToolFiles::WriteFileAtomically((folder / (i_name + ".png")).string(), png, o_error))
        {
            return false;
        }
    }
    return true;
}
