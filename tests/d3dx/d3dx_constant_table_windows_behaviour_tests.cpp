// Our D3DX's ID3DXConstantTable held to the results Microsoft's D3DX gives on
// Windows: handles to array elements and struct members, their descriptions,
// the int4 and bool register sets, values converted to int and bool
// constants, the setters that spread a vector or matrix over an array, and
// those that leave a constant of another shape alone. Values are read back
// with Get*ShaderConstantF/I/B.
//
// These tests always run our D3DX (on the port's device, and in the Windows
// step on Wine's Direct3D 9): Microsoft's D3DX is never run here. What they
// pin came from two places, and each test says which:
// - Windows' own results for these calls, measured outside this project and
//   stated in issues 21 and 30 of the tracker (`issues show 21`, `30`);
// - Microsoft's D3DX 9 documentation, by the page of the function, method or
//   type (ID3DXConstantTable::GetConstantElement, D3DXCONSTANT_DESC, ...).
// Where neither gave a value, the value is our own choice, written in
// d3dx9.h, and the case says so. docs/testing.md keeps the table of sources.
#include "d3dx_ctab_builder.h"
#include "d3dx_ctab_struct.h"
#include "d3dx_register_cases.h"
#include "d3dx_token_bytes.h"

#include <cstring>
#include <string>

namespace
{
using CtabBuilder::sConstant;

const DWORD vs30 = D3DVS_VERSION(3, 0);

// Keeps the bits, where a cast would convert the value. The builder takes defaults as floats, so
// an int 1 has to travel as the float with bits 0x00000001; 1.0f would arrive as 0x3F800000, which
// is 1065353216 when read as an int.
float FromBits(DWORD i_bits)
{
    float value;
    std::memcpy(&value, &i_bits, sizeof(value));
    return value;
}

// The shader's constants; g_p is made a struct { int i1; float3 v; float2x2 m; } p[2].
std::vector<BYTE> SampleBlock()
{
    const std::vector<sConstant> constants = {
        {"g_f23", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 2, 3, 2, {}},
        {"g_int3x3", D3DXRS_FLOAT4, 4, 3, D3DXPC_MATRIX_ROWS, D3DXPT_INT, 3, 3, 1, {}},
        {"g_bool", D3DXRS_FLOAT4, 7, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1, {}},
        {"g_scalars", D3DXRS_FLOAT4, 8, 4, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 4,
            {10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0, 13, 0, 0, 0}},
        {"g_vectors", D3DXRS_FLOAT4, 12, 4, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 4, {}},
        {"g_vec3", D3DXRS_FLOAT4, 16, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1, {}},
        {"g_matrix", D3DXRS_FLOAT4, 17, 4, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1, {}},
        {"g_p", D3DXRS_FLOAT4, 21, 8, D3DXPC_STRUCT, D3DXPT_VOID, 1, 8, 2, {}},
        {"g_matrices", D3DXRS_FLOAT4, 29, 8, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 2, {}},
        // Defaults of int4 constants are ints, of bool constants one 32-bit value a register.
        {"g_i", D3DXRS_INT4, 0, 1, D3DXPC_VECTOR, D3DXPT_INT, 1, 4, 1,
            {FromBits(1), FromBits(2), FromBits(3), FromBits(4)}},
        {"g_iscalar", D3DXRS_INT4, 1, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, {}},
        {"g_b", D3DXRS_BOOL, 0, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1, {FromBits(1)}},
        {"g_bs", D3DXRS_BOOL, 1, 3, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 3, {}},
        CtabBuilder::SamplerConstant("g_s", 0),
    };
    CtabBuilder::sLayout layout;
    std::vector<BYTE> block = CtabBuilder::BuildBlock(vs30, constants, &layout);
    CtabStruct::MakeStruct(&block, layout, 7,
        {{"i1", D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1}, {"v", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1},
            {"m", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 2, 2, 1}});
    return block;
}

using RegisterCases::TableHolder;

// --- Handles and descriptions --------------------------------------------------------------

// Issue 21 of the tracker: Windows hands out handles to array elements and
// struct members and describes them. The registers each element and member
// gets follow the layout of the D3DXCONSTANT_DESC and D3DXPARAMETER_CLASS
// pages (a float2x3 by columns takes three registers, one a column); that an
// element's description carries its array's name, and that a cut-short
// element keeps the registers left to it, are our choices (d3dx9.h).
TEST(D3DXConstantTableWindows, DescribesArrayElementsAndStructMembers)
{
    TableHolder table(SampleBlock());
    ASSERT_NE(table.Get(), nullptr);
    const struct
    {
        const char* path;
        const char* name;
        D3DXREGISTER_SET registerSet;
        UINT registerIndex;
        UINT registerCount;
        D3DXPARAMETER_CLASS parameterClass;
        D3DXPARAMETER_TYPE parameterType;
        UINT rows, columns, elements, structMembers, bytes;
    } cases[] = {
        {"g_f23", "g_f23", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 2, 3, 2, 0, 48},
        // A float2x3 takes three registers by columns: the table gave the
        // array four, so the second element has only one.
        {"g_f23[0]", "g_f23", D3DXRS_FLOAT4, 0, 3, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 2, 3, 1, 0, 24},
        {"g_f23[1]", "g_f23", D3DXRS_FLOAT4, 3, 1, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 2, 3, 1, 0, 24},
        {"g_p", "g_p", D3DXRS_FLOAT4, 21, 8, D3DXPC_STRUCT, D3DXPT_VOID, 1, 8, 2, 3, 64},
        {"g_p[1]", "g_p", D3DXRS_FLOAT4, 25, 4, D3DXPC_STRUCT, D3DXPT_VOID, 1, 8, 1, 3, 32},
        {"g_p[0].i1", "i1", D3DXRS_FLOAT4, 21, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, 0, 4},
        {"g_p[1].v", "v", D3DXRS_FLOAT4, 26, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1, 0, 12},
        {"g_p[0].m", "m", D3DXRS_FLOAT4, 23, 2, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 2, 2, 1, 0, 16},
        {"g_scalars[3]", "g_scalars", D3DXRS_FLOAT4, 11, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1, 0, 4},
        {"g_i", "g_i", D3DXRS_INT4, 0, 1, D3DXPC_VECTOR, D3DXPT_INT, 1, 4, 1, 0, 16},
        {"g_bs[2]", "g_bs", D3DXRS_BOOL, 3, 1, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1, 0, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const D3DXHANDLE handle = table->GetConstantByName(nullptr, c.path);
        ASSERT_NE(handle, nullptr);
        D3DXCONSTANT_DESC desc = {};
        UINT count = 1;
        ASSERT_EQ(table->GetConstantDesc(handle, &desc, &count), D3D_OK);
        EXPECT_STREQ(desc.Name, c.name);
        EXPECT_EQ(desc.RegisterSet, c.registerSet);
        EXPECT_EQ(desc.RegisterIndex, c.registerIndex);
        EXPECT_EQ(desc.RegisterCount, c.registerCount);
        EXPECT_EQ(desc.Class, c.parameterClass);
        EXPECT_EQ(desc.Type, c.parameterType);
        EXPECT_EQ(desc.Rows, c.rows);
        EXPECT_EQ(desc.Columns, c.columns);
        EXPECT_EQ(desc.Elements, c.elements);
        EXPECT_EQ(desc.StructMembers, c.structMembers);
        EXPECT_EQ(desc.Bytes, c.bytes);
    }

    // An element's default is its part of the array's.
    D3DXCONSTANT_DESC desc = {};
    ASSERT_EQ(table->GetConstantDesc("g_scalars[2]", &desc, nullptr), D3D_OK);
    ASSERT_NE(desc.DefaultValue, nullptr);
    float value;
    std::memcpy(&value, desc.DefaultValue, sizeof(value));
    EXPECT_EQ(value, 12.0f);
}

// Issue 21 of the tracker: Windows fills the description whatever *pCount
// holds, 0 included, and accepts a null count. An unknown name fails with
// D3DERR_INVALIDCALL, one of the results ID3DXConstantTable::GetConstantDesc's
// page lists.
TEST(D3DXConstantTableWindows, GetConstantDescFillsOneDescriptionWhateverTheCount)
{
    TableHolder table(SampleBlock());
    ASSERT_NE(table.Get(), nullptr);
    const UINT noCount = 0xDEADu;
    const struct
    {
        const char* what;
        UINT given;
        bool passCount;
    } cases[] = {
        {"a count of 0", 0, true},
        {"a count of 1", 1, true},
        {"a count of 5", 5, true},
        {"no count", noCount, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        D3DXCONSTANT_DESC desc = {};
        UINT count = c.given;
        ASSERT_EQ(table->GetConstantDesc("g_vec3", &desc, c.passCount ? &count : nullptr), D3D_OK);
        EXPECT_STREQ(desc.Name, "g_vec3");
        EXPECT_EQ(desc.RegisterIndex, 16u);
        EXPECT_EQ(count, c.passCount ? 1u : noCount);
    }
    UINT count = 0;
    EXPECT_EQ(table->GetConstantDesc("g_vec3", nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(table->GetConstantDesc("g_missing", nullptr, &count), D3DERR_INVALIDCALL);
}

// Issue 21 of the tracker: handles by a path ("f23[0]", "p[0].i1"), through
// GetConstantElement and through GetConstant(parent, index), as Windows
// gives them. The pages of ID3DXConstantTable::GetConstantElement and
// GetConstant give the null handle for what names no constant. Our choices
// (d3dx9.h), not Windows' results: element 0 of a constant that is no array
// is the constant itself, and GetConstant on an array of structs is null
// (pick an element first).
TEST(D3DXConstantTableWindows, HandsOutElementsAndMembersEveryWay)
{
    TableHolder table(SampleBlock());
    ASSERT_NE(table.Get(), nullptr);
    auto byName = [&](const char* i_name) { return table->GetConstantByName(nullptr, i_name); };
    const D3DXHANDLE p = byName("g_p");
    const D3DXHANDLE p1 = table->GetConstantElement(p, 1);
    const struct
    {
        const char* what;
        D3DXHANDLE got;
        const char* path;  // null: no handle
    } cases[] = {
        {"an element", table->GetConstantElement(byName("g_f23"), 1), "g_f23[1]"},
        {"the last element", table->GetConstantElement(byName("g_bs"), 2), "g_bs[2]"},
        {"a member by index", table->GetConstant(p1, 2), "g_p[1].m"},
        {"a member by name", table->GetConstantByName(p1, "v"), "g_p[1].v"},
        {"an element by name under its array", table->GetConstantByName(p, "[0]"), "g_p[0]"},
        {"a path under an array", table->GetConstantByName(p, "[1].v"), "g_p[1].v"},
        {"element 0 of a constant that is no array", table->GetConstantElement(byName("g_vec3"), 0), "g_vec3"},
        {"an element past the end", table->GetConstantElement(byName("g_f23"), 2), nullptr},
        {"element 1 of a constant that is no array", table->GetConstantElement(byName("g_vec3"), 1), nullptr},
        {"no array handle", table->GetConstantElement(nullptr, 0), nullptr},
        {"a member of the array itself", table->GetConstant(p, 0), nullptr},
        {"a member past the last", table->GetConstant(p1, 3), nullptr},
        {"a member the struct lacks", table->GetConstantByName(p1, "w"), nullptr},
        {"a member of a struct array without an element", byName("g_p.i1"), nullptr},
        {"an index past the end by name", byName("g_f23[2]"), nullptr},
        {"an unclosed index", byName("g_f23[1"), nullptr},
        {"an index without digits", byName("g_f23[]"), nullptr},
        {"text after an index", byName("g_f23[1]x"), nullptr},
        {"a member of a vector", byName("g_vec3.x"), nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (!c.path)
        {
            EXPECT_EQ(c.got, nullptr);
            continue;
        }
        ASSERT_NE(c.got, nullptr);
        // The same handle by its full name, and the name works in its place.
        EXPECT_EQ(byName(c.path), c.got);
        D3DXCONSTANT_DESC byHandle = {};
        D3DXCONSTANT_DESC byPath = {};
        ASSERT_EQ(table->GetConstantDesc(c.got, &byHandle, nullptr), D3D_OK);
        ASSERT_EQ(table->GetConstantDesc(c.path, &byPath, nullptr), D3D_OK);
        EXPECT_EQ(byHandle.RegisterIndex, byPath.RegisterIndex);
    }
    // A sampler array's elements have their own sampler registers.
    EXPECT_EQ(table->GetSamplerIndex(table->GetConstantElement(byName("g_s"), 0)), 0u);
}

// --- Token streams that are no shader --------------------------------------------------------

// Issue 21 of the tracker: on a token stream that is no shader (zero, invalid
// tokens, an effect or texture-shader stream) Windows returns D3D_OK and no
// table.
TEST(D3DXConstantTableWindows, TokensThatAreNoShaderGiveNoTableAndNoError)
{
    // The high word of a version token tells the kind: 0xFFFE for vertex and 0xFFFF for pixel
    // shaders. None of these four has either.
    const struct
    {
        const char* what;
        DWORD version;
    } cases[] = {
        {"a zero token", 0x00000000},
        {"an invalid token", 0x12345678},
        {"an effect (fx_2_0)", 0xFEFF0901},
        {"a texture shader (tx_1_0)", 0x54580100},
    };
    const std::vector<BYTE> block = CtabBuilder::BuildBlock(vs30, {CtabBuilder::Float4Constant("g_a", 0, 4)});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<DWORD> tokens = CtabBuilder::BuildShader(vs30, block);
        // The first token alone is replaced and a good table still follows it, so the outcome
        // depends on the version token and not on a missing table.
        tokens[0] = c.version;
        ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(&tokens);
        EXPECT_EQ(D3DXGetShaderConstantTable(tokens.data(), &table), D3D_OK);
        EXPECT_EQ(table, nullptr);
        // The first call has nulled the pointer; it is made non-null again to show that the sized
        // reader writes null too.
        table = reinterpret_cast<ID3DXConstantTable*>(&tokens);
        EXPECT_EQ(TokenBytes::GetShaderConstantTable(tokens.data(), tokens.size() * sizeof(DWORD), &table), D3D_OK);
        EXPECT_EQ(table, nullptr);
    }
}

// Ours stays stricter than D3DX here, on purpose: a table comment shorter than
// what the table points at is refused, where D3DX on Windows reads on past the
// comment (issues 21 and 30 of the tracker: keep refusing it).
TEST(D3DXConstantTableWindows, RefusesATableCommentShorterThanItsTable)
{
    const std::vector<BYTE> block = CtabBuilder::BuildBlock(vs30, {CtabBuilder::Float4Constant("g_a", 0, 4)});
    std::vector<DWORD> tokens = CtabBuilder::BuildShader(vs30, block);
    // Position of the CTAB comment token in what BuildShader makes: it now
    // holds the fourcc and the header only.
    const std::size_t ctabComment = 4;
    // Eight DWORDs: one for the fourcc and seven for the 28-byte header. The constant records,
    // names and types still stand in the stream, but now lie beyond the comment's end.
    tokens[ctabComment] = (8u << 16) | 0xFFFE;
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(D3DXGetShaderConstantTable(tokens.data(), &table), D3DXERR_INVALIDDATA);
    EXPECT_EQ(table, nullptr);
}

// --- Writing ---------------------------------------------------------------------------------

using namespace RegisterCases;

// Each value gives away its place: row r, column c holds 4 * r + c + 1, counted from 0, so a
// register with 1, 5, 9, 13 is the first column. The other matrix adds 20 to tell the two apart.
const D3DXMATRIX sampleMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
const D3DXMATRIX otherMatrix(21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36);

class D3DXConstantTableWindowsDevice : public D3DXRegisterCasesTest
{
protected:
    void Run(const std::vector<sCase>& i_cases) { D3DXRegisterCasesTest::Run(SampleBlock(), i_cases); }
};

// Issue 21 of the tracker: an int matrix set with SetMatrix reads back 2, 1, 9
// from a row 2.001, 1.502, 9.003, and a bool becomes 0 or 1; Windows also
// has the int4 and bool register sets, their setters and their defaults in
// SetDefaults. Issue 30: an int4 register holding fewer than three ints gets
// 1 in z and 0 where nothing was written (a scalar 2 gives (2, 0, 1, 0)).
// Our choices, not Windows' results: a negative value loses its fraction
// toward zero (-2.7 gives -2), and each bool register takes one value.
TEST_F(D3DXConstantTableWindowsDevice, ConvertsValuesToIntAndBoolConstants)
{
    const D3DXMATRIX fractions(2.001f, 1.502f, 9.003f, 7, -2.7f, 0.5f, 3.99f, 0, 4, 5, 6, 0, 0, 0, 0, 0);
    const INT ints[] = {1, -2, 3, 40};
    const FLOAT floats[] = {1.9f, -2.7f, 3, 4.5f};
    const BOOL bools[] = {7, -1, 1};
    const FLOAT boolFloats[] = {0.5f, 0, -2};
    const D3DXVECTOR4 vector(7.5f, 8, 9, 10);
    Run({
        {"an int matrix in float registers drops the fractions",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_int3x3", &fractions); }, D3D_OK,
            {C(4, 2, 1, 9), C(5, -2, 0, 3), C(6, 4, 5, 6), Unchanged(7)}},
        {"a bool in float registers becomes 1",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloat(d, "g_bool", 0.25f); }, D3D_OK,
            {C(7, 1)}},
        {"a bool set to 0 stays 0",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_bool", 0); }, D3D_OK, {C(7, 0)}},
        {"an int into a float", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_scalars", 5); },
            D3D_OK, {C(8, 5), Unchanged(9)}},
        {"a bool into a float",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetBool(d, "g_scalars", 9); }, D3D_OK,
            {C(8, 1)}},
        {"ints into int4 registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_i", ints, 4); }, D3D_OK,
            {I(0, 1, -2, 3, 40), UnchangedInt(1)}},
        {"floats into int4 registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_i", floats, 4); }, D3D_OK,
            {I(0, 1, -2, 3, 4)}},
        {"a vector into int4 registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_i", &vector); }, D3D_OK,
            {I(0, 7, 8, 9, 10)}},
        // An int4 register with fewer than three ints has 1 in z (a loop's step).
        {"an int scalar", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_iscalar", 12); },
            D3D_OK, {I(1, 12, 0, 1)}},
        {"a bool into an int", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetBool(d, "g_iscalar", 5); },
            D3D_OK, {I(1, 1, 0, 1)}},
        {"bools into bool registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetBoolArray(d, "g_bs", bools, 3); }, D3D_OK,
            {B(0, 0), B(1, 1), B(2, 1), B(3, 1), B(4, 0)}},
        {"floats into bool registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_bs", boolFloats, 3); },
            D3D_OK, {B(1, 1), B(2, 0), B(3, 1)}},
        {"an int into a bool register",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_b", 3); }, D3D_OK,
            {B(0, 1), B(1, 0)}},
        {"defaults of every register set", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetDefaults(d); },
            D3D_OK, {I(0, 1, 2, 3, 4), B(0, 1), B(1, 0), C(8, 10), C(11, 13), Unchanged(12)}},
    });
}

// Issue 21 of the tracker: SetFloat on a vector or a matrix and SetVector on
// a matrix write nothing and return D3D_OK (SetInt here as SetFloat's int
// form). Issue 30: SetValue with fewer bytes than a constant that is no array
// needs writes nothing and returns D3D_OK.
TEST_F(D3DXConstantTableWindowsDevice, LeavesConstantsOfAnotherShapeAlone)
{
    const D3DXVECTOR4 vector(1, 2, 3, 4);
    const float bytes[15] = {};
    Run({
        {"a float for a vector", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloat(d, "g_vec3", 2); },
            D3D_OK, {Unchanged(16)}},
        {"a float for a matrix",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloat(d, "g_matrix", 2); }, D3D_OK,
            {Unchanged(17)}},
        {"an int for an array of vectors",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_vectors", 3); }, D3D_OK,
            {Unchanged(12)}},
        {"a vector for a matrix",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_matrix", &vector); }, D3D_OK,
            {Unchanged(17)}},
        {"two floats' bytes for a float3",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_vec3", bytes, 8); }, D3D_OK,
            {Unchanged(16)}},
        {"fifteen floats' bytes for a float4x4",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_matrix", bytes, 60); }, D3D_OK,
            {Unchanged(17)}},
    });
}

// Issue 21 of the tracker: SetVector over an array of scalars and SetMatrix
// over an array of vectors spread the components over the elements, a matrix
// row by row. The transposed and pointer-array setters write what their
// pages (ID3DXConstantTable::SetMatrixTranspose, SetMatrixPointerArray, ...)
// say, in the layout of D3DXPARAMETER_CLASS (D3DXPC_MATRIX_COLUMNS: one
// register a column). Values past the last element are not written: our
// reading of the count the array setters' pages describe.
TEST_F(D3DXConstantTableWindowsDevice, SpreadsVectorsAndMatricesOverArrays)
{
    const D3DXVECTOR4 vectors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const D3DXMATRIX matrices[] = {sampleMatrix, otherMatrix};
    const D3DXMATRIX* pointers[] = {&otherMatrix, &sampleMatrix};
    Run({
        {"a vector over an array of scalars",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_scalars", &vectors[0]); },
            D3D_OK, {C(8, 1), C(9, 2), C(10, 3), C(11, 4), Unchanged(12)}},
        {"vectors over an array of scalars",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVectorArray(d, "g_scalars", vectors, 2); },
            D3D_OK, {C(8, 1), C(11, 4), Unchanged(12)}},
        {"vectors over an array of vectors",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVectorArray(d, "g_vectors", vectors, 2); },
            D3D_OK, {C(12, 1, 2, 3, 4), C(13, 5, 6, 7, 8), Unchanged(14)}},
        {"a matrix row by row over an array of vectors",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_vectors", &sampleMatrix); },
            D3D_OK, {C(12, 1, 2, 3, 4), C(13, 5, 6, 7, 8), C(15, 13, 14, 15, 16), Unchanged(16)}},
        {"a matrix into one vector",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_vec3", &sampleMatrix); }, D3D_OK,
            {C(16, 1, 2, 3), Unchanged(17)}},
        {"a matrix over an array of scalars",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_scalars", &sampleMatrix); },
            D3D_OK, {C(8, 1), C(11, 4), Unchanged(12)}},
        {"matrices by columns",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrixArray(d, "g_matrices", matrices, 2); },
            D3D_OK, {C(29, 1, 5, 9, 13), C(32, 4, 8, 12, 16), C(33, 21, 25, 29, 33), Unchanged(37)}},
        {"a matrix transposed by rows",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixTranspose(d, "g_matrix", &sampleMatrix); },
            D3D_OK, {C(17, 1, 5, 9, 13), C(20, 4, 8, 12, 16)}},
        {"matrices transposed by columns",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixTransposeArray(d, "g_matrices", matrices, 2); },
            D3D_OK, {C(29, 1, 2, 3, 4), C(33, 21, 22, 23, 24)}},
        {"matrices through pointers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixPointerArray(d, "g_matrices", pointers, 2); },
            D3D_OK, {C(29, 21, 25, 29, 33), C(33, 1, 5, 9, 13)}},
        {"matrices transposed through pointers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixTransposePointerArray(d, "g_matrices", pointers, 2); },
            D3D_OK, {C(29, 21, 22, 23, 24), C(33, 1, 2, 3, 4)}},
        {"more matrices than elements",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrixArray(d, "g_matrix", matrices, 2); },
            D3D_OK, {C(17, 1, 2, 3, 4), Unchanged(21)}},
    });
}

// Issue 21 of the tracker: the handles of elements and members are written
// to. Issue 30: values given for a struct fill its members in order, each in
// its own type and starting a register of its own ("one struct element's
// bytes"). The case on the whole array of structs g_p (floats over every
// member) are our choice: issue 30 leaves Windows' rules for arrays of
// structs open, and d3dx9.h says so.
TEST_F(D3DXConstantTableWindowsDevice, WritesElementsAndMembers)
{
    const float streamed[] = {1.75f, 2, 3, 4, 5, 6, 7, 8, 9.5f, 10, 11, 12, 13, 14, 15, 16};
    const float twelve[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // struct { int i1; float3 v; float2x2 m; }: an int, then floats.
    BYTE element[32];
    const INT i1 = 7;
    const float rest[] = {1, 2, 3, 4, 5, 6, 7};
    std::memcpy(element, &i1, 4);
    std::memcpy(element + 4, rest, sizeof(rest));
    const D3DXVECTOR4 vector(1, 2, 3, 4);
    Run({
        {"a float into one element by name",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloat(d, "g_scalars[2]", 5); }, D3D_OK,
            {Unchanged(9), C(10, 5), Unchanged(11)}},
        {"a matrix into an element with one register of three",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) {
                return t->SetMatrix(d, t->GetConstantElement(t->GetConstantByName(nullptr, "g_f23"), 1), &sampleMatrix);
            },
            D3D_OK, {Unchanged(2), C(3, 1, 5), Unchanged(4)}},
        {"a matrix into an array of float2x3",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_f23", &sampleMatrix); }, D3D_OK,
            {C(0, 1, 5), C(1, 2, 6), C(2, 3, 7), Unchanged(3)}},
        {"floats into an array of float2x3",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_f23", twelve, 12); },
            D3D_OK, {C(0, 1, 4), C(1, 2, 5), C(2, 3, 6), C(3, 7, 10), Unchanged(4)}},
        {"floats over every member of a struct array",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_p", streamed, 16); },
            D3D_OK,
            {C(21, 1), C(22, 2, 3, 4), C(23, 5, 6), C(24, 7, 8), C(25, 9), C(26, 10, 11, 12), C(27, 13, 14),
                C(28, 15, 16), Unchanged(29)}},
        {"one struct element's bytes, each member in its type",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_p[1]", element, 32); }, D3D_OK,
            {Unchanged(24), C(25, 7), C(26, 1, 2, 3), C(27, 4, 5), C(28, 6, 7), Unchanged(29)}},
        {"a float into an int member",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloat(d, "g_p[0].i1", 2.9f); }, D3D_OK,
            {C(21, 2), Unchanged(22)}},
        {"a vector into a member found under its element",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            {
                const D3DXHANDLE p1 = t->GetConstantByName(nullptr, "g_p[1]");
                return t->SetVector(d, t->GetConstantByName(p1, "v"), &vector);
            },
            D3D_OK, {Unchanged(25), C(26, 1, 2, 3), Unchanged(27)}},
    });
}

// The setters' pages give D3DERR_INVALIDCALL for an invalid call; which calls
// are invalid (a sampler, null data, a null matrix among the pointers, an
// element past the end) is our reading of them, not a Windows result given
// to us.
TEST_F(D3DXConstantTableWindowsDevice, RefusesWhatCannotBeWritten)
{
    const D3DXMATRIX* withNull[] = {&sampleMatrix, nullptr};
    Run({
        {"an int for a sampler", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_s", 1); },
            D3DERR_INVALIDCALL, {}},
        {"no bools", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetBoolArray(d, "g_bs", nullptr, 2); },
            D3DERR_INVALIDCALL, {B(1, 0)}},
        {"no ints without a device",
            [](ID3DXConstantTable* t, IDirect3DDevice9*) { return t->SetInt(nullptr, "g_iscalar", 1); },
            D3DERR_INVALIDCALL, {UnchangedInt(1)}},
        {"a null matrix pointer among others",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixPointerArray(d, "g_matrices", withNull, 2); },
            D3DERR_INVALIDCALL, {Unchanged(29)}},
        {"no vectors",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVectorArray(d, "g_vectors", nullptr, 1); },
            D3DERR_INVALIDCALL, {Unchanged(12)}},
        {"no bytes", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_vec3", nullptr, 12); },
            D3DERR_INVALIDCALL, {Unchanged(16)}},
        {"an element past the end by name",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloat(d, "g_scalars[4]", 1); },
            D3DERR_INVALIDCALL, {Unchanged(12)}},
    });
}
}
