// The compiled shaders in data/ as the game sees them: through the port's
// D3DXGetShaderConstantTable, looking up what each owner looks up.
#include "ctab_reader.h"

#include <d3dx9.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
struct Lookup
{
    const char* name;
    D3DXPARAMETER_CLASS parameterClass;
    UINT rows;
    UINT columns;
};

struct OwnerCase
{
    const char* path;
    std::vector<Lookup> lookups;
};

const Lookup s_worldToView = {"g_transform_worldToView", D3DXPC_MATRIX_COLUMNS, 4, 4};
const Lookup s_viewToScreen = {"g_transform_viewToScreen", D3DXPC_MATRIX_COLUMNS, 4, 4};
const Lookup s_colorSampler = {"g_color_sampler", D3DXPC_OBJECT, 1, 1};

std::vector<OwnerCase> Owners()
{
    return {
        {"data/vertexShader.shd",
            {s_worldToView, s_viewToScreen, {"g_transform_modelToWorld", D3DXPC_MATRIX_COLUMNS, 4, 4}}},
        {"data/fragmentShader.shd",
            {{"g_colorModifier", D3DXPC_VECTOR, 1, 3}, {"g_light_directional_direction", D3DXPC_VECTOR, 1, 3},
                {"g_light_ambient", D3DXPC_VECTOR, 1, 3}, {"g_light_directional_color", D3DXPC_VECTOR, 1, 3},
                s_colorSampler, {"g_normal_sampler", D3DXPC_OBJECT, 1, 1}}},
        {"data/vertexShaderSprite.shd", {}},
        {"data/fragmentShaderSprite.shd", {s_colorSampler}},
        {"data/vertexShaderDebugLines.shd", {s_worldToView, s_viewToScreen}},
        {"data/fragmentShaderDebugLines.shd", {}},
    };
}

std::vector<DWORD> ReadTokens(const char* i_path)
{
    const std::vector<std::uint8_t> bytes = ReadBinaryFile(i_path);
    std::vector<DWORD> tokens(bytes.size() / 4);
    std::memcpy(tokens.data(), bytes.data(), tokens.size() * 4);
    return tokens;
}
}

TEST(ShaderConstantTables, TheGameFindsEveryConstantItLooksUp)
{
    for (const OwnerCase& owner : Owners())
    {
        SCOPED_TRACE(owner.path);
        const std::vector<DWORD> tokens = ReadTokens(owner.path);
        ASSERT_FALSE(tokens.empty());
        ID3DXConstantTable* table = nullptr;
        ASSERT_TRUE(SUCCEEDED(D3DXGetShaderConstantTable(tokens.data(), &table)));
        ASSERT_NE(table, nullptr);
        D3DXCONSTANTTABLE_DESC tableDescription = {};
        ASSERT_TRUE(SUCCEEDED(table->GetDesc(&tableDescription)));
        EXPECT_EQ(tableDescription.Version, tokens[0]);
        std::set<UINT> kSamplerRegisters;
        for (const Lookup& lookup : owner.lookups)
        {
            SCOPED_TRACE(lookup.name);
            const D3DXHANDLE handle = table->GetConstantByName(nullptr, lookup.name);
            ASSERT_NE(handle, nullptr);
            D3DXCONSTANT_DESC description = {};
            UINT count = 1;
            ASSERT_TRUE(SUCCEEDED(table->GetConstantDesc(handle, &description, &count)));
            EXPECT_EQ(description.Class, lookup.parameterClass);
            EXPECT_EQ(description.Rows, lookup.rows);
            EXPECT_EQ(description.Columns, lookup.columns);
            if (lookup.parameterClass == D3DXPC_OBJECT)
            {
                EXPECT_EQ(description.Type, D3DXPT_SAMPLER2D);
                const UINT sampler = table->GetSamplerIndex(handle);
                EXPECT_LT(sampler, 16u);
                EXPECT_TRUE(kSamplerRegisters.insert(sampler).second) << "two samplers share a register";
            }
            else
            {
                EXPECT_EQ(description.Type, D3DXPT_FLOAT);
                EXPECT_EQ(description.RegisterSet, D3DXRS_FLOAT4);
            }
        }
        EXPECT_EQ(tableDescription.Constants, owner.lookups.size());
        table->Release();
    }
}

TEST(ShaderConstantTables, ColorModifierDefaultIsWhite)
{
    const std::vector<DWORD> tokens = ReadTokens("data/fragmentShader.shd");
    ID3DXConstantTable* table = nullptr;
    ASSERT_TRUE(SUCCEEDED(D3DXGetShaderConstantTable(tokens.data(), &table)));
    D3DXCONSTANT_DESC description = {};
    UINT count = 1;
    ASSERT_TRUE(
        SUCCEEDED(table->GetConstantDesc(table->GetConstantByName(nullptr, "g_colorModifier"), &description, &count)));
    ASSERT_NE(description.DefaultValue, nullptr);
    const float* values = static_cast<const float*>(description.DefaultValue);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 1.0f);
    EXPECT_EQ(values[2], 1.0f);
    table->Release();
}
