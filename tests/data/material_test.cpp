// The material files in data/, every one found there: Lua text that the
// game's loader reads (a fresh state without libraries, text chunks only)
// returning the four tables, naming files that exist. The game's own four
// are also checked against what the level expects of them.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
struct GameMaterial
{
    std::vector<std::string> textures;
    const char* normal;
};

const std::map<std::string, GameMaterial> s_gameMaterials = {
    {"data/character.material", {{"data/character.dds"}, "data/characterNormal.dds"}},
    {"data/redBrick.material", {{"data/redBrick.dds", "data/redBrickActive.dds"}, "data/brickNormal.dds"}},
    {"data/greenBrick.material", {{"data/greenBrick.dds", "data/greenBrickActive.dds"}, "data/brickNormal.dds"}},
    {"data/greyBrick.material", {{"data/greyBrick.dds", "data/greyBrickActive.dds"}, "data/brickNormal.dds"}},
};

std::vector<std::string> MaterialsInData()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator("data"))
    {
        if (entry.path().extension() == ".material")
        {
            paths.push_back(entry.path().generic_string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool FileExists(const std::string& i_path)
{
    return std::ifstream(i_path).good();
}

std::vector<std::string> StringList(lua_State* i_state, const char* i_key)
{
    std::vector<std::string> values;
    lua_getfield(i_state, -1, i_key);
    EXPECT_TRUE(lua_istable(i_state, -1)) << i_key << " must be a table";
    if (lua_istable(i_state, -1))
    {
        for (lua_Integer i = 1; i <= lua_Integer(lua_rawlen(i_state, -1)); ++i)
        {
            lua_rawgeti(i_state, -1, int(i));
            EXPECT_EQ(lua_type(i_state, -1), LUA_TSTRING) << i_key << "[" << i << "] must be a path";
            values.push_back(lua_tostring(i_state, -1) ? lua_tostring(i_state, -1) : "");
            lua_pop(i_state, 1);
        }
    }
    lua_pop(i_state, 1);
    return values;
}

std::string StringField(lua_State* i_state, const char* i_key)
{
    lua_getfield(i_state, -1, i_key);
    EXPECT_EQ(lua_type(i_state, -1), LUA_TSTRING) << i_key << " must be a path";
    const std::string value = lua_tostring(i_state, -1) ? lua_tostring(i_state, -1) : "";
    lua_pop(i_state, 1);
    return value;
}
}

TEST(MaterialFiles, EveryMaterialReturnsTheFourTablesAndNamesExistingFiles)
{
    const std::vector<std::string> materials = MaterialsInData();
    for (const auto& game : s_gameMaterials)
    {
        EXPECT_TRUE(std::find(materials.begin(), materials.end(), game.first) != materials.end())
            << game.first << ", which the level of code/game/game.cpp uses, is not in data/";
    }
    for (const std::string& path : materials)
    {
        SCOPED_TRACE(path);
        lua_State* state = luaL_newstate();
        ASSERT_EQ(luaL_loadfilex(state, path.c_str(), "t"), LUA_OK) << lua_tostring(state, -1);
        ASSERT_EQ(lua_pcall(state, 0, LUA_MULTRET, 0), LUA_OK) << lua_tostring(state, -1);
        ASSERT_EQ(lua_gettop(state), 1) << "a material returns one table";
        ASSERT_TRUE(lua_istable(state, 1)) << "a material returns one table";

        const std::vector<std::string> textures = StringList(state, "texture");
        EXPECT_FALSE(textures.empty()) << "a material draws its first texture";
        const std::vector<std::string> normal = StringList(state, "normal");
        ASSERT_FALSE(normal.empty()) << "normal = { path }";

        lua_getfield(state, 1, "shaders");
        ASSERT_TRUE(lua_istable(state, -1)) << "shaders must be a table";
        const std::string vertexShader = StringField(state, "vertexShader");
        const std::string fragmentShader = StringField(state, "fragmentShader");
        lua_pop(state, 1);

        lua_getfield(state, 1, "constants");
        ASSERT_TRUE(lua_istable(state, -1)) << "constants must be a table";
        lua_getfield(state, -1, "g_colorModifier");
        ASSERT_TRUE(lua_istable(state, -1)) << "constants.g_colorModifier must be a table";
        EXPECT_EQ(lua_rawlen(state, -1), 3u) << "g_colorModifier = { red, green, blue }";
        std::vector<double> modifier;
        for (int i = 1; i <= 3; ++i)
        {
            lua_rawgeti(state, -1, i);
            EXPECT_TRUE(lua_isnumber(state, -1)) << "g_colorModifier[" << i << "] must be a number";
            modifier.push_back(lua_tonumber(state, -1));
            lua_pop(state, 1);
        }
        lua_pop(state, 2);
        lua_close(state);

        std::vector<std::string> named = textures;
        named.insert(named.end(), {normal[0], vertexShader, fragmentShader});
        for (const std::string& file : named)
        {
            EXPECT_TRUE(FileExists(file)) << path << " names " << file << ", which does not exist";
        }

        const auto game = s_gameMaterials.find(path);
        if (game != s_gameMaterials.end())
        {
            EXPECT_EQ(textures, game->second.textures);
            EXPECT_EQ(normal, std::vector<std::string>{game->second.normal});
            EXPECT_EQ(vertexShader, "data/vertexShader.shd");
            EXPECT_EQ(fragmentShader, "data/fragmentShader.shd");
            EXPECT_EQ(modifier, (std::vector<double>{1.0, 1.0, 1.0}));
        }
    }
}
