// Coloured world-space line segments collected during a frame and drawn at
// once as a diagnostic overlay. At most eight lines are kept; a ninth drops
// the oldest.
#ifndef ENGINE_DEBUGLINES_H
#define ENGINE_DEBUGLINES_H

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <string>
#include <vector>

namespace Graphics
{
class DebugLines
{
public:
    struct sVertex
    {
        float x, y, z;   // world units
        D3DCOLOR color;  // ARGB, alpha in the top byte
    };

    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;

    // Creates the buffer, the declaration and both shaders. Each failure
    // shows its own box; always returns true.
    bool Load(IDirect3DDevice9* i_device, HWND i_window);
    // Writes both matrices to the vertex shader's constants at once; Draw
    // uses whatever they hold then.
    void SetTransforms(D3DXMATRIX i_worldToView, D3DXMATRIX i_viewToScreen);
    // i_start and i_end point at three floats each.
    bool AddLine(const float* i_start, const float* i_end, D3DCOLOR i_color);
    // Draws every queued line and empties the queue.
    bool Draw();

    // Around a reset of a lost device: the vertex buffer (D3DPOOL_DEFAULT) is
    // let go, then made again; Draw fills it from the queue.
    void OnLostDevice();
    void OnResetDevice();

    // The queued lines, two vertices each, oldest first.
    const std::vector<sVertex>& GetQueuedVertices() const { return m_vertices; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return m_pVertexBuffer; }

private:
    bool CreateVertexBuffer();
    bool CreateVertexShader();
    bool CreateFragmentShader();
    bool FillVertexBuffer();

    UINT m_maximumLineCount;
    IDirect3DVertexBuffer9* m_pVertexBuffer;
    // Set once the buffer was made: what a reset makes again.
    DWORD m_vertexBufferUsage;
    bool m_hasVertexBuffer;
    IDirect3DVertexDeclaration9* m_pVertexDeclaration;
    IDirect3DDevice9* m_pDevice;
    HWND m_window;
    IDirect3DVertexShader9* m_pVertexShader;
    ID3DXConstantTable* m_pVertexConstantTable;
    std::string m_vertexShaderPath;
    IDirect3DPixelShader9* m_pFragmentShader;
    std::string m_fragmentShaderPath;
    UINT m_streamNumber;
    UINT m_streamOffset;
    UINT m_stride;
    D3DPRIMITIVETYPE m_primitiveType;
    UINT m_startVertex;
    UINT m_vertexCapacity;
    D3DXHANDLE m_worldToViewHandle;
    D3DXHANDLE m_viewToScreenHandle;
    std::vector<sVertex> m_vertices;
};
}

#endif
