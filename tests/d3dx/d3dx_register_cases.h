// Tables of cases for constant-table setters on a real device: before each
// case every vertex shader constant register watched holds a mark, the case
// calls the table and says what it returns and which registers then hold
// what. Registers are read back with GetVertexShaderConstantF/I/B.
#ifndef D3DX_REGISTER_CASES_H
#define D3DX_REGISTER_CASES_H

#include "d3dx_ctab_builder.h"
#include "d3dx_device_fixture.h"

#include <array>
#include <functional>
#include <vector>

namespace RegisterCases
{
constexpr float untouched = -99.0f;
constexpr int untouchedInt = -99;
// Registers watched: float4 ones from c0, and every int4 and bool one of vs_3_0.
constexpr UINT floatRegisters = 40;
constexpr UINT intRegisters = 16;
constexpr UINT kBoolRegisters = 16;

// One register as read back: 'c' float4, 'i' int4, 'b' bool (first value only).
struct sRegister
{
    char file;
    UINT index;
    std::array<float, 4> value;
};

inline sRegister C(UINT i_index, float x, float y = 0, float z = 0, float w = 0)
{
    return {'c', i_index, {x, y, z, w}};
}
inline sRegister Unchanged(UINT i_index)
{
    return {'c', i_index, {untouched, untouched, untouched, untouched}};
}
inline sRegister I(UINT i_index, int x, int y = 0, int z = 0, int w = 0)
{
    return {'i', i_index, {float(x), float(y), float(z), float(w)}};
}
inline sRegister UnchangedInt(UINT i_index)
{
    return I(i_index, untouchedInt, untouchedInt, untouchedInt, untouchedInt);
}
// Bool registers start each case FALSE.
inline sRegister B(UINT i_index, int i_value)
{
    return {'b', i_index, {float(i_value), 0, 0, 0}};
}

// A table read from a vs_3_0 shader around the block, released at the end.
class TableHolder
{
public:
    explicit TableHolder(const std::vector<BYTE>& i_block)
    {
        const DWORD version = D3DVS_VERSION(3, 0);
        const std::vector<DWORD> shader = CtabBuilder::BuildShader(version, i_block);
        EXPECT_EQ(D3DXGetShaderConstantTable(shader.data(), &m_pTable), D3D_OK);
    }
    ~TableHolder()
    {
        if (m_pTable)
        {
            m_pTable->Release();
        }
    }
    TableHolder(const TableHolder&) = delete;
    TableHolder& operator=(const TableHolder&) = delete;
    ID3DXConstantTable* operator->() const { return m_pTable; }
    ID3DXConstantTable* Get() const { return m_pTable; }

private:
    ID3DXConstantTable* m_pTable = nullptr;
};
}

class D3DXRegisterCasesTest : public D3DXDeviceTest
{
protected:
    typedef std::function<HRESULT(ID3DXConstantTable*, IDirect3DDevice9*)> Call;
    struct sCase
    {
        const char* what;
        Call call;
        HRESULT result;
        std::vector<RegisterCases::sRegister> registers;
    };

    void FillRegisters()
    {
        using namespace RegisterCases;
        const std::vector<float> floats(floatRegisters * 4, untouched);
        const std::vector<int> ints(intRegisters * 4, untouchedInt);
        const std::vector<BOOL> bools(kBoolRegisters, FALSE);
        ASSERT_EQ(m_pDevice->SetVertexShaderConstantF(0, floats.data(), floatRegisters), D3D_OK);
        ASSERT_EQ(m_pDevice->SetVertexShaderConstantI(0, ints.data(), intRegisters), D3D_OK);
        ASSERT_EQ(m_pDevice->SetVertexShaderConstantB(0, bools.data(), kBoolRegisters), D3D_OK);
    }

    void ExpectRegister(const RegisterCases::sRegister& i_expected)
    {
        std::array<float, 4> value = {};
        if (i_expected.file == 'c')
        {
            ASSERT_EQ(m_pDevice->GetVertexShaderConstantF(i_expected.index, value.data(), 1), D3D_OK);
        }
        else if (i_expected.file == 'i')
        {
            int ints[4] = {};
            ASSERT_EQ(m_pDevice->GetVertexShaderConstantI(i_expected.index, ints, 1), D3D_OK);
            for (int k = 0; k < 4; ++k)
            {
                value[k] = float(ints[k]);
            }
        }
        else
        {
            BOOL b = FALSE;
            ASSERT_EQ(m_pDevice->GetVertexShaderConstantB(i_expected.index, &b, 1), D3D_OK);
            value[0] = float(b);
        }
        EXPECT_EQ(value, i_expected.value) << "register " << i_expected.file << i_expected.index;
    }

    // Every case on a fresh fill of the registers, with the table of the block.
    void Run(const std::vector<BYTE>& i_block, const std::vector<sCase>& i_cases)
    {
        RegisterCases::TableHolder table(i_block);
        ASSERT_NE(table.Get(), nullptr);
        for (const sCase& c : i_cases)
        {
            SCOPED_TRACE(c.what);
            ASSERT_NO_FATAL_FAILURE(FillRegisters());
            EXPECT_EQ(c.call(table.Get(), m_pDevice), c.result);
            for (const RegisterCases::sRegister& expected : c.registers)
            {
                ExpectRegister(expected);
            }
        }
    }
};

#endif
