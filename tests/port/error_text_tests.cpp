// FormatMessageA's system texts and LocalFree, as the game's error boxes use them.
#include "port_fixture.h"

#include <string>

using ErrorTextTest = PortFixture;

namespace
{
const DWORD s_flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;

// The game's way of asking: an allocated buffer freed with LocalFree.
DWORD Describe(DWORD i_code, std::string* o_text)
{
    LPSTR buffer = nullptr;
    const DWORD length = FormatMessageA(s_flags, nullptr, i_code, 0, reinterpret_cast<LPSTR>(&buffer), 1, nullptr);
    if (length != 0 && buffer)
    {
        *o_text = std::string(buffer, length);
    }
    const DWORD error = GetLastError();
    EXPECT_EQ(LocalFree(buffer), nullptr);
    SetLastError(error);
    return length;
}
}

TEST_F(ErrorTextTest, KnownCodesGiveTheSystemTextWithItsLineEnd)
{
    struct Case
    {
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.\r\n"},
        {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
        {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command.\r\n"},
        {ERROR_READ_FAULT, "The system cannot read from the specified device.\r\n"},
        {ERROR_HANDLE_EOF, "Reached the end of the file.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle.\r\n"},
        {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class.\r\n"},
        {ERROR_CLASS_ALREADY_EXISTS, "Class already exists.\r\n"},
        {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist.\r\n"},
        {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows.\r\n"},
    };
    for (const Case& c : cases)
    {
        std::string text;
        EXPECT_EQ(Describe(c.code, &text), std::string(c.text).size()) << c.code;
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ErrorTextTest, EveryCodeThePortSetsHasAText)
{
    const DWORD codes[] = {ERROR_INVALID_FUNCTION, ERROR_TOO_MANY_OPEN_FILES, ERROR_OUTOFMEMORY, ERROR_GEN_FAILURE,
        ERROR_NOT_SUPPORTED, ERROR_INSUFFICIENT_BUFFER, ERROR_FILENAME_EXCED_RANGE, ERROR_MOD_NOT_FOUND,
        ERROR_MR_MID_NOT_FOUND, ERROR_NOACCESS, ERROR_RESOURCE_NAME_NOT_FOUND};
    for (DWORD code : codes)
    {
        std::string text;
        EXPECT_GT(Describe(code, &text), 2u) << code;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << code;
    }
}

TEST_F(ErrorTextTest, AnUnknownCodeFailsAndLeavesTheBufferNull)
{
    for (DWORD code : {DWORD(9999), DWORD(0xFFFFFFFF), DWORD(0x80004005)})
    {
        LPSTR buffer = reinterpret_cast<LPSTR>(0x1);
        EXPECT_EQ(FormatMessageA(s_flags, nullptr, code, 0, reinterpret_cast<LPSTR>(&buffer), 1, nullptr), 0u);
        EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
        EXPECT_EQ(buffer, nullptr);
        EXPECT_EQ(LocalFree(buffer), nullptr);
    }
}

TEST_F(ErrorTextTest, ACallerBufferReceivesTheTextWhenItIsLargeEnough)
{
    char buffer[64];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof(buffer), nullptr), 19u);
    EXPECT_STREQ(buffer, "Access is denied.\r\n");

    EXPECT_EQ(FormatMessageA(flags, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 19, nullptr), 0u)
        << "no room for the terminating null";
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(ErrorTextTest, OnlySystemMessagesAreSupported)
{
    LPSTR buffer = nullptr;
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, "text %1", 0, 0,
                  reinterpret_cast<LPSTR>(&buffer), 1, nullptr),
        0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(ErrorTextTest, LastErrorIsKeptUntilSetAgain)
{
    SetLastError(ERROR_HANDLE_EOF);
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    EXPECT_EQ(GetLastError(), ERROR_HANDLE_EOF);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}
