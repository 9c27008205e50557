// Windows: the committed regions that VirtualQuery describes, from the
// address's own on while each one can be read.
#include "readable_memory.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

namespace
{
bool IsReadable(const MEMORY_BASIC_INFORMATION& i_region)
{
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ
                                | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return i_region.State == MEM_COMMIT && (i_region.Protect & kReadable) != 0
           && (i_region.Protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}
}

std::size_t ReadableMemory::BytesAt(const void* i_address, std::size_t i_cap)
{
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(i_address);
    std::uintptr_t end = start;
    while (end - start < i_cap)
    {
        MEMORY_BASIC_INFORMATION region = {};
        if (VirtualQuery(reinterpret_cast<const void*>(end), &region, sizeof(region)) != sizeof(region)
            || !IsReadable(region))
        {
            break;
        }
        const std::uintptr_t regionEnd = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
        if (regionEnd <= end)
        {
            break;
        }
        end = regionEnd;
    }
    return std::min<std::size_t>(i_cap, end - start);
}
