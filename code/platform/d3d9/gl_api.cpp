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
    bool complete = true;
#define PORT_GL_FUNCTION(returnType, name, parameters)                                                                 \
    Load(gl.name, "gl" #name);                                                                                         \
    complete = complete && gl.name != nullptr;
#define PORT_GL_OPTIONAL_FUNCTION(returnType, name, parameters) Load(gl.name, "gl" #name);
    PORT_GL_FUNCTIONS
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
    gl.hasClipControl = gl.ClipControl != nullptr && (version >= 45 || HasGlExtension("GL_ARB_clip_control"));
    gl.hasViewportArray = gl.ViewportIndexedf != nullptr && (version >= 41 || HasGlExtension("GL_ARB_viewport_array"));
    gl.hasDebugGroups = gl.PushDebugGroup != nullptr && gl.PopDebugGroup != nullptr
                        && (version >= 43 || HasGlExtension("GL_KHR_debug"));
    gl.hasDebugOutput = gl.DebugMessageCallback != nullptr && gl.DebugMessageControl != nullptr
                        && (version >= 43 || HasGlExtension("GL_KHR_debug"));
    gl.hasS3tc = HasGlExtension("GL_EXT_texture_compression_s3tc");
    const GLubyte* versionText = gl.GetString(GL_VERSION);
    const bool isEs =
        versionText != nullptr && std::strncmp(reinterpret_cast<const char*>(versionText), "OpenGL ES", 9) == 0;
    gl.hasTextureReadBack = gl.GetTexImage != nullptr && !isEs;
    gl.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &gl.maxRenderbufferSize);
    gl.maxDebugGroupDepth = 0;
    if (gl.hasDebugGroups)
    {
        gl.GetIntegerv(GL_MAX_DEBUG_GROUP_STACK_DEPTH, &gl.maxDebugGroupDepth);
    }
    return version >= 32;
}
}
