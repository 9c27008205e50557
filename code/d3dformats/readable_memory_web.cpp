// WebAssembly: one linear memory, readable from the end of the first 64 KiB
// (kept free, as Windows keeps them) to its current size.
#include "readable_memory.h"

#include <algorithm>
#include <cstdint>

namespace
{
const std::uintptr_t kFirstReadableAddress = 65536;
const std::uintptr_t kWasmPageBytes = 65536;
}

std::size_t ReadableMemory::BytesAt(const void* i_address, std::size_t i_cap)
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(i_address);
    const std::uintptr_t end = static_cast<std::uintptr_t>(__builtin_wasm_memory_size(0)) * kWasmPageBytes;
    if (address < kFirstReadableAddress || address >= end)
    {
        return 0;
    }
    return std::min(i_cap, static_cast<std::size_t>(end - address));
}
