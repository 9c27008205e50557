// MessageBoxA under script: what it records, what it answers.
#include "port_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

using MessageBoxTest = WindowTest;

TEST_F(MessageBoxTest, RecordsOwnerCaptionTextAndStyle)
{
    const HWND window = CreateTestWindow();
    PortTest::ScriptMessageBoxes(true);

    MessageBoxA(window, "Are you sure you want to quit?", "Exit Program?", MB_YESNO | MB_ICONQUESTION);
    MessageBoxA(nullptr, "Windows failed to resize the main window: ", nullptr, MB_ICONERROR);

    const std::vector<PortTest::MessageBoxRecord>& boxes = PortTest::GetShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].owner, window);
    EXPECT_TRUE(boxes[0].hasCaption);
    EXPECT_EQ(boxes[0].caption, "Exit Program?");
    EXPECT_EQ(boxes[0].text, "Are you sure you want to quit?");
    EXPECT_EQ(boxes[0].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(boxes[1].owner, nullptr);
    EXPECT_FALSE(boxes[1].hasCaption);
    EXPECT_EQ(boxes[1].caption, "Error") << "Windows' caption for a box without one";
    EXPECT_EQ(boxes[1].style, static_cast<UINT>(MB_ICONERROR));

    PortTest::ClearShownMessageBoxes();
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

TEST_F(MessageBoxTest, AnswersTheQueuedAnswersInOrderThenTheFirstButton)
{
    struct Case
    {
        UINT type;
        int firstButton;
    };
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDOK}, {MB_YESNO, IDYES}, {MB_YESNOCANCEL, IDYES},
        {MB_RETRYCANCEL, IDRETRY}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    PortTest::ScriptMessageBoxes(true);
    for (const Case& c : cases)
    {
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type | MB_ICONWARNING), c.firstButton) << c.type;
    }

    PortTest::QueueMessageBoxAnswer(IDNO);
    PortTest::QueueMessageBoxAnswer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_YESNO), IDYES) << "queue used up: the first button";
}

TEST_F(MessageBoxTest, RefusesAnUnknownTypeOrOwner)
{
    PortTest::ScriptMessageBoxes(true);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", 0x0000000F), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);

    const HWND gone = CreateTestWindow();
    ASSERT_TRUE(DestroyWindow(gone));
    EXPECT_EQ(MessageBoxA(gone, "text", "caption", MB_OK), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
}

TEST_F(MessageBoxTest, ResetStopsTheScriptAndForgetsTheBoxes)
{
    PortTest::ScriptMessageBoxes(true);
    PortTest::QueueMessageBoxAnswer(IDCANCEL);
    MessageBoxA(nullptr, "text", "caption", MB_OK);
    PortTest::QueueMessageBoxAnswer(IDCANCEL);

    PortTest::ResetAll();

    EXPECT_TRUE(PortTest::GetShownMessageBoxes().empty());
    PortTest::ScriptMessageBoxes(true);
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL), IDOK) << "the queued answer was dropped";
}

namespace
{
// Hides every display from SDL for the life of the object.
class NoDisplay
{
public:
    NoDisplay()
    {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        {
            const char* value = std::getenv(name);
            m_saved.push_back({name, value ? value : "", value != nullptr});
            unsetenv(name);
        }
    }
    ~NoDisplay()
    {
        for (const Saved& saved : m_saved)
        {
            if (saved.wasSet)
            {
                setenv(saved.name, saved.value.c_str(), 1);
            }
        }
    }

private:
    struct Saved
    {
        const char* name;
        std::string value;
        bool wasSet;
    };
    std::vector<Saved> m_saved;
};
}

TEST_F(MessageBoxTest, WithoutADisplayTheTextGoesToStandardErrorAndTheFirstButtonAnswers)
{
    NoDisplay noDisplay;
    testing::internal::CaptureStderr();
    const int answer = MessageBoxA(nullptr, "DirectX failed to create a vertex buffer", "No Vertex Buffer",
        MB_YESNO | MB_ICONERROR);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDYES);
    EXPECT_NE(output.find("No Vertex Buffer"), std::string::npos) << output;
    EXPECT_NE(output.find("DirectX failed to create a vertex buffer"), std::string::npos) << output;
}
