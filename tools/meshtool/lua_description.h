// Runs a description file written in Lua 5.2 (text chunks only, since a
// precompiled chunk can break the interpreter) and leaves the one table it
// returns on the stack. Only the base, table, string and math libraries are
// open, and the base library's file loaders are removed, so a description
// computes data and nothing else.
#ifndef LUA_DESCRIPTION_H
#define LUA_DESCRIPTION_H

#include <string>
#include <vector>

struct lua_State;

namespace LuaDescription
{
class State
{
public:
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    lua_State* Get() const { return m_pState; }

private:
    lua_State* m_pState;
};

// On success the returned table is on top of the stack. On failure o_error
// names the file, and the line where Lua knows it.
bool RunFile(lua_State* i_state, const std::string& i_path, std::string* o_error);

// Field readers for the table on top of the stack. Each leaves the stack as it
// found it. o_problem says what is wrong, without the file name.
bool GetNumbers(lua_State* i_state, const char* i_field, std::size_t i_count, std::vector<double>* o_values,
    std::string* o_problem);
bool GetNumber(lua_State* i_state, const char* i_field, double* o_value, std::string* o_problem);
bool GetOptionalNumber(
    lua_State* i_state, const char* i_field, double i_default, double* o_value, std::string* o_problem);
}

#endif
