// The device's diagnostics: one line on standard error for a call that fails
// (or quietly does less) for a reason its caller cannot see, as the Direct3D
// debug runtime writes to the debugger. Every line reads
//   [d3d9] Call: object: reason
// and the prefix sets it apart from the game's own messages.
#ifndef PORT_D3D9_DIAGNOSTICS_H
#define PORT_D3D9_DIAGNOSTICS_H

#include <windows.h>

#include <cstddef>
#include <string>

namespace PortD3D9
{
namespace Diagnostics
{
constexpr const char* kPrefix = "[d3d9] ";

void Report(const char* i_call, const std::string& i_object, const std::string& i_reason);

// "vs_3_0 shader of 412 bytes", from its version token and length.
std::string DescribeShader(const void* i_tokens, std::size_t i_byteCount);

// With the first device's context current, once per process: the optional
// GL features the driver lacks, and what the device does without them.
void ReportMissingGlFeatures();

// Debug builds, where the driver has KHR_debug: the GL errors of the
// current context, as they happen, each a line (a bounded number of them).
void WatchGlErrors();
}
}

#endif
