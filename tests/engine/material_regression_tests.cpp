// .material files that stalled loading: the texture list was read to its
// Lua length, so a file naming a hundred thousand textures (found as a
// timeout by the .material fuzz target) loaded every one, and a sparse list of
// 32 entries whose length Lua gives as 671088640 took that many steps. Only
// the first sixteen entries are read now. No device here: entries are kept as
// empty textures.
#include "engine/material.h"

#include "test_window.h"

#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
class MaterialRegressionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        char pathTemplate[] = "/tmp/materialRegressionXXXXXX";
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

    TestWindow m_window;
    std::string m_path;
};

// Entries 1 to 4 in the table's array part and 5, 10, 20 ... 5 x 2^27 in its
// hash part: Lua's length doubles its way through the hash part and ends
// between the last two, at 671088640. Of its first sixteen entries, six (1 to
// 5 and 10) are paths.
std::string SparseTextureList()
{
    std::string list = "return { texture = { 'a.dds', 'a.dds', 'a.dds', 'a.dds'";
    for (long long key = 5; key <= 5LL << 27; key *= 2)
        list += ", [" + std::to_string(key) + "] = 'a.dds'";
    return list + " },";
}
}

TEST_F(MaterialRegressionTest, OnlyTheFirstSixteenTextureEntriesAreRead)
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
         std::string("local t = {} for i = 1, 100000 do t[i] = 'data/logo.dds' end return { texture = t,") + rest, 16,
         "The texture list has 100000 entries; only the first 16 are read\n"},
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
            EXPECT_EQ(errors, "");
        else
            EXPECT_TRUE(errors.size() >= message.size()
                && errors.compare(errors.size() - message.size(), message.size(), message) == 0)
                << errors;
    }
}
