// Checks Direct3D 9 shader token streams before anything else reads them.
#ifndef D3DFORMATS_SHADER_TOKENS_H
#define D3DFORMATS_SHADER_TOKENS_H

#include <windows.h>

#include <cstddef>
#include <string>

namespace ShaderTokens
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
bool Validate(const void* i_bytes, std::size_t i_byteCount, ShaderStage i_stage, std::size_t* o_streamBytes);

// True when every constant table in the first i_streamBytes bytes of a
// stream that passed Validate (a comment starting "CTAB") reads cleanly,
// every offset inside it. MojoShader follows some of a table's
// offsets without checking them, so a damaged table must not reach it.
bool ConstantTablesAreReadable(const void* i_bytes, std::size_t i_streamBytes);

// The shader model a version token names, as the assemblers write it:
// "vs_2_0", "ps_2_x", "vs_3_0"; empty for a token that is no shader version.
std::string VersionName(DWORD i_versionToken);

// Far larger than any shader model 3 program; bounds the walk of a token
// stream that comes without a length.
constexpr std::size_t kMaxShaderBytes = 4u * 1024u * 1024u;
}

#endif
