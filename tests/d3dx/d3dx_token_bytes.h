// A token stream whose size is known, read through the public
// D3DXGetShaderConstantTable, which gets no size: the bytes are copied so that
// they end exactly where readable memory ends (a page that cannot be read
// follows them), and the reader's walk is bounded by what can be read. A read
// past the bytes faults. Under AddressSanitizer, which tells the reader the
// exact size of a heap block, the copy is a heap block of exactly the bytes.
#ifndef TESTS_D3DX_D3DX_TOKEN_BYTES_H
#define TESTS_D3DX_D3DX_TOKEN_BYTES_H

#include <d3dx9.h>

#include <cstddef>

namespace TokenBytes
{
// Tokens are whole DWORDs: the copy holds the first floor(i_byteCount / 4)
// tokens, 4-byte aligned wherever i_bytes starts. Null i_bytes or o_table
// give D3DERR_INVALIDCALL; so does a copy that cannot be set up.
HRESULT GetShaderConstantTable(const void* i_bytes, std::size_t i_byteCount, ID3DXConstantTable** o_table);
}

#endif
