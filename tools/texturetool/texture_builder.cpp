#include "texture_builder.h"

#include "generators.h"
#include "lua_description.h"
#include "tool_files.h"

#include <lua.hpp>

#include <cmath>
#include <functional>

namespace
{
const unsigned s_largestSize = 2048;  // keeps a tool run within a few hundred megabytes

// Reads the fields of the parameter table on top of the stack; the first
// problem ends the reading.
class FieldReader
{
public:
    explicit FieldReader(lua_State* i_state) : m_pState(i_state) {}
    bool Ok() const { return m_problem.empty(); }
    const std::string& Problem() const { return m_problem; }

    void Whole(const char* i_field, unsigned i_minimum, unsigned i_maximum, unsigned* io_value)
    {
        double value = *io_value;
        if (!Ok() || !LuaDescription::GetOptionalNumber(m_pState, i_field, value, &value, &m_problem))
        {
            return;
        }
        if (value != std::floor(value) || value < i_minimum || value > i_maximum)
        {
            m_problem = std::string("\"") + i_field + "\" must be a whole number from " + std::to_string(i_minimum)
                        + " to " + std::to_string(i_maximum);
            return;
        }
        *io_value = unsigned(value);
    }

    void Number(const char* i_field, float i_minimum, float i_maximum, float* io_value)
    {
        double value = *io_value;
        if (!Ok() || !LuaDescription::GetOptionalNumber(m_pState, i_field, value, &value, &m_problem))
        {
            return;
        }
        if (value < i_minimum || value > i_maximum)
        {
            m_problem = std::string("\"") + i_field + "\" must be from " + std::to_string(i_minimum) + " to "
                        + std::to_string(i_maximum);
            return;
        }
        *io_value = float(value);
    }

    void Boolean(const char* i_field, bool* io_value)
    {
        if (!Ok())
        {
            return;
        }
        lua_getfield(m_pState, -1, i_field);
        if (lua_isboolean(m_pState, -1))
        {
            *io_value = lua_toboolean(m_pState, -1) != 0;
        }
        else if (!lua_isnil(m_pState, -1))
        {
            m_problem = std::string("\"") + i_field + "\" must be true or false";
        }
        lua_pop(m_pState, 1);
    }

    void Colour(const char* i_field, Texture::Color* io_value)
    {
        if (!Ok())
        {
            return;
        }
        lua_getfield(m_pState, -1, i_field);
        if (!lua_isnil(m_pState, -1))
        {
            ReadColour(i_field, io_value);
        }
        lua_pop(m_pState, 1);
    }

    void Text(const char* i_field, std::string* o_value)
    {
        if (!Ok())
        {
            return;
        }
        lua_getfield(m_pState, -1, i_field);
        if (lua_type(m_pState, -1) == LUA_TSTRING)
        {
            *o_value = lua_tostring(m_pState, -1);
        }
        else
        {
            m_problem = std::string("\"") + i_field + "\" must be a string";
        }
        lua_pop(m_pState, 1);
    }

    // Calls i_readEntry with each entry of the list field pushed.
    void List(const char* i_field, const std::function<void(std::size_t)>& i_readEntry)
    {
        if (!Ok())
        {
            return;
        }
        lua_getfield(m_pState, -1, i_field);
        if (!lua_istable(m_pState, -1))
        {
            m_problem = std::string("\"") + i_field + "\" must be a list";
            lua_pop(m_pState, 1);
            return;
        }
        const std::size_t count = lua_rawlen(m_pState, -1);
        for (std::size_t i = 1; i <= count && Ok(); ++i)
        {
            lua_rawgeti(m_pState, -1, int(i));
            if (!lua_istable(m_pState, -1) && lua_type(m_pState, -1) != LUA_TSTRING)
            {
                m_problem = std::string(i_field) + "[" + std::to_string(i) + "] must be a table or a string";
            }
            else
            {
                i_readEntry(i);
                if (!Ok())
                {
                    m_problem = std::string(i_field) + "[" + std::to_string(i) + "]: " + m_problem;
                }
            }
            lua_pop(m_pState, 1);
        }
        lua_pop(m_pState, 1);
    }

    // Glyphs: string keys of one character, each a list of row strings.
    void Glyphs(const char* i_field, std::map<char, std::vector<std::string>>* o_glyphs)
    {
        if (!Ok())
        {
            return;
        }
        lua_getfield(m_pState, -1, i_field);
        if (!lua_istable(m_pState, -1))
        {
            m_problem = std::string("\"") + i_field + "\" must be a table of glyphs";
            lua_pop(m_pState, 1);
            return;
        }
        lua_pushnil(m_pState);
        while (Ok() && lua_next(m_pState, -2) != 0)
        {
            if (lua_type(m_pState, -2) != LUA_TSTRING || lua_rawlen(m_pState, -2) != 1 || !lua_istable(m_pState, -1))
            {
                m_problem = "every glyph must be a one-character key with a list of rows";
            }
            else
            {
                const char letter = lua_tostring(m_pState, -2)[0];
                std::vector<std::string> rows;
                const std::size_t count = lua_rawlen(m_pState, -1);
                for (std::size_t i = 1; i <= count && Ok(); ++i)
                {
                    lua_rawgeti(m_pState, -1, int(i));
                    if (lua_type(m_pState, -1) != LUA_TSTRING)
                    {
                        m_problem = std::string("glyph '") + letter + "': rows must be strings";
                    }
                    else
                    {
                        rows.push_back(lua_tostring(m_pState, -1));
                    }
                    lua_pop(m_pState, 1);
                }
                (*o_glyphs)[letter] = rows;
            }
            lua_pop(m_pState, 1);
        }
        if (!Ok())
        {
            lua_pop(m_pState, 1);  // the key lua_next left
        }
        lua_pop(m_pState, 1);
    }

    void Fail(const std::string& i_problem)
    {
        if (Ok())
        {
            m_problem = i_problem;
        }
    }

private:
    void ReadColour(const char* i_field, Texture::Color* io_value)
    {
        const std::size_t count = lua_istable(m_pState, -1) ? lua_rawlen(m_pState, -1) : 0;
        float channels[4] = {0, 0, 0, 255};
        bool ok = count == 3 || count == 4;
        for (std::size_t i = 0; ok && i < count; ++i)
        {
            lua_rawgeti(m_pState, -1, int(i + 1));
            const double value = lua_type(m_pState, -1) == LUA_TNUMBER ? lua_tonumber(m_pState, -1) : -1;
            ok = value >= 0 && value <= 255;
            channels[i] = float(value);
            lua_pop(m_pState, 1);
        }
        if (!ok)
        {
            m_problem = std::string("\"") + i_field + "\" must be a colour: 3 or 4 numbers from 0 to 255";
            return;
        }
        *io_value = {channels[0] / 255, channels[1] / 255, channels[2] / 255, channels[3] / 255};
    }

    lua_State* m_pState;
    std::string m_problem;
};

void ReadBrickParameters(FieldReader* io_reader, Texture::BrickParameters* o_parameters)
{
    io_reader->Whole("size", 16, s_largestSize, &o_parameters->size);
    io_reader->Whole("rows", 1, 64, &o_parameters->rows);
    io_reader->Whole("bricksPerRow", 1, 64, &o_parameters->bricksPerRow);
    io_reader->Whole("mortarWidth", 0, 16, &o_parameters->mortarWidth);
    io_reader->Colour("brick", &o_parameters->brick);
    io_reader->Colour("mortar", &o_parameters->mortar);
    io_reader->Number("variation", 0, 1, &o_parameters->variation);
    io_reader->Whole("seed", 0, 1000000, &o_parameters->seed);
    io_reader->Boolean("active", &o_parameters->active);
    io_reader->Colour("glow", &o_parameters->glow);
    if (io_reader->Ok()
        && (o_parameters->size % 16 != 0 || o_parameters->size % o_parameters->rows != 0
            || o_parameters->size % (2 * o_parameters->bricksPerRow) != 0
            || 2 * o_parameters->mortarWidth >= o_parameters->size / o_parameters->rows))
    {
        io_reader->Fail(
            "the size must be a multiple of 16 that splits into whole rows and half bricks, wider than the mortar");
    }
}

void ReadClothParameters(FieldReader* io_reader, Texture::ClothParameters* o_parameters)
{
    io_reader->Whole("size", 16, s_largestSize, &o_parameters->size);
    io_reader->Whole("threadWidth", 1, 64, &o_parameters->threadWidth);
    io_reader->Colour("color", &o_parameters->color);
    io_reader->Whole("seed", 0, 1000000, &o_parameters->seed);
    if (io_reader->Ok() && (o_parameters->size % 32 != 0 || o_parameters->size % (2 * o_parameters->threadWidth) != 0))
    {
        io_reader->Fail("the size must be a multiple of 32 and of two thread widths, so that the cloth tiles");
    }
}

void ReadLogoParameters(FieldReader* io_reader, lua_State* i_state, Texture::LogoParameters* o_parameters)
{
    io_reader->Whole("width", 16, s_largestSize, &o_parameters->width);
    io_reader->Whole("height", 16, s_largestSize, &o_parameters->height);
    io_reader->Whole("cornerRadius", 0, 256, &o_parameters->cornerRadius);
    io_reader->Whole("borderWidth", 0, 64, &o_parameters->borderWidth);
    io_reader->Colour("panelTop", &o_parameters->panelTop);
    io_reader->Colour("panelBottom", &o_parameters->panelBottom);
    io_reader->Colour("border", &o_parameters->border);
    io_reader->Colour("outline", &o_parameters->outline);
    io_reader->Glyphs("glyphs", &o_parameters->glyphs);
    io_reader->List("lines",
        [&](std::size_t)
        {
            if (!lua_istable(i_state, -1))
            {
                io_reader->Fail("must be a table");
                return;
            }
            Texture::LogoLine line;
            io_reader->Text("text", &line.text);
            io_reader->Whole("scale", 1, 64, &line.scale);
            io_reader->Whole("top", 0, s_largestSize, &line.top);
            io_reader->Colour("colorTop", &line.colorTop);
            io_reader->Colour("colorBottom", &line.colorBottom);
            o_parameters->lines.push_back(line);
        });
}

bool Generate(lua_State* i_state, Texture::Image* o_image, Texture::MipKind* o_mipKind, std::string* o_problem)
{
    FieldReader reader(i_state);
    std::string kind;
    reader.Text("kind", &kind);
    float strength = 8;
    *o_mipKind = Texture::MipKind::Color;
    if (kind == "bricks" || kind == "brickNormals")
    {
        Texture::BrickParameters parameters;
        ReadBrickParameters(&reader, &parameters);
        if (kind == "brickNormals")
        {
            reader.Number("strength", 0, 100, &strength);
        }
        if (reader.Ok())
        {
            *o_image = kind == "bricks" ? Texture::MakeBricks(parameters)
                                        : Texture::NormalsFromHeights(Texture::MakeBrickHeights(parameters), strength);
        }
    }
    else if (kind == "cloth" || kind == "clothNormals")
    {
        Texture::ClothParameters parameters;
        ReadClothParameters(&reader, &parameters);
        if (kind == "clothNormals")
        {
            reader.Number("strength", 0, 100, &strength);
        }
        if (reader.Ok())
        {
            *o_image = kind == "cloth" ? Texture::MakeCloth(parameters)
                                       : Texture::NormalsFromHeights(Texture::MakeClothHeights(parameters), strength);
        }
    }
    else if (kind == "logo")
    {
        Texture::LogoParameters parameters;
        ReadLogoParameters(&reader, i_state, &parameters);
        if (reader.Ok() && !Texture::MakeLogo(parameters, o_image, o_problem))
        {
            return false;
        }
    }
    else if (reader.Ok())
    {
        reader.Fail("unknown kind \"" + kind + "\" (bricks, brickNormals, cloth, clothNormals or logo)");
    }
    if (kind == "brickNormals" || kind == "clothNormals")
    {
        *o_mipKind = Texture::MipKind::NormalMap;
    }
    *o_problem = reader.Problem();
    return reader.Ok();
}
}

bool TextureBuild::BuildTexture(const std::string& i_sourcePath, std::vector<std::uint8_t>* o_dds, std::string* o_error)
{
    LuaDescription::State lua;
    if (!LuaDescription::RunFile(lua.Get(), i_sourcePath, o_error))
    {
        return false;
    }
    Texture::Image image(1, 1);
    Texture::MipKind mipKind;
    std::string problem;
    if (!Generate(lua.Get(), &image, &mipKind, &problem))
    {
        *o_error = i_sourcePath + ": " + problem;
        return false;
    }
    *o_dds = Texture::EncodeDds(image, mipKind);
    return true;
}

bool TextureBuild::BuildTextureFile(
    const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error)
{
    std::vector<std::uint8_t> dds;
    return BuildTexture(i_sourcePath, &dds, o_error) && ToolFiles::WriteFileAtomically(i_outputPath, dds, o_error);
}
