// The material files in data/: Lua text that the game's loader reads (a fresh
// state without libraries, text chunks only) returning the four tables, and
// naming files that exist.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <fstream>

namespace
{
struct MaterialCase
{
    const char* path;
    std::vector<std::string> textures;
    const char* normal;
};

const MaterialCase s_materials[] = {
    {"data/character.material", {"data/character.dds"}, "data/characterNormal.dds"},
    {"data/redBrick.material", {"data/redBrick.dds", "data/redBrickActive.dds"}, "data/brickNormal.dds"},
    {"data/greenBrick.material", {"data/greenBrick.dds", "data/greenBrickActive.dds"}, "data/brickNormal.dds"},
    {"data/greyBrick.material", {"data/greyBrick.dds", "data/greyBrickActive.dds"}, "data/brickNormal.dds"},
};

bool FileExists(const std::string& i_path)
{
    return std::ifstream(i_path).good();
}

std::vector<std::string> StringList(lua_State* i_state, const char* i_key)
{
    std::vector<std::string> values;
    lua_getfield(i_state, -1, i_key);
    EXPECT_TRUE(lua_istable(i_state, -1)) << i_key;
    if (lua_istable(i_state, -1))
    {
        for (lua_Integer i = 1; i <= lua_Integer(lua_rawlen(i_state, -1)); ++i)
        {
            lua_rawgeti(i_state, -1, int(i));
            EXPECT_EQ(lua_type(i_state, -1), LUA_TSTRING);
            values.push_back(lua_tostring(i_state, -1) ? lua_tostring(i_state, -1) : "");
            lua_pop(i_state, 1);
        }
    }
    lua_pop(i_state, 1);
    return values;
}
}

TEST(MaterialFiles, ReturnTheFourTablesAndNameExistingFiles)
{
    for (const MaterialCase& material : s_materials)
    {
        SCOPED_TRACE(material.path);
        lua_State* state = luaL_newstate();
        ASSERT_EQ(luaL_loadfilex(state, material.path, "t"), LUA_OK) << lua_tostring(state, -1);
        ASSERT_EQ(lua_pcall(state, 0, LUA_MULTRET, 0), LUA_OK) << lua_tostring(state, -1);
        ASSERT_EQ(lua_gettop(state), 1);
        ASSERT_TRUE(lua_istable(state, 1));

        EXPECT_EQ(StringList(state, "texture"), material.textures);
        EXPECT_EQ(StringList(state, "normal"), std::vector<std::string>{material.normal});

        lua_getfield(state, 1, "shaders");
        ASSERT_TRUE(lua_istable(state, -1));
        lua_getfield(state, -1, "vertexShader");
        EXPECT_STREQ(lua_tostring(state, -1), "data/vertexShader.shd");
        lua_getfield(state, -2, "fragmentShader");
        EXPECT_STREQ(lua_tostring(state, -1), "data/fragmentShader.shd");
        lua_pop(state, 3);

        lua_getfield(state, 1, "constants");
        ASSERT_TRUE(lua_istable(state, -1));
        lua_getfield(state, -1, "g_colorModifier");
        ASSERT_TRUE(lua_istable(state, -1));
        EXPECT_EQ(lua_rawlen(state, -1), 3u);
        for (int i = 1; i <= 3; ++i)
        {
            lua_rawgeti(state, -1, i);
            EXPECT_TRUE(lua_isnumber(state, -1));
            EXPECT_EQ(lua_tonumber(state, -1), 1.0);
            lua_pop(state, 1);
        }
        lua_pop(state, 3);
        lua_close(state);

        for (const std::string& texture : material.textures)
        {
            EXPECT_TRUE(FileExists(texture)) << texture;
        }
        EXPECT_TRUE(FileExists(material.normal));
    }
}
