#include "lua_description.h"

#include <lua.hpp>

#include <cmath>

LuaDescription::State::State() : m_pState(luaL_newstate())
{
    if (!m_pState)
    {
        return;
    }
    luaL_requiref(m_pState, "_G", luaopen_base, 1);
    luaL_requiref(m_pState, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(m_pState, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(m_pState, LUA_MATHLIBNAME, luaopen_math, 1);
    lua_settop(m_pState, 0);
    for (const char* loader : {"dofile", "loadfile", "load", "loadstring"})
    {
        lua_pushnil(m_pState);
        lua_setglobal(m_pState, loader);
    }
}

LuaDescription::State::~State()
{
    if (m_pState)
    {
        lua_close(m_pState);
    }
}

bool LuaDescription::RunFile(lua_State* i_state, const std::string& i_path, std::string* o_error)
{
    if (!i_state)
    {
        *o_error = i_path + ": cannot create a Lua state";
        return false;
    }
    lua_settop(i_state, 0);
    const int loaded = luaL_loadfilex(i_state, i_path.c_str(), "t");
    if (loaded != LUA_OK || lua_pcall(i_state, 0, LUA_MULTRET, 0) != LUA_OK)
    {
        const char* message = lua_tostring(i_state, -1);
        *o_error = message ? message : i_path + ": unknown Lua error";
        // Lua's own messages start with "path:line:"; others get the path.
        if (o_error->compare(0, i_path.size(), i_path) != 0)
        {
            *o_error = i_path + ": " + *o_error;
        }
        lua_settop(i_state, 0);
        return false;
    }
    if (lua_gettop(i_state) != 1 || !lua_istable(i_state, 1))
    {
        *o_error = i_path + ": the file must return exactly one table (it returned "
                   + std::to_string(lua_gettop(i_state)) + " values"
                   + (lua_gettop(i_state) >= 1 ? std::string(", the first a ") + luaL_typename(i_state, 1) : "") + ")";
        lua_settop(i_state, 0);
        return false;
    }
    return true;
}

bool LuaDescription::GetNumbers(
    lua_State* i_state, const char* i_field, std::size_t i_count, std::vector<double>* o_values, std::string* o_problem)
{
    lua_getfield(i_state, -1, i_field);
    const bool isTable = lua_istable(i_state, -1);
    bool ok = isTable && lua_rawlen(i_state, -1) == i_count;
    o_values->clear();
    for (std::size_t i = 1; ok && i <= i_count; ++i)
    {
        lua_rawgeti(i_state, -1, static_cast<int>(i));
        ok = lua_type(i_state, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(i_state, -1));
        if (ok)
        {
            o_values->push_back(lua_tonumber(i_state, -1));
        }
        lua_pop(i_state, 1);
    }
    lua_pop(i_state, 1);
    if (!ok)
    {
        *o_problem = std::string("\"") + i_field + "\" must be a list of " + std::to_string(i_count) + " numbers";
    }
    return ok;
}

bool LuaDescription::GetNumber(lua_State* i_state, const char* i_field, double* o_value, std::string* o_problem)
{
    lua_getfield(i_state, -1, i_field);
    const bool ok = lua_type(i_state, -1) == LUA_TNUMBER && std::isfinite(lua_tonumber(i_state, -1));
    if (ok)
    {
        *o_value = lua_tonumber(i_state, -1);
    }
    lua_pop(i_state, 1);
    if (!ok)
    {
        *o_problem = std::string("\"") + i_field + "\" must be a number";
    }
    return ok;
}

bool LuaDescription::GetOptionalNumber(
    lua_State* i_state, const char* i_field, double i_default, double* o_value, std::string* o_problem)
{
    lua_getfield(i_state, -1, i_field);
    const bool isNil = lua_isnil(i_state, -1);
    lua_pop(i_state, 1);
    if (isNil)
    {
        *o_value = i_default;
        return true;
    }
    return GetNumber(i_state, i_field, o_value, o_problem);
}
