// A shader stage's constant registers of one type (float, integer or
// boolean): the device's own copy of every register, for the getters, and
// the MojoShader call that takes a write, to upload it at the next draw.
#ifndef PORT_D3D9_SHADER_CONSTANTS_H
#define PORT_D3D9_SHADER_CONSTANTS_H

#include <d3d9.h>

#include <algorithm>

namespace PortD3D9
{
// Components values per register (4 for float and integer vectors, 1 for
// booleans). Booleans are kept as TRUE or FALSE, which MojoShader takes as
// they are (1 and 0).
template <class ValueType, UINT Registers, UINT Components, bool IsBoolean,
    void (*Upload)(unsigned int, const ValueType*, unsigned int)>
class ShaderConstants
{
public:
    using Value = ValueType;

    // What Direct3D refuses: a range past the last register, or no data for
    // a range that is not empty.
    static bool IsRangeValid(UINT i_start, UINT i_count, const void* i_data)
    {
        if (i_count == 0)
        {
            return i_start <= Registers;
        }
        return i_data != nullptr && i_start < Registers && i_count <= Registers - i_start;
    }

    // A valid, non-empty range.
    void Store(UINT i_start, const Value* i_data, UINT i_count)
    {
        Value* stored = m_values + i_start * Components;
        for (UINT i = 0; i < i_count * Components; ++i)
        {
            stored[i] = IsBoolean ? (i_data[i] ? TRUE : FALSE) : i_data[i];
        }
    }
    void UploadStored(UINT i_start, UINT i_count) const { Upload(i_start, m_values + i_start * Components, i_count); }
    // Every register back to 0, as a new device has them, in MojoShader's
    // copy too.
    void ClearAll()
    {
        std::fill(std::begin(m_values), std::end(m_values), Value());
        Upload(0, m_values, Registers);
    }
    void Read(UINT i_start, Value* o_data, UINT i_count) const
    {
        std::copy_n(m_values + i_start * Components, i_count * Components, o_data);
    }

private:
    Value m_values[Registers * Components] = {};
};
}

#endif
