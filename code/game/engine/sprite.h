// A textured rectangle drawn in screen space over the scene (the logo). Its
// top-left corner comes from the screen rectangle; its size from the
// texture's size in texels and the window's size in pixels.
#ifndef ENGINE_SPRITE_H
#define ENGINE_SPRITE_H

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <string>

namespace Graphics
{
// Screen positions in normalised device coordinates (y up); texture
// positions in texture coordinates (v down).
struct sRectangle
{
    sRectangle(float i_left, float i_right, float i_top, float i_bottom)
        : left(i_left),
          right(i_right),
          top(i_top),
          bottom(i_bottom)
    {
    }

    float left;
    float right;
    float top;
    float bottom;
};

class Sprite
{
public:
    struct sVertex
    {
        float x, y;  // normalised device coordinates
        float u, v;
    };

    // Reads the window size from the user settings now; creates nothing.
    Sprite(const char* i_texturePath, sRectangle i_screenRectangle, sRectangle i_textureRectangle);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // Creates the buffer, declaration, texture and shaders and writes the
    // four vertices. Each failure shows its own box; always returns true.
    bool Load(IDirect3DDevice9* i_device, HWND i_window);
    bool Draw();

    // Around a reset of a lost device: the vertex buffer (D3DPOOL_DEFAULT) is
    // let go, then made and filled again as Load left it.
    void OnLostDevice();
    void OnResetDevice();

    // Where the sprite ends up once loaded (right and bottom follow the texture).
    sRectangle GetScreenRectangle() const { return m_screenRectangle; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    bool CreateVertexBuffer();
    bool CreateTexture();
    bool CreateVertexShader();
    bool CreateFragmentShader();
    void FitScreenRectangleToTexture();
    bool FillVertexBuffer();

    IDirect3DVertexBuffer9* m_pVertexBuffer;
    // Set once the buffer was made: what a reset makes again.
    DWORD m_vertexBufferUsage;
    bool m_hasVertexBuffer;
    IDirect3DVertexDeclaration9* m_pVertexDeclaration;
    IDirect3DVertexShader9* m_pVertexShader;
    ID3DXConstantTable* m_pVertexConstantTable;
    std::string m_vertexShaderPath;
    IDirect3DTexture9* m_pTexture;
    std::string m_texturePath;
    IDirect3DPixelShader9* m_pFragmentShader;
    std::string m_fragmentShaderPath;
    ID3DXConstantTable* m_pFragmentConstantTable;
    DWORD m_colorSamplerIndex;
    IDirect3DDevice9* m_pDevice;
    HWND m_window;
    UINT m_streamNumber;
    UINT m_streamOffset;
    UINT m_stride;
    D3DPRIMITIVETYPE m_primitiveType;
    UINT m_startVertex;
    UINT m_vertexCount;
    UINT m_primitiveCount;
    UINT m_textureWidth;
    UINT m_textureHeight;
    float m_screenHeight;
    float m_screenWidth;
    sRectangle m_screenRectangle;
    sRectangle m_textureRectangle;
};
}

#endif
