#include "engine/shaders.h"

#include <port_testing.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const char* const notFoundText = "The system cannot find the file specified.\r\n";

int CountOpenFileDescriptors()
{
    int count = 0;
    if (DIR* folder = opendir("/proc/self/fd"))
    {
        while (readdir(folder))
        {
            ++count;
        }
        closedir(folder);
    }
    return count;
}

class LoadCompiledShaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PortTest::ResetAll();
        char pathTemplate[] = "/tmp/shaderXXXXXX";
        const int descriptor = mkstemp(pathTemplate);
        ASSERT_NE(descriptor, -1);
        close(descriptor);
        m_path = pathTemplate;
        std::ofstream(m_path, std::ios::binary).write(m_contents.data(), m_contents.size());
    }
    void TearDown() override
    {
        std::remove(m_path.c_str());
        PortTest::ResetAll();
    }

    std::string m_path;
    const std::string m_contents = std::string("\x00\x02\xFE\xFF shader bytes \x00\xFF", 21);
};
}

TEST_F(LoadCompiledShaderTest, AValidFileIsReadExactlyAndClosed)
{
    const int openBefore = CountOpenFileDescriptors();
    void* bytes = nullptr;
    std::string message = "untouched";

    EXPECT_TRUE(Graphics::LoadCompiledShader(m_path.c_str(), bytes, &message));

    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(bytes), m_contents.size()), m_contents);
    // An end token guards readers of the token stream against a truncated file.
    DWORD guard = 0;
    std::memcpy(&guard, static_cast<const char*>(bytes) + m_contents.size(), sizeof(guard));
    EXPECT_EQ(guard, 0x0000FFFFu);
    EXPECT_EQ(message, "untouched");
    EXPECT_EQ(CountOpenFileDescriptors(), openBefore);
    std::free(bytes);
}

TEST_F(LoadCompiledShaderTest, AMissingFileFailsWithTheOpenMessage)
{
    const int openBefore = CountOpenFileDescriptors();
    void* bytes = reinterpret_cast<void*>(1);
    std::string message;

    EXPECT_FALSE(Graphics::LoadCompiledShader("data/no such shader.shd", bytes, &message));

    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(message, std::string("Windows failed to open the shader file: ") + notFoundText);
    EXPECT_EQ(CountOpenFileDescriptors(), openBefore);
}

TEST_F(LoadCompiledShaderTest, WithoutAMessageStringNothingIsComposed)
{
    void* bytes = reinterpret_cast<void*>(1);
    EXPECT_FALSE(Graphics::LoadCompiledShader("data/no such shader.shd", bytes));
    EXPECT_EQ(bytes, nullptr);
}

TEST_F(LoadCompiledShaderTest, EachFailingStepHasItsOwnMessage)
{
    struct Case
    {
        PortHooks::Call failingCall;
        DWORD errorCode;
        const char* expectedMessage;
        bool keepsBytes;
    };
    const Case cases[] = {
        {PortHooks::Call::GetFileSizeEx, 6, "Windows failed to get the size of shader: The handle is invalid.\r\n",
            false},
        {PortHooks::Call::ReadFile, 30,
            "Windows failed to read the contents of shader: The system cannot read from the specified device.\r\n",
            false},
        // A failed close is a failure, but the bytes already read stay with the caller.
        {PortHooks::Call::CloseHandle, 6, "Windows failed to close the shader file handle: The handle is invalid.\r\n",
            true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(PortTest::NameOf(testCase.failingCall));
        PortTest::FailNextCall(testCase.failingCall, testCase.errorCode);
        void* bytes = nullptr;
        std::string message;

        EXPECT_FALSE(Graphics::LoadCompiledShader(m_path.c_str(), bytes, &message));

        EXPECT_EQ(message, testCase.expectedMessage);
        EXPECT_EQ(bytes != nullptr, testCase.keepsBytes);
        std::free(bytes);
        PortTest::ClearInjectedFailures();
    }
}

TEST_F(LoadCompiledShaderTest, OnlyTheFirstFailureIsReported)
{
    PortTest::FailNextCall(PortHooks::Call::ReadFile, 30);
    PortTest::FailNextCall(PortHooks::Call::CloseHandle, 6);
    void* bytes = nullptr;
    std::string message;

    EXPECT_FALSE(Graphics::LoadCompiledShader(m_path.c_str(), bytes, &message));

    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(message.rfind("Windows failed to read the contents of shader: ", 0), 0u) << message;
}
