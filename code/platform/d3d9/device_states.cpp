// Render states, sampler states and texture stages, and their translation
// to GL at a draw.
#include "d3d9/device.h"
#include "d3d9/diagnostics.h"

#include <cstring>

namespace PortD3D9
{
namespace
{
GLenum TranslateBlend(DWORD i_blend)
{
    switch (i_blend)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

GLenum TranslateBlendOp(DWORD i_operation)
{
    switch (i_operation)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum TranslateCompare(DWORD i_function)
{
    switch (i_function)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum TranslateFillMode(DWORD i_mode)
{
    switch (i_mode)
    {
    case D3DFILL_POINT:
        return GL_POINT;
    case D3DFILL_WIREFRAME:
        return GL_LINE;
    default:
        return GL_FILL;
    }
}

// Where GL lacks them, the border becomes the edge and mirroring once
// mirrors on (they agree for coordinates within -1..2 and -1..1).
GLint TranslateAddress(DWORD i_address)
{
    switch (i_address)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return gl.hasBorderClamp ? GL_CLAMP_TO_BORDER : GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_MIRRORONCE:
        return gl.hasMirrorOnce ? GL_MIRROR_CLAMP_TO_EDGE : GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

GLint TranslateMinFilter(DWORD i_minFilter, DWORD i_mipFilter)
{
    const bool linear = i_minFilter == D3DTEXF_LINEAR || i_minFilter == D3DTEXF_ANISOTROPIC;
    switch (i_mipFilter)
    {
    case D3DTEXF_POINT:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_LINEAR:
    case D3DTEXF_ANISOTROPIC:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default:
        return linear ? GL_LINEAR : GL_NEAREST;  // D3DTEXF_NONE: the top level only
    }
}

bool IsKnownSamplerState(DWORD i_type)
{
    return i_type >= D3DSAMP_ADDRESSU && i_type < kSamplerStateCount;
}
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    if (static_cast<DWORD>(State) >= kRenderStateCount)
    {
        return D3DERR_INVALIDCALL;
    }
    m_renderStates[State] = Value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue)
{
    if (pValue == nullptr || static_cast<DWORD>(State) >= kRenderStateCount)
    {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_renderStates[State];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value)
{
    if (Sampler >= kMaxSamplers || !IsKnownSamplerState(Type))
    {
        return D3DERR_INVALIDCALL;
    }
    if (m_samplerStates[Sampler][Type] != Value)
    {
        m_samplerStates[Sampler][Type] = Value;
        m_samplerDirty[Sampler] = true;
    }
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue)
{
    if (pValue == nullptr || Sampler >= kMaxSamplers || !IsKnownSamplerState(Type))
    {
        return D3DERR_INVALIDCALL;
    }
    *pValue = m_samplerStates[Sampler][Type];
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    if (Stage >= kMaxSamplers)
    {
        return D3DERR_INVALIDCALL;
    }
    // Every IDirect3DBaseTexture9 of the port is one of our 2-D textures.
    Texture* texture = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(pTexture));
    if (texture != nullptr && texture->GetOwner() != this)
    {
        return D3DERR_INVALIDCALL;
    }
    Texture::PutInStage(&m_textures[Stage], texture);
    return D3D_OK;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture)
{
    if (ppTexture == nullptr || Stage >= kMaxSamplers)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppTexture = m_textures[Stage];
    if (m_textures[Stage] != nullptr)
    {
        m_textures[Stage]->AddRef();
    }
    return D3D_OK;
}

void Device::ApplyRenderStates()
{
    ApplyDepthStates();
    ApplyBlendStates();
    ApplyRasterizerStates();
    ApplyAlphaTest();
}

// The device applies no stencil states: GL's stencil test stays off, as
// Direct3D's is by default.
void Device::ApplyDepthStates()
{
    m_glState.Enable(GlState::Capability::DepthTest, m_renderStates[D3DRS_ZENABLE] != D3DZB_FALSE && m_hasDepth);
    m_glState.SetDepthMask(m_renderStates[D3DRS_ZWRITEENABLE] != FALSE);
    m_glState.SetDepthFunc(TranslateCompare(m_renderStates[D3DRS_ZFUNC]));
}

void Device::ApplyBlendStates()
{
    m_glState.Enable(GlState::Capability::Blend, m_renderStates[D3DRS_ALPHABLENDENABLE] != FALSE);
    m_glState.SetBlendFunc(
        TranslateBlend(m_renderStates[D3DRS_SRCBLEND]), TranslateBlend(m_renderStates[D3DRS_DESTBLEND]));
    m_glState.SetBlendEquation(TranslateBlendOp(m_renderStates[D3DRS_BLENDOP]));
    SetColorWriteMask(m_renderStates[D3DRS_COLORWRITEENABLE]);
}

void Device::ApplyRasterizerStates()
{
    // The vertex shaders' negated y makes GL's front faces Direct3D's
    // counter-clockwise ones (SetUpContext).
    const DWORD cullMode = m_renderStates[D3DRS_CULLMODE];
    const bool culls = cullMode == D3DCULL_CW || cullMode == D3DCULL_CCW;
    m_glState.Enable(GlState::Capability::CullFace, culls);
    if (culls)
    {
        m_glState.SetCullFace(cullMode == D3DCULL_CW ? GL_BACK : GL_FRONT);
    }
    const DWORD fillMode = m_renderStates[D3DRS_FILLMODE];
    if (gl.hasPolygonMode)
    {
        m_glState.SetPolygonMode(TranslateFillMode(fillMode));
    }
    else if (fillMode != D3DFILL_SOLID && !m_reportedSolidFill)
    {
        // OpenGL ES fills every triangle.
        Diagnostics::Report("DrawPrimitive", fillMode == D3DFILL_POINT ? "D3DFILL_POINT" : "D3DFILL_WIREFRAME",
            "GL has no glPolygonMode: triangles are drawn solid");
        m_reportedSolidFill = true;
    }
}

// Only a compatibility context has the fixed-function alpha test; elsewhere
// the pixel shader tests (SelectShaderVariants).
void Device::ApplyAlphaTest()
{
    if (!gl.hasFixedAlphaTest)
    {
        return;
    }
    m_glState.Enable(GlState::Capability::AlphaTest, m_renderStates[D3DRS_ALPHATESTENABLE] != FALSE);
    m_glState.SetAlphaFunc(TranslateCompare(m_renderStates[D3DRS_ALPHAFUNC]),
        static_cast<float>(m_renderStates[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
}

void Device::SetColorWriteMask(DWORD i_mask)
{
    m_glState.SetColorMask({(i_mask & D3DCOLORWRITEENABLE_RED) != 0, (i_mask & D3DCOLORWRITEENABLE_GREEN) != 0,
        (i_mask & D3DCOLORWRITEENABLE_BLUE) != 0, (i_mask & D3DCOLORWRITEENABLE_ALPHA) != 0 && m_backBufferHasAlpha});
}

void Device::ApplyTextures()
{
    // First uploads bind on unit 0: all of them come before the units are bound.
    for (Texture* texture : m_textures)
    {
        if (texture != nullptr)
        {
            texture->PrepareForDraw();
        }
    }
    for (UINT unit = 0; unit < kMaxSamplers; ++unit)
    {
        m_glState.BindTexture(unit, m_textures[unit] != nullptr ? m_textures[unit]->GetName() : 0);
        if (m_samplerDirty[unit])
        {
            ApplySamplerStates(unit);
        }
    }
}

void Device::ApplySamplerStates(UINT i_sampler)
{
    const DWORD* wanted = m_samplerStates[i_sampler];
    DWORD* applied = m_appliedSamplerStates[i_sampler];
    const GLuint sampler = m_samplerObjects[i_sampler];
    auto changed = [&](D3DSAMPLERSTATETYPE i_state) { return applied[i_state] != wanted[i_state]; };
    auto accept = [&](D3DSAMPLERSTATETYPE i_state) { applied[i_state] = wanted[i_state]; };

    if (changed(D3DSAMP_ADDRESSU))
    {
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, TranslateAddress(wanted[D3DSAMP_ADDRESSU]));
        accept(D3DSAMP_ADDRESSU);
    }
    if (changed(D3DSAMP_ADDRESSV))
    {
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, TranslateAddress(wanted[D3DSAMP_ADDRESSV]));
        accept(D3DSAMP_ADDRESSV);
    }
    if (changed(D3DSAMP_ADDRESSW))
    {
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_R, TranslateAddress(wanted[D3DSAMP_ADDRESSW]));
        accept(D3DSAMP_ADDRESSW);
    }
    if (changed(D3DSAMP_BORDERCOLOR) && gl.hasBorderClamp)
    {
        const D3DCOLOR color = wanted[D3DSAMP_BORDERCOLOR];
        const GLfloat border[4] = {static_cast<float>((color >> 16) & 0xFF) / 255.0f,
            static_cast<float>((color >> 8) & 0xFF) / 255.0f, static_cast<float>(color & 0xFF) / 255.0f,
            static_cast<float>((color >> 24) & 0xFF) / 255.0f};
        gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
        accept(D3DSAMP_BORDERCOLOR);
    }
    if (changed(D3DSAMP_MAGFILTER))
    {
        const DWORD filter = wanted[D3DSAMP_MAGFILTER];
        const bool linear = filter == D3DTEXF_LINEAR || filter == D3DTEXF_ANISOTROPIC;
        gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        accept(D3DSAMP_MAGFILTER);
    }
    if (changed(D3DSAMP_MINFILTER) || changed(D3DSAMP_MIPFILTER))
    {
        gl.SamplerParameteri(
            sampler, GL_TEXTURE_MIN_FILTER, TranslateMinFilter(wanted[D3DSAMP_MINFILTER], wanted[D3DSAMP_MIPFILTER]));
        accept(D3DSAMP_MINFILTER);
        accept(D3DSAMP_MIPFILTER);
    }
    // ES samplers have no level-of-detail bias: it is left out there.
    if (changed(D3DSAMP_MIPMAPLODBIAS) && gl.hasLodBias)
    {
        float bias = 0.0f;
        std::memcpy(&bias, &wanted[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
        gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, bias);
        accept(D3DSAMP_MIPMAPLODBIAS);
    }
    if (changed(D3DSAMP_MAXMIPLEVEL))
    {
        // The most detailed level the sampler may use.
        gl.SamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, static_cast<float>(wanted[D3DSAMP_MAXMIPLEVEL]));
        accept(D3DSAMP_MAXMIPLEVEL);
    }
    m_samplerDirty[i_sampler] = false;
}
}
