// ID3DXConstantTable writing a real device's shader constants: matrices by
// rows and by columns, float arrays by whole elements, defaults, the vertex or pixel
// register file. Values are read back with Get*ShaderConstantF.
#include "d3dx_ctab_builder.h"
#include "d3dx_device_fixture.h"

#include <array>

namespace
{
using Register = std::array<float, 4>;

// Registers that no call should reach keep this value.
constexpr float untouched = -99.0f;
constexpr UINT registersWatched = 24;

const D3DXMATRIX sampleMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

std::vector<CtabBuilder::sConstant> SampleConstants()
{
    using CtabBuilder::Float4Constant;
    using CtabBuilder::MatrixConstant;
    CtabBuilder::sConstant array = Float4Constant("g_array", 11, 4);
    array.elements = 3;
    array.registerCount = 3;
    // A float4x4 given only two registers: writes stop there.
    CtabBuilder::sConstant narrow = MatrixConstant("g_narrow", 14, D3DXPC_MATRIX_COLUMNS);
    narrow.registerCount = 2;
    CtabBuilder::sConstant pairOfVectors = Float4Constant("g_pairOfVectors", 21, 4);
    pairOfVectors.elements = 2;
    pairOfVectors.registerCount = 2;
    return {
        MatrixConstant("g_rows", 0, D3DXPC_MATRIX_ROWS),
        MatrixConstant("g_columns", 4, D3DXPC_MATRIX_COLUMNS),
        Float4Constant("g_vector", 8, 4),
        Float4Constant("g_color", 9, 3, {0.1f, 0.2f, 0.3f, 0.0f}),
        Float4Constant("g_scalar", 10, 1, {7.0f, 0.0f, 0.0f, 0.0f}),
        array,
        narrow,
        MatrixConstant("g_float4x3", 16, D3DXPC_MATRIX_COLUMNS, 4, 3),
        Float4Constant("g_pair", 20, 2),
        pairOfVectors,
        CtabBuilder::SamplerConstant("g_sampler", 1),
    };
}

class D3DXConstantTableDevice : public D3DXDeviceTest
{
protected:
    void SetUp() override
    {
        D3DXDeviceTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(FillRegisters());
        m_pTable = MakeTable(D3DVS_VERSION(3, 0));
        ASSERT_NE(m_pTable, nullptr);
    }

    void TearDown() override
    {
        if (m_pTable)
        {
            m_pTable->Release();
        }
        D3DXDeviceTest::TearDown();
    }

    void FillRegisters()
    {
        std::vector<float> fill(registersWatched * 4, untouched);
        ASSERT_EQ(m_pDevice->SetVertexShaderConstantF(0, fill.data(), registersWatched), D3D_OK);
        ASSERT_EQ(m_pDevice->SetPixelShaderConstantF(0, fill.data(), registersWatched), D3D_OK);
    }

    static ID3DXConstantTable* MakeTable(DWORD i_version)
    {
        const std::vector<DWORD> shader =
            CtabBuilder::BuildShader(i_version, CtabBuilder::BuildBlock(i_version, SampleConstants()));
        ID3DXConstantTable* table = nullptr;
        EXPECT_EQ(D3DXGetShaderConstantTable(shader.data(), &table), D3D_OK);
        return table;
    }

    Register VertexRegister(UINT i_index)
    {
        Register value;
        EXPECT_EQ(m_pDevice->GetVertexShaderConstantF(i_index, value.data(), 1), D3D_OK);
        return value;
    }

    Register PixelRegister(UINT i_index)
    {
        Register value;
        EXPECT_EQ(m_pDevice->GetPixelShaderConstantF(i_index, value.data(), 1), D3D_OK);
        return value;
    }

    D3DXHANDLE Handle(const char* i_name) { return m_pTable->GetConstantByName(nullptr, i_name); }

    ID3DXConstantTable* m_pTable = nullptr;
};

const Register unchanged = {untouched, untouched, untouched, untouched};

TEST_F(D3DXConstantTableDevice, SetMatrixWritesRowsAsTheyAreAndColumnsTransposed)
{
    ASSERT_EQ(m_pTable->SetMatrix(m_pDevice, Handle("g_rows"), &sampleMatrix), D3D_OK);
    ASSERT_EQ(m_pTable->SetMatrix(m_pDevice, Handle("g_columns"), &sampleMatrix), D3D_OK);

    const struct
    {
        UINT reg;
        Register expected;
    } cases[] = {
        // MATRIX_ROWS: register r holds row r.
        {0, {1, 2, 3, 4}},
        {1, {5, 6, 7, 8}},
        {3, {13, 14, 15, 16}},
        // MATRIX_COLUMNS: register c holds column c.
        {4, {1, 5, 9, 13}},
        {5, {2, 6, 10, 14}},
        {7, {4, 8, 12, 16}},
        {8, unchanged},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(VertexRegister(c.reg), c.expected) << "register c" << c.reg;
    }
}

TEST_F(D3DXConstantTableDevice, SetMatrixWritesNoMoreThanTheConstantsRegisters)
{
    ASSERT_EQ(m_pTable->SetMatrix(m_pDevice, Handle("g_narrow"), &sampleMatrix), D3D_OK);
    EXPECT_EQ(VertexRegister(14), (Register{1, 5, 9, 13}));
    EXPECT_EQ(VertexRegister(15), (Register{2, 6, 10, 14}));
    EXPECT_EQ(VertexRegister(16), unchanged);

    // A float4x3 by columns: three registers of four rows each.
    ASSERT_EQ(m_pTable->SetMatrix(m_pDevice, Handle("g_float4x3"), &sampleMatrix), D3D_OK);
    EXPECT_EQ(VertexRegister(16), (Register{1, 5, 9, 13}));
    EXPECT_EQ(VertexRegister(18), (Register{3, 7, 11, 15}));
    EXPECT_EQ(VertexRegister(19), unchanged);
}

TEST_F(D3DXConstantTableDevice, SetFloatArrayWritesWholeElementsOnly)
{
    const float values[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    const struct
    {
        const char* what;
        const char* name;
        UINT count;
        std::vector<std::pair<UINT, Register>> expected;
    } cases[] = {
        {"two floats into a float3", "g_color", 2, {{9, unchanged}}},
        {"three floats into a float3", "g_color", 3, {{9, {1, 2, 3, 0}}, {10, unchanged}}},
        {"more floats than a float3 holds", "g_color", 14, {{9, {1, 2, 3, 0}}, {10, unchanged}}},
        {"three floats into a float4", "g_vector", 3, {{8, unchanged}}},
        {"four floats into a float4", "g_vector", 4, {{8, {1, 2, 3, 4}}, {9, unchanged}}},
        {"one float into a float", "g_scalar", 1, {{10, {1, 0, 0, 0}}, {11, unchanged}}},
        {"three floats into a float", "g_scalar", 3, {{10, {1, 0, 0, 0}}, {11, unchanged}}},
        {"one float into a float2", "g_pair", 1, {{20, unchanged}}},
        {"three floats into a float2", "g_pair", 3, {{20, {1, 2, 0, 0}}, {21, unchanged}}},
        {"two floats into a float4[2]", "g_pairOfVectors", 2, {{21, unchanged}, {22, unchanged}}},
        {"three floats into a float4[2]", "g_pairOfVectors", 3, {{21, unchanged}, {22, unchanged}}},
        {"six floats into a float4[2]", "g_pairOfVectors", 6, {{21, {1, 2, 3, 4}}, {22, unchanged}}},
        {"eight floats into a float4[2]", "g_pairOfVectors", 8,
            {{21, {1, 2, 3, 4}}, {22, {5, 6, 7, 8}}, {23, unchanged}}},
        {"fourteen floats into a float4[3]", "g_array", 14,
            {{11, {1, 2, 3, 4}}, {12, {5, 6, 7, 8}}, {13, {9, 10, 11, 12}}, {14, unchanged}}},
        {"six floats into a matrix by rows", "g_rows", 6, {{0, unchanged}, {1, unchanged}}},
        {"seventeen floats into a matrix by rows", "g_rows", 17,
            {{0, {1, 2, 3, 4}}, {3, {13, 14, 15, 16}}, {4, unchanged}}},
        {"twelve floats into a float4x3 by columns", "g_float4x3", 12,
            {{16, {1, 4, 7, 10}}, {18, {3, 6, 9, 12}}, {19, unchanged}}},
        {"nothing", "g_vector", 0, {{8, unchanged}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(FillRegisters());
        ASSERT_EQ(m_pTable->SetFloatArray(m_pDevice, Handle(c.name), values, c.count), D3D_OK);
        for (const auto& expected : c.expected)
        {
            EXPECT_EQ(VertexRegister(expected.first), expected.second) << "register c" << expected.first;
        }
    }
}

TEST_F(D3DXConstantTableDevice, SetFloatAndSetVectorFillTheFirstElement)
{
    ASSERT_EQ(m_pTable->SetFloat(m_pDevice, Handle("g_scalar"), 2.5f), D3D_OK);
    EXPECT_EQ(VertexRegister(10), (Register{2.5f, 0, 0, 0}));
    // One float is no float3: D3DX leaves a vector alone, and succeeds.
    ASSERT_EQ(m_pTable->SetFloat(m_pDevice, Handle("g_color"), 4.5f), D3D_OK);
    EXPECT_EQ(VertexRegister(9), unchanged);

    const D3DXVECTOR4 vector(1, 2, 3, 4);
    ASSERT_EQ(m_pTable->SetVector(m_pDevice, Handle("g_color"), &vector), D3D_OK);
    EXPECT_EQ(VertexRegister(9), (Register{1, 2, 3, 0}));
    ASSERT_EQ(m_pTable->SetVector(m_pDevice, Handle("g_array"), &vector), D3D_OK);
    EXPECT_EQ(VertexRegister(11), (Register{1, 2, 3, 4}));
    EXPECT_EQ(VertexRegister(12), unchanged);

    const float raw[] = {6, 7, 8, 9};
    ASSERT_EQ(m_pTable->SetValue(m_pDevice, Handle("g_vector"), raw, sizeof(raw)), D3D_OK);
    EXPECT_EQ(VertexRegister(8), (Register{6, 7, 8, 9}));
}

TEST_F(D3DXConstantTableDevice, SetDefaultsWritesEveryConstantWithADefault)
{
    ASSERT_EQ(m_pTable->SetDefaults(m_pDevice), D3D_OK);
    for (UINT reg = 0; reg < registersWatched; ++reg)
    {
        Register expected = unchanged;
        if (reg == 9)
        {
            expected = {0.1f, 0.2f, 0.3f, 0.0f};
        }
        else if (reg == 10)
        {
            expected = {7.0f, 0.0f, 0.0f, 0.0f};
        }
        EXPECT_EQ(VertexRegister(reg), expected) << "register c" << reg;
    }
    // Defaults go where the table's version says: vertex here, pixel untouched.
    EXPECT_EQ(PixelRegister(9), unchanged);
}

TEST_F(D3DXConstantTableDevice, PixelShaderTablesWriteThePixelConstants)
{
    ID3DXConstantTable* pixelTable = MakeTable(D3DPS_VERSION(3, 0));
    ASSERT_NE(pixelTable, nullptr);
    const float color[] = {0.5f, 0.25f, 1.0f};
    EXPECT_EQ(
        pixelTable->SetFloatArray(m_pDevice, pixelTable->GetConstantByName(nullptr, "g_color"), color, 3), D3D_OK);
    EXPECT_EQ(pixelTable->SetMatrix(m_pDevice, "g_rows", &sampleMatrix), D3D_OK);
    EXPECT_EQ(pixelTable->SetDefaults(m_pDevice), D3D_OK);
    pixelTable->Release();

    EXPECT_EQ(PixelRegister(0), (Register{1, 2, 3, 4}));
    EXPECT_EQ(PixelRegister(9), (Register{0.1f, 0.2f, 0.3f, 0.0f}));
    EXPECT_EQ(VertexRegister(0), unchanged);
    EXPECT_EQ(VertexRegister(9), unchanged);
}

TEST_F(D3DXConstantTableDevice, RefusesCallsThatCannotBeDone)
{
    const float values[] = {1, 2, 3, 4};
    const D3DXVECTOR4 vector(1, 2, 3, 4);
    const struct
    {
        const char* what;
        HRESULT result;
    } cases[] = {
        {"no device", m_pTable->SetFloatArray(nullptr, Handle("g_vector"), values, 4)},
        {"no handle", m_pTable->SetFloatArray(m_pDevice, nullptr, values, 4)},
        {"a name the table lacks", m_pTable->SetFloatArray(m_pDevice, "g_missing", values, 4)},
        {"no values", m_pTable->SetFloatArray(m_pDevice, Handle("g_vector"), nullptr, 4)},
        {"floats for a sampler", m_pTable->SetFloatArray(m_pDevice, Handle("g_sampler"), values, 4)},
        {"a matrix for a sampler", m_pTable->SetMatrix(m_pDevice, Handle("g_sampler"), &sampleMatrix)},
        {"no matrix", m_pTable->SetMatrix(m_pDevice, Handle("g_rows"), nullptr)},
        {"no vector", m_pTable->SetVector(m_pDevice, Handle("g_vector"), nullptr)},
        {"a vector without device", m_pTable->SetVector(nullptr, Handle("g_vector"), &vector)},
        {"defaults without device", m_pTable->SetDefaults(nullptr)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.what;
    }
    for (UINT reg = 0; reg < registersWatched; ++reg)
    {
        EXPECT_EQ(VertexRegister(reg), unchanged) << "register c" << reg;
    }
}
}
