#include "engine/usersettings.h"

#include "port_testing.h"
#include "scoped_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

namespace
{
class UserSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        PortTest::ScriptMessageBoxes(true);
        PortTest::ClearShownMessageBoxes();
    }
    void TearDown() override { PortTest::ResetAll(); }

    ScopedWorkingFolder m_folder;
};

enum class eFile
{
    None,
    Text,
    Directory,
};

struct SettingsCase
{
    const char* name;
    eFile file;
    std::string contents;
    bool expectLoaded;
    std::uint32_t width;
    std::uint32_t height;
    bool fullScreen;
    // Empty: no message box. Else the box's text starts with the prefix and
    // contains the detail (Lua's own words).
    const char* messagePrefix;
    const char* messageDetail;
};

// GoogleTest shows a case by this name (in --gtest_list_tests too), not by
// its bytes, which hold pointers and change from run to run.
void PrintTo(const SettingsCase& i_case, std::ostream* o_stream)
{
    *o_stream << i_case.name;
}

const SettingsCase settingsCases[] = {
    {"no file keeps the defaults", eFile::None, "", true, 640, 480, false, "", ""},
    {"all three keys", eFile::Text, "width = 800 height = 600 fullscreen = true", true, 800, 600, true, "", ""},
    {"zero sizes mean 1920 x 1080", eFile::Text, "width = 0 height = 0 fullscreen = false", true, 1920, 1080, false, "",
        ""},
    {"computed values and other globals", eFile::Text,
        "local base = 400\nwidth = base * 2\nheight = base + 200\nother = 'x'\nfullscreen = not true\nreturn 1", true,
        800, 600, false, "", ""},
    {"string holding a number", eFile::Text, "width = '800' height = \"600\" fullscreen = false", true, 800, 600, false,
        "", ""},
    {"fraction is truncated", eFile::Text, "width = 800.75 height = 600 fullscreen = false", true, 800, 600, false, "",
        ""},
    {"missing fullscreen fails silently", eFile::Text, "width = 1024 height = 768", false, 1024, 768, false, "", ""},
    {"fullscreen as a number is refused", eFile::Text, "width = 1024 height = 768 fullscreen = 1", false, 1024, 768,
        false, "", ""},
    {"width as a word is refused", eFile::Text, "width = 'wide' height = 768 fullscreen = true", false, 640, 768, true,
        "", ""},
    {"table is refused", eFile::Text, "width = {} height = 768 fullscreen = true", false, 640, 768, true, "", ""},
    {"empty file keeps the defaults", eFile::Text, "", false, 640, 480, false, "", ""},
    {"negative sizes wrap to unsigned", eFile::Text, "width = -1 height = -480 fullscreen = false", true, 4294967295u,
        4294966816u, false, "", ""},
    {"large size beyond 32 bits keeps its low bits", eFile::Text,
        "width = 4294967296 + 800 height = 600 fullscreen = false", true, 800, 600, false, "", ""},
    {"huge size has no integer value", eFile::Text, "width = 1e300 height = -1e300 fullscreen = false", false, 640, 480,
        false, "", ""},
    {"not a number has no integer value", eFile::Text, "width = 0/0 height = 1/0 fullscreen = false", false, 640, 480,
        false, "", ""},
    {"syntax error", eFile::Text, "width = = 800", false, 640, 480, false,
        "Syntax error in settings.ini: ", "settings.ini:1:"},
    {"precompiled chunk is refused", eFile::Text, std::string("\x1bLua\x52\x00\x01\x04\x08\x04\x08\x00", 12), false,
        640, 480, false, "Syntax error in settings.ini: ", "binary chunk"},
    {"calling a library function", eFile::Text, "width = math.floor(800.5)", false, 640, 480, false,
        "Error in settings.ini: ", "math"},
    {"values before a run-time error are not read", eFile::Text,
        "width = 800 height = 600 fullscreen = true\nerror('x')", false, 640, 480, false,
        "Error in settings.ini: ", "settings.ini:2:"},
    {"endless loop is stopped", eFile::Text, "width = 800 while true do end", false, 640, 480, false,
        "Error in settings.ini: ", "the settings take too long to run"},
    {"runaway memory is stopped", eFile::Text, "local s = 'x' for i = 1, 40 do s = s .. s end", false, 640, 480, false,
        "Error processing user settings file: ", "not enough memory"},
    {"folder in place of the file", eFile::Directory, "", false, 640, 480, false,
        "User settings file settings.ini exists but couldn't be opened or read: ", "settings.ini"},
};
}

// Each case in a process of its own: the settings are read once per process.
class UserSettingsFileTest : public UserSettingsTest, public testing::WithParamInterface<SettingsCase>
{
};

std::string CaseName(const testing::TestParamInfo<SettingsCase>& i_info)
{
    std::string name = i_info.param.name;
    for (char& c : name)
    {
        if (!std::isalnum(static_cast<unsigned char>(c)))
        {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Files, UserSettingsFileTest, testing::ValuesIn(settingsCases), CaseName);

TEST_P(UserSettingsFileTest, EndsInItsValuesAndMessage)
{
    const SettingsCase& c = GetParam();
    if (c.file == eFile::Text)
    {
        m_folder.WriteFile("settings.ini", c.contents);
    }
    else if (c.file == eFile::Directory)
    {
        std::filesystem::create_directory("settings.ini");
    }

    EXPECT_EQ(UserSettings::LoadIfNeeded(), c.expectLoaded);
    EXPECT_EQ(UserSettings::GetWidth(), c.width);
    EXPECT_EQ(UserSettings::GetHeight(), c.height);
    EXPECT_EQ(UserSettings::IsFullScreen(), c.fullScreen);

    const auto& boxes = PortTest::GetShownMessageBoxes();
    if (std::string(c.messagePrefix).empty())
    {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
        return;
    }
    // One box, however often the accessors ask.
    ASSERT_EQ(boxes.size(), 1u);
    const PortTest::MessageBoxRecord& box = boxes.front();
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_TRUE(box.hasCaption);
    EXPECT_EQ(box.caption, "No User Settings");
    EXPECT_EQ(box.style, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(box.text.rfind(c.messagePrefix, 0), 0u) << box.text;
    EXPECT_NE(box.text.find(c.messageDetail, std::string(c.messagePrefix).size()), std::string::npos) << box.text;
}

TEST_F(UserSettingsTest, FirstAccessorReadsTheFileLazily)
{
    m_folder.WriteFile("settings.ini", "width = 800 height = 600 fullscreen = true");
    EXPECT_TRUE(UserSettings::IsFullScreen());
    EXPECT_EQ(UserSettings::GetWidth(), 800u);
}

TEST_F(UserSettingsTest, LoadedSettingsAreNotReadAgain)
{
    EXPECT_EQ(UserSettings::GetWidth(), 640u);
    m_folder.WriteFile("settings.ini", "width = 800 height = 600 fullscreen = true");
    EXPECT_EQ(UserSettings::GetWidth(), 640u);
    EXPECT_TRUE(UserSettings::LoadIfNeeded());
    EXPECT_FALSE(UserSettings::IsFullScreen());
}

TEST_F(UserSettingsTest, FailedLoadIsAttemptedOnceAndKeepsWhatItStored)
{
    m_folder.WriteFile("settings.ini", "width = 1024 height = 768");
    EXPECT_FALSE(UserSettings::LoadIfNeeded());
    m_folder.WriteFile("settings.ini", "width = 800 height = 600 fullscreen = true");
    EXPECT_FALSE(UserSettings::LoadIfNeeded());
    EXPECT_EQ(UserSettings::GetWidth(), 1024u);
    EXPECT_EQ(UserSettings::GetHeight(), 768u);
    EXPECT_FALSE(UserSettings::IsFullScreen());
}

TEST_F(UserSettingsTest, FailureMessageIsShownOnce)
{
    m_folder.WriteFile("settings.ini", "width = ");
    for (int i = 0; i < 5; ++i)
    {
        UserSettings::GetWidth();
        UserSettings::IsFullScreen();
    }
    EXPECT_EQ(PortTest::GetShownMessageBoxes().size(), 1u);
}
