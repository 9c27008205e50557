// The two draw calls, with the checks that keep GL from reading past a
// buffer, and the GL state a draw needs.
#include "d3d9/device.h"
#include "d3d9/diagnostics.h"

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
    case D3DPT_POINTLIST:
        *o_mode = GL_POINTS;
        *o_vertexCount = count;
        return true;
    case D3DPT_LINELIST:
        *o_mode = GL_LINES;
        *o_vertexCount = count * 2;
        return true;
    case D3DPT_LINESTRIP:
        *o_mode = GL_LINE_STRIP;
        *o_vertexCount = count + 1;
        return true;
    case D3DPT_TRIANGLELIST:
        *o_mode = GL_TRIANGLES;
        *o_vertexCount = count * 3;
        return true;
    case D3DPT_TRIANGLESTRIP:
        *o_mode = GL_TRIANGLE_STRIP;
        *o_vertexCount = count + 2;
        return true;
    case D3DPT_TRIANGLEFAN:
        *o_mode = GL_TRIANGLE_FAN;
        *o_vertexCount = count + 2;
        return true;
    default:
        return false;
    }
}
}

bool Device::StreamsHoldVertices(LONGLONG i_first, LONGLONG i_last) const
{
    if (i_first < 0 || i_last < i_first)
    {
        return false;
    }
    for (UINT streamNumber = 0; streamNumber < kMaxStreams; ++streamNumber)
    {
        const UINT extent = m_pDeclaration->GetStreamExtent(streamNumber);
        if (extent == 0)
        {
            continue;
        }
        const StreamSource& stream = m_streams[streamNumber];
        // A stride of 0 (every vertex reads the same data) has no GL equivalent.
        if (stream.pBuffer == nullptr || stream.stride == 0)
        {
            return false;
        }
        const LONGLONG end = static_cast<LONGLONG>(stream.offset) + i_last * stream.stride + extent;
        if (end > static_cast<LONGLONG>(stream.pBuffer->GetSize()))
        {
            return false;
        }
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
    {
        return;
    }
    if (i_type == D3DPT_LINELIST)
    {
        for (UINT line = 0; line < i_count; ++line)
        {
            i_drawVertex(line * 2 + 1);
        }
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
    {
        return D3DERR_INVALIDCALL;
    }
    if (PrimitiveCount == 0)
    {
        return D3D_OK;
    }
    if (m_pDeclaration == nullptr || vertexCount > INT_MAX
        || !StreamsHoldVertices(
            StartVertex, static_cast<LONGLONG>(StartVertex) + static_cast<LONGLONG>(vertexCount) - 1))
    {
        return D3DERR_INVALIDCALL;
    }
    // A lost device draws nothing, and says so only at Present.
    if (!IsOperational())
    {
        return D3D_OK;
    }

    const HRESULT prepared = PrepareDraw("DrawPrimitive", mode, 0);
    if (FAILED(prepared))
    {
        return prepared;
    }
    gl.DrawArrays(mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(vertexCount));
    ForEachLastPixel(PrimitiveType, PrimitiveCount,
        [StartVertex](UINT i_vertex) { gl.DrawArrays(GL_POINTS, static_cast<GLint>(StartVertex + i_vertex), 1); });
    return D3D_OK;
}

HRESULT Device::DrawIndexedPrimitive(
    D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT, UINT startIndex, UINT primCount)
{
    GLenum mode = 0;
    ULONGLONG indexCount = 0;
    if (!DescribePrimitives(PrimitiveType, primCount, &mode, &indexCount))
    {
        return D3DERR_INVALIDCALL;
    }
    if (primCount == 0)
    {
        return D3D_OK;
    }
    if (m_pDeclaration == nullptr || m_pIndices == nullptr
        || static_cast<ULONGLONG>(startIndex) + indexCount > m_pIndices->GetIndexCount())
    {
        return D3DERR_INVALIDCALL;
    }

    // Every index must name a vertex the streams hold. The whole buffer's
    // range is known; only when that is too wide is the drawn part scanned.
    if (!StreamsHoldVertices(static_cast<LONGLONG>(BaseVertexIndex) + m_pIndices->GetMinIndex(),
            static_cast<LONGLONG>(BaseVertexIndex) + m_pIndices->GetMaxIndex()))
    {
        DWORD minIndex = 0;
        DWORD maxIndex = 0;
        m_pIndices->FindIndexRange(startIndex, static_cast<UINT>(indexCount), &minIndex, &maxIndex);
        if (!StreamsHoldVertices(
                static_cast<LONGLONG>(BaseVertexIndex) + minIndex, static_cast<LONGLONG>(BaseVertexIndex) + maxIndex))
        {
            return D3DERR_INVALIDCALL;
        }
    }
    if (!IsOperational())
    {
        return D3D_OK;
    }

    // Without glDrawElementsBaseVertex the attribute arrays start at the
    // base vertex instead, which they can only where it lies at or after the
    // start of every stream's buffer.
    const INT pointerBase = gl.hasBaseVertex ? 0 : BaseVertexIndex;
    if (pointerBase < 0 && !ArraysCanStartAt(pointerBase))
    {
        if (!m_reportedNegativeBaseVertex)
        {
            Diagnostics::Report("DrawIndexedPrimitive", "a base vertex of " + std::to_string(BaseVertexIndex),
                "GL has no glDrawElementsBaseVertex and the vertex arrays cannot start before their buffer: the "
                "draw is refused, and every later one like it");
            m_reportedNegativeBaseVertex = true;
        }
        return D3DERR_INVALIDCALL;
    }
    const HRESULT prepared = PrepareDraw("DrawIndexedPrimitive", mode, pointerBase);
    if (FAILED(prepared))
    {
        return prepared;
    }
    m_glState.BindElementBuffer(m_pIndices->GetName());
    const std::uintptr_t offset = static_cast<std::uintptr_t>(startIndex) * m_pIndices->GetIndexSize();
    const GLenum indexType = m_pIndices->GetGlType();
    auto drawElements = [BaseVertexIndex, indexType](GLenum i_mode, GLsizei i_count, std::uintptr_t i_offset)
    {
        if (gl.hasBaseVertex)
        {
            gl.DrawElementsBaseVertex(
                i_mode, i_count, indexType, reinterpret_cast<const void*>(i_offset), BaseVertexIndex);
        }
        else
        {
            gl.DrawElements(i_mode, i_count, indexType, reinterpret_cast<const void*>(i_offset));
        }
    };
    drawElements(mode, static_cast<GLsizei>(indexCount), offset);
    const UINT indexSize = m_pIndices->GetIndexSize();
    ForEachLastPixel(PrimitiveType, primCount,
        [&](UINT i_vertex) { drawElements(GL_POINTS, 1, offset + static_cast<std::uintptr_t>(i_vertex) * indexSize); });
    return D3D_OK;
}

bool Device::ArraysCanStartAt(INT i_baseVertex) const
{
    for (const VertexAttribute& attribute : m_pDeclaration->GetAttributes())
    {
        const StreamSource& stream = m_streams[attribute.stream];
        if (static_cast<LONGLONG>(stream.offset) + attribute.offset
                + static_cast<LONGLONG>(i_baseVertex) * stream.stride
            < 0)
        {
            return false;
        }
    }
    return true;
}

HRESULT Device::PrepareDraw(const char* i_call, GLenum i_mode, INT i_arrayBase)
{
    if (!MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }
    KeepFramesOfLostWindow();
    const HRESULT program = ApplyProgram(i_call);
    if (FAILED(program))
    {
        return program;
    }
    ApplyVertexLayout(i_arrayBase);
    ApplyRenderStates();
    ApplyTextures();
    // The viewport sets the scissor test too.
    ApplyViewport(i_mode == GL_LINES || i_mode == GL_LINE_STRIP);
    // Constants written since the last draw reach GL here, once.
    MOJOSHADER_glProgramReady();
    return D3D_OK;
}

void Device::ApplyVertexLayout(INT i_arrayBase)
{
    if (!m_layoutDirty && i_arrayBase == m_layoutArrayBase)
    {
        return;
    }
    if (m_pAppliedDeclaration != nullptr && m_pAppliedDeclaration != m_pDeclaration)
    {
        // Same program, other declaration: rebinding clears the arrays the
        // old declaration enabled, which MojoShader would otherwise keep.
        m_glState.RebindProgram();
    }
    for (const VertexAttribute& attribute : m_pDeclaration->GetAttributes())
    {
        const StreamSource& stream = m_streams[attribute.stream];
        m_glState.BindArrayBuffer(stream.pBuffer->GetName());
        const std::uintptr_t offset =
            static_cast<std::uintptr_t>(static_cast<LONGLONG>(stream.offset) + attribute.offset
                                        + static_cast<LONGLONG>(i_arrayBase) * stream.stride);
        // Without GL_BGRA sizes a D3DCOLOR is read as R, G, B, A bytes, and
        // the vertex shader swaps them back (SelectGlShaders).
        const unsigned int componentCount =
            attribute.componentCount == GL_BGRA && !gl.hasBgra ? 4 : attribute.componentCount;
        MOJOSHADER_glSetVertexAttribute(attribute.usage, attribute.usageIndex, componentCount, attribute.type,
            attribute.normalized ? 1 : 0, stream.stride, reinterpret_cast<const void*>(offset));
    }
    m_pAppliedDeclaration = m_pDeclaration;
    m_layoutArrayBase = i_arrayBase;
    m_layoutDirty = false;
}
}
