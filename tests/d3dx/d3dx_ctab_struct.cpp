#include "d3dx_ctab_struct.h"

namespace
{
std::size_t Append(std::vector<BYTE>* io_block, std::size_t i_bytes)
{
    const std::size_t offset = io_block->size();
    io_block->resize(offset + ((i_bytes + 3) & ~std::size_t(3)), 0);
    return offset;
}
}

void CtabStruct::MakeStruct(std::vector<BYTE>* io_block, const CtabBuilder::sLayout& i_layout, std::size_t i_index,
    const std::vector<sMember>& i_members)
{
    using CtabBuilder::PutDword;
    using CtabBuilder::PutWord;
    const std::size_t records = Append(io_block, i_members.size() * 8);
    for (std::size_t index = 0; index < i_members.size(); ++index)
    {
        const sMember& member = i_members[index];
        const std::size_t name = Append(io_block, member.name.size() + 1);
        std::copy(member.name.begin(), member.name.end(), io_block->begin() + static_cast<std::ptrdiff_t>(name));
        const std::size_t type = Append(io_block, CtabBuilder::kTypeInfoSize);
        PutWord(io_block, type + 0, static_cast<WORD>(member.parameterClass));
        PutWord(io_block, type + 2, static_cast<WORD>(member.parameterType));
        PutWord(io_block, type + 4, member.rows);
        PutWord(io_block, type + 6, member.columns);
        PutWord(io_block, type + 8, member.elements);
        PutDword(io_block, records + index * 8, static_cast<DWORD>(name));
        PutDword(io_block, records + index * 8 + 4, static_cast<DWORD>(type));
    }
    const std::size_t structType = i_layout.typeInfoOffset + i_index * CtabBuilder::kTypeInfoSize;
    PutWord(io_block, structType + 0, D3DXPC_STRUCT);
    PutWord(io_block, structType + 2, D3DXPT_VOID);
    PutWord(io_block, structType + 10, static_cast<WORD>(i_members.size()));
    PutDword(io_block, structType + 12, static_cast<DWORD>(records));
}
