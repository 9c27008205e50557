// Reading the constant table (CTAB) that compilers embed in a Direct3D 9
// shader as a comment. Bytes come from files, so every count, offset and
// string is checked against the size of the comment before it is used.
#ifndef D3DFORMATS_CONSTANT_TABLE_FORMAT_H
#define D3DFORMATS_CONSTANT_TABLE_FORMAT_H

#include <d3d9.h>

#include <cstddef>
#include <vector>

namespace ConstantTableFormat
{
// 'CTAB' as the little-endian token that follows a comment token.
constexpr DWORD kCtabFourCC = 0x42415443;
// Size of the table's header (D3DXSHADER_CONSTANTTABLE), which must be exact.
constexpr DWORD kHeaderSize = 28;
// Sizes of the records the header points to.
constexpr DWORD kConstantInfoSize = 20;
constexpr DWORD kTypeInfoSize = 16;
constexpr DWORD kStructMemberInfoSize = 8;
// The register sets, as the records store them (the values of D3DXREGISTER_SET).
constexpr WORD kBoolRegisters = 0;
constexpr WORD kInt4Registers = 1;
constexpr WORD kFloat4Registers = 2;
constexpr WORD kSamplerRegisters = 3;
// The largest D3DXPARAMETER_CLASS (struct) and D3DXPARAMETER_TYPE (unsupported) a type info may hold.
constexpr WORD kLastParameterClass = 5;
constexpr WORD kLastParameterType = 19;
// Struct members nest at most this deep; deeper (or cyclic) type infos are refused.
constexpr int kMaxTypeDepth = 8;

struct sTypeInfo
{
    WORD parameterClass;  // D3DXPARAMETER_CLASS
    WORD parameterType;   // D3DXPARAMETER_TYPE
    WORD rows;
    WORD columns;
    WORD elements;
    WORD structMembers;
    // Byte offset of the struct's member records (name offset, type offset).
    DWORD memberInfoOffset;
};

struct sConstant
{
    // Byte offset of the zero-terminated name inside the block.
    DWORD nameOffset;
    WORD registerSet;  // D3DXREGISTER_SET
    WORD registerIndex;
    WORD registerCount;
    sTypeInfo type;
    // Byte offset of the default value inside the block; 0 when there is none.
    DWORD defaultValueOffset;
};

struct sTable
{
    // The CTAB block itself, starting with the header (the 'CTAB' token excluded).
    std::vector<BYTE> block;
    // Byte offsets of the zero-terminated creator and target texts.
    DWORD creatorOffset;
    DWORD targetOffset;
    DWORD version;
    DWORD flags;
    std::vector<sConstant> constants;
};

// Finds the CTAB comment in a shader token stream of at most i_byteCount bytes:
// comments and (for shader model 2 and later) instructions are stepped over
// by their lengths until the end token. On success o_block points at the
// table's header inside the stream and o_blockSize is its size in bytes.
// False when the stream is malformed or has no table.
bool FindBlock(const DWORD* i_tokens, std::size_t i_byteCount, const BYTE** o_block, std::size_t* o_blockSize);

// Parses a CTAB block (header first) of i_blockSize bytes.
// False on anything that does not fit the block.
bool ParseBlock(const BYTE* i_block, std::size_t i_blockSize, sTable* o_table);

// FindBlock followed by ParseBlock.
bool ParseShader(const DWORD* i_tokens, std::size_t i_byteCount, sTable* o_table);

// Member i_index of a struct type of a table that ParseBlock accepted: the
// offset of its name and its type. False when the type has no such member.
bool ReadMember(const sTable& i_table, const sTypeInfo& i_struct, WORD i_index, DWORD* o_nameOffset, sTypeInfo* o_type);

// A text of the table, given its offset (checked by ParseBlock).
const char* TextAt(const sTable& i_table, DWORD i_offset);

// Bytes of the default value a constant of this register set and count must have.
std::size_t DefaultValueSize(WORD i_registerSet, WORD i_registerCount);
}

#endif
