// What the device's GL context has set: its bindings, enables, masks, clear
// values, scissor, viewport and program. The device sets that state only
// through this class, which remembers each value it set and makes the GL
// call only when the value differs. A value is unknown after the context is
// made (Forget) and wherever GL changed it on its own: the next set of it
// always reaches GL.
//
// MojoShader binds programs itself; the program here is the one bound
// through MOJOSHADER_glBindProgram, which MojoShader also remembers (its
// linking uses a new program for a moment and then binds its own again, and
// MOJOSHADER_glProgramReady only uploads uniforms). The vertex attribute
// arrays are MojoShader's, not kept here.
#ifndef PORT_D3D9_GL_STATE_H
#define PORT_D3D9_GL_STATE_H

#include "d3d9/gl_api.h"

#include <mojoshader/mojoshader.h>

namespace PortD3D9
{
// One value of the context's state as last set, or unknown.
template <class Value>
class Shadowed
{
public:
    // True when GL must be told: the value is unknown or another. It is
    // then taken as set.
    bool Change(const Value& i_value)
    {
        if (m_isKnown && m_value == i_value)
        {
            return false;
        }
        m_value = i_value;
        m_isKnown = true;
        return true;
    }
    bool Is(const Value& i_value) const { return m_isKnown && m_value == i_value; }
    // GL set it to this on its own (a deleted object's binding falls back to 0).
    void Know(const Value& i_value)
    {
        m_value = i_value;
        m_isKnown = true;
    }
    void Forget() { m_isKnown = false; }

private:
    Value m_value = {};
    bool m_isKnown = false;
};

struct GlColor
{
    GLfloat red;
    GLfloat green;
    GLfloat blue;
    GLfloat alpha;
    bool operator==(const GlColor& i_other) const
    {
        return red == i_other.red && green == i_other.green && blue == i_other.blue && alpha == i_other.alpha;
    }
};

struct GlColorMask
{
    bool red;
    bool green;
    bool blue;
    bool alpha;
    bool operator==(const GlColorMask& i_other) const
    {
        return red == i_other.red && green == i_other.green && blue == i_other.blue && alpha == i_other.alpha;
    }
};

// A rectangle in GL's window coordinates (lowest row first); the scissor's
// are whole pixels, the viewport's may lie between them.
template <class Coordinate>
struct GlRect
{
    Coordinate x;
    Coordinate y;
    Coordinate width;
    Coordinate height;
    bool operator==(const GlRect& i_other) const
    {
        return x == i_other.x && y == i_other.y && width == i_other.width && height == i_other.height;
    }
};

// Two GL values set by one call (blend factors, alpha function and
// reference, depth range).
template <class First, class Second>
struct GlPair
{
    First first;
    Second second;
    bool operator==(const GlPair& i_other) const { return first == i_other.first && second == i_other.second; }
};

class GlState
{
public:
    // The texture units the device binds (one per Direct3D sampler).
    static constexpr GLuint kTextureUnits = 16;

    enum class Capability
    {
        DepthTest,
        Blend,
        CullFace,
        ScissorTest,
        AlphaTest,  // only where GL has glAlphaFunc
        Count,
    };

    // Every value unknown: for a context just made.
    void Forget();

    // --- Bindings ------------------------------------------------------------
    // GL_FRAMEBUFFER: drawing and reading.
    void BindFramebuffer(GLuint i_name);
    void BindDrawFramebuffer(GLuint i_name);
    void BindReadFramebuffer(GLuint i_name);
    void BindRenderbuffer(GLuint i_name);
    void BindArrayBuffer(GLuint i_name);
    void BindElementBuffer(GLuint i_name);
    // A 2-D texture on a unit, for drawing: the active unit changes only
    // when the unit's binding does.
    void BindTexture(GLuint i_unit, GLuint i_name);
    // Unit 0 active with the texture bound: the texture calls act on it.
    void BindTextureForUpload(GLuint i_name);
    void BindSampler(GLuint i_unit, GLuint i_sampler);
    // True when MojoShader was told to bind another program.
    bool BindProgram(MOJOSHADER_glProgram* i_pProgram);
    // Binds no program and the same one again: MojoShader then disables the
    // attribute arrays it enabled for it.
    void RebindProgram();
    // GL was left out (no current context): the next bind reaches MojoShader.
    void ForgetProgram() { m_program.Forget(); }
    MOJOSHADER_glProgram* GetBoundProgram() const { return m_pBoundProgram; }

    // Deleting an object unbinds it wherever it is bound in the current
    // context: the bindings then hold 0.
    void OnFramebufferDeleted(GLuint i_name);
    void OnRenderbufferDeleted(GLuint i_name);
    void OnBufferDeleted(GLuint i_name);
    void OnTextureDeleted(GLuint i_name);

    // --- Enables, masks and tests --------------------------------------------
    void Enable(Capability i_capability, bool i_enabled);
    void SetColorMask(const GlColorMask& i_mask);
    void SetDepthMask(bool i_write);
    void SetDepthFunc(GLenum i_function);
    void SetBlendFunc(GLenum i_source, GLenum i_destination);
    void SetBlendEquation(GLenum i_mode);
    void SetCullFace(GLenum i_face);
    void SetFrontFace(GLenum i_winding);
    // Only where GL has glPolygonMode (elsewhere every fill is solid).
    void SetPolygonMode(GLenum i_mode);
    // Only where GL has glAlphaFunc.
    void SetAlphaFunc(GLenum i_function, GLfloat i_reference);

    // --- Clear values, rectangles, coordinates -------------------------------
    void SetClearColor(const GlColor& i_color);
    void SetClearDepth(GLdouble i_depth);
    void SetClearStencil(GLint i_stencil);
    void SetScissor(const GlRect<GLint>& i_rect);
    // In whole pixels: the sub-pixel rest is the vertex epilogue's.
    void SetViewport(const GlRect<GLint>& i_rect);
    // The window's host set GL's viewport itself (emscripten does when the
    // canvas changes its size for full screen): the next set reaches GL.
    void ForgetViewport() { m_viewport.Forget(); }
    void SetDepthRange(GLdouble i_near, GLdouble i_far);
    // Only where GL has glClipControl.
    void SetClipControl(GLenum i_origin, GLenum i_depth);
    void SetUnpackAlignment(GLint i_alignment);
    void SetUnpackRowLength(GLint i_length);
    void SetPackAlignment(GLint i_alignment);

private:
    void SetActiveTextureUnit(GLuint i_unit);

    Shadowed<GLuint> m_drawFramebuffer;
    Shadowed<GLuint> m_readFramebuffer;
    Shadowed<GLuint> m_renderbuffer;
    Shadowed<GLuint> m_arrayBuffer;
    Shadowed<GLuint> m_elementBuffer;
    Shadowed<GLuint> m_activeTextureUnit;
    Shadowed<GLuint> m_textures[kTextureUnits];
    Shadowed<GLuint> m_samplers[kTextureUnits];
    Shadowed<MOJOSHADER_glProgram*> m_program;
    MOJOSHADER_glProgram* m_pBoundProgram = nullptr;

    Shadowed<bool> m_enabled[static_cast<int>(Capability::Count)];
    Shadowed<GlColorMask> m_colorMask;
    Shadowed<bool> m_depthMask;
    Shadowed<GLenum> m_depthFunc;
    Shadowed<GlPair<GLenum, GLenum>> m_blendFunc;
    Shadowed<GLenum> m_blendEquation;
    Shadowed<GLenum> m_cullFace;
    Shadowed<GLenum> m_frontFace;
    Shadowed<GLenum> m_polygonMode;
    Shadowed<GlPair<GLenum, GLfloat>> m_alphaFunc;

    Shadowed<GlColor> m_clearColor;
    Shadowed<GLdouble> m_clearDepth;
    Shadowed<GLint> m_clearStencil;
    Shadowed<GlRect<GLint>> m_scissor;
    Shadowed<GlRect<GLint>> m_viewport;
    Shadowed<GlPair<GLdouble, GLdouble>> m_depthRange;
    Shadowed<GlPair<GLenum, GLenum>> m_clipControl;
    Shadowed<GLint> m_unpackAlignment;
    Shadowed<GLint> m_unpackRowLength;
    Shadowed<GLint> m_packAlignment;
};
}

#endif
