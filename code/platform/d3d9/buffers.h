// Vertex and index buffers: a CPU copy handed out by Lock and a GL buffer
// object refreshed from the locked range at Unlock.
#ifndef PORT_D3D9_BUFFERS_H
#define PORT_D3D9_BUFFERS_H

#include "d3d9/com_object.h"
#include "d3d9/gl_api.h"

#include <vector>

namespace PortD3D9
{
// The bytes, the GL buffer and the lock bookkeeping both buffer kinds share.
class BufferStorage
{
public:
    bool Create(Device* i_pDevice, GLenum i_target, UINT i_size, DWORD i_usage);
    void Destroy(Device* i_pDevice);
    HRESULT Lock(UINT i_offset, UINT i_size, void** o_data, DWORD i_flags);
    // True when the lock count went to zero and the GL buffer was refreshed.
    HRESULT Unlock(Device* i_pDevice, bool* o_uploaded);

    GLuint GetName() const { return m_name; }
    UINT GetSize() const { return static_cast<UINT>(m_bytes.size()); }
    const BYTE* GetBytes() const { return m_bytes.data(); }

private:
    // On its target, for the GL calls on it.
    void Bind(Device* i_pDevice) const;

    std::vector<BYTE> m_bytes;
    GLenum m_target = 0;
    GLuint m_name = 0;
    UINT m_lockCount = 0;
    UINT m_dirtyBegin = 0;
    UINT m_dirtyEnd = 0;
    bool m_writesPending = false;
};

class VertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9>
{
public:
    static HRESULT Create(
        Device* i_pDevice, UINT i_length, DWORD i_usage, DWORD i_fvf, D3DPOOL i_pool, VertexBuffer** o_ppBuffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

    GLuint GetName() const { return m_storage.GetName(); }
    UINT GetSize() const { return m_storage.GetSize(); }

private:
    VertexBuffer(Device* i_pDevice, DWORD i_usage, DWORD i_fvf, D3DPOOL i_pool);
    ~VertexBuffer() override;

    BufferStorage m_storage;
    DWORD m_usage;
    DWORD m_fvf;
    D3DPOOL m_pool;
};

class IndexBuffer final : public DeviceChild<IDirect3DIndexBuffer9>
{
public:
    static HRESULT Create(
        Device* i_pDevice, UINT i_length, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool, IndexBuffer** o_ppBuffer);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

    GLuint GetName() const { return m_storage.GetName(); }
    UINT GetIndexSize() const { return m_format == D3DFMT_INDEX16 ? 2 : 4; }
    GLenum GetGlType() const { return m_format == D3DFMT_INDEX16 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT; }
    UINT GetIndexCount() const { return m_storage.GetSize() / GetIndexSize(); }
    // Smallest and largest index of the whole buffer, kept up to date at Unlock.
    DWORD GetMinIndex() const { return m_minIndex; }
    DWORD GetMaxIndex() const { return m_maxIndex; }
    // Smallest and largest index among i_count indices from i_first.
    void FindIndexRange(UINT i_first, UINT i_count, DWORD* o_min, DWORD* o_max) const;

private:
    IndexBuffer(Device* i_pDevice, DWORD i_usage, D3DFORMAT i_format, D3DPOOL i_pool);
    ~IndexBuffer() override;

    BufferStorage m_storage;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    DWORD m_minIndex = 0;
    DWORD m_maxIndex = 0;
};
}

#endif
