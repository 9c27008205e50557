// The OpenGL entry points the Direct3D 9 device uses, loaded once through
// SDL_GL_GetProcAddress. To add one, add a line to the list: return type,
// name without the "gl" prefix, parameters. PORT_GL_FUNCTION marks one the
// device needs (LoadGlApi fails without it, so only one the port calls:
// scripts/check-gl-api.sh holds it to that); PORT_GL_DESKTOP_FUNCTION one it
// needs on desktop GL and never calls on OpenGL ES, PORT_GL_ES_FUNCTION the
// reverse (the other kind's pointer is null); PORT_GL_OPTIONAL_FUNCTION one
// it does without, whose pointer is null where the driver lacks it (a
// feature flag below, set in LoadGlApi, says whether to call it). Call it as
// PortD3D9::gl.Name(...). The context's state (binds, enables, masks, clear
// values, viewport, scissor) is set through GlState, not called directly.
#ifndef PORT_D3D9_GL_API_H
#define PORT_D3D9_GL_API_H

#include <SDL2/SDL_opengl.h>

#define PORT_GL_FUNCTIONS                                                                                              \
    PORT_GL_FUNCTION(void, ActiveTexture, (GLenum texture))                                                            \
    PORT_GL_OPTIONAL_FUNCTION(void, AlphaFunc, (GLenum func, GLfloat ref))                                             \
    PORT_GL_FUNCTION(void, BindBuffer, (GLenum target, GLuint buffer))                                                 \
    PORT_GL_FUNCTION(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                       \
    PORT_GL_FUNCTION(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer))                                     \
    PORT_GL_FUNCTION(void, BindSampler, (GLuint unit, GLuint sampler))                                                 \
    PORT_GL_FUNCTION(void, BindTexture, (GLenum target, GLuint texture))                                               \
    PORT_GL_FUNCTION(void, BlendEquation, (GLenum mode))                                                               \
    PORT_GL_FUNCTION(void, BlendFunc, (GLenum sfactor, GLenum dfactor))                                                \
    PORT_GL_FUNCTION(void, BlitFramebuffer,                                                                            \
        (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,       \
            GLbitfield mask, GLenum filter))                                                                           \
    PORT_GL_FUNCTION(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))               \
    PORT_GL_FUNCTION(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))         \
    PORT_GL_FUNCTION(GLenum, CheckFramebufferStatus, (GLenum target))                                                  \
    PORT_GL_FUNCTION(void, Clear, (GLbitfield mask))                                                                   \
    PORT_GL_FUNCTION(void, ClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                      \
    PORT_GL_DESKTOP_FUNCTION(void, ClearDepth, (GLdouble depth))                                                       \
    PORT_GL_ES_FUNCTION(void, ClearDepthf, (GLfloat depth))                                                            \
    PORT_GL_FUNCTION(void, ClearStencil, (GLint s))                                                                    \
    PORT_GL_OPTIONAL_FUNCTION(void, ClipControl, (GLenum origin, GLenum depth))                                        \
    PORT_GL_FUNCTION(void, ColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha))               \
    PORT_GL_FUNCTION(void, CompressedTexImage2D,                                                                       \
        (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLint border,               \
            GLsizei imageSize, const void* data))                                                                      \
    PORT_GL_FUNCTION(void, CullFace, (GLenum mode))                                                                    \
    PORT_GL_OPTIONAL_FUNCTION(void, DebugMessageCallback, (GLDEBUGPROC callback, const void* userParam))               \
    PORT_GL_OPTIONAL_FUNCTION(void, DebugMessageControl,                                                               \
        (GLenum source, GLenum type, GLenum severity, GLsizei count, const GLuint* ids, GLboolean enabled))            \
    PORT_GL_FUNCTION(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                          \
    PORT_GL_FUNCTION(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                                \
    PORT_GL_FUNCTION(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers))                              \
    PORT_GL_FUNCTION(void, DeleteSamplers, (GLsizei count, const GLuint* samplers))                                    \
    PORT_GL_FUNCTION(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                        \
    PORT_GL_FUNCTION(void, DepthFunc, (GLenum func))                                                                   \
    PORT_GL_FUNCTION(void, DepthMask, (GLboolean flag))                                                                \
    PORT_GL_DESKTOP_FUNCTION(void, DepthRange, (GLdouble n, GLdouble f))                                               \
    PORT_GL_ES_FUNCTION(void, DepthRangef, (GLfloat n, GLfloat f))                                                     \
    PORT_GL_FUNCTION(void, Disable, (GLenum cap))                                                                      \
    PORT_GL_FUNCTION(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                      \
    PORT_GL_FUNCTION(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices))               \
    PORT_GL_OPTIONAL_FUNCTION(void, DrawElementsBaseVertex,                                                            \
        (GLenum mode, GLsizei count, GLenum type, const void* indices, GLint basevertex))                              \
    PORT_GL_FUNCTION(void, Enable, (GLenum cap))                                                                       \
    PORT_GL_FUNCTION(void, Flush, (void))                                                                              \
    PORT_GL_FUNCTION(void, FramebufferRenderbuffer,                                                                    \
        (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer))                            \
    PORT_GL_FUNCTION(                                                                                                  \
        void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level)) \
    PORT_GL_FUNCTION(void, FrontFace, (GLenum mode))                                                                   \
    PORT_GL_FUNCTION(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                  \
    PORT_GL_FUNCTION(void, GenFramebuffers, (GLsizei n, GLuint * framebuffers))                                        \
    PORT_GL_FUNCTION(void, GenRenderbuffers, (GLsizei n, GLuint * renderbuffers))                                      \
    PORT_GL_FUNCTION(void, GenSamplers, (GLsizei count, GLuint * samplers))                                            \
    PORT_GL_FUNCTION(void, GenTextures, (GLsizei n, GLuint * textures))                                                \
    PORT_GL_FUNCTION(GLenum, GetError, (void))                                                                         \
    PORT_GL_FUNCTION(void, GetIntegerv, (GLenum pname, GLint * data))                                                  \
    PORT_GL_FUNCTION(const GLubyte*, GetString, (GLenum name))                                                         \
    PORT_GL_FUNCTION(const GLubyte*, GetStringi, (GLenum name, GLuint index))                                          \
    PORT_GL_OPTIONAL_FUNCTION(                                                                                         \
        void, GetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, void* pixels))                     \
    PORT_GL_FUNCTION(void, PixelStorei, (GLenum pname, GLint param))                                                   \
    PORT_GL_OPTIONAL_FUNCTION(void, PolygonMode, (GLenum face, GLenum mode))                                           \
    PORT_GL_OPTIONAL_FUNCTION(void, ReleaseShaderCompiler, (void))                                                     \
    PORT_GL_OPTIONAL_FUNCTION(void, PopDebugGroup, (void))                                                             \
    PORT_GL_OPTIONAL_FUNCTION(void, PushDebugGroup, (GLenum source, GLuint id, GLsizei length, const GLchar* message)) \
    PORT_GL_FUNCTION(                                                                                                  \
        void, ReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)) \
    PORT_GL_FUNCTION(void, RenderbufferStorage, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height)) \
    PORT_GL_FUNCTION(void, SamplerParameterf, (GLuint sampler, GLenum pname, GLfloat param))                           \
    PORT_GL_FUNCTION(void, SamplerParameterfv, (GLuint sampler, GLenum pname, const GLfloat* param))                   \
    PORT_GL_FUNCTION(void, SamplerParameteri, (GLuint sampler, GLenum pname, GLint param))                             \
    PORT_GL_FUNCTION(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height))                                 \
    PORT_GL_FUNCTION(void, TexImage2D,                                                                                 \
        (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, \
            GLenum type, const void* pixels))                                                                          \
    PORT_GL_FUNCTION(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                  \
    PORT_GL_FUNCTION(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height))

namespace PortD3D9
{
struct GlApi
{
#define PORT_GL_FUNCTION(returnType, name, parameters) returnType(APIENTRY* name) parameters = nullptr;
#define PORT_GL_OPTIONAL_FUNCTION PORT_GL_FUNCTION
#define PORT_GL_DESKTOP_FUNCTION PORT_GL_FUNCTION
#define PORT_GL_ES_FUNCTION PORT_GL_FUNCTION
    PORT_GL_FUNCTIONS
#undef PORT_GL_ES_FUNCTION
#undef PORT_GL_DESKTOP_FUNCTION
#undef PORT_GL_OPTIONAL_FUNCTION
#undef PORT_GL_FUNCTION

    // An OpenGL ES context (ES 3.0 or later; WebGL 2 is one): GL's pixel
    // transfers take R, G, B, A bytes only, and the features below missing
    // from ES 3.0 are left out wherever the version alone does not promise
    // them, so that ES drivers and the browser take the same paths.
    bool isEs = false;

    // Optional features, known once the entry points are loaded.
    bool hasDebugGroups = false;
    bool hasDebugOutput = false;
    bool hasClipControl = false;
    bool hasS3tc = false;
    bool hasTextureReadBack = false;  // glGetTexImage: desktop GL has it, OpenGL ES does not
    // glDrawElementsBaseVertex (GL 3.2, ES 3.2, or an ES extension).
    bool hasBaseVertex = false;
    // GL_BGRA for texture uploads, read-back and D3DCOLOR attributes
    // (desktop GL only: Mesa's ES names BGRA extensions that WebGL lacks).
    bool hasBgra = false;
    // glAlphaFunc: a compatibility context; otherwise the pixel shader tests.
    bool hasFixedAlphaTest = false;
    // glPolygonMode (desktop GL): wireframe and point fill.
    bool hasPolygonMode = false;
    // GL_CLAMP_TO_BORDER with a border colour (desktop GL, ES 3.2).
    bool hasBorderClamp = false;
    // GL_MIRROR_CLAMP_TO_EDGE and GL_TEXTURE_LOD_BIAS on samplers (desktop GL).
    bool hasMirrorOnce = false;
    bool hasLodBias = false;
    GLint maxRenderbufferSize = 0;
    GLint maxViewportWidth = 0;
    GLint maxViewportHeight = 0;
    GLint maxDebugGroupDepth = 0;
};

// The entry points of the current context (they are the same for every
// context of the driver).
extern GlApi gl;

// Loads the entry points with the context current; false when a required
// one is missing.
bool LoadGlApi();
bool HasGlExtension(const char* i_name);
}

#endif
