// D3DX's debug output: one line for a call that fails for a reason its
// caller cannot see, written with OutputDebugStringA as Microsoft's D3DX
// writes its own (on Windows to the debugger; the Linux port writes it to
// standard error). Every line reads
//   [d3dx9] Call: object: reason
// and the prefix sets it apart from the game's own messages.
#ifndef D3DX9_DEBUG_OUTPUT_H
#define D3DX9_DEBUG_OUTPUT_H

#include <windows.h>

#include <string>

namespace D3DXDebug
{
constexpr const char* kPrefix = "[d3dx9] ";

void Report(const char* i_call, const std::string& i_object, const std::string& i_reason);

// The system's text of a Windows error code, without its line end.
std::string SystemErrorText(DWORD i_code);

// "vs_3_0 shader", from its version token.
std::string DescribeShader(DWORD i_versionToken);

// An HRESULT in hexadecimal, as "0x8876086C".
std::string ResultText(HRESULT i_result);
}

#endif
