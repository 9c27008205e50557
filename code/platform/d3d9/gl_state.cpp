#include "d3d9/gl_state.h"

namespace PortD3D9
{
namespace
{
void SetCapability(GLenum i_capability, bool i_enabled)
{
    if (i_enabled)
    {
        gl.Enable(i_capability);
    }
    else
    {
        gl.Disable(i_capability);
    }
}

GLenum CapabilityName(GlState::Capability i_capability)
{
    switch (i_capability)
    {
    case GlState::Capability::DepthTest:
        return GL_DEPTH_TEST;
    case GlState::Capability::Blend:
        return GL_BLEND;
    case GlState::Capability::CullFace:
        return GL_CULL_FACE;
    case GlState::Capability::ScissorTest:
        return GL_SCISSOR_TEST;
    default:
        return GL_ALPHA_TEST;
    }
}

void ForgetOnDelete(Shadowed<GLuint>& io_binding, GLuint i_name)
{
    if (i_name != 0 && io_binding.Is(i_name))
    {
        io_binding.Know(0);
    }
}
}

void GlState::Forget()
{
    *this = GlState();
}

void GlState::BindFramebuffer(GLuint i_name)
{
    if (m_drawFramebuffer.Is(i_name) && m_readFramebuffer.Is(i_name))
    {
        return;
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, i_name);
    m_drawFramebuffer.Know(i_name);
    m_readFramebuffer.Know(i_name);
}

void GlState::BindDrawFramebuffer(GLuint i_name)
{
    if (m_drawFramebuffer.Change(i_name))
    {
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, i_name);
    }
}

void GlState::BindReadFramebuffer(GLuint i_name)
{
    if (m_readFramebuffer.Change(i_name))
    {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, i_name);
    }
}

void GlState::BindRenderbuffer(GLuint i_name)
{
    if (m_renderbuffer.Change(i_name))
    {
        gl.BindRenderbuffer(GL_RENDERBUFFER, i_name);
    }
}

void GlState::BindArrayBuffer(GLuint i_name)
{
    if (m_arrayBuffer.Change(i_name))
    {
        gl.BindBuffer(GL_ARRAY_BUFFER, i_name);
    }
}

void GlState::BindElementBuffer(GLuint i_name)
{
    if (m_elementBuffer.Change(i_name))
    {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, i_name);
    }
}

void GlState::SetActiveTextureUnit(GLuint i_unit)
{
    if (m_activeTextureUnit.Change(i_unit))
    {
        gl.ActiveTexture(GL_TEXTURE0 + i_unit);
    }
}

void GlState::BindTexture(GLuint i_unit, GLuint i_name)
{
    if (m_textures[i_unit].Is(i_name))
    {
        return;
    }
    SetActiveTextureUnit(i_unit);
    gl.BindTexture(GL_TEXTURE_2D, i_name);
    m_textures[i_unit].Know(i_name);
}

void GlState::BindTextureForUpload(GLuint i_name)
{
    SetActiveTextureUnit(0);
    BindTexture(0, i_name);
}

void GlState::BindSampler(GLuint i_unit, GLuint i_sampler)
{
    if (m_samplers[i_unit].Change(i_sampler))
    {
        gl.BindSampler(i_unit, i_sampler);
    }
}

bool GlState::BindProgram(MOJOSHADER_glProgram* i_pProgram)
{
    if (!m_program.Change(i_pProgram))
    {
        return false;
    }
    MOJOSHADER_glBindProgram(i_pProgram);
    m_pBoundProgram = i_pProgram;
    return true;
}

void GlState::RebindProgram()
{
    MOJOSHADER_glBindProgram(nullptr);
    MOJOSHADER_glBindProgram(m_pBoundProgram);
    m_program.Know(m_pBoundProgram);
}

void GlState::OnFramebufferDeleted(GLuint i_name)
{
    ForgetOnDelete(m_drawFramebuffer, i_name);
    ForgetOnDelete(m_readFramebuffer, i_name);
}

void GlState::OnRenderbufferDeleted(GLuint i_name)
{
    ForgetOnDelete(m_renderbuffer, i_name);
}

void GlState::OnBufferDeleted(GLuint i_name)
{
    ForgetOnDelete(m_arrayBuffer, i_name);
    ForgetOnDelete(m_elementBuffer, i_name);
}

void GlState::OnTextureDeleted(GLuint i_name)
{
    for (Shadowed<GLuint>& texture : m_textures)
    {
        ForgetOnDelete(texture, i_name);
    }
}

void GlState::Enable(Capability i_capability, bool i_enabled)
{
    if (m_enabled[static_cast<int>(i_capability)].Change(i_enabled))
    {
        SetCapability(CapabilityName(i_capability), i_enabled);
    }
}

void GlState::SetColorMask(const GlColorMask& i_mask)
{
    if (m_colorMask.Change(i_mask))
    {
        gl.ColorMask(i_mask.red, i_mask.green, i_mask.blue, i_mask.alpha);
    }
}

void GlState::SetDepthMask(bool i_write)
{
    if (m_depthMask.Change(i_write))
    {
        gl.DepthMask(i_write ? GL_TRUE : GL_FALSE);
    }
}

void GlState::SetDepthFunc(GLenum i_function)
{
    if (m_depthFunc.Change(i_function))
    {
        gl.DepthFunc(i_function);
    }
}

void GlState::SetBlendFunc(GLenum i_source, GLenum i_destination)
{
    if (m_blendFunc.Change({i_source, i_destination}))
    {
        gl.BlendFunc(i_source, i_destination);
    }
}

void GlState::SetBlendEquation(GLenum i_mode)
{
    if (m_blendEquation.Change(i_mode))
    {
        gl.BlendEquation(i_mode);
    }
}

void GlState::SetCullFace(GLenum i_face)
{
    if (m_cullFace.Change(i_face))
    {
        gl.CullFace(i_face);
    }
}

void GlState::SetFrontFace(GLenum i_winding)
{
    if (m_frontFace.Change(i_winding))
    {
        gl.FrontFace(i_winding);
    }
}

void GlState::SetPolygonMode(GLenum i_mode)
{
    if (gl.hasPolygonMode && m_polygonMode.Change(i_mode))
    {
        gl.PolygonMode(GL_FRONT_AND_BACK, i_mode);
    }
}

void GlState::SetAlphaFunc(GLenum i_function, GLfloat i_reference)
{
    if (m_alphaFunc.Change({i_function, i_reference}))
    {
        gl.AlphaFunc(i_function, i_reference);
    }
}

void GlState::SetClearColor(const GlColor& i_color)
{
    if (m_clearColor.Change(i_color))
    {
        gl.ClearColor(i_color.red, i_color.green, i_color.blue, i_color.alpha);
    }
}

void GlState::SetClearDepth(GLdouble i_depth)
{
    if (!m_clearDepth.Change(i_depth))
    {
        return;
    }
    if (gl.isEs)
    {
        gl.ClearDepthf(static_cast<GLfloat>(i_depth));
    }
    else
    {
        gl.ClearDepth(i_depth);
    }
}

void GlState::SetClearStencil(GLint i_stencil)
{
    if (m_clearStencil.Change(i_stencil))
    {
        gl.ClearStencil(i_stencil);
    }
}

void GlState::SetScissor(const GlRect<GLint>& i_rect)
{
    if (m_scissor.Change(i_rect))
    {
        gl.Scissor(i_rect.x, i_rect.y, i_rect.width, i_rect.height);
    }
}

void GlState::SetViewport(const GlRect<GLint>& i_rect)
{
    if (m_viewport.Change(i_rect))
    {
        gl.Viewport(i_rect.x, i_rect.y, i_rect.width, i_rect.height);
    }
}

void GlState::SetDepthRange(GLdouble i_near, GLdouble i_far)
{
    if (!m_depthRange.Change({i_near, i_far}))
    {
        return;
    }
    if (gl.isEs)
    {
        gl.DepthRangef(static_cast<GLfloat>(i_near), static_cast<GLfloat>(i_far));
    }
    else
    {
        gl.DepthRange(i_near, i_far);
    }
}

void GlState::SetClipControl(GLenum i_origin, GLenum i_depth)
{
    if (m_clipControl.Change({i_origin, i_depth}))
    {
        gl.ClipControl(i_origin, i_depth);
    }
}

void GlState::SetUnpackAlignment(GLint i_alignment)
{
    if (m_unpackAlignment.Change(i_alignment))
    {
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, i_alignment);
    }
}

void GlState::SetUnpackRowLength(GLint i_length)
{
    if (m_unpackRowLength.Change(i_length))
    {
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, i_length);
    }
}

void GlState::SetPackAlignment(GLint i_alignment)
{
    if (m_packAlignment.Change(i_alignment))
    {
        gl.PixelStorei(GL_PACK_ALIGNMENT, i_alignment);
    }
}
}
