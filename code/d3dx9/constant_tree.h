// The constants of a table as D3DX hands them out: every top-level constant,
// the elements of its arrays and the members of its structs, each with its
// own registers (inside its parent's), description and handle.
#ifndef D3DX9_CONSTANT_TREE_H
#define D3DX9_CONSTANT_TREE_H

#include <d3dx9.h>

#include "constant_table_format.h"

#include <string>
#include <vector>

namespace ConstantTree
{
struct sNode
{
    // The handle: the full name ("p[0].i1"), or for a top-level constant the
    // name inside the table's block.
    const char* handle;
    std::string path;
    // The name its description gives: an element has its array's name.
    const char* name;
    WORD registerSet;
    // An element's place by its array's layout; a member's right after the
    // registers the members before it have (which stops at the end).
    UINT registerIndex;
    // Registers it has, cut at the end of its top-level constant's (maybe 0).
    UINT registerCount;
    // Elements is 1 for an element of an array.
    ConstantTableFormat::sTypeInfo type;
    UINT bytes;
    // Its part of the top-level constant's default, at its register's place
    // in it (even with no registers), or null.
    const BYTE* defaultValue;
    // Elements of an array, or else members of a struct.
    std::size_t firstChild;
    std::size_t childCount;
    bool isArray;
};

// More nodes than this (huge arrays of structs) and the table is refused.
constexpr std::size_t kMaxNodes = 65536;

// Builds the nodes of a parsed table: the top-level constants first, in the
// table's order. False when the table holds too many.
bool Build(const ConstantTableFormat::sTable& i_table, std::vector<sNode>* o_nodes);

// Registers one element of the type takes in the set: rows, columns or one
// for each value in the bool set, the sum of the members for a struct.
UINT RegistersPerElement(
    const ConstantTableFormat::sTable& i_table, const ConstantTableFormat::sTypeInfo& i_type, WORD i_registerSet);
}

#endif
