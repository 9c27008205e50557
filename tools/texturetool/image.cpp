#include "image.h"

#include "tool_files.h"

#include <algorithm>
#include <cmath>

Texture::Color Texture::Mix(const Color& i_from, const Color& i_to, float i_amount)
{
    return {i_from.r + (i_to.r - i_from.r) * i_amount, i_from.g + (i_to.g - i_from.g) * i_amount,
        i_from.b + (i_to.b - i_from.b) * i_amount, i_from.a + (i_to.a - i_from.a) * i_amount};
}

Texture::Color Texture::Scale(const Color& i_color, float i_factor)
{
    return {i_color.r * i_factor, i_color.g * i_factor, i_color.b * i_factor, i_color.a};
}

float Texture::Clamp01(float i_value)
{
    return std::min(1.0f, std::max(0.0f, i_value));
}

float Texture::SmoothStep(float i_edge0, float i_edge1, float i_value)
{
    const float t = Clamp01((i_value - i_edge0) / (i_edge1 - i_edge0));
    return t * t * (3.0f - 2.0f * t);
}

Texture::Image::Image(unsigned i_width, unsigned i_height)
    : m_width(i_width),
      m_height(i_height),
      m_pixels(std::size_t(i_width) * i_height, Color{0, 0, 0, 1})
{
}

Texture::Image Texture::Downsample(const Image& i_image, MipKind i_kind)
{
    const unsigned width = std::max(1u, i_image.Width() / 2);
    const unsigned height = std::max(1u, i_image.Height() / 2);
    Image result(width, height);
    const unsigned stepX = i_image.Width() > 1 ? 2 : 1;
    const unsigned stepY = i_image.Height() > 1 ? 2 : 1;
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            Color sum{0, 0, 0, 0};
            float weight = 0;
            for (unsigned dy = 0; dy < stepY; ++dy)
            {
                for (unsigned dx = 0; dx < stepX; ++dx)
                {
                    const Color& texel = i_image.At(x * stepX + dx, y * stepY + dy);
                    const float w = i_kind == MipKind::Color ? texel.a : 1.0f;
                    sum.r += texel.r * w;
                    sum.g += texel.g * w;
                    sum.b += texel.b * w;
                    sum.a += texel.a;
                    weight += w;
                }
            }
            const float count = float(stepX * stepY);
            Color& out = result.At(x, y);
            if (weight > 0)
            {
                out = {sum.r / weight, sum.g / weight, sum.b / weight, sum.a / count};
            }
            else
            {
                const Color& first = i_image.At(x * stepX, y * stepY);
                out = {first.r, first.g, first.b, 0};
            }
            if (i_kind == MipKind::NormalMap)
            {
                float nx = out.r * 2 - 1, ny = out.g * 2 - 1, nz = out.b * 2 - 1;
                const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
                if (length > 1e-6f)
                {
                    nx /= length;
                    ny /= length;
                    nz /= length;
                }
                else
                {
                    nx = ny = 0;
                    nz = 1;
                }
                out = {0.5f + 0.5f * nx, 0.5f + 0.5f * ny, 0.5f + 0.5f * nz, out.a};
            }
        }
    }
    return result;
}

Texture::Image Texture::NormalsFromHeights(const Image& i_heights, float i_strength)
{
    const unsigned width = i_heights.Width();
    const unsigned height = i_heights.Height();
    Image result(width, height);
    for (unsigned y = 0; y < height; ++y)
    {
        for (unsigned x = 0; x < width; ++x)
        {
            const float left = i_heights.At((x + width - 1) % width, y).r;
            const float right = i_heights.At((x + 1) % width, y).r;
            const float above = i_heights.At(x, (y + height - 1) % height).r;
            const float below = i_heights.At(x, (y + 1) % height).r;
            // Rows grow downwards, so the slope towards the top is above - below.
            const float nx = -(right - left) * 0.5f * i_strength;
            const float ny = -(above - below) * 0.5f * i_strength;
            const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
            result.At(x, y) = {0.5f + 0.5f * nx / length, 0.5f + 0.5f * ny / length, 0.5f + 0.5f / length, 1};
        }
    }
    return result;
}

unsigned Texture::MipLevelCount(unsigned i_width, unsigned i_height)
{
    unsigned levels = 1;
    for (unsigned size = std::max(i_width, i_height); size > 1; size /= 2)
    {
        ++levels;
    }
    return levels;
}

namespace
{
std::uint8_t ToByte(float i_value)
{
    return static_cast<std::uint8_t>(std::lround(Texture::Clamp01(i_value) * 255.0f));
}

void AppendLevel(const Texture::Image& i_image, std::vector<std::uint8_t>* io_bytes)
{
    for (unsigned y = 0; y < i_image.Height(); ++y)
    {
        for (unsigned x = 0; x < i_image.Width(); ++x)
        {
            // A8R8G8B8 in memory: B, G, R, A.
            const Texture::Color& texel = i_image.At(x, y);
            io_bytes->push_back(ToByte(texel.b));
            io_bytes->push_back(ToByte(texel.g));
            io_bytes->push_back(ToByte(texel.r));
            io_bytes->push_back(ToByte(texel.a));
        }
    }
}
}

std::vector<std::uint8_t> Texture::EncodeDds(const Image& i_top, MipKind i_kind)
{
    // Documented DDS header values.
    const std::uint32_t capsFlag = 0x1, heightFlag = 0x2, widthFlag = 0x4, pitchFlag = 0x8;
    const std::uint32_t pixelFormatFlag = 0x1000, mipMapCountFlag = 0x20000;
    const std::uint32_t alphaPixels = 0x1, rgb = 0x40;
    const std::uint32_t complexCaps = 0x8, textureCaps = 0x1000, mipMapCaps = 0x400000;

    const unsigned levels = MipLevelCount(i_top.Width(), i_top.Height());
    std::vector<std::uint8_t> bytes;
    ToolFiles::AppendU32(&bytes, 0x20534444);  // "DDS "
    ToolFiles::AppendU32(&bytes, 124);         // header size
    ToolFiles::AppendU32(&bytes, capsFlag | heightFlag | widthFlag | pitchFlag | pixelFormatFlag | mipMapCountFlag);
    ToolFiles::AppendU32(&bytes, i_top.Height());
    ToolFiles::AppendU32(&bytes, i_top.Width());
    ToolFiles::AppendU32(&bytes, i_top.Width() * 4);  // pitch of the top level
    ToolFiles::AppendU32(&bytes, 0);                  // depth
    ToolFiles::AppendU32(&bytes, levels);
    for (int i = 0; i < 11; ++i)
    {
        ToolFiles::AppendU32(&bytes, 0);  // reserved
    }
    // Pixel format: 32 bytes.
    ToolFiles::AppendU32(&bytes, 32);
    ToolFiles::AppendU32(&bytes, rgb | alphaPixels);
    ToolFiles::AppendU32(&bytes, 0);  // no FourCC
    ToolFiles::AppendU32(&bytes, 32);
    ToolFiles::AppendU32(&bytes, 0x00FF0000);
    ToolFiles::AppendU32(&bytes, 0x0000FF00);
    ToolFiles::AppendU32(&bytes, 0x000000FF);
    ToolFiles::AppendU32(&bytes, 0xFF000000);
    ToolFiles::AppendU32(&bytes, complexCaps | textureCaps | mipMapCaps);
    for (int i = 0; i < 4; ++i)
    {
        ToolFiles::AppendU32(&bytes, 0);  // caps2, caps3, caps4, reserved
    }

    Image level = i_top;
    for (unsigned i = 0; i < levels; ++i)
    {
        AppendLevel(level, &bytes);
        if (i + 1 < levels)
        {
            level = Downsample(level, i_kind);
        }
    }
    return bytes;
}
