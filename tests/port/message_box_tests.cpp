// MessageBoxA under script: what it records, what it answers; and the
// buttons SDL's box gets for each type, with what Escape and closing answer.
#include "port_fixture.h"
#include "../../code/platform/win32/message_box_buttons.h"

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
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL, IDYES},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE, IDABORT},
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

// A box that nothing can show still reaches the user on standard error, and
// answers as a failed MessageBoxA: 0 (no button, so the quit question does not
// quit), or OK for a box that has no other answer.
TEST_F(MessageBoxTest, WithoutADisplayTheTextGoesToStandardErrorAndTheBoxAnswersAsAFailedCall)
{
    const struct
    {
        UINT type;
        int answer;
    } cases[] = {
        {MB_YESNO | MB_ICONQUESTION, 0},
        {MB_OKCANCEL, 0},
        {MB_ABORTRETRYIGNORE | MB_ICONERROR, 0},
        {MB_OK | MB_ICONERROR, IDOK},
    };
    NoDisplay noDisplay;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        SetLastError(ERROR_SUCCESS);
        testing::internal::CaptureStderr();
        const int answer = MessageBoxA(nullptr, "DirectX failed to create a vertex buffer", "No Vertex Buffer", c.type);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(GetLastError() != ERROR_SUCCESS, answer == 0);
        EXPECT_NE(output.find("No Vertex Buffer: DirectX failed to create a vertex buffer"), std::string::npos)
            << output;
    }
}

TEST(MessageBoxButtons, EscapeAndClosingAnswerOnlyThroughCancelOrALoneOk)
{
    const struct
    {
        const char* what;
        UINT type;
        std::vector<int> buttons;  // left to right; the first is the Return default
        std::vector<const char*> labels;
        int escapeAnswer;  // 0: Escape does nothing and closing asks again
    } cases[] = {
        {"OK", MB_OK, {IDOK}, {"OK"}, IDOK},
        {"OK/Cancel", MB_OKCANCEL, {IDOK, IDCANCEL}, {"OK", "Cancel"}, IDCANCEL},
        {"Yes/No", MB_YESNO, {IDYES, IDNO}, {"Yes", "No"}, 0},
        {"Yes/No/Cancel", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {"Yes", "No", "Cancel"}, IDCANCEL},
        {"Retry/Cancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {"Retry", "Cancel"}, IDCANCEL},
        {"Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {"Abort", "Retry", "Ignore"}, 0},
        {"Yes/No with an icon", MB_YESNO | MB_ICONQUESTION, {IDYES, IDNO}, {"Yes", "No"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<SDL_MessageBoxButtonData> buttons = PortWin32::SdlButtonsOfType(c.type);
        ASSERT_EQ(buttons.size(), c.buttons.size());
        int escapeButtons = 0;
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ(buttons[i].buttonid, c.buttons[i]);
            EXPECT_STREQ(buttons[i].text, c.labels[i]);
            EXPECT_EQ((buttons[i].flags & SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT) != 0, i == 0) << "button " << i;
            if (buttons[i].flags & SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT)
            {
                ++escapeButtons;
                EXPECT_EQ(buttons[i].buttonid, c.escapeAnswer) << "Escape's button";
            }
        }
        EXPECT_EQ(escapeButtons, c.escapeAnswer != 0 ? 1 : 0);
        // SDL reports a box closed without a button as -1.
        EXPECT_EQ(PortWin32::AnswerOfSdlBox(buttons, -1), c.escapeAnswer);
        EXPECT_EQ(PortWin32::AnswerOfSdlBox(buttons, c.buttons.back()), c.buttons.back());
    }
    EXPECT_TRUE(PortWin32::SdlButtonsOfType(0x0000000F).empty());
}
