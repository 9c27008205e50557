// A list of the shape of code/platform/d3d9/gl_api.h for the check of
// scripts/check-gl-api.sh: one required entry called, one required entry that
// nothing calls (spread over two lines, as long entries are), and an optional
// one that nothing calls either.
#define PORT_GL_FUNCTIONS                                                                                              \
    PORT_GL_FUNCTION(void, Called, (GLenum mode))                                                                      \
    PORT_GL_FUNCTION(void, Uncalled,                                                                                   \
        (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format,       \
            GLenum type, const void* pixels))                                                                          \
    PORT_GL_OPTIONAL_FUNCTION(void, OptionalUncalled, (void))

namespace PortD3D9
{
}
