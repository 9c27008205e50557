// Checks Direct3D 9 shader token streams before anything else reads them.
#ifndef PORT_D3D9_SHADER_TOKENS_H
#define PORT_D3D9_SHADER_TOKENS_H

#include <windows.h>

#include <cstddef>

namespace PortD3D9
{
enum class ShaderStage
{
    Vertex,
    Pixel,
};

// Walks the tokens of a shader of the given stage within the first
// i_byteCount bytes: version token (2_0, 2_x or 3_0), instructions and
// comments whose lengths fit in what is left, and the END token. Never reads
// a byte at or past i_byteCount. On success gives the length of the stream in
// bytes, END token included.
bool ValidateShaderTokens(const void* i_bytes, std::size_t i_byteCount, ShaderStage i_stage,
                          std::size_t* o_streamBytes);

// True when every constant table in the first i_streamBytes bytes of a
// stream that passed ValidateShaderTokens (a comment starting "CTAB") reads
// cleanly, every offset inside it. MojoShader follows some of a table's
// offsets without checking them, so a damaged table must not reach it.
bool ConstantTablesAreReadable(const void* i_bytes, std::size_t i_streamBytes);

// Far larger than any shader model 3 program; bounds the walk of a token
// stream that comes without a length.
constexpr std::size_t kMaxShaderBytes = 4u * 1024u * 1024u;

// How many bytes from i_address on may be read without a fault: up to the end
// of its memory mapping (capped), or of its heap block where the allocator can
// tell. CreateVertexShader and CreatePixelShader get no length, so this is the
// bound of their token walk, and of D3DXGetShaderConstantTable's.
std::size_t ReadableBytesAt(const void* i_address, std::size_t i_cap);
}

#endif
