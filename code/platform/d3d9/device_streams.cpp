// The streams, the indices and the vertex declaration a draw reads, and what
// becomes of them when their objects go.
#include "d3d9/device.h"

namespace PortD3D9
{
// The pointer is kept without an AddRef, and OnDestroyed drops it when the declaration goes. Only
// a different declaration raises m_layoutDirty, which says that the vertex arrays have to be set
// up again.
HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl)
{
    VertexDeclaration* declaration = static_cast<VertexDeclaration*>(pDecl);
    if (declaration != nullptr && declaration->GetOwner() != this)
    {
        return D3DERR_INVALIDCALL;
    }
    if (declaration != m_pDeclaration)
    {
        m_pDeclaration = declaration;
        m_layoutDirty = true;
    }
    return D3D_OK;
}

// A declaration that is handed out carries a new reference for the caller; with none set the
// result is null and D3D_OK.
HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl)
{
    if (ppDecl == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppDecl = m_pDeclaration;
    if (m_pDeclaration != nullptr)
    {
        m_pDeclaration->AddRef();
    }
    return D3D_OK;
}

// A null buffer empties the stream. The offset and stride are stored as given, without a check
// against the buffer's size.
HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes, UINT Stride)
{
    if (StreamNumber >= kMaxStreams)
    {
        return D3DERR_INVALIDCALL;
    }
    VertexBuffer* buffer = static_cast<VertexBuffer*>(pStreamData);
    if (buffer != nullptr && buffer->GetOwner() != this)
    {
        return D3DERR_INVALIDCALL;
    }
    StreamSource& stream = m_streams[StreamNumber];
    // All three values shape the vertex arrays: the same buffer moved from offset 0 to 4096 needs
    // a new layout just as another buffer does.
    if (stream.pBuffer != buffer || stream.offset != OffsetInBytes || stream.stride != Stride)
    {
        stream = {buffer, OffsetInBytes, Stride};
        m_layoutDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::GetStreamSource(
    UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes, UINT* pStride)
{
    // Every output pointer is required, and all are checked before the first is written, so a
    // failed call changes none of them.
    if (StreamNumber >= kMaxStreams || ppStreamData == nullptr || pOffsetInBytes == nullptr || pStride == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    const StreamSource& stream = m_streams[StreamNumber];
    *ppStreamData = stream.pBuffer;
    if (stream.pBuffer != nullptr)
    {
        stream.pBuffer->AddRef();
    }
    *pOffsetInBytes = stream.offset;
    *pStride = stream.stride;
    return D3D_OK;
}

// m_layoutDirty is left alone, since the indices are no part of the vertex layout.
HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    IndexBuffer* buffer = static_cast<IndexBuffer*>(pIndexData);
    if (buffer != nullptr && buffer->GetOwner() != this)
    {
        return D3DERR_INVALIDCALL;
    }
    m_pIndices = buffer;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData)
{
    if (ppIndexData == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppIndexData = m_pIndices;
    if (m_pIndices != nullptr)
    {
        m_pIndices->AddRef();
    }
    return D3D_OK;
}

void Device::OnDestroyed(VertexBuffer* i_pBuffer)
{
    // One buffer may feed several streams, for instance at different offsets, so the loop goes on
    // after the first match.
    for (StreamSource& stream : m_streams)
    {
        if (stream.pBuffer == i_pBuffer)
        {
            stream = {nullptr, 0, 0};
            m_layoutDirty = true;
        }
    }
}

void Device::OnDestroyed(IndexBuffer* i_pBuffer)
{
    if (m_pIndices == i_pBuffer)
    {
        m_pIndices = nullptr;
    }
}

// The declaration may be the one set for the next draw, the one last applied, or both. If A was
// applied and B has been set since, the end of A enters only the second branch, and B stays set.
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
        if (MakeCurrent())
        {
            m_glState.BindProgram(nullptr);
        }
        else
        {
            // Without a current context no GL call can unbind the program, so only the record of
            // it in m_glState is dropped.
            m_glState.ForgetProgram();
        }
        // A pointer left here could equal the address of a later declaration, which would then
        // pass for the one already applied.
        m_pAppliedDeclaration = nullptr;
        m_layoutDirty = true;
    }
}
}
