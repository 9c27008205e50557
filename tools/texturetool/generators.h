// The procedural textures of the game.
#ifndef TEXTURE_GENERATORS_H
#define TEXTURE_GENERATORS_H

#include "image.h"

#include <map>
#include <string>
#include <vector>

namespace Texture
{
// Bricks in running bond that tile seamlessly; "active" bricks are brighter
// and glow along the texture's border.
struct BrickParameters
{
    unsigned size = 256;
    unsigned rows = 8;
    unsigned bricksPerRow = 4;
    unsigned mortarWidth = 4;
    Color brick{0.6f, 0.25f, 0.2f, 1};
    Color mortar{0.8f, 0.78f, 0.74f, 1};
    float variation = 0.12f;
    unsigned seed = 1;
    bool active = false;
    Color glow{1, 0.9f, 0.5f, 1};
};
Image MakeBricks(const BrickParameters& i_parameters);
Image MakeBrickHeights(const BrickParameters& i_parameters);

// A light woven fabric; the character's vertex colours tint it.
struct ClothParameters
{
    unsigned size = 256;
    unsigned threadWidth = 4;
    Color color{0.95f, 0.93f, 0.9f, 1};
    unsigned seed = 1;
};
Image MakeCloth(const ClothParameters& i_parameters);
Image MakeClothHeights(const ClothParameters& i_parameters);

// A logo: lines of pixel-font text with outline and shadow on a rounded,
// translucent panel; clear outside the panel.
struct LogoLine
{
    std::string text;
    unsigned scale = 4;  // texels per font pixel
    unsigned top = 0;    // first texel row
    Color colorTop{1, 1, 1, 1};
    Color colorBottom{1, 1, 1, 1};
};
struct LogoParameters
{
    unsigned width = 256;
    unsigned height = 128;
    unsigned cornerRadius = 24;
    unsigned borderWidth = 3;
    Color panelTop{0.1f, 0.15f, 0.35f, 0.85f};
    Color panelBottom{0.05f, 0.05f, 0.15f, 0.85f};
    Color border{1, 0.85f, 0.3f, 1};
    Color outline{0.05f, 0.02f, 0.0f, 1};
    std::vector<LogoLine> lines;
    // Each glyph: rows of '0'/'1' (or ' '/'#'), all rows of one width.
    std::map<char, std::vector<std::string>> glyphs;
};
// Fails (with o_problem) when a line uses a glyph the font lacks or does not fit.
bool MakeLogo(const LogoParameters& i_parameters, Image* o_image, std::string* o_problem);
}

#endif
