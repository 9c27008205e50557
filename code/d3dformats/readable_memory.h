// How far memory given without a length may be read. CreateVertexShader,
// CreatePixelShader and D3DXGetShaderConstantTable get a token stream with no
// size: its walk is bounded by what can be read without a fault.
#ifndef D3DFORMATS_READABLE_MEMORY_H
#define D3DFORMATS_READABLE_MEMORY_H

#include <cstddef>

namespace ReadableMemory
{
// How many bytes from i_address on may be read without a fault: up to the end
// of the readable memory around it (capped at i_cap), or of its heap block
// where the allocator can tell. 0 when the address itself cannot be read.
// One form per system: readable_memory_linux.cpp, readable_memory_windows.cpp.
std::size_t BytesAt(const void* i_address, std::size_t i_cap);
}

#endif
