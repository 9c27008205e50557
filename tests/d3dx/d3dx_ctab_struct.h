// Adds struct types to the blocks CtabBuilder makes: a constant's type info
// becomes a struct whose members (names, type infos and member records) are
// appended to the block.
#ifndef D3DX_CTAB_STRUCT_H
#define D3DX_CTAB_STRUCT_H

#include "d3dx_ctab_builder.h"

namespace CtabStruct
{
struct sMember
{
    std::string name;
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE parameterType;
    WORD rows;
    WORD columns;
    WORD elements;
};

// Constant i_index of io_block (laid out as i_layout says) becomes a struct
// of i_members; its rows, columns, elements and registers stay as built.
void MakeStruct(std::vector<BYTE>* io_block, const CtabBuilder::sLayout& i_layout, std::size_t i_index,
    const std::vector<sMember>& i_members);
}

#endif
