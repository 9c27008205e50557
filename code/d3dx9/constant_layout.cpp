/*
 * Turns a caller's 32-bit value into the bits a shader register holds, and works out which
 * register and component it belongs in. Encode converts in two steps, first to the constant's
 * declared type and then to the form of its register set, with Read giving the value in all three
 * forms at both steps. Place and TakesLoopStep use the clamped rows and columns, so a caller that
 * loops over those same sizes gets matching positions. The functions share no state.
 */
#include "constant_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
UINT ClampToRegister(WORD i_value)
{
    // 0 becomes 1 and 7 becomes 4, so one element has at most 16 values.
    return std::min<UINT>(std::max<UINT>(i_value, 1u), 4u);
}

float AsFloat(DWORD i_bits)
{
    float value;
    std::memcpy(&value, &i_bits, sizeof(value));
    return value;
}

DWORD FloatBits(float i_value)
{
    DWORD bits;
    std::memcpy(&bits, &i_value, sizeof(bits));
    return bits;
}

// A float to an int as D3DX does it: the fraction dropped. NaN gives 0 and
// values out of range the nearest int, where a plain cast is undefined.
INT Truncate(float i_value)
{
    if (std::isnan(i_value))
    {
        return 0;
    }
    // As a float this limit is 2147483648; the next float below it, 2147483520, still fits an INT.
    if (i_value >= 2147483647.0f)
    {
        return 2147483647;
    }
    if (i_value <= -2147483648.0f)
    {
        return -2147483647 - 1;
    }
    return static_cast<INT>(i_value);
}

// A value of one of the three kinds, held in all three forms.
struct sNumber
{
    float asFloat;
    INT asInt;
    bool asBool;
};

sNumber Read(DWORD i_value, ConstantLayout::eValueKind i_kind)
{
    switch (i_kind)
    {
    case ConstantLayout::eValueKind::Float:
    {
        const float value = AsFloat(i_value);
        return {value, Truncate(value), value != 0.0f};
    }
    case ConstantLayout::eValueKind::Int:
    {
        const INT value = static_cast<INT>(i_value);
        return {static_cast<float>(value), value, value != 0};
    }
    default:
    {
        // A BOOL of 5 counts as true and reads as 1.0f and 1.
        const bool value = i_value != 0;
        return {value ? 1.0f : 0.0f, value ? 1 : 0, value};
    }
    }
}
}

UINT ConstantLayout::RowsOf(const ConstantTableFormat::sTypeInfo& i_type)
{
    return ClampToRegister(i_type.rows);
}

UINT ConstantLayout::ColumnsOf(const ConstantTableFormat::sTypeInfo& i_type)
{
    return ClampToRegister(i_type.columns);
}

ConstantLayout::eValueKind ConstantLayout::KindOf(WORD i_parameterType)
{
    if (i_parameterType == D3DXPT_INT)
    {
        return eValueKind::Int;
    }
    if (i_parameterType == D3DXPT_BOOL)
    {
        return eValueKind::Bool;
    }
    return eValueKind::Float;
}

DWORD ConstantLayout::Encode(DWORD i_value, eValueKind i_kind, WORD i_parameterType, WORD i_registerSet)
{
    // First to the constant's own type...
    const sNumber given = Read(i_value, i_kind);
    // A float 2.7 given to an int constant in float4 registers becomes 2 here and is encoded as
    // 2.0f; for a bool constant it becomes 1.0f.
    sNumber typed = given;
    if (i_parameterType == D3DXPT_INT)
    {
        typed = Read(static_cast<DWORD>(given.asInt), eValueKind::Int);
    }
    else if (i_parameterType == D3DXPT_BOOL)
    {
        typed = Read(given.asBool ? 1u : 0u, eValueKind::Bool);
    }
    // ...then to what the registers hold.
    if (i_registerSet == ConstantTableFormat::kInt4Registers)
    {
        return static_cast<DWORD>(typed.asInt);
    }
    if (i_registerSet == ConstantTableFormat::kBoolRegisters)
    {
        return typed.asBool ? 1u : 0u;
    }
    return FloatBits(typed.asFloat);
}

UINT ConstantLayout::ComponentsPerRegister(WORD i_registerSet)
{
    return i_registerSet == ConstantTableFormat::kBoolRegisters ? 1u : 4u;
}

bool ConstantLayout::TakesLoopStep(const ConstantTableFormat::sTypeInfo& i_type, WORD i_registerSet)
{
    // An int2 vector fills 2 components and takes the step; an int3 fills the z component itself
    // and does not.
    const UINT filled = i_type.parameterClass == D3DXPC_MATRIX_COLUMNS ? RowsOf(i_type) : ColumnsOf(i_type);
    return i_registerSet == ConstantTableFormat::kInt4Registers && filled <= kLoopStepComponent;
}

void ConstantLayout::Place(const ConstantTableFormat::sTypeInfo& i_type, WORD i_registerSet, UINT i_row, UINT i_column,
    UINT* o_register, UINT* o_component)
{
    // In a bool matrix of 3 rows and 2 columns, the value at row 1, column 1 goes to register 1 *
    // 3 + 1 = 4 by columns, or 1 * 2 + 1 = 3 by rows.
    const bool byColumns = i_type.parameterClass == D3DXPC_MATRIX_COLUMNS;
    if (i_registerSet == ConstantTableFormat::kBoolRegisters)
    {
        // One value a register, in the order the class stores them.
        *o_register = byColumns ? i_column * RowsOf(i_type) + i_row : i_row * ColumnsOf(i_type) + i_column;
        *o_component = 0;
        return;
    }
    *o_register = byColumns ? i_column : i_row;
    *o_component = byColumns ? i_row : i_column;
}
