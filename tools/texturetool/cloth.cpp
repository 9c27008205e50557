#include "generators.h"
#include "noise.h"

namespace
{
// Height of a plain weave: threads alternate over and under every thread width.
float WeaveHeight(const Texture::ClothParameters& i_parameters, unsigned i_x, unsigned i_y)
{
    const unsigned w = i_parameters.threadWidth;
    const bool warpOnTop = ((i_x / w) + (i_y / w)) % 2 == 0;
    // Across a thread the surface rounds off towards both of its sides.
    const unsigned across = warpOnTop ? i_x % w : i_y % w;
    const float centre = (float(w) - 1.0f) / 2.0f;
    const float offCentre = (float(across) - centre) / (centre + 0.5f);
    return 0.5f + 0.5f * (1.0f - offCentre * offCentre);
}
}

Texture::Image Texture::MakeCloth(const ClothParameters& i_parameters)
{
    Image image(i_parameters.size, i_parameters.size);
    const int period = int(i_parameters.size / 32);
    for (unsigned y = 0; y < i_parameters.size; ++y)
    {
        for (unsigned x = 0; x < i_parameters.size; ++x)
        {
            const float weave = WeaveHeight(i_parameters, x, y);
            const float blotch = FractalNoise(x / 32.0f, y / 32.0f, period, 4, i_parameters.seed);
            Color color = Scale(i_parameters.color, 0.8f + 0.12f * weave + 0.1f * blotch);
            color.r = Clamp01(color.r);
            color.g = Clamp01(color.g);
            color.b = Clamp01(color.b);
            color.a = 1;
            image.At(x, y) = color;
        }
    }
    return image;
}

Texture::Image Texture::MakeClothHeights(const ClothParameters& i_parameters)
{
    Image image(i_parameters.size, i_parameters.size);
    for (unsigned y = 0; y < i_parameters.size; ++y)
    {
        for (unsigned x = 0; x < i_parameters.size; ++x)
        {
            const float height = WeaveHeight(i_parameters, x, y);
            image.At(x, y) = {height, height, height, 1};
        }
    }
    return image;
}
