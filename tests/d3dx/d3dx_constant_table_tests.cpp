// Reading constant tables from shader bytes: descriptions, look-ups, and
// clean failures on malformed token streams and CTAB blocks.
#include "d3dx_ctab_builder.h"
#include "d3dx_token_bytes.h"

#include <d3dx9.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace
{
using CtabBuilder::PutDword;
using CtabBuilder::PutWord;

const DWORD vs30 = D3DVS_VERSION(3, 0);
const DWORD ps20 = D3DPS_VERSION(2, 0);

// Releases the table a test got, whatever happens in the test.
struct TableHolder
{
    // Must start as null, because a failed ASSERT returns from the test at once and the destructor
    // then runs even if no table was ever stored.
    ID3DXConstantTable* table = nullptr;
    ~TableHolder()
    {
        if (table)
        {
            table->Release();
        }
    }
};

// The order matters: the tests expect index 0 to be the matrix and index 3 the sampler. The matrix
// takes registers 0 to 3, so the two vectors follow at 4 and 5, while the sampler's register 2
// belongs to a separate register set. Only g_colorModifier carries a default value, which the
// default value cases depend on.
std::vector<CtabBuilder::sConstant> SampleConstants()
{
    return {
        CtabBuilder::MatrixConstant("g_transform_worldToView", 0, D3DXPC_MATRIX_COLUMNS),
        CtabBuilder::Float4Constant("g_colorModifier", 4, 3, {1.0f, 0.5f, 0.25f, 0.0f}),
        CtabBuilder::Float4Constant("g_scale", 5, 1),
        CtabBuilder::SamplerConstant("g_color_sampler", 2),
    };
}

// The byte count is passed separately from the vector, so a test can claim a shorter stream than
// the tokens it holds and check that the reader stops at the claimed end.
HRESULT ReadSized(const std::vector<DWORD>& i_tokens, std::size_t i_byteCount, ID3DXConstantTable** o_table)
{
    return TokenBytes::GetShaderConstantTable(i_tokens.data(), i_byteCount, o_table);
}

HRESULT ReadSized(const std::vector<DWORD>& i_tokens, ID3DXConstantTable** o_table)
{
    // The count is in bytes, not tokens: ten tokens are passed as 40.
    return ReadSized(i_tokens, i_tokens.size() * sizeof(DWORD), o_table);
}

// --- Descriptions and look-ups -------------------------------------------------------------

TEST(D3DXConstantTableBytes, DescribesTheTableAndEveryConstant)
{
    const std::vector<BYTE> block = CtabBuilder::BuildBlock(vs30, SampleConstants());
    const std::vector<DWORD> shader = CtabBuilder::BuildShader(vs30, block);
    TableHolder holder;
    // This entry point takes no size, so the reader has to find the end of the stream from the
    // tokens themselves.
    ASSERT_EQ(D3DXGetShaderConstantTable(shader.data(), &holder.table), D3D_OK);
    ASSERT_NE(holder.table, nullptr);

    D3DXCONSTANTTABLE_DESC tableDesc;
    ASSERT_EQ(holder.table->GetDesc(&tableDesc), D3D_OK);
    EXPECT_STREQ(tableDesc.Creator, CtabBuilder::creator);
    EXPECT_EQ(tableDesc.Version, vs30);
    EXPECT_EQ(tableDesc.Constants, 4u);
    EXPECT_EQ(holder.table->GetDesc(nullptr), D3DERR_INVALIDCALL);

    // The buffer is the bare block, without the comment token and fourcc in front of it. Offsets
    // stored in the block can therefore be applied directly to GetBufferPointer().
    ASSERT_EQ(holder.table->GetBufferSize(), block.size());
    EXPECT_EQ(std::memcmp(holder.table->GetBufferPointer(), block.data(), block.size()), 0);

    // Rows follow the order of SampleConstants. For the float constants, bytes is rows * columns *
    // 4: the matrix has 4 * 4 * 4 = 64 and the three-component vector 1 * 3 * 4 = 12. The count of
    // registers is separate from that, so 12 bytes still occupy one whole register.
    const struct
    {
        const char* name;
        D3DXREGISTER_SET registerSet;
        UINT registerIndex;
        UINT registerCount;
        D3DXPARAMETER_CLASS parameterClass;
        D3DXPARAMETER_TYPE parameterType;
        UINT rows;
        UINT columns;
        UINT bytes;
        bool hasDefault;
    } expected[] = {
        {"g_transform_worldToView", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 64, false},
        {"g_colorModifier", D3DXRS_FLOAT4, 4, 1, D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 12, true},
        {"g_scale", D3DXRS_FLOAT4, 5, 1, D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 4, false},
        {"g_color_sampler", D3DXRS_SAMPLER, 2, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 4, false},
    };
    for (UINT index = 0; index < std::size(expected); ++index)
    {
        const auto& e = expected[index];
        SCOPED_TRACE(e.name);
        const D3DXHANDLE handle = holder.table->GetConstant(nullptr, index);
        ASSERT_NE(handle, nullptr);
        // Compares the handles as pointers, not as text: look-up by index and look-up by name have
        // to lead to the same handle.
        EXPECT_EQ(holder.table->GetConstantByName(nullptr, e.name), handle);

        D3DXCONSTANT_DESC desc;
        // Goes in as the room available in desc and comes back as the number of descriptions
        // written, so it is set again for each constant.
        UINT count = 1;
        ASSERT_EQ(holder.table->GetConstantDesc(handle, &desc, &count), D3D_OK);
        EXPECT_EQ(count, 1u);
        EXPECT_STREQ(desc.Name, e.name);
        EXPECT_EQ(desc.RegisterSet, e.registerSet);
        EXPECT_EQ(desc.RegisterIndex, e.registerIndex);
        EXPECT_EQ(desc.RegisterCount, e.registerCount);
        EXPECT_EQ(desc.Class, e.parameterClass);
        EXPECT_EQ(desc.Type, e.parameterType);
        EXPECT_EQ(desc.Rows, e.rows);
        EXPECT_EQ(desc.Columns, e.columns);
        EXPECT_EQ(desc.Elements, 1u);
        EXPECT_EQ(desc.StructMembers, 0u);
        EXPECT_EQ(desc.Bytes, e.bytes);
        EXPECT_EQ(desc.DefaultValue != nullptr, e.hasDefault);
    }

    // The default value is the block's, whole registers.
    D3DXCONSTANT_DESC desc;
    // Here the name itself is passed as the handle. The description reports 12 bytes for this
    // constant, yet four floats (16 bytes) are copied below, because the stored default fills its
    // whole register; index 3 is the component beyond the declared three.
    UINT count = 1;
    holder.table->GetConstantDesc("g_colorModifier", &desc, &count);
    ASSERT_NE(desc.DefaultValue, nullptr);
    float defaultValue[4];
    std::memcpy(defaultValue, desc.DefaultValue, sizeof(defaultValue));
    EXPECT_EQ(defaultValue[1], 0.5f);
    EXPECT_EQ(defaultValue[3], 0.0f);
}

TEST(D3DXConstantTableBytes, LooksUpByNameAndSamplerIndex)
{
    const std::vector<DWORD> shader = CtabBuilder::BuildShader(ps20, CtabBuilder::BuildBlock(ps20, SampleConstants()));
    TableHolder holder;
    ASSERT_EQ(D3DXGetShaderConstantTable(shader.data(), &holder.table), D3D_OK);
    ID3DXConstantTable* table = holder.table;

    const D3DXHANDLE sampler = table->GetConstantByName(nullptr, "g_color_sampler");
    ASSERT_NE(sampler, nullptr);
    // D3DXHANDLE is a string pointer type, and the test requires the handle of a top-level
    // constant to read as that constant's name.
    EXPECT_STREQ(sampler, "g_color_sampler");
    // The result is the register, 2, and not the constant's position in the table, which is 3.
    EXPECT_EQ(table->GetSamplerIndex(sampler), 2u);
    // A name works wherever a handle does.
    EXPECT_EQ(table->GetSamplerIndex("g_color_sampler"), 2u);

    // "g_color" begins both g_colorModifier and g_color_sampler, so a look-up that compared only
    // the given length would wrongly find one of them. In the last row the parent is a valid
    // handle, but a sampler has no members to search.
    const struct
    {
        const char* what;
        D3DXHANDLE parent;
        const char* name;
    } absent[] = {
        {"a name the shader lacks", nullptr, "g_normal_sampler"},
        {"a prefix of a name", nullptr, "g_color"},
        {"an empty name", nullptr, ""},
        {"a null name", nullptr, nullptr},
        {"a member of a non-struct parent", sampler, "x"},
    };
    for (const auto& a : absent)
    {
        SCOPED_TRACE(a.what);
        EXPECT_EQ(table->GetConstantByName(a.parent, a.name), nullptr);
    }

    // g_scale exists but lies in the float registers, so it gets the same answer as an unknown
    // name or a null handle: -1 converted to UINT, that is 0xFFFFFFFF.
    EXPECT_EQ(table->GetSamplerIndex(table->GetConstantByName(nullptr, "g_scale")), static_cast<UINT>(-1));
    EXPECT_EQ(table->GetSamplerIndex("g_normal_sampler"), static_cast<UINT>(-1));
    EXPECT_EQ(table->GetSamplerIndex(nullptr), static_cast<UINT>(-1));
    // Four constants have the indices 0 to 3, so 4 is the first one out of range.
    EXPECT_EQ(table->GetConstant(nullptr, 4), nullptr);
    EXPECT_EQ(table->GetConstant(sampler, 0), nullptr);

    D3DXCONSTANT_DESC desc;
    UINT count = 1;
    EXPECT_EQ(table->GetConstantDesc("g_normal_sampler", &desc, &count), D3DERR_INVALIDCALL);
    // The count is optional.
    EXPECT_EQ(table->GetConstantDesc(sampler, &desc, nullptr), D3D_OK);
}

TEST(D3DXConstantTableBytes, IsReferenceCounted)
{
    const std::vector<DWORD> shader = CtabBuilder::BuildShader(vs30, CtabBuilder::BuildBlock(vs30, {}));
    // A plain pointer instead of a TableHolder, since the test itself gives up the last reference
    // and a second Release would touch a destroyed object.
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(shader.data(), &table), D3D_OK);
    EXPECT_EQ(table->AddRef(), 2u);
    EXPECT_EQ(table->Release(), 1u);
    // Starts as a non-null address, so that the null check after QueryInterface proves the call
    // wrote to it.
    void* other = &table;
    EXPECT_EQ(table->QueryInterface(IID(), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(table->Release(), 0u);
}

// --- Token streams --------------------------------------------------------------------------

TEST(D3DXConstantTableBytes, FindsTheTableInTokenStreamsOrFailsCleanly)
{
    const std::vector<BYTE> block = CtabBuilder::BuildBlock(vs30, SampleConstants());
    const std::vector<DWORD> valid = CtabBuilder::BuildShader(vs30, block);
    const std::size_t validBytes = valid.size() * sizeof(DWORD);

    // Position of the CTAB comment token in what BuildShader makes.
    const std::size_t ctabComment = 4;

    const struct
    {
        const char* what;
        // Gets the token vector and the claimed byte count separately. A case may damage the
        // tokens, shorten only the claim, or do both; one that inserts tokens must also raise the
        // count, or the end of the stream would be cut off.
        std::function<void(std::vector<DWORD>*, std::size_t*)> change;
        HRESULT expected;
    } cases[] = {
        {"the shader as built", [](std::vector<DWORD>*, std::size_t*) {}, D3D_OK},
        {"no bytes at all", [](std::vector<DWORD>*, std::size_t* size) { *size = 0; }, D3DXERR_INVALIDDATA},
        {"half a version token", [](std::vector<DWORD>*, std::size_t* size) { *size = 2; }, D3DXERR_INVALIDDATA},
        // Tokens that are no shader at all give no table and no error: see
        // d3dx_constant_table_windows_behaviour_tests.cpp.
        {"no table before the end token",
            [&](std::vector<DWORD>* t, std::size_t* size)
            {
                (*t)[ctabComment] = 0x0000FFFF;
                *size = (ctabComment + 1) * 4;
            },
            D3DXERR_INVALIDDATA},
        {"a comment longer than the stream",
            [&](std::vector<DWORD>* t, std::size_t*) { (*t)[ctabComment] = 0x7FFFFFFE; }, D3DXERR_INVALIDDATA},
        {"the stream cut inside the table",
            [&](std::vector<DWORD>*, std::size_t* size) { *size = (ctabComment + 6) * 4; }, D3DXERR_INVALIDDATA},
        {"an empty comment before the table",
            [&](std::vector<DWORD>* t, std::size_t* size)
            {
                // Goes in right after the version token, which must stay first. The CTAB comment
                // moves from position 4 to 5, and the reader has to step over a comment with a
                // length of zero.
                t->insert(t->begin() + 1, 0x0000FFFE);
                *size += 4;
            },
            D3D_OK},
        {"a shader model 2 instruction before the table",
            [&](std::vector<DWORD>* t, std::size_t* size)
            {
                // mov r0, c0: opcode 1 with two parameter tokens.
                const DWORD mov[] = {0x02000001, 0x800F0000, 0xA0E40000};
                // The instruction token carries its own length, two parameter tokens, so the
                // reader can skip three tokens in all and reach the CTAB comment, now at position
                // 7.
                t->insert(t->begin() + 1, std::begin(mov), std::end(mov));
                *size += sizeof(mov);
            },
            D3D_OK},
        {"a shader model 1 instruction before the table",
            [&](std::vector<DWORD>* t, std::size_t* size)
            {
                (*t)[0] = D3DVS_VERSION(1, 1);
                // The same instruction without the length bits, which shader model 1 does not fill
                // in. The reader cannot tell from the token how far to skip, and the expected
                // outcome is a refusal rather than a guess.
                const DWORD mov[] = {0x00000001, 0x800F0000, 0xA0E40000};
                t->insert(t->begin() + 1, std::begin(mov), std::end(mov));
                *size += sizeof(mov);
            },
            D3DXERR_INVALIDDATA},
        {"a table comment holding only the fourcc",
            [&](std::vector<DWORD>* t, std::size_t*) { (*t)[ctabComment] = 0x0001FFFE; }, D3DXERR_INVALIDDATA},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one change does not carry over into the next.
        std::vector<DWORD> tokens = valid;
        std::size_t size = validBytes;
        c.change(&tokens, &size);
        // A pointer the reader must overwrite.
        ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(&tokens);
        const HRESULT result = ReadSized(tokens, size, &table);
        EXPECT_EQ(result, c.expected);
        // Success alone does not promise a table, as tokens that are no shader give D3D_OK and
        // null; hence the second condition.
        if (SUCCEEDED(result) && table)
        {
            table->Release();
        }
        // Only the pointer's value is compared here; the object may already be gone. On failure it
        // must be null, which shows that the preset address was replaced.
        EXPECT_EQ(table != nullptr, c.expected == D3D_OK);
    }

    ID3DXConstantTable* table = nullptr;
    // Null arguments are the caller's mistake and give D3DERR_INVALIDCALL, distinct from the
    // D3DXERR_INVALIDDATA used for bad bytes.
    EXPECT_EQ(D3DXGetShaderConstantTable(nullptr, &table), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetShaderConstantTable(valid.data(), nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(TokenBytes::GetShaderConstantTable(nullptr, 100, &table), D3DERR_INVALIDCALL);

    // Bytes that do not start on a 4-byte boundary are read as well.
    std::vector<BYTE> unaligned(validBytes + 1);
    // The vector's own storage is aligned, so starting one byte in gives an odd address. The
    // buffer is one byte larger than the shader to make room for that shift.
    std::memcpy(unaligned.data() + 1, valid.data(), validBytes);
    ASSERT_EQ(TokenBytes::GetShaderConstantTable(unaligned.data() + 1, validBytes, &table), D3D_OK);
    table->Release();
}

// --- Malformed blocks ------------------------------------------------------------------------

TEST(D3DXConstantTableBytes, RefusesBlocksWhoseFieldsPointOutside)
{
    // BuildBlock fills in where it placed the records, so the cases can patch single fields by
    // offset from the start of the block.
    CtabBuilder::sLayout layout;
    const std::vector<BYTE> valid = CtabBuilder::BuildBlock(vs30, SampleConstants(), &layout);
    // Also the first offset outside the block: a field set to size points just past the end, and
    // size - 8 leaves only 8 bytes for a record or value that needs more.
    const DWORD size = static_cast<DWORD>(valid.size());
    const std::size_t record = layout.constantInfoOffset;  // of the first constant, a matrix
    const std::size_t type = layout.typeInfoOffset;
    // Records lie one after another, so the second constant's is one record size further on. It is
    // the sample with a default value, which the last two cases need.
    const std::size_t defaultRecord = record + CtabBuilder::kConstantInfoSize;  // g_colorModifier's record

    typedef std::vector<BYTE> Block;
    // Some values target the arithmetic of the bounds checks: 0xFFFFFFF8 + 8 wraps to 0 in 32
    // bits, so an end computed that way would seem to lie inside the block.
    const struct
    {
        const char* what;
        std::function<void(Block*)> change;
    } cases[] = {
        {"an empty block", [](Block* b) { b->clear(); }},
        {"a block shorter than its header", [](Block* b) { b->resize(24); }},
        {"a header size of 24", [](Block* b) { PutDword(b, 0, 24); }},
        {"a header size of 32", [](Block* b) { PutDword(b, 0, 32); }},
        {"a version that is no shader's", [](Block* b) { PutDword(b, 8, 0x00000300); }},
        {"the creator past the end", [=](Block* b) { PutDword(b, 4, size); }},
        {"the target far past the end", [](Block* b) { PutDword(b, 24, 0xFFFFFFF0); }},
        {"a creator without terminator",
            [=](Block* b)
            {
                // Four bytes keep the block a whole number of DWORDs. The creator offset then
                // points at the old end, where "abcd" runs up to the new end without a zero.
                b->insert(b->end(), {'a', 'b', 'c', 'd'});
                PutDword(b, 4, size);
            }},
        {"more constants than the block holds", [](Block* b) { PutDword(b, 12, 1000); }},
        {"a constant count that overflows 32 bits", [](Block* b) { PutDword(b, 12, 0xFFFFFFFF); }},
        {"the constant records past the end", [=](Block* b) { PutDword(b, 16, size - 8); }},
        {"the constant records at an overflowing offset", [](Block* b) { PutDword(b, 16, 0xFFFFFFFC); }},
        {"a name past the end", [=](Block* b) { PutDword(b, record + 0, size + 4); }},
        {"a register set beyond the sampler set", [=](Block* b) { PutWord(b, record + 4, 4); }},
        {"a type info past the end", [=](Block* b) { PutDword(b, record + 12, size - 8); }},
        {"a type info at an overflowing offset", [=](Block* b) { PutDword(b, record + 12, 0xFFFFFFF8); }},
        {"a class beyond struct", [=](Block* b) { PutWord(b, type + 0, 6); }},
        {"a type beyond the documented ones", [=](Block* b) { PutWord(b, type + 2, 200); }},
        {"struct members past the end",
            [=](Block* b)
            {
                // Three member records are announced, but only 4 bytes remain from where they are
                // said to start.
                PutWord(b, type + 10, 3);
                PutDword(b, type + 12, size - 4);
            }},
        {"a struct whose member is the struct itself",
            [=](Block* b)
            {
                // One member record, appended: name = the first constant's name, type = this type info.
                PutWord(b, type + 0, D3DXPC_STRUCT);
                // The struct has one member, whose record lies at the old end of the block. That
                // record's type offset leads back to this same type info, so a reader that
                // followed members without a limit would never finish.
                PutWord(b, type + 10, 1);
                PutDword(b, type + 12, size);
                DWORD nameOffset;
                // Copied bytewise, because a byte vector holds no DWORD objects to read through a
                // cast. Reusing an existing name offset keeps the name valid, so that only the
                // type loop is left to refuse.
                std::memcpy(&nameOffset, b->data() + record, 4);
                // Room for one member record: a 4-byte name offset and a 4-byte type offset.
                b->resize(size + 8);
                PutDword(b, size, nameOffset);
                PutDword(b, size + 4, static_cast<DWORD>(type));
            }},
        {"a default value reaching past the end", [=](Block* b) { PutDword(b, defaultRecord + 16, size - 8); }},
        {"a default value longer than the block",
            [=](Block* b)
            {
                // 0x4000 registers of 16 bytes would be 262144 bytes, far more than the block
                // holds, although the value's offset itself is untouched.
                PutWord(b, defaultRecord + 8, 0x4000);  // register count
            }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Block block = valid;
        c.change(&block);
        // Exactly the block's bytes: no padding the reader could lean on.
        ASSERT_EQ(block.size() % 4, 0u);
        const std::vector<DWORD> shader = CtabBuilder::BuildShader(vs30, block);
        // Preset to a non-null address, so the null check below shows that a refusal clears the
        // caller's pointer.
        ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(&block);
        EXPECT_EQ(ReadSized(shader, &table), D3DXERR_INVALIDDATA);
        EXPECT_EQ(table, nullptr);
        if (table)
        {
            table->Release();
        }
    }
}

TEST(D3DXConstantTableBytes, SurvivesRandomlyDamagedBlocks)
{
    // Whatever the damage, the reader either refuses the block or gives a
    // table whose every description can be read.
    const std::vector<BYTE> valid = CtabBuilder::BuildBlock(ps20, SampleConstants());
    // The fixed seed repeats the same damage on each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::size_t> position(0, valid.size() - 1);
    // Draws int rather than BYTE, since the standard does not allow character types for this
    // distribution.
    std::uniform_int_distribution<int> byteValue(0, 255);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<BYTE> block = valid;
        // One to four hits, cycling with the round: round 0 gives 1, round 3 gives 4, round 4
        // gives 1 again. Hits may fall on the same byte or write the value already there, so some
        // blocks stay intact.
        const int damage = 1 + round % 4;
        for (int hit = 0; hit < damage; ++hit)
        {
            block[position(random)] = static_cast<BYTE>(byteValue(random));
        }
        if (round % 7 == 0)
        {
            // Each seventh round also cuts the block. Clearing the two low bits rounds down to
            // whole DWORDs, for example 37 to 36, and the result may be 0 but is never longer than
            // before.
            block.resize(position(random) & ~std::size_t(3));
        }
        const std::vector<DWORD> shader = CtabBuilder::BuildShader(ps20, block);

        ID3DXConstantTable* table = nullptr;
        const HRESULT result = ReadSized(shader, &table);
        if (FAILED(result))
        {
            // Refusal has a single permitted form: this error code together with a null table.
            ASSERT_EQ(result, D3DXERR_INVALIDDATA);
            ASSERT_EQ(table, nullptr);
            continue;
        }
        ++accepted;
        D3DXCONSTANTTABLE_DESC tableDesc;
        ASSERT_EQ(table->GetDesc(&tableDesc), D3D_OK);
        // Walks the string up to its zero, so a creator accepted without a terminator would be
        // read beyond its end here. The names below are walked in the same way.
        std::size_t textLength = std::strlen(tableDesc.Creator);
        for (UINT index = 0; index < tableDesc.Constants; ++index)
        {
            D3DXCONSTANT_DESC desc;
            UINT count = 1;
            // The constant count may itself be damaged. If the table was accepted with it, each
            // index below that count must still give a readable description.
            ASSERT_EQ(table->GetConstantDesc(table->GetConstant(nullptr, index), &desc, &count), D3D_OK);
            textLength += std::strlen(desc.Name);
            // Boolean registers are left out because their defaults do not take 16 bytes per
            // register as the float and integer ones do.
            if (desc.DefaultValue && desc.RegisterSet != D3DXRS_BOOL)
            {
                const BYTE* value = static_cast<const BYTE*>(desc.DefaultValue);
                const BYTE* start = static_cast<const BYTE*>(table->GetBufferPointer());
                // The whole default has to end within the buffer: with a register count of 2, at
                // least 32 bytes must remain from value onwards.
                ASSERT_LE(value + desc.RegisterCount * 16, start + table->GetBufferSize());
            }
        }
        // Gives the summed lengths a use, so the string reads above contribute to a result.
        EXPECT_GT(textLength + 1, 0u);
        table->Release();
    }
    // The damage must not be so heavy that nothing is ever read.
    EXPECT_GT(accepted, 100);
}

// --- The game's shaders ----------------------------------------------------------------------

TEST(D3DXConstantTableBytes, ReadsEveryShaderInTheDataFolder)
{
    // Counted so that a folder without shaders fails the test at the end instead of passing with
    // nothing checked.
    int shaders = 0;
    // The path is relative to the working directory, so the test must be started where data lies;
    // a missing folder throws. Subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator("data"))
    {
        if (entry.path().extension() != ".shd")
        {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        ++shaders;
        std::ifstream file(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Rounds up to whole tokens: 10 bytes need (10 + 3) / 4 = 3, and the unused tail stays
        // zero. Copying into DWORDs also provides the alignment that a char buffer does not
        // promise.
        std::vector<DWORD> tokens((bytes.size() + 3) / 4);
        std::memcpy(tokens.data(), bytes.data(), bytes.size());

        // Declared inside the loop, so each file's table is released before the next file is read.
        TableHolder holder;
        ASSERT_EQ(D3DXGetShaderConstantTable(tokens.data(), &holder.table), D3D_OK);
        D3DXCONSTANTTABLE_DESC desc;
        ASSERT_EQ(holder.table->GetDesc(&desc), D3D_OK);
        // The first token is the shader's version, and the table has to name the same one.
        EXPECT_EQ(desc.Version, tokens[0]);
    }
    EXPECT_GT(shaders, 0);
}
}
