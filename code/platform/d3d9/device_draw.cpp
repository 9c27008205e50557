// Creating buffers, declarations and textures; streams, indices and the two
// draw calls, with the checks that keep GL from reading past a buffer.
#include "d3d9/device.h"
#include "d3d9/diagnostics.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace PortD3D9
{
namespace
{
// The GL primitive and how many vertices (or indices) i_count primitives take.
bool DescribePrimitives(D3DPRIMITIVETYPE i_type, UINT i_count, GLenum* o_mode, ULONGLONG* o_vertexCount)
{
    const ULONGLONG count = i_count;
    switch (i_type)
    {
    case D3DPT_POINTLIST: *o_mode = GL_POINTS; *o_vertexCount = count; return true;
    case D3DPT_LINELIST: *o_mode = GL_LINES; *o_vertexCount = count * 2; return true;
    case D3DPT_LINESTRIP: *o_mode = GL_LINE_STRIP; *o_vertexCount = count + 1; return true;
    case D3DPT_TRIANGLELIST: *o_mode = GL_TRIANGLES; *o_vertexCount = count * 3; return true;
    case D3DPT_TRIANGLESTRIP: *o_mode = GL_TRIANGLE_STRIP; *o_vertexCount = count + 2; return true;
    case D3DPT_TRIANGLEFAN: *o_mode = GL_TRIANGLE_FAN; *o_vertexCount = count + 2; return true;
    default: return false;
    }
}
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle)
{
    if (ppVertexBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    if (pSharedHandle != nullptr)
        return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = nullptr;
    const HRESULT result = VertexBuffer::Create(this, Length, Usage, FVF, Pool, &buffer);
    *ppVertexBuffer = buffer;
    return result;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle)
{
    if (ppIndexBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    if (pSharedHandle != nullptr)
        return D3DERR_INVALIDCALL;
    IndexBuffer* buffer = nullptr;
    const HRESULT result = IndexBuffer::Create(this, Length, Usage, Format, Pool, &buffer);
    *ppIndexBuffer = buffer;
    return result;
}

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle)
{
    if (ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (pSharedHandle != nullptr)
        return D3DERR_INVALIDCALL;
    Texture* texture = nullptr;
    const HRESULT result = Texture::Create(this, Width, Height, Levels, Usage, Format, Pool, &texture);
    *ppTexture = texture;
    return result;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                        IDirect3DVertexDeclaration9** ppDecl)
{
    if (ppDecl == nullptr)
        return D3DERR_INVALIDCALL;
    *ppDecl = nullptr;
    VertexDeclaration* declaration = nullptr;
    const HRESULT result = VertexDeclaration::Create(this, pVertexElements, &declaration);
    *ppDecl = declaration;
    return result;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl)
{
    VertexDeclaration* declaration = static_cast<VertexDeclaration*>(pDecl);
    if (declaration != nullptr && declaration->GetOwner() != this)
        return D3DERR_INVALIDCALL;
    if (declaration != m_pDeclaration)
    {
        m_pDeclaration = declaration;
        m_layoutDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl)
{
    if (ppDecl == nullptr)
        return D3DERR_INVALIDCALL;
    *ppDecl = m_pDeclaration;
    if (m_pDeclaration != nullptr)
        m_pDeclaration->AddRef();
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride)
{
    if (StreamNumber >= kMaxStreams)
        return D3DERR_INVALIDCALL;
    VertexBuffer* buffer = static_cast<VertexBuffer*>(pStreamData);
    if (buffer != nullptr && buffer->GetOwner() != this)
        return D3DERR_INVALIDCALL;
    StreamSource& stream = m_streams[StreamNumber];
    if (stream.pBuffer != buffer || stream.offset != OffsetInBytes || stream.stride != Stride)
    {
        stream = {buffer, OffsetInBytes, Stride};
        m_layoutDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                                UINT* pStride)
{
    if (StreamNumber >= kMaxStreams || ppStreamData == nullptr || pOffsetInBytes == nullptr || pStride == nullptr)
        return D3DERR_INVALIDCALL;
    const StreamSource& stream = m_streams[StreamNumber];
    *ppStreamData = stream.pBuffer;
    if (stream.pBuffer != nullptr)
        stream.pBuffer->AddRef();
    *pOffsetInBytes = stream.offset;
    *pStride = stream.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    IndexBuffer* buffer = static_cast<IndexBuffer*>(pIndexData);
    if (buffer != nullptr && buffer->GetOwner() != this)
        return D3DERR_INVALIDCALL;
    m_pIndices = buffer;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData)
{
    if (ppIndexData == nullptr)
        return D3DERR_INVALIDCALL;
    *ppIndexData = m_pIndices;
    if (m_pIndices != nullptr)
        m_pIndices->AddRef();
    return D3D_OK;
}

bool Device::StreamsHoldVertices(LONGLONG i_first, LONGLONG i_last) const
{
    if (i_first < 0 || i_last < i_first)
        return false;
    for (UINT streamNumber = 0; streamNumber < kMaxStreams; ++streamNumber)
    {
        const UINT extent = m_pDeclaration->GetStreamExtent(streamNumber);
        if (extent == 0)
            continue;
        const StreamSource& stream = m_streams[streamNumber];
        // A stride of 0 (every vertex reads the same data) has no GL equivalent.
        if (stream.pBuffer == nullptr || stream.stride == 0)
            return false;
        const LONGLONG end = static_cast<LONGLONG>(stream.offset) + i_last * stream.stride + extent;
        if (end > static_cast<LONGLONG>(stream.pBuffer->GetSize()))
            return false;
    }
    return true;
}

// GL leaves out the last pixel of every line, as Direct3D does only with
// D3DRS_LASTPIXEL FALSE. Otherwise the vertex that ends a line is drawn again
// as a one-pixel point, which covers the pixel holding it: every second
// vertex of a list, and the last of a strip (its inner vertices are already
// the first pixels of the lines after them). A point is drawn where the line
// is, in the same viewport, nudged the same way.
template <class DrawVertex>
void Device::ForEachLastPixel(D3DPRIMITIVETYPE i_type, UINT i_count, DrawVertex i_drawVertex) const
{
    if (m_renderStates[D3DRS_LASTPIXEL] == FALSE)
        return;
    if (i_type == D3DPT_LINELIST)
    {
        for (UINT line = 0; line < i_count; ++line)
            i_drawVertex(line * 2 + 1);
    }
    else if (i_type == D3DPT_LINESTRIP)
    {
        i_drawVertex(i_count);
    }
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
{
    GLenum mode = 0;
    ULONGLONG vertexCount = 0;
    if (!DescribePrimitives(PrimitiveType, PrimitiveCount, &mode, &vertexCount))
        return D3DERR_INVALIDCALL;
    if (PrimitiveCount == 0)
        return D3D_OK;
    if (m_pDeclaration == nullptr || vertexCount > INT_MAX ||
        !StreamsHoldVertices(StartVertex, static_cast<LONGLONG>(StartVertex) + static_cast<LONGLONG>(vertexCount) - 1))
        return D3DERR_INVALIDCALL;
    // A lost device draws nothing, and says so only at Present.
    if (!IsOperational())
        return D3D_OK;

    const HRESULT prepared = PrepareDraw("DrawPrimitive", mode);
    if (FAILED(prepared))
        return prepared;
    gl.DrawArrays(mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(vertexCount));
    ForEachLastPixel(PrimitiveType, PrimitiveCount, [StartVertex](UINT i_vertex) {
        gl.DrawArrays(GL_POINTS, static_cast<GLint>(StartVertex + i_vertex), 1);
    });
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primCount)
{
    GLenum mode = 0;
    ULONGLONG indexCount = 0;
    if (!DescribePrimitives(PrimitiveType, primCount, &mode, &indexCount))
        return D3DERR_INVALIDCALL;
    if (primCount == 0)
        return D3D_OK;
    if (m_pDeclaration == nullptr || m_pIndices == nullptr ||
        static_cast<ULONGLONG>(startIndex) + indexCount > m_pIndices->GetIndexCount())
        return D3DERR_INVALIDCALL;

    // Every index must name a vertex the streams hold. The whole buffer's
    // range is known; only when that is too wide is the drawn part scanned.
    if (!StreamsHoldVertices(static_cast<LONGLONG>(BaseVertexIndex) + m_pIndices->GetMinIndex(),
                             static_cast<LONGLONG>(BaseVertexIndex) + m_pIndices->GetMaxIndex()))
    {
        DWORD minIndex = 0;
        DWORD maxIndex = 0;
        m_pIndices->FindIndexRange(startIndex, static_cast<UINT>(indexCount), &minIndex, &maxIndex);
        if (!StreamsHoldVertices(static_cast<LONGLONG>(BaseVertexIndex) + minIndex,
                                 static_cast<LONGLONG>(BaseVertexIndex) + maxIndex))
            return D3DERR_INVALIDCALL;
    }
    if (!IsOperational())
        return D3D_OK;

    const HRESULT prepared = PrepareDraw("DrawIndexedPrimitive", mode);
    if (FAILED(prepared))
        return prepared;
    BindElementBuffer(m_pIndices->GetName());
    const std::uintptr_t offset = static_cast<std::uintptr_t>(startIndex) * m_pIndices->GetIndexSize();
    gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(indexCount), m_pIndices->GetGlType(),
                              reinterpret_cast<const void*>(offset), BaseVertexIndex);
    const IndexBuffer* indices = m_pIndices;
    ForEachLastPixel(PrimitiveType, primCount, [&](UINT i_vertex) {
        const std::uintptr_t at = offset + static_cast<std::uintptr_t>(i_vertex) * indices->GetIndexSize();
        gl.DrawElementsBaseVertex(GL_POINTS, 1, indices->GetGlType(), reinterpret_cast<const void*>(at),
                                  BaseVertexIndex);
    });
    return D3D_OK;
}

HRESULT Device::PrepareDraw(const char* i_call, GLenum i_mode)
{
    if (!MakeCurrent())
        return D3DERR_DEVICELOST;
    KeepFramesOfLostWindow();
    const HRESULT program = ApplyProgram(i_call);
    if (FAILED(program))
        return program;
    ApplyVertexLayout();
    ApplyRenderStates();
    ApplyTextures();
    ApplyViewport(i_mode == GL_LINES || i_mode == GL_LINE_STRIP);
    SetScissorTest(false);
    // Constants written since the last draw reach GL here, once.
    MOJOSHADER_glProgramReady();
    return D3D_OK;
}

HRESULT Device::ApplyProgram(const char* i_call)
{
    if (m_programDirty)
    {
        if (m_pVertexShader == nullptr || m_pPixelShader == nullptr)
        {
            // No fixed-function pipeline in the port. Said once: a frame
            // skips the same draws again.
            if (!m_reportedDrawWithoutShaders)
            {
                Diagnostics::Report(i_call,
                                    m_pVertexShader == nullptr ? (m_pPixelShader == nullptr ? "no vertex or pixel shader"
                                                                                            : "no vertex shader")
                                                               : "no pixel shader",
                                    "the draw is skipped, and every later one without both shaders: the device has "
                                    "no fixed-function pipeline");
                m_reportedDrawWithoutShaders = true;
            }
            return D3DERR_INVALIDCALL;
        }
        auto found = std::find_if(m_programs.begin(), m_programs.end(), [&](const LinkedProgram& i_linked) {
            return i_linked.pVertexShader == m_pVertexShader->GetGlShader() &&
                   i_linked.pPixelShader == m_pPixelShader->GetGlShader();
        });
        // Shader objects made from the same tokens share their GL shaders, and so
        // their program.
        if (found == m_programs.end())
        {
            MOJOSHADER_glProgram* program =
                MOJOSHADER_glLinkProgram(m_pVertexShader->GetGlShader(), m_pPixelShader->GetGlShader());
            // A program that does not link is remembered as none, so this is said once per pair.
            if (program == nullptr)
                ReportUnlinkedProgram(i_call);
            m_programs.push_back({m_pVertexShader->GetGlShader(), m_pPixelShader->GetGlShader(), program});
            found = m_programs.end() - 1;
        }
        m_pSelectedProgram = found->pProgram;
        m_programDirty = false;
    }
    if (m_pSelectedProgram == nullptr)
        return D3DERR_INVALIDCALL;
    if (m_pSelectedProgram != m_pBoundProgram)
    {
        // Binding another program makes MojoShader forget the attribute arrays.
        MOJOSHADER_glBindProgram(m_pSelectedProgram);
        m_pBoundProgram = m_pSelectedProgram;
        m_pAppliedDeclaration = nullptr;
        m_layoutDirty = true;
    }
    return D3D_OK;
}

void Device::ReportUnlinkedProgram(const char* i_call) const
{
    const std::string program = "the program of the " + m_pVertexShader->Describe() + " and the " +
                                m_pPixelShader->Describe();
    Diagnostics::Report(i_call, program,
                        std::string("GL cannot link it, so every draw with this pair of shaders is skipped: ") +
                            MOJOSHADER_glGetError());
}

void Device::ApplyVertexLayout()
{
    if (!m_layoutDirty)
        return;
    if (m_pAppliedDeclaration != nullptr && m_pAppliedDeclaration != m_pDeclaration)
    {
        // Same program, other declaration: rebinding clears the arrays the
        // old declaration enabled, which MojoShader would otherwise keep.
        MOJOSHADER_glBindProgram(nullptr);
        MOJOSHADER_glBindProgram(m_pBoundProgram);
    }
    for (const VertexAttribute& attribute : m_pDeclaration->GetAttributes())
    {
        const StreamSource& stream = m_streams[attribute.stream];
        BindArrayBuffer(stream.pBuffer->GetName());
        const std::uintptr_t offset = static_cast<std::uintptr_t>(stream.offset) + attribute.offset;
        MOJOSHADER_glSetVertexAttribute(attribute.usage, attribute.usageIndex, attribute.componentCount,
                                        attribute.type, attribute.normalized ? 1 : 0, stream.stride,
                                        reinterpret_cast<const void*>(offset));
    }
    m_pAppliedDeclaration = m_pDeclaration;
    m_layoutDirty = false;
}

void Device::OnDestroyed(VertexBuffer* i_pBuffer)
{
    for (StreamSource& stream : m_streams)
    {
        if (stream.pBuffer == i_pBuffer)
        {
            stream = {nullptr, 0, 0};
            m_layoutDirty = true;
        }
    }
    if (m_boundArrayBuffer == i_pBuffer->GetName())
        m_boundArrayBuffer = 0;  // deleting a bound GL buffer unbinds it
}

void Device::OnDestroyed(IndexBuffer* i_pBuffer)
{
    if (m_pIndices == i_pBuffer)
        m_pIndices = nullptr;
    if (m_boundElementBuffer == i_pBuffer->GetName())
        m_boundElementBuffer = 0;
}

// GL reuses the names of deleted textures: a unit must not look bound to a new one.
void Device::OnTextureDeleted(GLuint i_name)
{
    for (UINT unit = 0; unit < kMaxSamplers; ++unit)
    {
        if (m_appliedTextures[unit] == i_name)
            m_appliedTextures[unit] = 0;
    }
}

void Device::OnDestroyed(VertexDeclaration* i_pDeclaration)
{
    if (m_pDeclaration == i_pDeclaration)
    {
        m_pDeclaration = nullptr;
        m_layoutDirty = true;
    }
    if (m_pAppliedDeclaration == i_pDeclaration)
    {
        // Its arrays stay enabled in MojoShader until the next program bind.
        if (m_pBoundProgram != nullptr && MakeCurrent())
            MOJOSHADER_glBindProgram(nullptr);
        m_pBoundProgram = nullptr;
        m_pAppliedDeclaration = nullptr;
        m_layoutDirty = true;
    }
}
}
