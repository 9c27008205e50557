#include "generators.h"
#include "noise.h"

#include <algorithm>

namespace
{
struct BrickTexel
{
    bool isMortar;
    int brickColumn;
    int brickRow;
    float edgeDistance;  // texels from the brick's edge, 0 in the mortar
};

BrickTexel LocateBrick(const Texture::BrickParameters& i_parameters, unsigned i_x, unsigned i_y)
{
    const unsigned rowHeight = i_parameters.size / i_parameters.rows;
    const unsigned brickWidth = i_parameters.size / i_parameters.bricksPerRow;
    const unsigned row = i_y / rowHeight;
    // Every other row is shifted by half a brick.
    const unsigned shifted = (i_x + ((row % 2) ? brickWidth / 2 : 0)) % i_parameters.size;
    const unsigned column = shifted / brickWidth;
    const int localX = int(shifted % brickWidth) - int(i_parameters.mortarWidth);
    const int localY = int(i_y % rowHeight) - int(i_parameters.mortarWidth);
    const int right = int(brickWidth) - 1 - int(i_parameters.mortarWidth) - localX;
    const int bottom = int(rowHeight) - 1 - int(i_parameters.mortarWidth) - localY;
    BrickTexel texel;
    texel.isMortar = localX < 0 || localY < 0;
    texel.brickColumn = int(column);
    texel.brickRow = int(row);
    texel.edgeDistance = texel.isMortar ? 0.0f : float(std::min(std::min(localX, localY), std::min(right, bottom)));
    return texel;
}
}

Texture::Image Texture::MakeBricks(const BrickParameters& i_parameters)
{
    Image image(i_parameters.size, i_parameters.size);
    const int period = int(i_parameters.size / 16);
    for (unsigned y = 0; y < i_parameters.size; ++y)
    {
        for (unsigned x = 0; x < i_parameters.size; ++x)
        {
            const BrickTexel texel = LocateBrick(i_parameters, x, y);
            const float grain = FractalNoise(x / 16.0f, y / 16.0f, period, 4, i_parameters.seed);
            Color color;
            if (texel.isMortar)
            {
                color = Scale(i_parameters.mortar, 0.8f + 0.35f * grain);
            }
            else
            {
                // Each brick a little lighter or darker, and a touch warmer or cooler.
                const float shade = HashUnit(texel.brickColumn, texel.brickRow, i_parameters.seed);
                const float warmth = HashUnit(texel.brickColumn, texel.brickRow, i_parameters.seed + 7) - 0.5f;
                color = Scale(i_parameters.brick, 1.0f + i_parameters.variation * (2.0f * shade - 1.0f));
                color.r *= 1.0f + 0.08f * warmth;
                color.b *= 1.0f - 0.08f * warmth;
                color = Scale(color, 0.78f + 0.44f * grain);
                if (HashUnit(int(x), int(y), i_parameters.seed + 3) > 0.97f)
                {
                    color = Scale(color, 0.8f);  // speckles
                }
                // Worn, darker edges.
                color = Scale(color, 0.72f + 0.28f * SmoothStep(0.0f, 5.0f, texel.edgeDistance));
            }
            if (i_parameters.active)
            {
                color = Mix(Scale(color, 1.3f), i_parameters.glow, 0.15f);
                const float border =
                    float(std::min(std::min(x, y), std::min(i_parameters.size - 1 - x, i_parameters.size - 1 - y)));
                const float glow = 1.0f - SmoothStep(0.0f, 28.0f, border);
                color = Mix(color, i_parameters.glow, 0.9f * glow * glow);
                if (border >= 3 && border <= 5)
                {
                    color = Mix(color, Color{1, 1, 1, 1}, 0.8f);  // a bright rim just inside the edge
                }
            }
            color.r = Clamp01(color.r);
            color.g = Clamp01(color.g);
            color.b = Clamp01(color.b);
            color.a = 1;
            image.At(x, y) = color;
        }
    }
    return image;
}

Texture::Image Texture::MakeBrickHeights(const BrickParameters& i_parameters)
{
    Image image(i_parameters.size, i_parameters.size);
    const int period = int(i_parameters.size / 8);
    for (unsigned y = 0; y < i_parameters.size; ++y)
    {
        for (unsigned x = 0; x < i_parameters.size; ++x)
        {
            const BrickTexel texel = LocateBrick(i_parameters, x, y);
            const float grain = FractalNoise(x / 8.0f, y / 8.0f, period, 3, i_parameters.seed + 11);
            const float height = texel.isMortar
                                     ? 0.15f + 0.1f * grain
                                     : 0.6f + 0.3f * SmoothStep(0.0f, 4.0f, texel.edgeDistance) + 0.1f * grain;
            image.At(x, y) = {height, height, height, 1};
        }
    }
    return image;
}
