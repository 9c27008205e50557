#include "debuglines.h"

#include "shaders.h"
#include "vertexbuffer.h"

#include <cassert>

namespace
{
const D3DVERTEXELEMENT9 kLineVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    D3DDECL_END(),
};

template <class Object>
void ReleaseAndClear(Object*& io_object)
{
    if (io_object)
    {
        io_object->Release();
        io_object = nullptr;
    }
}
}

Graphics::DebugLines::DebugLines()
    : m_maximumLineCount(8),
      m_pVertexBuffer(nullptr),
      m_vertexBufferUsage(0),
      m_hasVertexBuffer(false),
      m_pVertexDeclaration(nullptr),
      m_pDevice(nullptr),
      m_window(NULL),
      m_pVertexShader(nullptr),
      m_pVertexConstantTable(nullptr),
      m_pFragmentShader(nullptr),
      m_streamNumber(0),
      m_streamOffset(0),
      m_stride(sizeof(sVertex)),
      m_primitiveType(D3DPT_LINELIST),
      m_startVertex(0),
      // Set again by Load; known from the start so that lines queued before
      // loading are bounded too.
      m_vertexCapacity(m_maximumLineCount * 2),
      m_worldToViewHandle(nullptr),
      m_viewToScreenHandle(nullptr)
{
    static_assert(sizeof(sVertex) == 16, "a line vertex is 16 bytes");
    // Adding lines never allocates beyond the capacity.
    m_vertices.reserve(m_vertexCapacity);
}

Graphics::DebugLines::~DebugLines()
{
    ReleaseAndClear(m_pVertexBuffer);
    if (m_pVertexDeclaration)
    {
        // Never leave the device holding a declaration that is going away.
        m_pDevice->SetVertexDeclaration(nullptr);
        ReleaseAndClear(m_pVertexDeclaration);
    }
    ReleaseAndClear(m_pVertexShader);
    ReleaseAndClear(m_pFragmentShader);
    ReleaseAndClear(m_pVertexConstantTable);
}

bool Graphics::DebugLines::Load(IDirect3DDevice9* i_device, HWND i_window)
{
    // Every step runs even when an earlier one failed.
    m_vertexCapacity = m_maximumLineCount * 2;
    m_pDevice = i_device;
    m_window = i_window;
    CreateVertexBuffer();
    m_fragmentShaderPath = "data/fragmentShaderDebugLines.shd";
    m_vertexShaderPath = "data/vertexShaderDebugLines.shd";
    CreateVertexShader();
    CreateFragmentShader();
    return true;
}

bool Graphics::DebugLines::CreateVertexBuffer()
{
    m_hasVertexBuffer = Graphics::CreateDynamicVertexBuffer(m_pDevice, m_window, kLineVertexElements,
        m_vertexCapacity * m_stride, &m_pVertexDeclaration, &m_vertexBufferUsage, &m_pVertexBuffer);
    return m_hasVertexBuffer;
}

void Graphics::DebugLines::OnLostDevice()
{
    ReleaseAndClear(m_pVertexBuffer);
}

void Graphics::DebugLines::OnResetDevice()
{
    // Only a buffer that Load made is made again.
    if (!m_hasVertexBuffer || m_pVertexBuffer)
    {
        return;
    }
    Graphics::MakeDefaultPoolVertexBuffer(
        m_pDevice, m_window, m_vertexCapacity * m_stride, m_vertexBufferUsage, &m_pVertexBuffer);
}

bool Graphics::DebugLines::CreateVertexShader()
{
    const HRESULT result = Graphics::CreateVertexShaderFromFile(
        m_pDevice, m_vertexShaderPath.c_str(), &m_pVertexShader, &m_pVertexConstantTable);
    if (m_pVertexConstantTable)
    {
        m_worldToViewHandle = m_pVertexConstantTable->GetConstantByName(nullptr, "g_transform_worldToView");
        m_viewToScreenHandle = m_pVertexConstantTable->GetConstantByName(nullptr, "g_transform_viewToScreen");
    }
    return Graphics::ReportVertexShaderCreation(result, m_window);
}

bool Graphics::DebugLines::CreateFragmentShader()
{
    const HRESULT result =
        Graphics::CreateFragmentShaderFromFile(m_pDevice, m_fragmentShaderPath.c_str(), &m_pFragmentShader, nullptr);
    return Graphics::ReportFragmentShaderCreation(result, m_window);
}

void Graphics::DebugLines::SetTransforms(D3DXMATRIX i_worldToView, D3DXMATRIX i_viewToScreen)
{
    if (!m_pVertexConstantTable)
    {
        return;
    }
    m_pVertexConstantTable->SetMatrix(m_pDevice, m_worldToViewHandle, &i_worldToView);
    m_pVertexConstantTable->SetMatrix(m_pDevice, m_viewToScreenHandle, &i_viewToScreen);
}

bool Graphics::DebugLines::AddLine(const float* i_start, const float* i_end, D3DCOLOR i_color)
{
    if (m_vertices.size() >= m_vertexCapacity)
    {
        // Drop the oldest line.
        m_vertices.erase(m_vertices.begin(), m_vertices.begin() + 2);
    }
    m_vertices.push_back(sVertex{i_start[0], i_start[1], i_start[2], i_color});
    m_vertices.push_back(sVertex{i_end[0], i_end[1], i_end[2], i_color});
    return true;
}

bool Graphics::DebugLines::FillVertexBuffer()
{
    return Graphics::WriteVertexBuffer(
        m_pVertexBuffer, m_window, m_vertices.data(), static_cast<UINT>(m_vertices.size() * sizeof(sVertex)));
}

bool Graphics::DebugLines::Draw()
{
    FillVertexBuffer();

    HRESULT result = m_pDevice->SetVertexShader(m_pVertexShader);
    assert(SUCCEEDED(result));
    result = m_pDevice->SetPixelShader(m_pFragmentShader);
    assert(SUCCEEDED(result));
    (void)result;

    if (m_pVertexDeclaration)
    {
        m_pDevice->SetVertexDeclaration(m_pVertexDeclaration);
    }
    if (m_pVertexBuffer)
    {
        m_pDevice->SetStreamSource(m_streamNumber, m_pVertexBuffer, m_streamOffset, m_stride);
        // Without the lines' own declaration the buffer would be read with
        // whatever layout the device holds.
        if (m_pVertexDeclaration)
        {
            m_pDevice->DrawPrimitive(m_primitiveType, m_startVertex, static_cast<UINT>(m_vertices.size() / 2));
        }
    }
    m_vertices.clear();
    return true;
}
