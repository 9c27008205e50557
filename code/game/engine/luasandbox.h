// Running a Lua chunk from a file that a player or an artist wrote, so that it
// can do no harm: in a state with no library opened, loaded as text only (a
// precompiled chunk can crash or escape the interpreter), optionally with a
// table of the caller's as its globals, stopped once it has run too many
// instructions, and held to a memory budget (LuaMemoryBudget) while it loads
// and runs.
#ifndef ENGINE_LUASANDBOX_H
#define ENGINE_LUASANDBOX_H

#include <lua.hpp>

namespace LuaSandbox
{
// The step of LuaSandbox::RunFile that failed.
enum class Failure
{
    None,
    Load,
    Environment,
    Run,
};

// For RunFile: the chunk keeps the state's own (empty) globals.
const int kNoEnvironment = 0;

// Loads the file i_path as a text chunk, makes the table at i_environmentIndex
// its globals (its first upvalue) unless that is kNoEnvironment, and calls it
// with no arguments, keeping i_resultCount results (LUA_MULTRET: all). A chunk
// that runs too long fails with i_runawayMessage as its run-time error.
// *o_status is Lua's status code of the load or the call. After a failed load
// or call its error value is on the stack top; after a failed environment
// (the chunk has no upvalue) the stack is as it was; otherwise the results are.
Failure RunFile(lua_State* io_luaState, const char* i_path, int i_environmentIndex, int i_resultCount,
    const char* i_runawayMessage, int* o_status);
}

#endif
