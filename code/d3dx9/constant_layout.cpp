#include "constant_layout.h"

#include <algorithm>

namespace
{
UINT ClampToRegister(WORD i_value)
{
    return std::min<UINT>(std::max<UINT>(i_value, 1u), 4u);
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

UINT ConstantLayout::ValuesPerElement(const ConstantTableFormat::sTypeInfo& i_type)
{
    switch (i_type.parameterClass)
    {
    case D3DXPC_SCALAR:
    case D3DXPC_VECTOR:
        // One row of values per element.
        return ColumnsOf(i_type);
    case D3DXPC_MATRIX_ROWS:
    case D3DXPC_MATRIX_COLUMNS:
        return RowsOf(i_type) * ColumnsOf(i_type);
    default:
        return 0;
    }
}

UINT ConstantLayout::WholeElementCount(const ConstantTableFormat::sTypeInfo& i_type, UINT i_count)
{
    const UINT valuesPerElement = ValuesPerElement(i_type);
    if (valuesPerElement == 0)
        return i_count;
    return i_count - i_count % valuesPerElement;
}

bool ConstantLayout::PlaceFloats(const ConstantTableFormat::sConstant& i_constant, const float* i_values,
                                 UINT i_count, std::vector<float>* o_registers, UINT* o_registerCount)
{
    const ConstantTableFormat::sTypeInfo& type = i_constant.type;
    const UINT rows = RowsOf(type);
    const UINT columns = ColumnsOf(type);
    const UINT elements = std::max<UINT>(type.elements, 1u);
    const UINT valuesPerElement = ValuesPerElement(type);
    if (valuesPerElement == 0)
        return false;
    const UINT registersPerElement = (type.parameterClass == D3DXPC_MATRIX_ROWS)      ? rows
                                     : (type.parameterClass == D3DXPC_MATRIX_COLUMNS) ? columns
                                                                                      : 1;

    o_registers->assign(static_cast<std::size_t>(i_constant.registerCount) * 4, 0.0f);
    *o_registerCount = 0;
    const UINT count = std::min<UINT>(i_count, elements * valuesPerElement);
    for (UINT index = 0; index < count; ++index)
    {
        const UINT element = index / valuesPerElement;
        const UINT row = (index % valuesPerElement) / columns;
        const UINT column = index % columns;
        UINT reg = 0;
        UINT component = 0;
        if (type.parameterClass == D3DXPC_MATRIX_COLUMNS)
        {
            // Column-major: each register holds one column of the matrix.
            reg = element * registersPerElement + column;
            component = row;
        }
        else
        {
            reg = element * registersPerElement + row;
            component = column;
        }
        if (reg >= i_constant.registerCount)
            continue;
        (*o_registers)[reg * 4 + component] = i_values[index];
        *o_registerCount = std::max(*o_registerCount, reg + 1);
    }
    return true;
}
