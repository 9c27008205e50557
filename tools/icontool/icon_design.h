// The icon's design: shapes in a unit square (x right, y down, 0..1), drawn
// in order, each over the ones before.
#ifndef ICON_DESIGN_H
#define ICON_DESIGN_H

#include <cstdint>
#include <string>
#include <vector>

namespace Icon
{
struct Rgba
{
    std::uint8_t r, g, b, a;
};

enum class ShapeKind
{
    Rectangle,         // left, top, right, bottom
    RoundedRectangle,  // left, top, right, bottom, radius
    Circle,            // centre x, centre y, radius
};

struct Shape
{
    ShapeKind kind = ShapeKind::Rectangle;
    float values[5] = {0, 0, 0, 0, 0};
    Rgba color{0, 0, 0, 255};
};

struct Design
{
    std::vector<Shape> shapes;
};

// Reads a design file: return { shapes = { { "rectangle", l, t, r, b, color = {r, g, b} }, ... } }.
bool ReadDesign(const std::string& i_path, Design* o_design, std::string* o_error);

// Draws the design at i_size x i_size with 4 x 4 samples per pixel; rows top
// first. Uncovered samples are clear.
std::vector<Rgba> Render(const Design& i_design, unsigned i_size);
}

#endif
