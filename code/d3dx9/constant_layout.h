// Where a value given to a constant lands in its registers, and what it
// becomes there: float4 and int4 registers hold four values each (scalar and
// vector elements one register, matrices one register per row or per
// column), bool registers one; an int or bool constant gets the value
// converted to its type first, as D3DX converts it.
#ifndef D3DX9_CONSTANT_LAYOUT_H
#define D3DX9_CONSTANT_LAYOUT_H

#include <d3dx9.h>

#include "constant_table_format.h"

namespace ConstantLayout
{
// Rows and columns of one element, kept within 1..4 whatever the table says.
UINT RowsOf(const ConstantTableFormat::sTypeInfo& i_type);
UINT ColumnsOf(const ConstantTableFormat::sTypeInfo& i_type);

// What the caller's 32-bit values are: SetFloat* give floats, SetInt* ints, SetBool* BOOLs.
enum class eValueKind
{
    Float,
    Int,
    Bool,
};

// The kind a constant of this type holds (SetValue's bytes are read as it).
eValueKind KindOf(WORD i_parameterType);

// One value, given as i_kind, converted to the constant's type and then
// encoded as the register set holds it: a float, an int or a BOOL (0 or 1).
DWORD Encode(DWORD i_value, eValueKind i_kind, WORD i_parameterType, WORD i_registerSet);

// Values one register holds: 4, or 1 in the bool set.
UINT ComponentsPerRegister(WORD i_registerSet);

// An int4 register that one element fills with fewer than three ints (a row,
// or a column by columns) holds a loop counter (count, start, step) as loop
// and rep read it: its step, the z component, is 1 and its w 0.
bool TakesLoopStep(const ConstantTableFormat::sTypeInfo& i_type, WORD i_registerSet);
constexpr UINT kLoopStepComponent = 2;
constexpr DWORD kLoopStep = 1;

// Register (counted from the element's first) and component of the value at
// (row, column) of one element.
void Place(const ConstantTableFormat::sTypeInfo& i_type, WORD i_registerSet, UINT i_row, UINT i_column,
    UINT* o_register, UINT* o_component);
}

#endif
