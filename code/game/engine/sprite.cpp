#include "sprite.h"

#include "shaders.h"
#include "usersettings.h"
#include "vertexbuffer.h"

#include <cassert>

namespace
{
const D3DVERTEXELEMENT9 kSpriteVertexElements[] = {
    {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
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

Graphics::Sprite::Sprite(const char* i_texturePath, sRectangle i_screenRectangle, sRectangle i_textureRectangle)
    : m_pVertexBuffer(nullptr),
      m_vertexBufferUsage(0),
      m_hasVertexBuffer(false),
      m_pVertexDeclaration(nullptr),
      m_pVertexShader(nullptr),
      m_pVertexConstantTable(nullptr),
      m_pTexture(nullptr),
      m_texturePath(i_texturePath),
      m_pFragmentShader(nullptr),
      m_pFragmentConstantTable(nullptr),
      // Without a "g_color_sampler" the texture goes to the first sampler.
      m_colorSamplerIndex(0),
      m_pDevice(nullptr),
      m_window(NULL),
      m_streamNumber(0),
      m_streamOffset(0),
      m_stride(sizeof(sVertex)),
      m_primitiveType(D3DPT_TRIANGLESTRIP),
      m_startVertex(0),
      m_vertexCount(4),
      m_primitiveCount(2),
      m_textureWidth(0),
      m_textureHeight(0),
      m_screenHeight(static_cast<float>(UserSettings::GetHeight())),
      m_screenWidth(static_cast<float>(UserSettings::GetWidth())),
      m_screenRectangle(i_screenRectangle),
      m_textureRectangle(i_textureRectangle)
{
    static_assert(sizeof(sVertex) == 16, "a sprite vertex is 16 bytes");
}

Graphics::Sprite::~Sprite()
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
    ReleaseAndClear(m_pFragmentConstantTable);
    ReleaseAndClear(m_pTexture);
}

bool Graphics::Sprite::Load(IDirect3DDevice9* i_device, HWND i_window)
{
    // Every step runs even when an earlier one failed.
    m_pDevice = i_device;
    m_window = i_window;
    CreateVertexBuffer();
    CreateTexture();
    m_fragmentShaderPath = "data/fragmentShaderSprite.shd";
    m_vertexShaderPath = "data/vertexShaderSprite.shd";
    CreateVertexShader();
    CreateFragmentShader();
    FitScreenRectangleToTexture();
    FillVertexBuffer();
    return true;
}

bool Graphics::Sprite::CreateVertexBuffer()
{
    m_hasVertexBuffer = Graphics::CreateDynamicVertexBuffer(m_pDevice, m_window, kSpriteVertexElements,
        m_vertexCount * m_stride, &m_pVertexDeclaration, &m_vertexBufferUsage, &m_pVertexBuffer);
    return m_hasVertexBuffer;
}

void Graphics::Sprite::OnLostDevice()
{
    ReleaseAndClear(m_pVertexBuffer);
}

void Graphics::Sprite::OnResetDevice()
{
    // Only a buffer that Load made is made again.
    if (!m_hasVertexBuffer || m_pVertexBuffer)
    {
        return;
    }
    if (Graphics::MakeDefaultPoolVertexBuffer(
            m_pDevice, m_window, m_vertexCount * m_stride, m_vertexBufferUsage, &m_pVertexBuffer))
    {
        FillVertexBuffer();
    }
}

bool Graphics::Sprite::CreateTexture()
{
    // A missing texture shows no message; the sprite then has no size.
    if (FAILED(D3DXCreateTextureFromFileA(m_pDevice, m_texturePath.c_str(), &m_pTexture)) || !m_pTexture)
    {
        m_pTexture = nullptr;
        return false;
    }
    D3DSURFACE_DESC surfaceDescription;
    if (FAILED(m_pTexture->GetLevelDesc(0, &surfaceDescription)))
    {
        return false;
    }
    m_textureWidth = surfaceDescription.Width;
    m_textureHeight = surfaceDescription.Height;
    return true;
}

bool Graphics::Sprite::CreateVertexShader()
{
    const HRESULT result = Graphics::CreateVertexShaderFromFile(
        m_pDevice, m_vertexShaderPath.c_str(), &m_pVertexShader, &m_pVertexConstantTable);
    return Graphics::ReportVertexShaderCreation(result, m_window);
}

bool Graphics::Sprite::CreateFragmentShader()
{
    const HRESULT result = Graphics::CreateFragmentShaderFromFile(
        m_pDevice, m_fragmentShaderPath.c_str(), &m_pFragmentShader, &m_pFragmentConstantTable);
    Graphics::BindSampler(m_pDevice, m_pFragmentConstantTable, "g_color_sampler", m_pTexture, &m_colorSamplerIndex);
    return Graphics::ReportFragmentShaderCreation(result, m_window);
}

void Graphics::Sprite::FitScreenRectangleToTexture()
{
    // Half the texture's size in pixels, anchored at the left and top edges;
    // the given right and bottom are replaced.
    const float left = m_screenRectangle.left;
    const float aspect = m_screenHeight / m_screenWidth;
    const float textureWidth = static_cast<float>(m_textureWidth);
    const float textureHeight = static_cast<float>(m_textureHeight);
    const float textureSpan = m_textureRectangle.right - m_textureRectangle.left;
    m_screenRectangle.right = ((left / aspect) + textureSpan * textureWidth / m_screenHeight) * aspect;
    m_screenRectangle.bottom = m_screenRectangle.top - textureHeight / m_screenHeight;
}

bool Graphics::Sprite::FillVertexBuffer()
{
    const sRectangle& screen = m_screenRectangle;
    const sRectangle& texture = m_textureRectangle;
    // Bottom-left, top-left, bottom-right, top-right: one two-triangle strip.
    const sVertex vertices[] = {
        {screen.left, screen.bottom, texture.left, texture.bottom},
        {screen.left, screen.top, texture.left, texture.top},
        {screen.right, screen.bottom, texture.right, texture.bottom},
        {screen.right, screen.top, texture.right, texture.top},
    };
    static_assert(sizeof(vertices) == 4 * sizeof(sVertex), "the strip is the sprite's four vertices");
    return Graphics::WriteVertexBuffer(m_pVertexBuffer, m_window, vertices, m_vertexCount * m_stride);
}

bool Graphics::Sprite::Draw()
{
    HRESULT result = m_pDevice->SetVertexShader(m_pVertexShader);
    assert(SUCCEEDED(result));
    result = m_pDevice->SetPixelShader(m_pFragmentShader);
    assert(SUCCEEDED(result));
    (void)result;
    if (m_pTexture)
    {
        m_pDevice->SetTexture(m_colorSamplerIndex, m_pTexture);
    }
    if (m_pVertexDeclaration)
    {
        m_pDevice->SetVertexDeclaration(m_pVertexDeclaration);
    }
    if (m_pVertexBuffer)
    {
        m_pDevice->SetStreamSource(m_streamNumber, m_pVertexBuffer, m_streamOffset, m_stride);
        // Without this sprite's own declaration the buffer would be read with
        // whatever layout the device holds.
        if (m_pVertexDeclaration)
        {
            m_pDevice->DrawPrimitive(m_primitiveType, m_startVertex, m_primitiveCount);
        }
    }
    return true;
}
