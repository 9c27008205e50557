/*
 * Turns failures and missing GL features into single lines of text for the debug output. Report is
 * the one way out: the list of missing features and the GL error callback both end in it, and
 * DescribeShader only makes a string for a caller to pass on. The feature list and the error watch
 * read the flags and functions of gl, so gl must be filled in before either is called. Their
 * limits on output, a flag and a counter, are static and so shared by all devices of the process.
 */
#include "d3d9/diagnostics.h"

#include "d3d9/gl_api.h"
#include "shader_tokens.h"

#include <cstdio>
#include <cstring>

namespace PortD3D9
{
void Diagnostics::Report(const char* i_call, const std::string& i_object, const std::string& i_reason)
{
    std::string line = kPrefix;
    line += i_call;
    line += ": ";
    line += i_object;
    line += ": ";
    // A GL log may hold several lines and end with a line end: the report
    // stays one line.
    for (char c : i_reason)
    {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    // Line ends have already become spaces, so a reason of "link failed\r\n" ends as "link failed"
    // before the report's own line end is added.
    while (!line.empty() && line.back() == ' ')
    {
        line.pop_back();
    }
    line += '\n';
    OutputDebugStringA(line.c_str());
}

// At least four readable bytes must stand behind a non-null pointer, as the version token is read
// whatever the count says. A count of 0 stands for an unknown length, which is then left out of
// the text.
std::string Diagnostics::DescribeShader(const void* i_tokens, std::size_t i_byteCount)
{
    if (i_tokens == nullptr)
    {
        return "no shader (a null token pointer)";
    }
    DWORD version = 0;
    // Copied rather than read through a cast pointer, because i_tokens may have any type and
    // alignment.
    std::memcpy(&version, i_tokens, sizeof(version));
    std::string description = ShaderTokens::VersionName(version);
    // An empty name marks a version that is not known: the raw token is shown instead, padded to
    // eight digits, so 0x300 reads 0x00000300.
    if (description.empty())
    {
        char text[64];
        std::snprintf(text, sizeof(text), "shader with version token 0x%08X", static_cast<unsigned>(version));
        description = text;
    }
    else
    {
        description += " shader";
    }
    if (i_byteCount != 0)
    {
        description += " of " + std::to_string(i_byteCount) + " bytes";
    }
    return description;
}

void Diagnostics::ReportMissingGlFeatures()
{
    static bool s_reported = false;
    if (s_reported)
    {
        return;
    }
    s_reported = true;
    // Built during the call and not as a static table, so that each flag has the value found for
    // the current context. A new optional feature needs a row here with its flag, its name and
    // what happens without it.
    const struct
    {
        bool present;
        const char* feature;
        const char* consequence;
    } features[] = {
        {gl.hasClipControl, "glClipControl (GL 4.5 or GL_ARB_clip_control)",
            "the vertex shaders turn Direct3D's depth 0..1 into GL's -1..1 themselves, and the frames are "
            "drawn offscreen and copied to the window at Present"},
        {gl.hasS3tc, "GL_EXT_texture_compression_s3tc", "DXT textures are decoded to 32 bits as they are uploaded"},
        {gl.hasDebugGroups, "glPushDebugGroup (GL 4.3 or GL_KHR_debug)", "D3DPERF_BeginEvent marks nothing"},
        {gl.hasFixedAlphaTest, "glAlphaFunc",
            "the pixel shaders make the alpha test (D3DRS_ALPHATESTENABLE) themselves"},
        {gl.hasBaseVertex, "glDrawElementsBaseVertex (GL 3.2, ES 3.2 or GL_EXT_draw_elements_base_vertex)",
            "the vertex arrays start at the base vertex instead"},
        {gl.hasBgra, "GL_BGRA pixel transfers and vertex attributes (desktop GL)",
            "textures are uploaded and the back buffer read as R, G, B, A bytes, and the vertex shaders swap the "
            "channels of D3DCOLOR inputs"},
        {gl.hasPolygonMode, "glPolygonMode (desktop GL)", "D3DFILL_WIREFRAME and D3DFILL_POINT draw solid triangles"},
        {gl.hasBorderClamp, "GL_CLAMP_TO_BORDER (desktop GL or ES 3.2)", "D3DTADDRESS_BORDER clamps to the edge"},
        {gl.hasMirrorOnce, "GL_MIRROR_CLAMP_TO_EDGE (desktop GL)", "D3DTADDRESS_MIRRORONCE mirrors on"},
        {gl.hasLodBias, "GL_TEXTURE_LOD_BIAS (desktop GL)", "D3DSAMP_MIPMAPLODBIAS is left out"},
    };
    for (const auto& feature : features)
    {
        if (!feature.present)
        {
            Report("CreateDevice", feature.feature, std::string("the driver lacks it: ") + feature.consequence);
        }
    }
}

namespace
{
constexpr int kMostGlErrorsReported = 50;
int s_glErrorsReported = 0;

void APIENTRY OnGlDebugMessage(
    GLenum, GLenum i_type, GLuint i_id, GLenum, GLsizei, const GLchar* i_message, const void*)
{
    // The counter stops at 51: errors 1 to 50 are reported, the 51st writes the closing line
    // instead, and later ones return here. With >= in this test the closing line would never be
    // written.
    if (i_type != GL_DEBUG_TYPE_ERROR || s_glErrorsReported > kMostGlErrorsReported)
    {
        return;
    }
    ++s_glErrorsReported;
    if (s_glErrorsReported > kMostGlErrorsReported)
    {
        Diagnostics::Report("OpenGL", "the device's context", "more errors follow; they are not reported");
        return;
    }
    Diagnostics::Report("OpenGL", "error " + std::to_string(i_id), i_message != nullptr ? i_message : "");
}
}

// Does nothing in a build with NDEBUG, or where the driver has no debug output.
void Diagnostics::WatchGlErrors()
{
#ifndef NDEBUG
    if (!gl.hasDebugOutput)
    {
        return;
    }
    // The order counts: everything is silenced first, then errors alone are let through. The other
    // way round, this call would silence the errors too.
    gl.DebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    gl.DebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    gl.DebugMessageCallback(OnGlDebugMessage, nullptr);
    // Reported while the call that caused it is still running.
    gl.Enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    gl.Enable(GL_DEBUG_OUTPUT);
#endif
}
}
