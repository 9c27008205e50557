/*
 * Builds the text of debug messages and sends it out: Report joins its parts into one line, and
 * the other functions turn error codes, results and shader versions into strings for such parts.
 */
#include "debug_output.h"

#include "shader_tokens.h"

#include <cstdio>

void D3DXDebug::Report(const char* i_call, const std::string& i_object, const std::string& i_reason)
{
    std::string line = kPrefix;
    line += i_call;
    line += ": ";
    line += i_object;
    line += ": ";
    line += i_reason;
    line += '\n';
    OutputDebugStringA(line.c_str());
}

std::string D3DXDebug::SystemErrorText(DWORD i_code)
{
    LPSTR buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores a new buffer's address in buffer, hence the cast, and
    // LocalFree must release it.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, i_code, 0, reinterpret_cast<LPSTR>(&buffer), 0, nullptr);
    std::string text = length != 0 && buffer != nullptr ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    {
        text.pop_back();
    }
    if (text.empty())
    {
        text = "Windows error " + std::to_string(i_code);
    }
    return text;
}

std::string D3DXDebug::ResultText(HRESULT i_result)
{
    char text[16];
    // Going through DWORD stops a negative result from being sign-extended to 16 digits where long
    // has 64 bits.
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(static_cast<DWORD>(i_result)));
    return text;
}

std::string D3DXDebug::DescribeShader(DWORD i_versionToken)
{
    const std::string version = ShaderTokens::VersionName(i_versionToken);
    return version.empty() ? "shader" : version + " shader";
}
