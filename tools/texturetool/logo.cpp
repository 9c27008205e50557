#include "generators.h"

#include <algorithm>
#include <cmath>

namespace
{
const unsigned s_supersampling = 4;

// Coverage of texel (x, y) by a rounded rectangle inset by i_inset texels.
float RoundedCoverage(unsigned i_x, unsigned i_y, float i_width, float i_height, float i_inset, float i_radius)
{
    unsigned inside = 0;
    for (unsigned sy = 0; sy < s_supersampling; ++sy)
    {
        for (unsigned sx = 0; sx < s_supersampling; ++sx)
        {
            const float px = float(i_x) + (float(sx) + 0.5f) / s_supersampling;
            const float py = float(i_y) + (float(sy) + 0.5f) / s_supersampling;
            const float left = i_inset + i_radius, right = i_width - i_inset - i_radius;
            const float top = i_inset + i_radius, bottom = i_height - i_inset - i_radius;
            const float dx = px < left ? left - px : (px > right ? px - right : 0.0f);
            const float dy = py < top ? top - py : (py > bottom ? py - bottom : 0.0f);
            const bool inCore = px >= i_inset && px <= i_width - i_inset && py >= i_inset && py <= i_height - i_inset;
            if (inCore && dx * dx + dy * dy <= i_radius * i_radius)
            {
                ++inside;
            }
        }
    }
    return float(inside) / float(s_supersampling * s_supersampling);
}

// Marks the texels covered by the letters of one line.
bool RasteriseLine(const Texture::LogoParameters& i_parameters, const Texture::LogoLine& i_line,
    std::vector<unsigned char>* io_mask, unsigned* o_bottom, std::string* o_problem)
{
    unsigned columns = 0;
    unsigned rows = 0;
    for (std::size_t i = 0; i < i_line.text.size(); ++i)
    {
        const auto glyph = i_parameters.glyphs.find(i_line.text[i]);
        if (glyph == i_parameters.glyphs.end())
        {
            *o_problem = std::string("the font has no glyph for '") + i_line.text[i] + "'";
            return false;
        }
        columns += unsigned(glyph->second[0].size()) + (i > 0 ? 1 : 0);
        rows = std::max(rows, unsigned(glyph->second.size()));
    }
    const unsigned width = columns * i_line.scale;
    const unsigned height = rows * i_line.scale;
    if (width + 2 * i_line.scale > i_parameters.width || i_line.top + height + i_line.scale > i_parameters.height)
    {
        *o_problem = "the line \"" + i_line.text + "\" does not fit the logo";
        return false;
    }
    unsigned left = (i_parameters.width - width) / 2;
    for (char letter : i_line.text)
    {
        const std::vector<std::string>& glyph = i_parameters.glyphs.at(letter);
        for (unsigned row = 0; row < glyph.size(); ++row)
        {
            for (unsigned column = 0; column < glyph[row].size(); ++column)
            {
                if (glyph[row][column] != '1' && glyph[row][column] != '#')
                {
                    continue;
                }
                for (unsigned y = 0; y < i_line.scale; ++y)
                {
                    for (unsigned x = 0; x < i_line.scale; ++x)
                    {
                        const unsigned px = left + column * i_line.scale + x;
                        const unsigned py = i_line.top + row * i_line.scale + y;
                        (*io_mask)[std::size_t(py) * i_parameters.width + px] = 1;
                    }
                }
            }
        }
        left += unsigned(glyph[0].size() + 1) * i_line.scale;
    }
    *o_bottom = i_line.top + height;
    return true;
}

bool Near(const std::vector<unsigned char>& i_mask, unsigned i_width, unsigned i_height, int i_x, int i_y, int i_radius)
{
    for (int dy = -i_radius; dy <= i_radius; ++dy)
    {
        for (int dx = -i_radius; dx <= i_radius; ++dx)
        {
            const int x = i_x + dx, y = i_y + dy;
            if (x >= 0 && y >= 0 && x < int(i_width) && y < int(i_height) && dx * dx + dy * dy <= i_radius * i_radius
                && i_mask[std::size_t(y) * i_width + std::size_t(x)])
            {
                return true;
            }
        }
    }
    return false;
}
}

bool Texture::MakeLogo(const LogoParameters& i_parameters, Image* o_image, std::string* o_problem)
{
    const unsigned width = i_parameters.width;
    const unsigned height = i_parameters.height;
    for (const auto& glyph : i_parameters.glyphs)
    {
        if (glyph.second.empty() || glyph.second[0].empty())
        {
            *o_problem = std::string("the glyph '") + glyph.first + "' is empty";
            return false;
        }
        for (const std::string& row : glyph.second)
        {
            if (row.size() != glyph.second[0].size())
            {
                *o_problem = std::string("the rows of glyph '") + glyph.first + "' differ in width";
                return false;
            }
        }
    }
    Image image(width, height);
    std::vector<unsigned char> letters(std::size_t(width) * height, 0);
    // Which line each texel row belongs to, for the letters' vertical gradient.
    std::vector<int> lineOfRow(height, -1);
    for (std::size_t i = 0; i < i_parameters.lines.size(); ++i)
    {
        const LogoLine& line = i_parameters.lines[i];
        if (line.scale == 0)
        {
            *o_problem = "a line's scale must be at least 1";
            return false;
        }
        unsigned bottom = 0;
        if (!RasteriseLine(i_parameters, line, &letters, &bottom, o_problem))
        {
            return false;
        }
        for (unsigned y = line.top; y < bottom; ++y)
        {
            lineOfRow[y] = int(i);
        }
    }

    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            const float radius = float(i_parameters.cornerRadius);
            const float outer = RoundedCoverage(x, y, float(width), float(height), 0.0f, radius);
            const float inner = RoundedCoverage(x, y, float(width), float(height), float(i_parameters.borderWidth),
                std::max(1.0f, radius - float(i_parameters.borderWidth)));
            const float along = (float(y) + 0.5f) / float(height);
            Color color = Mix(i_parameters.panelTop, i_parameters.panelBottom, along);
            // Border where the outer shape covers and the inner one does not.
            color = Mix(i_parameters.border, color, inner);

            const int line = lineOfRow[y] >= 0 ? lineOfRow[y] : -1;
            if (letters[std::size_t(y) * width + x])
            {
                const LogoLine& textLine = i_parameters.lines[std::size_t(line)];
                const unsigned top = textLine.top;
                unsigned bottom = textLine.top;
                while (bottom < height && lineOfRow[bottom] == line)
                {
                    ++bottom;
                }
                const float t = (float(y) - float(top) + 0.5f) / float(bottom - top);
                color = Mix(textLine.colorTop, textLine.colorBottom, t);
            }
            else
            {
                // Drop shadow down and to the right, then an outline around the letters.
                const int shadow = 3;
                const bool inShadow =
                    int(x) >= shadow && int(y) >= shadow && letters[std::size_t(y - shadow) * width + (x - shadow)];
                if (Near(letters, width, height, int(x), int(y), 2))
                {
                    color = Mix(color, i_parameters.outline, 1.0f);
                }
                else if (inShadow)
                {
                    color = Mix(color, Color{0, 0, 0, 1}, 0.6f);
                }
            }
            color.a = color.a * outer;
            image.At(x, y) = color;
        }
    }
    *o_image = image;
    return true;
}
