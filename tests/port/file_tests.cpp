// Read-only file access on a temporary folder: attributes, opening, size,
// reading and closing, with the error codes Windows gives.
#include "port_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FileTest : public PortFixture
{
protected:
    void SetUp() override
    {
        PortFixture::SetUp();
        char pattern[] = "/tmp/port_file_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_filePath = m_folder + "/content.bin";
        std::FILE* file = std::fopen(m_filePath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        for (int i = 0; i < 300; ++i)
        {
            std::fputc(i & 0xFF, file);
        }
        std::fclose(file);
    }

    void TearDown() override
    {
        std::remove(m_filePath.c_str());
        rmdir(m_folder.c_str());
        PortFixture::TearDown();
    }

    HANDLE Open(const std::string& i_path)
    {
        return CreateFileA(
            i_path.c_str(), FILE_GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::string m_folder;
    std::string m_filePath;
};
}

TEST_F(FileTest, AttributesTellFilesFoldersAndMissingPathsApart)
{
    EXPECT_EQ(GetFileAttributesA(m_filePath.c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributesA(m_folder.c_str()), FILE_ATTRIBUTE_DIRECTORY);

    struct Case
    {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {m_folder + "/missing.ini", ERROR_FILE_NOT_FOUND},
        {m_folder + "/missing/settings.ini", ERROR_PATH_NOT_FOUND},
        {m_filePath + "/below_a_file", ERROR_PATH_NOT_FOUND},
        {"", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases)
    {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(GetFileAttributesA(c.path.c_str()), INVALID_FILE_ATTRIBUTES) << c.path;
        EXPECT_EQ(GetLastError(), c.error) << c.path;
    }
}

TEST_F(FileTest, AReadOnlyFileSaysSo)
{
    ASSERT_EQ(chmod(m_filePath.c_str(), 0444), 0);
    EXPECT_EQ(GetFileAttributesA(m_filePath.c_str()), FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileTest, OpeningFailsWithTheWindowsCodeOfTheCause)
{
    struct Case
    {
        std::string path;
        DWORD error;
    };
    const Case cases[] = {
        {m_folder + "/missing.shd", ERROR_FILE_NOT_FOUND},
        {m_folder + "/missing/shader.shd", ERROR_PATH_NOT_FOUND},
        {m_folder, ERROR_ACCESS_DENIED},
        {std::string(5000, 'a'), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases)
    {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(Open(c.path), INVALID_HANDLE_VALUE) << c.path.substr(0, 80);
        EXPECT_EQ(GetLastError(), c.error) << c.path.substr(0, 80);
    }
}

TEST_F(FileTest, WritingOrCreatingIsNotSupported)
{
    EXPECT_EQ(CreateFileA(m_filePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(CreateFileA((m_folder + "/new").c_str(), GENERIC_READ, 0, nullptr, CREATE_NEW, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(GetFileAttributesA((m_folder + "/new").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FileTest, ReadsTheWholeFileByItsSize)
{
    const HANDLE file = Open(m_filePath);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);

    LARGE_INTEGER size = {};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 300);
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 300u);
    EXPECT_EQ(high, 0u);

    std::vector<unsigned char> bytes(400, 0xEE);
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, bytes.data(), 300, &read, nullptr));
    EXPECT_EQ(read, 300u);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ(bytes[i], i & 0xFF) << i;
    }
    EXPECT_EQ(bytes[300], 0xEE) << "nothing written past the count";

    ASSERT_TRUE(ReadFile(file, bytes.data(), 10, &read, nullptr));
    EXPECT_EQ(read, 0u) << "at the end a read succeeds with nothing";
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, AShortFileGivesWhatItHas)
{
    const HANDLE file = Open(m_filePath);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<unsigned char> bytes(1000);
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file, bytes.data(), 1000, &read, nullptr));
    EXPECT_EQ(read, 300u);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, BackslashesSeparateFoldersToo)
{
    std::string windowsPath = m_filePath;
    for (char& c : windowsPath)
    {
        c = c == '/' ? '\\' : c;
    }
    EXPECT_EQ(GetFileAttributesA(windowsPath.c_str()), FILE_ATTRIBUTE_NORMAL);
    const HANDLE file = Open(windowsPath);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, OverlappedOrCountlessReadsAreRefused)
{
    const HANDLE file = Open(m_filePath);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char byte = 0;
    DWORD read = 5;
    OVERLAPPED overlapped = {};
    EXPECT_FALSE(ReadFile(file, &byte, 1, &read, &overlapped));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(ReadFile(file, &byte, 1, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(ReadFile(file, nullptr, 1, &read, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(file));
}

TEST_F(FileTest, ClosedOrUnknownHandlesAreInvalid)
{
    const HANDLE file = Open(m_filePath);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(file));

    for (HANDLE handle : {file, INVALID_HANDLE_VALUE, static_cast<HANDLE>(nullptr)})
    {
        char byte = 0;
        DWORD read = 0;
        LARGE_INTEGER size;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(CloseHandle(handle));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(ReadFile(handle, &byte, 1, &read, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(GetFileSizeEx(handle, &size));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}
