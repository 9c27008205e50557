// A cap on the memory a Lua state may add while a chunk from a file is loaded
// and run, so that a file that grows without end cannot exhaust the game.
#ifndef ENGINE_LUAMEMORYBUDGET_H
#define ENGINE_LUAMEMORYBUDGET_H

#include <lua.hpp>

#include <cstddef>

class LuaMemoryBudget
{
public:
    static const std::size_t kLimit = 64 * 1024 * 1024;

    // Wraps the state's own allocator until Lift (or destruction).
    explicit LuaMemoryBudget(lua_State* i_luaState);
    ~LuaMemoryBudget();
    LuaMemoryBudget(const LuaMemoryBudget&) = delete;
    LuaMemoryBudget& operator=(const LuaMemoryBudget&) = delete;

    // Puts the state's own allocator back. Code that runs unprotected, where
    // running out of memory would abort, must lift the budget first.
    void Lift();

private:
    static void* Allocate(void* i_pBudget, void* i_pBlock, std::size_t i_oldSize, std::size_t i_newSize);

    lua_State* m_pLuaState;
    lua_Alloc m_allocate;
    void* m_pAllocatorData;
    // Growth since the budget was installed; blocks made before it may be
    // freed meanwhile, so this can go below zero.
    long long m_bytesAdded;
    bool m_isInstalled;
};

#endif
