#include "luamemorybudget.h"

LuaMemoryBudget::LuaMemoryBudget(lua_State* i_luaState) : m_pLuaState(i_luaState), m_bytesAdded(0), m_isInstalled(true)
{
    m_allocate = lua_getallocf(m_pLuaState, &m_pAllocatorData);
    lua_setallocf(m_pLuaState, Allocate, this);
}

LuaMemoryBudget::~LuaMemoryBudget()
{
    Lift();
}

void LuaMemoryBudget::Lift()
{
    if (m_isInstalled)
    {
        lua_setallocf(m_pLuaState, m_allocate, m_pAllocatorData);
        m_isInstalled = false;
    }
}

void* LuaMemoryBudget::Allocate(void* i_pBudget, void* i_pBlock, std::size_t i_oldSize, std::size_t i_newSize)
{
    LuaMemoryBudget* const budget = static_cast<LuaMemoryBudget*>(i_pBudget);
    // For a new block Lua passes a type tag in i_oldSize, not a size.
    const long long oldSize = i_pBlock != nullptr ? static_cast<long long>(i_oldSize) : 0;
    const long long growth = static_cast<long long>(i_newSize) - oldSize;
    if (growth > 0 && (i_newSize > kLimit || budget->m_bytesAdded + growth > static_cast<long long>(kLimit)))
    {
        return nullptr;
    }
    void* const pResult = budget->m_allocate(budget->m_pAllocatorData, i_pBlock, i_oldSize, i_newSize);
    if (pResult != nullptr || i_newSize == 0)
    {
        budget->m_bytesAdded += growth;
    }
    return pResult;
}
