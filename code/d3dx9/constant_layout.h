// Where the floats given to a constant land in its float4 registers: by class
// (scalar and vector elements one register each, matrices by rows or by
// columns), padded with zeros to whole registers.
#ifndef D3DX9_CONSTANT_LAYOUT_H
#define D3DX9_CONSTANT_LAYOUT_H

#include <d3dx9.h>

#include "constant_table_format.h"

#include <vector>

namespace ConstantLayout
{
// Rows and columns of one element, kept within 1..4 whatever the table says.
UINT RowsOf(const ConstantTableFormat::sTypeInfo& i_type);
UINT ColumnsOf(const ConstantTableFormat::sTypeInfo& i_type);

// Floats in one element: a scalar's or vector's columns, a matrix's rows x
// columns; 0 for classes that hold no numbers.
UINT ValuesPerElement(const ConstantTableFormat::sTypeInfo& i_type);

// i_count rounded down to whole elements (objects and structs keep i_count).
UINT WholeElementCount(const ConstantTableFormat::sTypeInfo& i_type, UINT i_count);

// Lays out the first i_count floats (fewer when the constant is smaller) in
// registers: o_registers gets 4 floats per register, o_registerCount how many
// registers the values reach, at most the constant's register count. The
// components of those registers that no value reaches are zero. False for
// classes that hold no numbers (objects, structs).
bool PlaceFloats(const ConstantTableFormat::sConstant& i_constant, const float* i_values, UINT i_count,
                 std::vector<float>* o_registers, UINT* o_registerCount);
}

#endif
