// Reading .material files: what goes to standard error, which boxes are shown
// and what the material keeps. No device here: textures cannot be created and
// are kept as empty entries.
#include "engine/material.h"

#include "test_window.h"

#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <unistd.h>

namespace
{
class MaterialReadingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        char pathTemplate[] = "/tmp/materialXXXXXX";
        const int descriptor = mkstemp(pathTemplate);
        ASSERT_NE(descriptor, -1);
        close(descriptor);
        m_path = pathTemplate;
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        PortTest::ResetAll();
    }

    // Writes the file, loads it, and returns what went to standard error.
    std::string Load(const std::string& i_contents)
    {
        std::ofstream(m_path, std::ios::binary).write(i_contents.data(), i_contents.size());
        testing::internal::CaptureStderr();
        m_loadResult = m_material.Load(m_path, m_window.Get(), nullptr);
        return testing::internal::GetCapturedStderr();
    }

    TestWindow m_window;
    std::string m_path;
    Material m_material;
    bool m_loadResult = true;
};

const char* const completeMaterial = R"(
return {
    texture = { "data/redBrick.dds", "data/redBrickActive.dds" },
    normal = { "data/brickNormal.dds" },
    shaders = { vertexShader = "data/vertexShader.shd", fragmentShader = "data/fragmentShader.shd" },
    constants = { g_colorModifier = { 0.25, 0.5, 0.75 } },
}
)";

struct sRejectedFile
{
    const char* name;
    const char* contents;
    const char* expectedError;
};

void PrintTo(const sRejectedFile& i_file, std::ostream* o_stream)
{
    *o_stream << i_file.contents;
}

const sRejectedFile rejectedFiles[] = {
    {"NoResult", "local x = 1", "Asset files must return a single table (instead of 0 values)\n"},
    {"TwoResults", "return {}, 1", "Asset files must return a single table (instead of 2 values)\n"},
    {"StringResult", "return 'text'", "Asset files must return a table (instead of a string)\n"},
    {"NumberResult", "return 5", "Asset files must return a table (instead of a number)\n"},
    {"TextureNotATable", "return { texture = 'a.dds' }",
        "The value at \"texture\" must be a table (instead of a string)\n"},
    {"NoNormalTable", "return { texture = {}, shaders = { vertexShader = 'v.shd' } }",
        "The value at \"normal\" must be a table (instead of a nil)\n"},
    {"ShadersNotATable", "return { texture = {}, normal = {}, shaders = true }",
        "The value at \"shaders\" must be a table (instead of a boolean)\n"},
    {"ConstantsNotATable", "return { texture = {}, normal = {}, shaders = {}, constants = 3 }",
        "The value at \"constants\" must be a table (instead of a number)\n"},
};

class RejectedMaterialFileTest : public MaterialReadingTest, public testing::WithParamInterface<sRejectedFile>
{
};
}

TEST_P(RejectedMaterialFileTest, WritesItsMessageAndFailsWithoutABox)
{
    EXPECT_EQ(Load(GetParam().contents), GetParam().expectedError);
    EXPECT_FALSE(m_loadResult);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    // Nothing after the failing key is read, so the shader paths stay empty
    // and the modifier stays absent (the shader's defaults apply).
    EXPECT_EQ(m_material.GetVertexShaderPath(), "");
    EXPECT_EQ(m_material.GetFragmentShaderPath(), "");
    EXPECT_EQ(m_material.GetColorModifier().x, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Material, RejectedMaterialFileTest, testing::ValuesIn(rejectedFiles),
    [](const testing::TestParamInfo<sRejectedFile>& i_info) { return std::string(i_info.param.name); });

TEST_F(MaterialReadingTest, ACompleteFileIsReadWithoutMessages)
{
    EXPECT_EQ(Load(completeMaterial), "");
    EXPECT_TRUE(m_loadResult);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    EXPECT_EQ(m_material.GetVertexShaderPath(), "data/vertexShader.shd");
    EXPECT_EQ(m_material.GetFragmentShaderPath(), "data/fragmentShader.shd");
    const D3DXVECTOR3 modifier = m_material.GetColorModifier();
    EXPECT_EQ(modifier.x, 0.25f);
    EXPECT_EQ(modifier.y, 0.5f);
    EXPECT_EQ(modifier.z, 0.75f);
    // Without a device the two textures fail to load; their places are kept.
    EXPECT_EQ(m_material.GetTextures().size(), 2u);
    EXPECT_EQ(m_material.GetColorTexture(), nullptr);
}

TEST_F(MaterialReadingTest, LuaErrorsAreWrittenAsLuaGaveThem)
{
    struct
    {
        const char* contents;
        const char* expectedPart;
    } cases[] = {
        {"return {", "near <eof>"},
        {"local t = nil return t.x", "attempt to index"},
        // No standard library is opened: the file cannot reach the system.
        {"os.exit(3)", "attempt to index global 'os'"},
        {"while true do end", "the material file takes too long to run"},
        {"local s = 'x' while true do s = s .. s end", "not enough memory"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.contents);
        const std::string error = Load(testCase.contents);
        EXPECT_NE(error.find(testCase.expectedPart), std::string::npos) << error;
        EXPECT_FALSE(m_loadResult);
        EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    }
}

TEST_F(MaterialReadingTest, AMissingFileIsReportedByLua)
{
    std::remove(m_path.c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_material.Load(m_path + ".missing", m_window.Get(), nullptr));
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(MaterialReadingTest, APrecompiledChunkIsRefused)
{
    // The signature of a Lua binary chunk followed by garbage: loading it as
    // code could crash the interpreter, so only text is accepted.
    const std::string error = Load(std::string("\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00 garbage", 20));
    EXPECT_NE(error.find("attempt to load a binary chunk"), std::string::npos) << error;
    EXPECT_FALSE(m_loadResult);
}

TEST_F(MaterialReadingTest, AMalformedColorModifierShowsOneWarning)
{
    const char* const modifiers[] = {
        "g_colorModifier = { 1, 0.5 }",
        "g_colorModifier = { 1, 'red', 0 }",
        "g_colorModifier = 7",
        "",
    };
    for (const char* modifier : modifiers)
    {
        SCOPED_TRACE(modifier);
        PortTest::ClearShownMessageBoxes();
        const std::string contents =
            std::string("return { texture = {}, normal = {}, shaders = {}, constants = { ") + modifier + " } }";
        EXPECT_EQ(Load(contents), "");
        EXPECT_FALSE(m_loadResult);
        const auto& boxes = PortTest::GetShownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].owner, m_window.Get());
        EXPECT_EQ(boxes[0].caption, "No ColorModifier");
        EXPECT_EQ(boxes[0].text, "g_colorModifier does not exist. Using default values.");
        EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_ICONWARNING));
        EXPECT_EQ(m_material.GetColorModifier().x, -1.0f);
    }
}

TEST_F(MaterialReadingTest, ColorModifierWithMinusOneMeansDefaultsWithoutWarning)
{
    EXPECT_EQ(
        Load("return { texture = {}, normal = {}, shaders = {}, constants = { g_colorModifier = { -1, 0, 0 } } }"), "");
    EXPECT_TRUE(m_loadResult);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    EXPECT_EQ(m_material.GetColorModifier().x, -1.0f);
}

TEST_F(MaterialReadingTest, TextureEntriesThatAreNotPathsAreSkipped)
{
    // Numbers count as paths (their text); tables and booleans do not.
    EXPECT_EQ(Load("return { texture = { 'a.dds', {}, true, 42 }, normal = { {} }, shaders = { vertexShader = 1 },"
                   " constants = { g_colorModifier = { 1, 1, 1 } } }"),
        "");
    EXPECT_TRUE(m_loadResult);
    EXPECT_EQ(m_material.GetTextures().size(), 2u);
    EXPECT_EQ(m_material.GetNormalTexture(), nullptr);
    EXPECT_EQ(m_material.GetVertexShaderPath(), "1");
    EXPECT_EQ(m_material.GetFragmentShaderPath(), "");
}

TEST_F(MaterialReadingTest, ToggleSwitchesBetweenTheFirstTwoEntries)
{
    // Without a device every entry is empty; what matters here is that an
    // index beyond the list never reads past it.
    Load("return { texture = {}, normal = {}, shaders = {}, constants = { g_colorModifier = { 1, 1, 1 } } }");
    m_material.ToggleTexture();
    EXPECT_EQ(m_material.GetColorTexture(), nullptr);
    m_material.ToggleTexture();
    EXPECT_EQ(m_material.GetColorTexture(), nullptr);
}

// A file naming a hundred thousand textures (found as a timeout by the
// .material fuzz target) once loaded every one, and a sparse list of 32
// entries whose length Lua gives as 671088640 took that many steps. Only the
// first sixteen entries are read now.
namespace
{
// Entries 1 to 4 in the table's array part and 5, 10, 20 ... 5 x 2^27 in its
// hash part: Lua's length doubles its way through the hash part and ends
// between the last two, at 671088640. Of its first sixteen entries, six (1 to
// 5 and 10) are paths.
std::string SparseTextureList()
{
    std::string list = "return { texture = { 'a.dds', 'a.dds', 'a.dds', 'a.dds'";
    for (long long key = 5; key <= 5LL << 27; key *= 2)
    {
        list += ", [" + std::to_string(key) + "] = 'a.dds'";
    }
    return list + " },";
}
}

TEST_F(MaterialReadingTest, OnlyTheFirstSixteenTextureEntriesAreRead)
{
    const char* const rest = " normal = {}, shaders = {}, constants = { g_colorModifier = { 1, 1, 1 } } }";
    const struct
    {
        const char* what;
        std::string contents;
        std::size_t textures;
        const char* message;
    } cases[] = {
        {"a hundred thousand paths",
            std::string("local t = {} for i = 1, 100000 do t[i] = 'data/logo.dds' end return { texture = t,") + rest,
            16, "The texture list has 100000 entries; only the first 16 are read\n"},
        {"a sparse list that Lua says is 671088640 long", SparseTextureList() + rest, 6,
            "The texture list has 671088640 entries; only the first 16 are read\n"},
        {"sixteen paths", std::string("local t = {} for i = 1, 16 do t[i] = 'a.dds' end return { texture = t,") + rest,
            16, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << c.contents;
        Material material;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(material.Load(m_path, m_window.Get(), nullptr));
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(material.GetTextures().size(), c.textures);
        const std::string message = c.message;
        if (message.empty())
        {
            EXPECT_EQ(errors, "");
        }
        else
        {
            EXPECT_TRUE(errors.size() >= message.size()
                        && errors.compare(errors.size() - message.size(), message.size(), message) == 0)
                << errors;
        }
    }
}
