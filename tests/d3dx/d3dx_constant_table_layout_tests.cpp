// ID3DXConstantTable laying values and descriptions out as D3DX on Windows
// does: SetValue with too few bytes and on arrays, values poured over a struct's members,
// the loop-counter layout of int4 registers, and the registers and defaults
// of members that the table gave fewer registers than their size.
#include "d3dx_ctab_builder.h"
#include "d3dx_ctab_struct.h"
#include "d3dx_register_cases.h"

#include <cstring>

namespace
{
using namespace RegisterCases;
using CtabBuilder::sConstant;
using CtabStruct::sMember;

const DWORD vs30 = D3DVS_VERSION(3, 0);

// Where the block's struct constants sit in its list.
enum eStructIndex : std::size_t
{
    // These are positions in the constants list of SampleBlock and have to move with it: an entry
    // put in before g_s_2 would make MakeStruct turn the wrong constants into structs.
    sfIndex = 0,
    smIndex = 1,
    shortArrayIndex = 6,
    shortIndex = 7,
    cutIndex = 8,
    siIndex = 9,
    sbIndex = 16,
};

// struct { float f; float3 vf; } g_sf;                 c0..c1
// struct { float3x2 m; int i; bool b; } g_sm;          c2..c6
// struct { float f; int i; } g_s_2[2];                 c39..c40: g_s_2[1] has none
// struct { float f; int i; } g_s;                      c46 only, a default of two registers
// struct { float4 a[3]; float b; } g_cut;              c20..c21
// struct { int n; int2 p; int3 q; } g_si;              i0..i2
// struct { bool a; bool2 c; } g_sb;                    b0..b2
// float3 g_vectors3[2];                                c24..c25
// float3x2 g_matrices3x2[2];                           c26..c31, three rows an element
std::vector<BYTE> SampleBlock()
{
    // A row gives name, register set, first register, register count, class, type, rows, columns,
    // elements and default. Float, int and bool registers are numbered apart, so c0, i0 and b0 are
    // different registers. A struct's columns are the sum of its values: g_sm has 3 * 2 + 1 + 1 =
    // 8. g_s_2, g_s and g_cut get fewer registers than their members need, and g_s has eight
    // default floats for its single register.
    const std::vector<sConstant> constants = {
        {"g_sf", D3DXRS_FLOAT4, 0, 2, D3DXPC_STRUCT, D3DXPT_VOID, 1, 4, 1, {}},
        {"g_sm", D3DXRS_FLOAT4, 2, 5, D3DXPC_STRUCT, D3DXPT_VOID, 1, 8, 1, {}},
        CtabBuilder::Float4Constant("g_vector", 7, 4),
        CtabBuilder::Float4Constant("g_scalar", 8, 1),
        CtabBuilder::MatrixConstant("g_matrix", 9, D3DXPC_MATRIX_ROWS),
        {"g_floats", D3DXRS_FLOAT4, 13, 2, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 2, {}},
        {"g_s_2", D3DXRS_FLOAT4, 39, 2, D3DXPC_STRUCT, D3DXPT_VOID, 1, 2, 2, {}},
        {"g_s", D3DXRS_FLOAT4, 46, 1, D3DXPC_STRUCT, D3DXPT_VOID, 1, 2, 1, {5, 0, 0, 0, 6, 0, 0, 0}},
        {"g_cut", D3DXRS_FLOAT4, 20, 2, D3DXPC_STRUCT, D3DXPT_VOID, 1, 13, 1, {}},
        {"g_si", D3DXRS_INT4, 0, 3, D3DXPC_STRUCT, D3DXPT_VOID, 1, 6, 1, {}},
        {"g_count", D3DXRS_INT4, 3, 1, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1, {}},
        {"g_pair", D3DXRS_INT4, 4, 1, D3DXPC_VECTOR, D3DXPT_INT, 1, 2, 1, {}},
        {"g_triple", D3DXRS_INT4, 5, 1, D3DXPC_VECTOR, D3DXPT_INT, 1, 3, 1, {}},
        {"g_ints", D3DXRS_INT4, 6, 2, D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 2, {}},
        {"g_int2x2", D3DXRS_INT4, 8, 2, D3DXPC_MATRIX_ROWS, D3DXPT_INT, 2, 2, 1, {}},
        {"g_int4", D3DXRS_INT4, 10, 1, D3DXPC_VECTOR, D3DXPT_INT, 1, 4, 1, {}},
        {"g_sb", D3DXRS_BOOL, 0, 3, D3DXPC_STRUCT, D3DXPT_VOID, 1, 3, 1, {}},
        {"g_bools", D3DXRS_BOOL, 3, 2, D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 2, {}},
        {"g_vectors3", D3DXRS_FLOAT4, 24, 2, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 2, {}},
        {"g_matrices3x2", D3DXRS_FLOAT4, 26, 6, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 3, 2, 2, {}},
    };
    // BuildBlock fills this, and the MakeStruct calls take it along with the block, so the block
    // is built first and the members are added after.
    CtabBuilder::sLayout layout;
    std::vector<BYTE> block = CtabBuilder::BuildBlock(vs30, constants, &layout);
    const std::vector<sMember> floatAndInt = {
        {"f", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1}, {"i", D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1}};
    CtabStruct::MakeStruct(&block, layout, sfIndex,
        {{"f", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1}, {"vf", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 1}});
    // A float3x2 by rows takes three registers, i and b one each, which makes the five of g_sm.
    CtabStruct::MakeStruct(&block, layout, smIndex,
        {{"m", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 3, 2, 1}, {"i", D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1},
            {"b", D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1}});
    CtabStruct::MakeStruct(&block, layout, shortArrayIndex, floatAndInt);
    CtabStruct::MakeStruct(&block, layout, shortIndex, floatAndInt);
    CtabStruct::MakeStruct(&block, layout, cutIndex,
        {{"a", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 3}, {"b", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 1}});
    CtabStruct::MakeStruct(&block, layout, siIndex,
        {{"n", D3DXPC_SCALAR, D3DXPT_INT, 1, 1, 1}, {"p", D3DXPC_VECTOR, D3DXPT_INT, 1, 2, 1},
            {"q", D3DXPC_VECTOR, D3DXPT_INT, 1, 3, 1}});
    // A bool register holds one value, so bool2 c takes two and the struct three; in the int
    // registers of g_si a member takes one, whatever its width.
    CtabStruct::MakeStruct(&block, layout, sbIndex,
        {{"a", D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 1}, {"c", D3DXPC_VECTOR, D3DXPT_BOOL, 1, 2, 1}});
    return block;
}

// --- Descriptions of members short of registers ----------------------------------------------

TEST(D3DXConstantTableLayout, MembersStartWhereTheRegistersBeforeThemEnd)
{
    TableHolder table(SampleBlock());
    ASSERT_NE(table.Get(), nullptr);
    // A member starts where the one before it ends, counted in registers really given, and gets
    // what is left, up to its size. g_s_2 has c39 and c40: element 0 uses both, so element 1 and
    // its members sit at 41 with a count of 0. In g_cut, a takes 2 of its 3 registers and b starts
    // at 20 + 2 = 22.
    const struct
    {
        const char* path;
        UINT registerIndex;
        UINT registerCount;
    } cases[] = {
        {"g_s_2[0].f", 39, 1},
        {"g_s_2[0].i", 40, 1},
        {"g_s_2[1]", 41, 0},
        {"g_s_2[1].f", 41, 0},
        // f has no register, so i starts where f does, not one further.
        {"g_s_2[1].i", 41, 0},
        {"g_s.f", 46, 1},
        {"g_s.i", 47, 0},
        // a holds 3 registers and was given 2: b follows those 2.
        {"g_cut.a", 20, 2},
        {"g_cut.a[1]", 21, 1},
        {"g_cut.b", 22, 0},
        {"g_sm.b", 6, 1},
        {"g_si.q", 2, 1},
        {"g_sb.c", 1, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        D3DXCONSTANT_DESC desc = {};
        ASSERT_EQ(table->GetConstantDesc(c.path, &desc, nullptr), D3D_OK);
        EXPECT_EQ(desc.RegisterIndex, c.registerIndex);
        EXPECT_EQ(desc.RegisterCount, c.registerCount);
    }
}

TEST(D3DXConstantTableLayout, AMemberWithoutRegistersHasItsOwnDefault)
{
    TableHolder table(SampleBlock());
    ASSERT_NE(table.Get(), nullptr);
    // The defaults are expected to point into the table's own buffer, which lets the test check
    // where each lies and that reading it stays inside.
    const BYTE* buffer = static_cast<const BYTE*>(table->GetBufferPointer());
    D3DXCONSTANT_DESC whole = {};
    ASSERT_EQ(table->GetConstantDesc("g_s", &whole, nullptr), D3D_OK);
    ASSERT_NE(whole.DefaultValue, nullptr);
    const BYTE* structDefault = static_cast<const BYTE*>(whole.DefaultValue);
    ASSERT_GE(structDefault, buffer);
    // g_s.i has no register, c46 being the struct's only one, yet its default is there: the
    // struct's floats are 5, 0, 0, 0, 6, 0, 0, 0, and 16 bytes in lies the 6.
    const struct
    {
        const char* path;
        std::size_t offset;  // in the struct's default: one register of 16 bytes a member
        float value;
    } cases[] = {
        {"g_s.f", 0, 5},
        {"g_s.i", 16, 6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        D3DXCONSTANT_DESC desc = {};
        ASSERT_EQ(table->GetConstantDesc(c.path, &desc, nullptr), D3D_OK);
        const BYTE* value = static_cast<const BYTE*>(desc.DefaultValue);
        ASSERT_EQ(value, structDefault + c.offset);
        ASSERT_LE(value + sizeof(float), buffer + table->GetBufferSize());
        // A float also for i, an int member: the struct lives in float registers, and its defaults
        // are stored as floats.
        float read = 0;
        std::memcpy(&read, value, sizeof(read));
        EXPECT_EQ(read, c.value);
    }
}

// --- Writing ---------------------------------------------------------------------------------

const D3DXMATRIX sampleMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
// Its first row is the values of the pouring cases.
const D3DXMATRIX pourMatrix(2, 0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17);

class D3DXConstantTableLayoutDevice : public D3DXRegisterCasesTest
{
protected:
    // Hides the base Run and gives it SampleBlock, so a test lists only calls, results and
    // expected registers. The lists need fresh registers for each case: in
    // PoursValuesOverAStructsMembers early cases write c1, and later ones expect it unchanged.
    void Run(const std::vector<sCase>& i_cases) { D3DXRegisterCasesTest::Run(SampleBlock(), i_cases); }
};

TEST_F(D3DXConstantTableLayoutDevice, SetValueWithTooFewBytesWritesNothingAndSucceeds)
{
    const float bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Makes the call of one case. The inner lambda captures by value, because i_name and i_bytes
    // are gone by the time Run calls it.
    auto setValue = [&](const char* i_name, UINT i_bytes)
    { return [=](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, i_name, bytes, i_bytes); }; };
    // A constant that is not an array is written whole or not at all: the float4x4 needs 64 bytes
    // and gets 60. For SetValue a struct follows the same rule, so 12 bytes for the 16 of g_sf do
    // not even fill f, whereas SetFloatArray with three floats does. Bool registers start FALSE,
    // so B(0, 0) and B(1, 0) mean untouched; the data is nonzero and would show.
    Run({
        {"no bytes for a float", setValue("g_scalar", 0), D3D_OK, {Unchanged(8)}},
        {"three floats for a float4", setValue("g_vector", 12), D3D_OK, {Unchanged(7)}},
        {"fifteen floats for a float4x4", setValue("g_matrix", 60), D3D_OK, {Unchanged(9), Unchanged(12)}},
        {"three floats for a struct of four", setValue("g_sf", 12), D3D_OK, {Unchanged(0), Unchanged(1)}},
        {"no bytes for a struct", setValue("g_sm", 0), D3D_OK, {Unchanged(2), Unchanged(6)}},
        {"no bytes for an int", setValue("g_count", 0), D3D_OK, {UnchangedInt(3)}},
        {"three ints for an int2x2", setValue("g_int2x2", 12), D3D_OK, {UnchangedInt(8), UnchangedInt(9)}},
        {"two ints for an int struct of six", setValue("g_si", 8), D3D_OK, {UnchangedInt(0)}},
        {"two bools for a bool struct of three", setValue("g_sb", 8), D3D_OK, {B(0, 0), B(1, 0)}},
        {"all the bytes", setValue("g_vector", 16), D3D_OK, {C(7, 1, 2, 3, 4)}},
    });
}

TEST_F(D3DXConstantTableLayoutDevice, SetValueOnAnArrayWritesTheWholeElementsItsBytesHold)
{
    const float floats[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const INT ints[2] = {7, 8};
    const BOOL bools[2] = {TRUE, TRUE};
    // i_data is captured as a pointer, so the arrays above must live until Run is done.
    auto setValue = [](const char* i_name, const void* i_data, UINT i_bytes)
    { return [=](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, i_name, i_data, i_bytes); }; };
    const std::vector<sRegister> noFloat = {Unchanged(13), Unchanged(14)};
    const std::vector<sRegister> firstFloat = {C(13, 1), Unchanged(14)};
    const std::vector<sRegister> bothFloats = {C(13, 1), C(14, 2)};
    const std::vector<sRegister> noVector = {Unchanged(24), Unchanged(25)};
    const std::vector<sRegister> firstVector = {C(24, 1, 2, 3), Unchanged(25)};
    const std::vector<sRegister> noMatrix = {Unchanged(26), Unchanged(27), Unchanged(28), Unchanged(29)};
    // The bytes are packed, the registers are not: a float3x2 by rows puts two floats in each of
    // three registers, so element 0 uses floats 1 to 6 and c26..c28, and element 1 starts at c29.
    const std::vector<sRegister> firstMatrix = {C(26, 1, 2), C(27, 3, 4), C(28, 5, 6), Unchanged(29)};
    // The elements written are bytes / element size, rounded down: 7 / 4 = 1 float, 23 / 12 = 1
    // float3, 47 / 24 = 1 float3x2. Bytes beyond the array are ignored. g_floats[1] is written
    // like a constant of its own: it takes the first float of the data, 1, and c13 stays as it
    // was.
    Run({
        {"float[2], no bytes", setValue("g_floats", floats, 0), D3D_OK, noFloat},
        {"float[2], 3 bytes", setValue("g_floats", floats, 3), D3D_OK, noFloat},
        {"float[2], 4 bytes", setValue("g_floats", floats, 4), D3D_OK, firstFloat},
        {"float[2], 7 bytes", setValue("g_floats", floats, 7), D3D_OK, firstFloat},
        {"float[2], 8 bytes", setValue("g_floats", floats, 8), D3D_OK, bothFloats},
        {"float[2], more bytes than it holds", setValue("g_floats", floats, 12), D3D_OK,
            {C(13, 1), C(14, 2), Unchanged(15)}},
        {"float3[2], 11 bytes", setValue("g_vectors3", floats, 11), D3D_OK, noVector},
        {"float3[2], 12 bytes", setValue("g_vectors3", floats, 12), D3D_OK, firstVector},
        {"float3[2], 23 bytes", setValue("g_vectors3", floats, 23), D3D_OK, firstVector},
        {"float3[2], 24 bytes", setValue("g_vectors3", floats, 24), D3D_OK, {C(24, 1, 2, 3), C(25, 4, 5, 6)}},
        {"float3x2[2], 23 bytes", setValue("g_matrices3x2", floats, 23), D3D_OK, noMatrix},
        {"float3x2[2], 24 bytes", setValue("g_matrices3x2", floats, 24), D3D_OK, firstMatrix},
        {"float3x2[2], 47 bytes", setValue("g_matrices3x2", floats, 47), D3D_OK, firstMatrix},
        {"float3x2[2], 48 bytes", setValue("g_matrices3x2", floats, 48), D3D_OK,
            {C(26, 1, 2), C(27, 3, 4), C(28, 5, 6), C(29, 7, 8), C(30, 9, 10), C(31, 11, 12)}},
        {"int[2], 3 bytes", setValue("g_ints", ints, 3), D3D_OK, {UnchangedInt(6), UnchangedInt(7)}},
        // A lone int is a loop counter: its step is 1.
        {"int[2], 4 bytes", setValue("g_ints", ints, 4), D3D_OK, {I(6, 7, 0, 1), UnchangedInt(7)}},
        {"int[2], 8 bytes", setValue("g_ints", ints, 8), D3D_OK, {I(6, 7, 0, 1), I(7, 8, 0, 1)}},
        {"bool[2], 3 bytes", setValue("g_bools", bools, 3), D3D_OK, {B(3, 0), B(4, 0)}},
        {"bool[2], 4 bytes", setValue("g_bools", bools, 4), D3D_OK, {B(3, 1), B(4, 0)}},
        {"an element of a float[2], 4 bytes", setValue("g_floats[1]", floats, 4), D3D_OK, {Unchanged(13), C(14, 1)}},
    });
}

TEST_F(D3DXConstantTableLayoutDevice, PoursValuesOverAStructsMembers)
{
    // f takes one value, vf the next three; each starts its own register.
    const std::vector<sRegister> poured = {C(0, 2), C(1, 0, 4, 5), Unchanged(2)};
    // What a call leaves when it stops after f.
    const std::vector<sRegister> firstMemberOnly = {C(0, 2), Unchanged(1)};
    // The struct holds four values, so the two 9s must not turn up in a register.
    const float floats[] = {2, 0, 4, 5, 9, 9};
    const INT ints[] = {2, 0, 4, 5};
    // A BOOL becomes 0 or 1 before it becomes a float, so 2, 0, 4, 5 arrives as 1, 0, 1, 1.
    const BOOL bools[] = {2, 0, 4, 5};
    const D3DXVECTOR4 vectors[] = {{2, 0, 4, 5}, {9, 9, 9, 9}};
    // The first row of pourMatrix already fills g_sf, so the second matrix must leave no trace.
    const D3DXMATRIX matrices[] = {pourMatrix, sampleMatrix};
    const D3DXMATRIX* pointers[] = {&pourMatrix, &sampleMatrix};
    // The calls fall into two groups. Floats, ints, bools, vectors, bytes and matrices by rows
    // flow on from f into vf. The transposed calls, and SetMatrixPointerArray although it does not
    // transpose, write f and stop, so vf does not get 6, 10, 14 from the first column of
    // pourMatrix. A member is written whole or not at all: three floats leave two for vf, which
    // stays as it was, though f is written.
    Run({
        {"floats", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sf", floats, 4); },
            D3D_OK, poured},
        {"more floats than the members hold",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sf", floats, 6); }, D3D_OK,
            poured},
        {"ints", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_sf", ints, 4); }, D3D_OK,
            poured},
        {"bools, converted to floats",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetBoolArray(d, "g_sf", bools, 4); }, D3D_OK,
            {C(0, 1), C(1, 0, 1, 1)}},
        {"a vector", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_sf", &vectors[0]); },
            D3D_OK, poured},
        {"vectors",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVectorArray(d, "g_sf", vectors, 2); },
            D3D_OK, poured},
        {"a matrix row by row",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_sf", &pourMatrix); }, D3D_OK,
            poured},
        {"matrices",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrixArray(d, "g_sf", matrices, 2); },
            D3D_OK, poured},
        {"bytes", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_sf", floats, 16); },
            D3D_OK, poured},
        {"too few values for the second member",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sf", floats, 3); }, D3D_OK,
            firstMemberOnly},
        {"no values",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sf", floats, 0); }, D3D_OK,
            {Unchanged(0), Unchanged(1)}},
        {"a matrix transposed: the first member only",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrixTranspose(d, "g_sf", &pourMatrix); },
            D3D_OK, firstMemberOnly},
        {"matrices transposed: the first member only",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixTransposeArray(d, "g_sf", matrices, 2); },
            D3D_OK, firstMemberOnly},
        {"matrices through pointers: the first member only",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixPointerArray(d, "g_sf", pointers, 2); },
            D3D_OK, firstMemberOnly},
        {"matrices transposed through pointers: the first member only",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d)
            { return t->SetMatrixTransposePointerArray(d, "g_sf", pointers, 2); },
            D3D_OK, firstMemberOnly},
    });
}

TEST_F(D3DXConstantTableLayoutDevice, PouredValuesTakeEachMembersType)
{
    // struct { float3x2 m; int i; bool b; }: six values by rows, then an int and a bool.
    const std::vector<sRegister> poured = {C(2, 1, 2), C(3, 3, 4), C(4, 5, 6), C(5, 7), C(6, 1), Unchanged(7)};
    // 7.9 is cut to 7 for the int member, and 0.5 counts as TRUE, written as 1, for the bool. The
    // float registers could hold both unconverted, so c5 and c6 show that the member's type
    // counts.
    const float floats[] = {1, 2, 3, 4, 5, 6, 7.9f, 0.5f};
    const INT ints[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Laid out like the struct: 24 bytes of floats, a 4-byte int and a 4-byte BOOL. SetValue reads
    // each member in its own type, so i has to go in as the integer 7; the bits of the float 7.0
    // would be read as 1088421888.
    BYTE bytes[32];
    const float matrixRows[] = {1, 2, 3, 4, 5, 6};
    const INT i = 7;
    const BOOL b = TRUE;
    std::memcpy(bytes, matrixRows, sizeof(matrixRows));
    std::memcpy(bytes + 24, &i, 4);
    std::memcpy(bytes + 28, &b, 4);
    // The seventh value, 7.5, is cut to 7, and the eighth, -1, is not 0 and so counts as TRUE.
    const D3DXVECTOR4 vectors[] = {{1, 2, 3, 4}, {5, 6, 7.5f, -1}};
    // Bools in bool registers start FALSE here.
    const float boolFloats[] = {1, 0, 3};
    // g_sb takes three values: 0, 2, 0 become FALSE, TRUE, FALSE, and the 5 must not reach b3.
    const D3DXVECTOR4 boolVector(0, 2, 0, 5);
    // SetMatrix on a struct pours the matrix's values row by row: m gets 1 to 6, i gets 7 and b
    // gets 8, which counts as TRUE. Taken by its own rows, a float3x2 would have got 1, 2, 5, 6,
    // 9, 10. One value short leaves b's c6 as it was, while m and i are still written.
    Run({
        {"floats", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sm", floats, 8); },
            D3D_OK, poured},
        {"ints", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_sm", ints, 8); }, D3D_OK,
            {C(2, 1, 2), C(5, 7), C(6, 1)}},
        {"a matrix", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_sm", &sampleMatrix); },
            D3D_OK, {C(2, 1, 2), C(3, 3, 4), C(4, 5, 6), C(5, 7), C(6, 1), Unchanged(7)}},
        {"vectors",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVectorArray(d, "g_sm", vectors, 2); },
            D3D_OK, poured},
        {"bytes, each member in its own type",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_sm", bytes, 32); }, D3D_OK,
            poured},
        {"one value short of the last member",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sm", floats, 7); }, D3D_OK,
            {C(4, 5, 6), C(5, 7), Unchanged(6)}},
        {"a struct in bool registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_sb", boolFloats, 3); },
            D3D_OK, {B(0, 1), B(1, 0), B(2, 1), B(3, 0)}},
        {"a vector over a struct in bool registers",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_sb", &boolVector); }, D3D_OK,
            {B(0, 0), B(1, 1), B(2, 0), B(3, 0)}},
    });
}

TEST_F(D3DXConstantTableLayoutDevice, IntRegistersHoldLoopCounters)
{
    // (count, start, step): fewer than three ints leave the step at 1.
    const INT pair[] = {4, 5};
    // With three ints the step comes from the data, here 4, and the fourth component is 0.
    const INT triple[] = {2, 3, 4};
    // An int4 fills the register, so no step of 1 is put in and the fourth value is kept.
    const INT four[] = {1, 2, 3, 4};
    // Split by member into 2, then 4, 5, then 2, 3, 4: i0 becomes (2, 0, 1, 0), i1 (4, 5, 1, 0)
    // and i2 (2, 3, 4, 0).
    const INT members[] = {2, 4, 5, 2, 3, 4};
    const FLOAT countFloat[] = {2.5f};
    const D3DXVECTOR4 vector(4, 5, 6, 7);
    // n takes 2 and p takes 4, 5; q needs three values and only the 9 is left, so i2 stays as it
    // was.
    const D3DXVECTOR4 memberVector(2, 4, 5, 9);
    // The same ints land differently by the constant's shape: 4, 5 in the int2 g_pair is one
    // register, (4, 5, 1, 0), but in the int[2] g_ints it is two, (4, 0, 1, 0) and (5, 0, 1, 0).
    // The step is set for each register, also for the rows of g_int2x2, which take 1, 2 and 5, 6
    // from the matrix's upper left. The float 2.5 is cut to 2, and the bool 3 becomes 1. A
    // transposed matrix stops after n, as it stops after f in g_sf.
    Run({
        {"an int", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetInt(d, "g_count", 2); }, D3D_OK,
            {I(3, 2, 0, 1, 0), UnchangedInt(4)}},
        {"an int2", [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_pair", pair, 2); },
            D3D_OK, {I(4, 4, 5, 1, 0), UnchangedInt(5)}},
        {"an int3",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_triple", triple, 3); },
            D3D_OK, {I(5, 2, 3, 4, 0)}},
        {"an int4 is all its own",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_int4", four, 4); }, D3D_OK,
            {I(10, 1, 2, 3, 4)}},
        {"a float into an int",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetFloatArray(d, "g_count", countFloat, 1); },
            D3D_OK, {I(3, 2, 0, 1, 0)}},
        {"a bool into an int", [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetBool(d, "g_count", 3); },
            D3D_OK, {I(3, 1, 0, 1, 0)}},
        {"a vector into an int2",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_pair", &vector); }, D3D_OK,
            {I(4, 4, 5, 1, 0)}},
        {"a vector into an int3",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_triple", &vector); }, D3D_OK,
            {I(5, 4, 5, 6, 0)}},
        {"bytes into an int2",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetValue(d, "g_pair", pair, sizeof(pair)); },
            D3D_OK, {I(4, 4, 5, 1, 0)}},
        {"an array of ints",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_ints", pair, 2); }, D3D_OK,
            {I(6, 4, 0, 1, 0), I(7, 5, 0, 1, 0)}},
        {"a matrix into an int2x2",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrix(d, "g_int2x2", &sampleMatrix); },
            D3D_OK, {I(8, 1, 2, 1, 0), I(9, 5, 6, 1, 0), UnchangedInt(10)}},
        {"ints poured over a struct",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetIntArray(d, "g_si", members, 6); }, D3D_OK,
            {I(0, 2, 0, 1, 0), I(1, 4, 5, 1, 0), I(2, 2, 3, 4, 0), UnchangedInt(3)}},
        {"a vector poured over a struct",
            [&](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetVector(d, "g_si", &memberVector); }, D3D_OK,
            {I(0, 2, 0, 1, 0), I(1, 4, 5, 1, 0), UnchangedInt(2)}},
        {"a matrix transposed into a struct's first member",
            [](ID3DXConstantTable* t, IDirect3DDevice9* d) { return t->SetMatrixTranspose(d, "g_si", &sampleMatrix); },
            D3D_OK, {I(0, 1, 0, 1, 0), UnchangedInt(1)}},
    });
}
}
