// The shader tool: the constant table it writes, and its answers to bad sources.
#include "ctab_reader.h"
#include "shader_builder.h"

#include <gtest/gtest.h>
#include <mojoshader.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
bool Build(const std::string& i_source, ReadTable* o_table, std::string* o_error)
{
    std::vector<std::uint8_t> bytes;
    return ShaderBuild::BuildShaderFromSource("test.asm", i_source, &bytes, o_error)
           && ReadConstantTable(bytes, o_table, o_error);
}

std::size_t CountComments(const std::vector<std::uint8_t>& i_bytes)
{
    // Walks the stream the way the runtime does (shader model 2 and 3 lengths).
    std::size_t comments = 0;
    for (std::size_t position = 4; position + 4 <= i_bytes.size();)
    {
        std::uint32_t token;
        std::memcpy(&token, &i_bytes[position], 4);
        if (token == 0xFFFF)
        {
            break;
        }
        const bool isComment = (token & 0xFFFF) == 0xFFFE;
        comments += isComment ? 1 : 0;
        position += 4 * (1 + (isComment ? (token >> 16) & 0x7FFF : (token >> 24) & 0xF));
    }
    return comments;
}

const char* const s_pixelSource = "ps_3_0\n"
                                  "// constant tint c2 1 vector float 1x3 default 0.5 0.25 1\n"
                                  "// constant scale c3 1 scalar float 1x1 default 2\n"
                                  "// constant rowsMatrix c4 2 matrix_rows float 2x3 default 1 2 3 4 5 6\n"
                                  "// constant columnsMatrix c6 3 matrix_columns float 2x3 default 1 2 3 4 5 6\n"
                                  "// constant image s1 1 object sampler2d 1x1\n"
                                  "dcl_texcoord0 v0.xy\n"
                                  "dcl_2d s1\n"
                                  "texld r0, v0, s1\n"
                                  "mul r0, r0, c2\n"
                                  "mov oC0, r0\n";
}

TEST(ShaderTool, DefaultsFillWholeRegistersInRegisterOrder)
{
    ReadTable table;
    std::string error;
    ASSERT_TRUE(Build(s_pixelSource, &table, &error)) << error;
    struct Case
    {
        const char* name;
        std::vector<float> registers;
    };
    const Case cases[] = {
        {"tint", {0.5f, 0.25f, 1, 0}},
        {"scale", {2, 0, 0, 0}},
        {"rowsMatrix", {1, 2, 3, 0, 4, 5, 6, 0}},
        {"columnsMatrix", {1, 4, 0, 0, 2, 5, 0, 0, 3, 6, 0, 0}},
        {"image", {}},
    };
    for (const Case& expected : cases)
    {
        const ReadConstant* constant = FindConstant(table, expected.name);
        ASSERT_NE(constant, nullptr) << expected.name;
        EXPECT_EQ(constant->defaultValue, expected.registers) << expected.name;
    }
    EXPECT_EQ(table.target, "ps_3_0");
    EXPECT_EQ(table.tableVersion, 0xFFFF0300u);
}

TEST(ShaderTool, RecordsRegistersAndTypesAsDeclared)
{
    ReadTable table;
    std::string error;
    ASSERT_TRUE(Build(s_pixelSource, &table, &error)) << error;
    const ReadConstant* image = FindConstant(table, "image");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->registerSet, 3u);
    EXPECT_EQ(image->registerIndex, 1u);
    EXPECT_EQ(image->parameterClass, 4u);
    EXPECT_EQ(image->parameterType, 12u);
    const ReadConstant* columns = FindConstant(table, "columnsMatrix");
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->registerIndex, 6u);
    EXPECT_EQ(columns->registerCount, 3u);
    EXPECT_EQ(columns->rows, 2u);
    EXPECT_EQ(columns->columns, 3u);
}

TEST(ShaderTool, TheTableIsTheOnlyCommentAndComesFirst)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ShaderBuild::BuildShaderFromSource("test.asm", s_pixelSource, &bytes, &error)) << error;
    EXPECT_EQ(CountComments(bytes), 1u);
    ReadTable table;
    EXPECT_TRUE(ReadConstantTable(bytes, &table, &error)) << error;
}

TEST(ShaderTool, AShaderWithoutConstantsStillHasAnEmptyTable)
{
    ReadTable table;
    std::string error;
    ASSERT_TRUE(Build("vs_2_0\ndcl_position v0\nmov oPos, v0\n", &table, &error)) << error;
    EXPECT_TRUE(table.constants.empty());
    EXPECT_EQ(table.target, "vs_2_0");
}

TEST(ShaderTool, MalformedSourcesAreRejectedWithFileLineAndNoOutput)
{
    struct Case
    {
        const char* source;
        const char* expectedMessage;
    };
    const Case cases[] = {
        {"ps_3_0\n// constant a c0 1 vectr float 1x3\nmov oC0, c0\n", "bad.asm:2: unknown class \"vectr\""},
        {"ps_3_0\n// constant a x0 1 vector float 1x3\nmov oC0, c0\n", "bad.asm:2: \"x0\" is not a register"},
        {"ps_3_0\n// constant a c0 1 vector float\n", "bad.asm:2: expected: constant"},
        {"ps_3_0\n// constant a c0 1 vector float 1x3\n// constant a c1 1 vector float 1x3\n",
            "bad.asm:3: constant \"a\" is declared twice"},
        {"ps_3_0\n// constant a c0 4 matrix_rows float 4x4\n// constant b c3 1 vector float 1x4\n",
            "bad.asm:3: constants \"a\" and \"b\" share registers"},
        {"ps_3_0\n// constant a c0 1 vector float 1x3 default 1 1\n", "bad.asm:2: constant \"a\": the default needs 3"},
        {"ps_3_0\n// constant a c0 1 vector float 1x3 default 1 x 1\n", "bad.asm:2: \"x\" is not a number"},
        {"ps_3_0\n// constant s c0 1 object sampler2d 1x1\n", "bad.asm:2: constant \"s\": samplers"},
        {"ps_3_0\n// constant m c0 5 matrix_rows float 4x4\n",
            "bad.asm:2: constant \"m\": register count must be 1 to 4"},
        {"ps_3_0\n// constant v c255 2 matrix_rows float 2x2\n", "bad.asm:2: constant \"v\": registers beyond"},
        {"ps_3_0\ndcl_texcoord0 v0\nfrobnicate r0, v0\n", "bad.asm:3: "},
        {"vs_1_1\nmov oPos, v0\n", "bad.asm: unsupported shader version"},
    };
    const std::string sourcePath = testing::TempDir() + "bad.asm";
    const std::string outputPath = testing::TempDir() + "bad.shd";
    for (const Case& badCase : cases)
    {
        SCOPED_TRACE(badCase.source);
        std::remove(outputPath.c_str());
        std::ofstream(sourcePath) << badCase.source;
        std::string error;
        EXPECT_FALSE(ShaderBuild::BuildShaderFile(sourcePath, outputPath, &error));
        EXPECT_NE(error.find(badCase.expectedMessage), std::string::npos) << error;
        EXPECT_EQ(std::fopen(outputPath.c_str(), "rb"), nullptr);
        EXPECT_EQ(std::fopen((outputPath + ".partial").c_str(), "rb"), nullptr);
    }
}

TEST(ShaderTool, AMissingSourceIsNamed)
{
    std::string error;
    EXPECT_FALSE(ShaderBuild::BuildShaderFile("no/such/shader.asm", testing::TempDir() + "x.shd", &error));
    EXPECT_NE(error.find("no/such/shader.asm"), std::string::npos) << error;
}

TEST(ShaderTool, PixelShaderThreeInputsKeepTheirUsages)
{
    // MojoShader's assembler alone would declare all three as POSITION 0.
    const char* source = "ps_3_0\n"
                         "dcl_color1 v0\n"
                         "dcl_texcoord3 v1.xy // a comment\n"
                         "DCL_TEXCOORD v2.xyz\n"
                         "dcl_2d s0\n"
                         "texld r0, v1, s0\n"
                         "add r0, r0, v0\n"
                         "add r0.xyz, r0, v2\n"
                         "mov oC0, r0\n";
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ShaderBuild::BuildShaderFromSource("test.asm", source, &bytes, &error)) << error;
    const MOJOSHADER_parseData* parsed = MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSL120, "main", bytes.data(),
        static_cast<unsigned>(bytes.size()), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
    ASSERT_EQ(parsed->error_count, 0) << parsed->errors[0].error;
    std::vector<std::pair<int, int>> usages;
    for (int i = 0; i < parsed->attribute_count; ++i)
    {
        usages.emplace_back(parsed->attributes[i].usage, parsed->attributes[i].index);
    }
    MOJOSHADER_freeParseData(parsed);
    std::sort(usages.begin(), usages.end());
    const std::vector<std::pair<int, int>> expected = {
        {MOJOSHADER_USAGE_TEXCOORD, 0}, {MOJOSHADER_USAGE_TEXCOORD, 3}, {MOJOSHADER_USAGE_COLOR, 1}};
    EXPECT_EQ(usages, expected);
}
