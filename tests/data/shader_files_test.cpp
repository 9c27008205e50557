// The compiled shaders in data/: a well-formed constant table exposing exactly
// the constants and samplers their owners look up, and a token stream that
// MojoShader reads.
#include "ctab_reader.h"

#include <gtest/gtest.h>
#include <mojoshader.h>

#include <set>

namespace
{
enum : unsigned
{
    Float4Set = 2,
    SamplerSet = 3,
    VectorClass = 1,
    MatrixColumnsClass = 3,
    ObjectClass = 4,
    FloatType = 3,
    Sampler2DType = 12,
};

struct ExpectedConstant
{
    const char* name;
    unsigned registerSet;
    unsigned registerCount;
    unsigned parameterClass;
    unsigned parameterType;
    unsigned rows;
    unsigned columns;
};

const ExpectedConstant s_matrix4x4[] = {{"", Float4Set, 4, MatrixColumnsClass, FloatType, 4, 4}};
const ExpectedConstant s_float3 = {"", Float4Set, 1, VectorClass, FloatType, 1, 3};
const ExpectedConstant s_sampler = {"", SamplerSet, 1, ObjectClass, Sampler2DType, 1, 1};

ExpectedConstant Named(const ExpectedConstant& i_shape, const char* i_name)
{
    ExpectedConstant constant = i_shape;
    constant.name = i_name;
    return constant;
}

struct ShaderFileCase
{
    const char* path;
    std::uint32_t versionToken;
    std::vector<ExpectedConstant> constants;
    std::vector<MOJOSHADER_usage> vertexInputs;  // vertex shaders only
};

std::vector<ShaderFileCase> ShaderFiles()
{
    const ExpectedConstant matrix = s_matrix4x4[0];
    return {
        {"data/vertexShader.shd", 0xFFFE0300,
            {Named(matrix, "g_transform_modelToWorld"), Named(matrix, "g_transform_worldToView"),
                Named(matrix, "g_transform_viewToScreen")},
            {MOJOSHADER_USAGE_POSITION, MOJOSHADER_USAGE_COLOR, MOJOSHADER_USAGE_TEXCOORD, MOJOSHADER_USAGE_NORMAL}},
        {"data/fragmentShader.shd", 0xFFFF0300,
            {Named(s_float3, "g_colorModifier"), Named(s_float3, "g_light_ambient"),
                Named(s_float3, "g_light_directional_color"), Named(s_float3, "g_light_directional_direction"),
                Named(s_sampler, "g_color_sampler"), Named(s_sampler, "g_normal_sampler")},
            {}},
        {"data/vertexShaderSprite.shd", 0xFFFE0300, {}, {MOJOSHADER_USAGE_POSITION, MOJOSHADER_USAGE_TEXCOORD}},
        {"data/fragmentShaderSprite.shd", 0xFFFF0300, {Named(s_sampler, "g_color_sampler")}, {}},
        {"data/vertexShaderDebugLines.shd", 0xFFFE0300,
            {Named(matrix, "g_transform_worldToView"), Named(matrix, "g_transform_viewToScreen")},
            {MOJOSHADER_USAGE_POSITION, MOJOSHADER_USAGE_COLOR}},
        {"data/fragmentShaderDebugLines.shd", 0xFFFF0300, {}, {}},
    };
}

bool RegistersOverlap(const ReadConstant& i_a, const ReadConstant& i_b)
{
    return i_a.registerSet == i_b.registerSet && i_a.registerIndex < i_b.registerIndex + i_b.registerCount
           && i_b.registerIndex < i_a.registerIndex + i_a.registerCount;
}
}

TEST(ShaderFiles, ConstantTablesExposeExactlyWhatTheirOwnersLookUp)
{
    for (const ShaderFileCase& shader : ShaderFiles())
    {
        SCOPED_TRACE(shader.path);
        const std::vector<std::uint8_t> bytes = ReadBinaryFile(shader.path);
        ReadTable table;
        std::string error;
        ASSERT_TRUE(ReadConstantTable(bytes, &table, &error)) << error;
        EXPECT_EQ(table.shaderVersion, shader.versionToken);
        EXPECT_EQ(table.tableVersion, shader.versionToken);
        EXPECT_EQ(table.target, (shader.versionToken & 0x10000) ? "ps_3_0" : "vs_3_0");
        EXPECT_FALSE(table.creator.empty());
        ASSERT_EQ(table.constants.size(), shader.constants.size());
        for (const ExpectedConstant& expected : shader.constants)
        {
            SCOPED_TRACE(expected.name);
            const ReadConstant* constant = FindConstant(table, expected.name);
            ASSERT_NE(constant, nullptr);
            EXPECT_EQ(constant->registerSet, expected.registerSet);
            EXPECT_EQ(constant->registerCount, expected.registerCount);
            EXPECT_EQ(constant->parameterClass, expected.parameterClass);
            EXPECT_EQ(constant->parameterType, expected.parameterType);
            EXPECT_EQ(constant->rows, expected.rows);
            EXPECT_EQ(constant->columns, expected.columns);
            EXPECT_EQ(constant->elements, 1u);
        }
        for (std::size_t i = 0; i < table.constants.size(); ++i)
        {
            for (std::size_t j = 0; j < i; ++j)
            {
                EXPECT_FALSE(RegistersOverlap(table.constants[i], table.constants[j]))
                    << table.constants[i].name << " and " << table.constants[j].name;
            }
        }
    }
}

TEST(ShaderFiles, ColorModifierDefaultsToWhiteAndNothingElseHasADefault)
{
    ReadTable table;
    std::string error;
    ASSERT_TRUE(ReadConstantTable(ReadBinaryFile("data/fragmentShader.shd"), &table, &error)) << error;
    for (const ReadConstant& constant : table.constants)
    {
        if (constant.name == "g_colorModifier")
        {
            EXPECT_EQ(constant.defaultValue, (std::vector<float>{1, 1, 1, 0}));
        }
        else
        {
            EXPECT_TRUE(constant.defaultValue.empty()) << constant.name;
        }
    }
}

TEST(ShaderFiles, MojoShaderReadsEveryProgramAndItsTable)
{
    for (const ShaderFileCase& shader : ShaderFiles())
    {
        SCOPED_TRACE(shader.path);
        const std::vector<std::uint8_t> bytes = ReadBinaryFile(shader.path);
        ASSERT_FALSE(bytes.empty());
        const MOJOSHADER_parseData* parsed = MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSL120, "main", bytes.data(),
            static_cast<unsigned>(bytes.size()), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(parsed->error_count, 0) << (parsed->error_count ? parsed->errors[0].error : "");
        EXPECT_EQ(parsed->symbol_count, static_cast<int>(shader.constants.size()));
        std::set<int> inputs;
        for (int i = 0; i < parsed->attribute_count; ++i)
        {
            inputs.insert(parsed->attributes[i].usage);
        }
        for (MOJOSHADER_usage usage : shader.vertexInputs)
        {
            EXPECT_EQ(inputs.count(usage), 1u) << "vertex input usage " << usage;
        }
        MOJOSHADER_freeParseData(parsed);
    }
}
