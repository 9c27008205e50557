// An RGBA image in floats (0..1), its mip chain and the DDS file it becomes.
#ifndef TEXTURE_IMAGE_H
#define TEXTURE_IMAGE_H

#include <cstdint>
#include <vector>

namespace Texture
{
struct Color
{
    float r, g, b, a;
};

Color Mix(const Color& i_from, const Color& i_to, float i_amount);
Color Scale(const Color& i_color, float i_factor);  // rgb only
float Clamp01(float i_value);
float SmoothStep(float i_edge0, float i_edge1, float i_value);

class Image
{
public:
    Image(unsigned i_width, unsigned i_height);
    unsigned Width() const { return m_width; }
    unsigned Height() const { return m_height; }
    Color& At(unsigned i_x, unsigned i_y) { return m_pixels[std::size_t(i_y) * m_width + i_x]; }
    const Color& At(unsigned i_x, unsigned i_y) const { return m_pixels[std::size_t(i_y) * m_width + i_x]; }

private:
    unsigned m_width;
    unsigned m_height;
    std::vector<Color> m_pixels;
};

enum class MipKind
{
    Color,      // alpha-weighted box filter, so clear texels do not darken edges
    NormalMap,  // averaged directions, renormalised
};

// The next smaller level: each size halved (rounded down, at least 1).
Image Downsample(const Image& i_image, MipKind i_kind);

// Turns a height field (in the red channel, 0..1) into a tangent-space normal
// map: x along the image's right, y towards the image's top, z out of the
// surface, stored as 0.5 + 0.5 * n. Wraps around the edges.
Image NormalsFromHeights(const Image& i_heights, float i_strength);

// A DDS file: A8R8G8B8 with every mip level down to 1 x 1.
std::vector<std::uint8_t> EncodeDds(const Image& i_top, MipKind i_kind);

unsigned MipLevelCount(unsigned i_width, unsigned i_height);
}

#endif
