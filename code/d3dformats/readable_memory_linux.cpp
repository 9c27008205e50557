// Linux: the process's memory mappings, as /proc/self/maps lists them.
#include "readable_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

// GCC names AddressSanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define D3DFORMATS_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define D3DFORMATS_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef D3DFORMATS_ADDRESS_SANITIZER
// AddressSanitizer knows the exact size of its heap blocks.
extern "C" int __sanitizer_get_ownership(const volatile void* i_pointer);
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* i_pointer);
#endif

std::size_t ReadableMemory::BytesAt(const void* i_address, std::size_t i_cap)
{
#ifdef D3DFORMATS_ADDRESS_SANITIZER
    if (__sanitizer_get_ownership(i_address))
    {
        return std::min(i_cap, __sanitizer_get_allocated_size(i_address));
    }
#endif
    // Up to the end of the readable mappings around the address: past them
    // a read would fault.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(i_address);
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
    {
        return 0;
    }
    std::uintptr_t readableEnd = 0;
    char line[512];
    while (std::fgets(line, sizeof(line), maps) != nullptr)
    {
        std::uintmax_t start = 0;
        std::uintmax_t end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%jx-%jx %4s", &start, &end, permissions) != 3)
        {
            continue;
        }
        const bool readable = permissions[0] == 'r';
        if (readableEnd == 0)
        {
            if (readable && address >= start && address < end)
            {
                readableEnd = static_cast<std::uintptr_t>(end);
            }
        }
        else if (readable && start == readableEnd)
        {
            readableEnd = static_cast<std::uintptr_t>(end);
        }
        else
        {
            break;
        }
    }
    std::fclose(maps);
    if (readableEnd == 0)
    {
        return 0;
    }
    return std::min<std::size_t>(i_cap, readableEnd - address);
}
