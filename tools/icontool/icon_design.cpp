#include "icon_design.h"

#include "lua_description.h"

#include <lua.hpp>

namespace
{
bool Covers(const Icon::Shape& i_shape, float i_x, float i_y)
{
    const float* v = i_shape.values;
    switch (i_shape.kind)
    {
    case Icon::ShapeKind::Rectangle:
        return i_x >= v[0] && i_x < v[2] && i_y >= v[1] && i_y < v[3];
    case Icon::ShapeKind::RoundedRectangle:
    {
        if (!(i_x >= v[0] && i_x < v[2] && i_y >= v[1] && i_y < v[3]))
        {
            return false;
        }
        const float radius = v[4];
        const float dx = i_x < v[0] + radius ? v[0] + radius - i_x : (i_x > v[2] - radius ? i_x - (v[2] - radius) : 0);
        const float dy = i_y < v[1] + radius ? v[1] + radius - i_y : (i_y > v[3] - radius ? i_y - (v[3] - radius) : 0);
        return dx * dx + dy * dy <= radius * radius;
    }
    case Icon::ShapeKind::Circle:
    {
        const float dx = i_x - v[0], dy = i_y - v[1];
        return dx * dx + dy * dy <= v[2] * v[2];
    }
    }
    return false;
}

bool ReadShape(lua_State* i_state, Icon::Shape* o_shape, std::string* o_problem)
{
    if (!lua_istable(i_state, -1))
    {
        *o_problem = "must be a table";
        return false;
    }
    lua_rawgeti(i_state, -1, 1);
    const std::string kind = lua_type(i_state, -1) == LUA_TSTRING ? lua_tostring(i_state, -1) : "";
    lua_pop(i_state, 1);
    std::size_t count = 0;
    if (kind == "rectangle")
    {
        o_shape->kind = Icon::ShapeKind::Rectangle;
        count = 4;
    }
    else if (kind == "roundedRectangle")
    {
        o_shape->kind = Icon::ShapeKind::RoundedRectangle;
        count = 5;
    }
    else if (kind == "circle")
    {
        o_shape->kind = Icon::ShapeKind::Circle;
        count = 3;
    }
    else
    {
        *o_problem = "the first entry must be \"rectangle\", \"roundedRectangle\" or \"circle\"";
        return false;
    }
    if (lua_rawlen(i_state, -1) != count + 1)
    {
        *o_problem = "a " + kind + " takes " + std::to_string(count) + " numbers";
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        lua_rawgeti(i_state, -1, int(i + 2));
        const bool isNumber = lua_type(i_state, -1) == LUA_TNUMBER;
        const double value = isNumber ? lua_tonumber(i_state, -1) : 0;
        lua_pop(i_state, 1);
        if (!isNumber || value < -1 || value > 2)
        {
            *o_problem = "entry " + std::to_string(i + 2) + " must be a number from -1 to 2";
            return false;
        }
        o_shape->values[i] = float(value);
    }
    std::vector<double> color;
    lua_getfield(i_state, -1, "color");
    const std::size_t channels = lua_istable(i_state, -1) ? lua_rawlen(i_state, -1) : 0;
    lua_pop(i_state, 1);
    if ((channels != 3 && channels != 4) || !LuaDescription::GetNumbers(i_state, "color", channels, &color, o_problem))
    {
        *o_problem = "\"color\" must be 3 or 4 numbers from 0 to 255";
        return false;
    }
    color.resize(4, 255);
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        if (color[i] < 0 || color[i] > 255)
        {
            *o_problem = "\"color\" must be 3 or 4 numbers from 0 to 255";
            return false;
        }
        bytes[i] = std::uint8_t(color[i] + 0.5);
    }
    o_shape->color = {bytes[0], bytes[1], bytes[2], bytes[3]};
    return true;
}
}

bool Icon::ReadDesign(const std::string& i_path, Design* o_design, std::string* o_error)
{
    LuaDescription::State lua;
    lua_State* state = lua.Get();
    if (!LuaDescription::RunFile(state, i_path, o_error))
    {
        return false;
    }
    lua_getfield(state, -1, "shapes");
    if (!lua_istable(state, -1) || lua_rawlen(state, -1) == 0)
    {
        *o_error = i_path + ": \"shapes\" must be a list of shapes";
        return false;
    }
    o_design->shapes.clear();
    const std::size_t count = lua_rawlen(state, -1);
    for (std::size_t i = 1; i <= count; ++i)
    {
        lua_rawgeti(state, -1, int(i));
        Shape shape;
        std::string problem;
        const bool ok = ReadShape(state, &shape, &problem);
        lua_pop(state, 1);
        if (!ok)
        {
            *o_error = i_path + ": shapes[" + std::to_string(i) + "]: " + problem;
            return false;
        }
        o_design->shapes.push_back(shape);
    }
    return true;
}

std::vector<Icon::Rgba> Icon::Render(const Design& i_design, unsigned i_size)
{
    const unsigned samples = 4;
    std::vector<Rgba> pixels(std::size_t(i_size) * i_size);
    for (unsigned y = 0; y < i_size; ++y)
    {
        for (unsigned x = 0; x < i_size; ++x)
        {
            unsigned sum[4] = {0, 0, 0, 0};
            for (unsigned sy = 0; sy < samples; ++sy)
            {
                for (unsigned sx = 0; sx < samples; ++sx)
                {
                    const float px = (float(x) + (float(sx) + 0.5f) / samples) / float(i_size);
                    const float py = (float(y) + (float(sy) + 0.5f) / samples) / float(i_size);
                    for (auto shape = i_design.shapes.rbegin(); shape != i_design.shapes.rend(); ++shape)
                    {
                        if (Covers(*shape, px, py))
                        {
                            // Premultiplied, so that partly covered pixels keep their colour.
                            sum[0] += shape->color.r * shape->color.a;
                            sum[1] += shape->color.g * shape->color.a;
                            sum[2] += shape->color.b * shape->color.a;
                            sum[3] += shape->color.a;
                            break;
                        }
                    }
                }
            }
            Rgba& pixel = pixels[std::size_t(y) * i_size + x];
            if (sum[3] == 0)
            {
                pixel = {0, 0, 0, 0};
                continue;
            }
            pixel.r = std::uint8_t((sum[0] + sum[3] / 2) / sum[3]);
            pixel.g = std::uint8_t((sum[1] + sum[3] / 2) / sum[3]);
            pixel.b = std::uint8_t((sum[2] + sum[3] / 2) / sum[3]);
            pixel.a = std::uint8_t((sum[3] + samples * samples / 2) / (samples * samples));
        }
    }
    return pixels;
}
