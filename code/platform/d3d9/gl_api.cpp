#include "d3d9/gl_api.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace PortD3D9
{
GlApi gl;

namespace
{
template <typename Function>
void Load(Function*& o_function, const char* i_name)
{
    o_function = reinterpret_cast<Function*>(SDL_GL_GetProcAddress(i_name));
}
}

bool HasGlExtension(const char* i_name);

namespace
{
void LoadDesktopFeatures(int i_version)
{
    gl.hasClipControl = gl.ClipControl != nullptr && (i_version >= 45 || HasGlExtension("GL_ARB_clip_control"));
    gl.hasDebugGroups = gl.PushDebugGroup != nullptr && gl.PopDebugGroup != nullptr
                        && (i_version >= 43 || HasGlExtension("GL_KHR_debug"));
    gl.hasDebugOutput = gl.DebugMessageCallback != nullptr && gl.DebugMessageControl != nullptr
                        && (i_version >= 43 || HasGlExtension("GL_KHR_debug"));
    gl.hasBaseVertex = gl.DrawElementsBaseVertex != nullptr;
    gl.hasBgra = true;
    gl.hasFixedAlphaTest = gl.AlphaFunc != nullptr;
    gl.hasPolygonMode = gl.PolygonMode != nullptr;
    gl.hasBorderClamp = true;
    gl.hasMirrorOnce = true;
    gl.hasLodBias = true;
}

// ES 3.0 has none of the desktop extras. Its extensions name their entry
// points with a suffix; ES 3.2 has base vertex, debug output and the border
// colour without one. BGRA is never used, whatever the driver names: the
// browser's WebGL 2 has none of it.
void LoadEsFeatures(int i_version)
{
    const bool isEs32 = i_version >= 32;
    gl.AlphaFunc = nullptr;
    gl.PolygonMode = nullptr;
    gl.ClipControl = nullptr;
    if (HasGlExtension("GL_EXT_clip_control"))
    {
        Load(gl.ClipControl, "glClipControlEXT");
    }
    if (!isEs32)
    {
        gl.DrawElementsBaseVertex = nullptr;
        if (HasGlExtension("GL_EXT_draw_elements_base_vertex"))
        {
            Load(gl.DrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        }
        else if (HasGlExtension("GL_OES_draw_elements_base_vertex"))
        {
            Load(gl.DrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        }
    }
    const bool hasDebug = isEs32 || HasGlExtension("GL_KHR_debug");
    if (hasDebug && !isEs32)
    {
        Load(gl.PushDebugGroup, "glPushDebugGroupKHR");
        Load(gl.PopDebugGroup, "glPopDebugGroupKHR");
        Load(gl.DebugMessageCallback, "glDebugMessageCallbackKHR");
        Load(gl.DebugMessageControl, "glDebugMessageControlKHR");
    }
    gl.hasClipControl = gl.ClipControl != nullptr;
    gl.hasDebugGroups = hasDebug && gl.PushDebugGroup != nullptr && gl.PopDebugGroup != nullptr;
    gl.hasDebugOutput = hasDebug && gl.DebugMessageCallback != nullptr && gl.DebugMessageControl != nullptr;
    gl.hasBaseVertex = gl.DrawElementsBaseVertex != nullptr;
    gl.hasBgra = false;
    gl.hasFixedAlphaTest = false;
    gl.hasPolygonMode = false;
    gl.hasBorderClamp = isEs32;
    gl.hasMirrorOnce = false;
    gl.hasLodBias = false;
}
}

bool HasGlExtension(const char* i_name)
{
    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLubyte* extension = gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (extension != nullptr && std::strcmp(reinterpret_cast<const char*>(extension), i_name) == 0)
        {
            return true;
        }
    }
    return false;
}

bool LoadGlApi()
{
    // The version string tells the two kinds of context apart: "OpenGL ES
    // 3.0 ..." and "4.5 (Compatibility Profile) ...".
    Load(gl.GetString, "glGetString");
    const GLubyte* versionText = gl.GetString != nullptr ? gl.GetString(GL_VERSION) : nullptr;
    if (versionText == nullptr)
    {
        return false;
    }
    const bool isEs = std::strncmp(reinterpret_cast<const char*>(versionText), "OpenGL ES", 9) == 0;
    gl.isEs = isEs;

    bool complete = true;
#define PORT_GL_FUNCTION(returnType, name, parameters)                                                                 \
    Load(gl.name, "gl" #name);                                                                                         \
    complete = complete && gl.name != nullptr;
#define PORT_GL_OPTIONAL_FUNCTION(returnType, name, parameters) Load(gl.name, "gl" #name);
#define PORT_GL_DESKTOP_FUNCTION(returnType, name, parameters)                                                         \
    gl.name = nullptr;                                                                                                 \
    if (!isEs)                                                                                                         \
    {                                                                                                                  \
        PORT_GL_FUNCTION(returnType, name, parameters)                                                                 \
    }
#define PORT_GL_ES_FUNCTION(returnType, name, parameters)                                                              \
    gl.name = nullptr;                                                                                                 \
    if (isEs)                                                                                                          \
    {                                                                                                                  \
        PORT_GL_FUNCTION(returnType, name, parameters)                                                                 \
    }
    PORT_GL_FUNCTIONS
#undef PORT_GL_ES_FUNCTION
#undef PORT_GL_DESKTOP_FUNCTION
#undef PORT_GL_OPTIONAL_FUNCTION
#undef PORT_GL_FUNCTION
    if (!complete)
    {
        return false;
    }

    // Some drivers hand out entry points for functions the context lacks:
    // trust the version and the extension list instead.
    GLint major = 0;
    GLint minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    const int version = major * 10 + minor;
    if (isEs)
    {
        LoadEsFeatures(version);
    }
    else
    {
        LoadDesktopFeatures(version);
    }
    gl.hasS3tc = HasGlExtension("GL_EXT_texture_compression_s3tc");
    gl.hasTextureReadBack = gl.GetTexImage != nullptr && !isEs;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &gl.maxRenderbufferSize);
    GLint viewportDims[2] = {};
    gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
    gl.maxViewportWidth = viewportDims[0];
    gl.maxViewportHeight = viewportDims[1];
    gl.maxDebugGroupDepth = 0;
    if (gl.hasDebugGroups)
    {
        gl.GetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &gl.maxDebugGroupDepth);
    }
    return isEs ? version >= 30 : version >= 32;
}
}
