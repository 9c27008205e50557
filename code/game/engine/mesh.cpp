#include "mesh.h"

#include "vertexbuffer.h"

#include <cstring>
#include <vector>

const D3DVERTEXELEMENT9 Mesh::kVertexElements[7] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
    {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
    {0, 48, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
    D3DDECL_END(),
};

namespace
{
const std::uint64_t kHeaderSize = 8;
const std::uint64_t kIndexSize = 4;
}

Mesh::Mesh()
    : m_vertexBuffer(nullptr),
      m_indexBuffer(nullptr),
      m_vertexDeclaration(nullptr),
      m_device(nullptr),
      m_window(NULL),
      m_streamIndex(0),
      m_streamOffset(0),
      m_vertexStride(kVertexStride),
      m_primitiveType(D3DPT_TRIANGLELIST),
      m_baseVertexIndex(0),
      m_startIndex(0),
      m_vertexCount(0),
      m_indexCount(0),
      m_primitiveCount(0),
      m_usage(0)
{
}

Mesh::~Mesh()
{
    // The buffers first, as a lost device lets them go.
    OnLostDevice();
    if (m_vertexDeclaration != nullptr)
    {
        // The device must not keep using a declaration that is gone.
        m_device->SetVertexDeclaration(nullptr);
        m_vertexDeclaration->Release();
        m_vertexDeclaration = nullptr;
    }
}

bool Mesh::Load(IDirect3DDevice9* i_device, HWND i_window, std::string i_path)
{
    m_device = i_device;
    m_window = i_window;
    m_path = i_path;
    m_file.open(i_path, std::ios::in | std::ios::binary);
    if (!ReadHeader())
    {
        ForgetCounts();
        m_file.close();
        return true;
    }
    m_primitiveCount = m_indexCount / 3;
    if (!CreateBuffers())
    {
        // Whatever was made stays until the destructor, but nothing is drawn.
        ForgetCounts();
    }
    return true;
}

bool Mesh::ReadHeader()
{
    const std::string file = "The mesh file \"" + m_path + "\" ";
    if (!m_file.is_open())
    {
        ShowError("No Mesh", file + "could not be opened");
        return false;
    }
    // The size is taken first so that no count is trusted before it is
    // known to fit in the file.
    m_file.seekg(0, std::ios::end);
    const std::streamoff fileSize = m_file.tellg();
    m_file.seekg(0, std::ios::beg);
    if (fileSize < 0 || !m_file)
    {
        ShowError("No Mesh", file + "could not be read");
        return false;
    }
    std::uint32_t counts[2] = {0, 0};
    if (static_cast<std::uint64_t>(fileSize) < kHeaderSize
        || !m_file.read(reinterpret_cast<char*>(counts), sizeof(counts)))
    {
        ShowError("No Mesh", file + "is too short to hold its vertex and index counts");
        return false;
    }
    m_vertexCount = counts[0];
    m_indexCount = counts[1];
    if (m_vertexCount == 0 || m_indexCount == 0)
    {
        ShowError("No Mesh", file + "holds no triangles");
        return false;
    }
    if (m_indexCount % 3 != 0)
    {
        ShowError("No Mesh", file + "has an index count that is not a multiple of 3");
        return false;
    }
    const std::uint64_t vertexBytes = std::uint64_t(m_vertexCount) * kVertexStride;
    const std::uint64_t indexBytes = std::uint64_t(m_indexCount) * kIndexSize;
    if (kHeaderSize + vertexBytes + indexBytes > static_cast<std::uint64_t>(fileSize))
    {
        ShowError("No Mesh", file + "is shorter than its vertex and index counts say");
        return false;
    }
    // Buffer lengths are 32-bit.
    if (vertexBytes > 0xFFFFFFFFu || indexBytes > 0xFFFFFFFFu)
    {
        ShowError("No Mesh", file + "is too large");
        return false;
    }
    return true;
}

bool Mesh::CreateBuffers()
{
    DWORD usage = 0;
    if (!Graphics::GetBufferUsage(m_device, m_window, D3DUSAGE_WRITEONLY, &usage))
    {
        return false;
    }
    m_usage = usage;
    if (!CreateVertexBuffer(usage))
    {
        return false;
    }
    return CreateIndexBuffer(usage);
}

bool Mesh::CreateVertexBuffer(DWORD i_usage)
{
    if (!Graphics::CreateVertexDeclaration(m_device, m_window, kVertexElements, &m_vertexDeclaration))
    {
        return false;
    }
    // The mesh keeps the bytes it reads, to make its buffers again after a
    // reset of the device.
    if (!ReadKept(&m_vertices, m_vertexCount * m_vertexStride))
    {
        ShowError("No Mesh", "The vertices of the mesh file \"" + m_path + "\" could not be read");
        return false;
    }
    return MakeVertexBuffer(i_usage);
}

bool Mesh::CreateIndexBuffer(DWORD i_usage)
{
    const UINT length = m_primitiveCount * 3 * static_cast<UINT>(kIndexSize);
    const bool wasRead = ReadKept(&m_indices, length);
    const bool inRange = wasRead && IndicesAreInRange(reinterpret_cast<const std::uint32_t*>(m_indices.data()));
    m_file.close();
    if (!wasRead)
    {
        ShowError("No Mesh", "The indices of the mesh file \"" + m_path + "\" could not be read");
        return false;
    }
    if (!inRange)
    {
        ShowError("No Mesh", "The mesh file \"" + m_path + "\" has an index that is not below its vertex count");
        return false;
    }
    return MakeIndexBuffer(i_usage);
}

bool Mesh::ReadKept(std::vector<char>* o_bytes, UINT i_length)
{
    // The counts were checked against the file's size, so this is no more
    // than the file holds.
    o_bytes->resize(i_length);
    return static_cast<bool>(m_file.read(o_bytes->data(), i_length));
}

void Mesh::OnLostDevice()
{
    if (m_vertexBuffer != nullptr)
    {
        m_vertexBuffer->Release();
        m_vertexBuffer = nullptr;
    }
    if (m_indexBuffer != nullptr)
    {
        m_indexBuffer->Release();
        m_indexBuffer = nullptr;
    }
}

void Mesh::OnResetDevice()
{
    // A mesh that failed to load has nothing to draw, and makes nothing.
    if (m_primitiveCount == 0 || m_vertexBuffer != nullptr || m_indexBuffer != nullptr)
    {
        return;
    }
    if (!MakeVertexBuffer(m_usage) || !MakeIndexBuffer(m_usage))
    {
        // Nothing is drawn with half a mesh.
        OnLostDevice();
    }
}

bool Mesh::MakeVertexBuffer(DWORD i_usage)
{
    const UINT length = static_cast<UINT>(m_vertices.size());
    return Graphics::MakeDefaultPoolVertexBuffer(m_device, m_window, length, i_usage, &m_vertexBuffer)
           && Graphics::WriteVertexBuffer(m_vertexBuffer, m_window, m_vertices.data(), length);
}

bool Mesh::MakeIndexBuffer(DWORD i_usage)
{
    const UINT length = static_cast<UINT>(m_indices.size());
    if (FAILED(m_device->CreateIndexBuffer(length, i_usage, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &m_indexBuffer, nullptr)))
    {
        m_indexBuffer = nullptr;
        ShowError("No Index Buffer", "DirectX failed to create an index buffer");
        return false;
    }
    void* indices = nullptr;
    if (FAILED(m_indexBuffer->Lock(0, 0, &indices, 0)))
    {
        ShowError("No Index Buffer", "DirectX failed to lock the index buffer");
        return false;
    }
    std::memcpy(indices, m_indices.data(), length);
    if (FAILED(m_indexBuffer->Unlock()))
    {
        ShowError("No Index Buffer", "DirectX failed to unlock the index buffer");
        return false;
    }
    return true;
}

bool Mesh::IndicesAreInRange(const std::uint32_t* i_indices) const
{
    for (std::uint32_t i = 0; i < m_indexCount; ++i)
    {
        std::uint32_t index;
        // The locked memory need not be aligned for 32-bit reads.
        std::memcpy(&index, i_indices + i, sizeof(index));
        if (index >= m_vertexCount)
        {
            return false;
        }
    }
    return true;
}

bool Mesh::Bind()
{
    if (!IsDrawable())
    {
        return true;
    }
    m_device->SetVertexDeclaration(m_vertexDeclaration);
    m_device->SetStreamSource(m_streamIndex, m_vertexBuffer, m_streamOffset, m_vertexStride);
    m_device->SetIndices(m_indexBuffer);
    return true;
}

bool Mesh::Draw()
{
    if (!IsDrawable())
    {
        return true;
    }
    m_device->DrawIndexedPrimitive(m_primitiveType, m_baseVertexIndex, static_cast<UINT>(m_baseVertexIndex),
        m_vertexCount, m_startIndex, m_primitiveCount);
    return true;
}

bool Mesh::IsDrawable() const
{
    return m_vertexBuffer != nullptr && m_indexBuffer != nullptr && m_vertexDeclaration != nullptr
           && m_primitiveCount != 0;
}

void Mesh::ShowError(const char* i_caption, const std::string& i_text) const
{
    MessageBoxA(m_window, i_text.c_str(), i_caption, MB_ICONERROR);
}

void Mesh::ForgetCounts()
{
    m_vertexCount = 0;
    m_indexCount = 0;
    m_primitiveCount = 0;
    m_vertices.clear();
    m_indices.clear();
}
