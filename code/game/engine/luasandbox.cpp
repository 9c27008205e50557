#include "luasandbox.h"

#include "luamemorybudget.h"

namespace
{
// The chunks from files only build a small table or assign a few values. This
// bound stops one that loops forever from hanging the game.
const int kInstructionLimit = 10000000;

// The error of the chunk running now, for the hook, which is given no data of
// its own.
const char* kRunawayMessage = "";

void StopRunawayChunk(lua_State* luaState, lua_Debug*)
{
    luaL_error(luaState, "%s", kRunawayMessage);
}
}

LuaSandbox::Failure LuaSandbox::RunFile(lua_State* io_luaState, const char* i_path, int i_environmentIndex,
    int i_resultCount, const char* i_runawayMessage, int* o_status)
{
    // Lifted on return: what the caller does next runs unprotected, where
    // running out of memory would abort.
    LuaMemoryBudget budget(io_luaState);
    *o_status = luaL_loadfilex(io_luaState, i_path, "t");
    if (*o_status != LUA_OK)
    {
        return Failure::Load;
    }

    if (i_environmentIndex != kNoEnvironment)
    {
        const int chunkIndex = lua_gettop(io_luaState);
        lua_pushvalue(io_luaState, i_environmentIndex);
        if (lua_setupvalue(io_luaState, chunkIndex, 1) == nullptr)
        {
            // The copy of the table stays when there is no upvalue to take it.
            lua_pop(io_luaState, 2);
            return Failure::Environment;
        }
    }

    kRunawayMessage = i_runawayMessage;
    lua_sethook(io_luaState, StopRunawayChunk, LUA_MASKCOUNT, kInstructionLimit);
    *o_status = lua_pcallk(io_luaState, 0, i_resultCount, 0, 0, nullptr);
    lua_sethook(io_luaState, nullptr, 0, 0);
    return *o_status == LUA_OK ? Failure::None : Failure::Run;
}
