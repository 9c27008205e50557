#include "d3d9/buffers.h"

#include "d3d9/device.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace PortD3D9
{
namespace
{
// Far beyond anything the game makes; larger requests are refused as too big
// for video memory rather than attempted.
constexpr UINT kMaxBufferSize = 256u * 1024u * 1024u;
constexpr DWORD kBufferUsages =
    D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_DYNAMIC | D3DUSAGE_DONOTCLIP;

HRESULT CheckBufferArguments(UINT i_length, DWORD i_usage, D3DPOOL i_pool)
{
    if (i_length == 0 || (i_usage & ~kBufferUsages) != 0)
    {
        return D3DERR_INVALIDCALL;
    }
    if (i_pool != D3DPOOL_DEFAULT && i_pool != D3DPOOL_MANAGED && i_pool != D3DPOOL_SYSTEMMEM)
    {
        return D3DERR_INVALIDCALL;
    }
    if (i_length > kMaxBufferSize)
    {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return D3D_OK;
}
}

bool BufferStorage::Create(Device* i_pDevice, GLenum i_target, UINT i_size, DWORD i_usage)
{
    try
    {
        m_bytes.assign(i_size, 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_target = i_target;
    if (!i_pDevice->MakeCurrent())
    {
        return false;
    }
    gl.GenBuffers(1, &m_name);
    Bind(i_pDevice);
    gl.BufferData(i_target, static_cast<GLsizeiptr>(i_size), m_bytes.data(),
        (i_usage & D3DUSAGE_DYNAMIC) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return true;
}

void BufferStorage::Destroy(Device* i_pDevice)
{
    if (m_name != 0 && i_pDevice->MakeCurrent())
    {
        gl.DeleteBuffers(1, &m_name);
        i_pDevice->GetGlState().OnBufferDeleted(m_name);
    }
    m_name = 0;
}

void BufferStorage::Bind(Device* i_pDevice) const
{
    if (m_target == GL_ARRAY_BUFFER)
    {
        i_pDevice->GetGlState().BindArrayBuffer(m_name);
    }
    else
    {
        i_pDevice->GetGlState().BindElementBuffer(m_name);
    }
}

HRESULT BufferStorage::Lock(UINT i_offset, UINT i_size, void** o_data, DWORD i_flags)
{
    if (o_data == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *o_data = nullptr;
    const UINT size = static_cast<UINT>(m_bytes.size());
    if (i_offset > size || i_size > size - i_offset)
    {
        return D3DERR_INVALIDCALL;
    }
    // A size of 0 locks from the offset to the end.
    const UINT end = i_size == 0 ? size : i_offset + i_size;

    if ((i_flags & D3DLOCK_READONLY) == 0)
    {
        if (!m_writesPending)
        {
            m_dirtyBegin = i_offset;
            m_dirtyEnd = end;
        }
        else
        {
            m_dirtyBegin = std::min(m_dirtyBegin, i_offset);
            m_dirtyEnd = std::max(m_dirtyEnd, end);
        }
        m_writesPending = true;
    }
    ++m_lockCount;
    *o_data = m_bytes.data() + i_offset;
    return D3D_OK;
}

HRESULT BufferStorage::Unlock(Device* i_pDevice, bool* o_uploaded)
{
    *o_uploaded = false;
    if (m_lockCount == 0)
    {
        return D3DERR_INVALIDCALL;
    }
    --m_lockCount;
    if (m_lockCount > 0 || !m_writesPending)
    {
        return D3D_OK;
    }
    m_writesPending = false;
    if (m_dirtyEnd > m_dirtyBegin && i_pDevice->MakeCurrent())
    {
        Bind(i_pDevice);
        gl.BufferSubData(m_target, static_cast<GLintptr>(m_dirtyBegin),
            static_cast<GLsizeiptr>(m_dirtyEnd - m_dirtyBegin), m_bytes.data() + m_dirtyBegin);
    }
    *o_uploaded = true;
    return D3D_OK;
}

// --- Vertex buffers ------------------------------------------------------------
VertexBuffer::VertexBuffer(Device* i_pDevice, DWORD i_usage, DWORD i_fvf, D3DPOOL i_pool)
    : DeviceChild(i_pDevice),
      m_usage(i_usage),
      m_fvf(i_fvf),
      m_pool(i_pool)
{
    m_pDevice->OnResourceMade(ResourceKind::VertexBuffer, m_pool);
}

VertexBuffer::~VertexBuffer()
{
    m_pDevice->OnDestroyed(this);
    m_storage.Destroy(m_pDevice);
    m_pDevice->OnResourceGone(ResourceKind::VertexBuffer, m_pool);
}

HRESULT VertexBuffer::Create(
    Device* i_pDevice, UINT i_length, DWORD i_usage, DWORD i_fvf, D3DPOOL i_pool, VertexBuffer** o_ppBuffer)
{
    const HRESULT check = CheckBufferArguments(i_length, i_usage, i_pool);
    if (FAILED(check))
    {
        return check;
    }
    VertexBuffer* buffer = new VertexBuffer(i_pDevice, i_usage, i_fvf, i_pool);
    if (!buffer->m_storage.Create(i_pDevice, GL_ARRAY_BUFFER, i_length, i_usage))
    {
        buffer->Release();
        return E_OUTOFMEMORY;
    }
    *o_ppBuffer = buffer;
    return D3D_OK;
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    return m_storage.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT VertexBuffer::Unlock()
{
    bool uploaded = false;
    return m_storage.Unlock(m_pDevice, &uploaded);
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Format = D3DFMT_VERTEXDATA;
    pDesc->Type = D3DRTYPE_VERTEXBUFFER;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->Size = m_storage.GetSize();
    pDesc->FVF = m_fvf;
    return D3D_OK;
}

// --- Index buffers -------------------------------------------------------------
IndexBuffer::IndexBuffer(Device* i_pDevice, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool)
    : DeviceChild(i_pDevice),
      m_usage(i_usage),
      m_format(i_format),
      m_pool(i_pool)
{
    m_pDevice->OnResourceMade(ResourceKind::IndexBuffer, m_pool);
}

IndexBuffer::~IndexBuffer()
{
    m_pDevice->OnDestroyed(this);
    m_storage.Destroy(m_pDevice);
    m_pDevice->OnResourceGone(ResourceKind::IndexBuffer, m_pool);
}

HRESULT IndexBuffer::Create(
    Device* i_pDevice, UINT i_length, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool, IndexBuffer** o_ppBuffer)
{
    if (i_format != D3DFMT_INDEX16 && i_format != D3DFMT_INDEX32)
    {
        return D3DERR_INVALIDCALL;
    }
    const HRESULT check = CheckBufferArguments(i_length, i_usage, i_pool);
    if (FAILED(check))
    {
        return check;
    }
    IndexBuffer* buffer = new IndexBuffer(i_pDevice, i_usage, i_format, i_pool);
    if (!buffer->m_storage.Create(i_pDevice, GL_ELEMENT_ARRAY_BUFFER, i_length, i_usage))
    {
        buffer->Release();
        return E_OUTOFMEMORY;
    }
    *o_ppBuffer = buffer;
    return D3D_OK;
}

HRESULT IndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    return m_storage.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT IndexBuffer::Unlock()
{
    bool uploaded = false;
    const HRESULT result = m_storage.Unlock(m_pDevice, &uploaded);
    if (uploaded)
    {
        FindIndexRange(0, GetIndexCount(), &m_minIndex, &m_maxIndex);
    }
    return result;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc)
{
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Format = m_format;
    pDesc->Type = D3DRTYPE_INDEXBUFFER;
    pDesc->Usage = m_usage;
    pDesc->Pool = m_pool;
    pDesc->Size = m_storage.GetSize();
    return D3D_OK;
}

void IndexBuffer::FindIndexRange(UINT i_first, UINT i_count, DWORD* o_min, DWORD* o_max) const
{
    DWORD minIndex = 0xFFFFFFFFu;
    DWORD maxIndex = 0;
    const BYTE* bytes = m_storage.GetBytes();
    const UINT indexSize = GetIndexSize();
    for (UINT i = i_first; i < i_first + i_count; ++i)
    {
        DWORD index = 0;
        if (indexSize == 2)
        {
            WORD shortIndex = 0;
            std::memcpy(&shortIndex, bytes + static_cast<size_t>(i) * 2, 2);
            index = shortIndex;
        }
        else
        {
            std::memcpy(&index, bytes + static_cast<size_t>(i) * 4, 4);
        }
        minIndex = std::min(minIndex, index);
        maxIndex = std::max(maxIndex, index);
    }
    *o_min = i_count == 0 ? 0 : minIndex;
    *o_max = maxIndex;
}

HRESULT Device::CreateVertexBuffer(
    UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool, IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle)
{
    if (ppVertexBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppVertexBuffer = nullptr;
    if (pSharedHandle != nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    VertexBuffer* buffer = nullptr;
    const HRESULT result = VertexBuffer::Create(this, Length, Usage, FVF, Pool, &buffer);
    *ppVertexBuffer = buffer;
    return result;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
    IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle)
{
    if (ppIndexBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppIndexBuffer = nullptr;
    if (pSharedHandle != nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    IndexBuffer* buffer = nullptr;
    const HRESULT result = IndexBuffer::Create(this, Length, Usage, Format, Pool, &buffer);
    *ppIndexBuffer = buffer;
    return result;
}
}
