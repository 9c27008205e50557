// A mesh: one actor's geometry, an indexed triangle list read from a
// .mesh.bin file into a vertex buffer and an index buffer, with the vertex
// declaration of its 60-byte vertex record.
//
// File layout (little-endian, no padding): vertex count V (uint32), index
// count I (uint32), V vertex records of 60 bytes, I indices (uint32).
#ifndef ENGINE_MESH_H
#define ENGINE_MESH_H

#include <windows.h>
#include <d3d9.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

class Mesh
{
public:
    // Bytes of one vertex record, in the file and in the vertex buffer.
    static const std::uint32_t kVertexStride = 60;
    // The declaration of that record, shared by every mesh: position,
    // colour, texture coordinates, normal, tangent, binormal, and the end.
    static const D3DVERTEXELEMENT9 kVertexElements[7];

    Mesh();
    ~Mesh();

    // Reads the file and creates the buffers. Problems are shown in a
    // message box owned by i_window; the result is always true, and a mesh
    // that failed to load draws nothing.
    bool Load(IDirect3DDevice9* i_device, HWND i_window, std::string i_path);
    // Sets the vertex declaration, the stream source and the indices.
    bool Bind();
    // Draws the indexed triangle list. Always true.
    bool Draw();

    // Around a reset of a lost device: the buffers (D3DPOOL_DEFAULT) are let
    // go, then made again from the bytes the mesh kept of its file. The
    // declaration stays.
    void OnLostDevice();
    void OnResetDevice();

private:
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    bool ReadHeader();
    bool CreateBuffers();
    bool CreateVertexBuffer(DWORD i_usage);
    bool CreateIndexBuffer(DWORD i_usage);
    bool ReadKept(std::vector<char>* o_bytes, UINT i_length);
    // A buffer from the kept bytes.
    bool MakeVertexBuffer(DWORD i_usage);
    bool MakeIndexBuffer(DWORD i_usage);
    bool IndicesAreInRange(const std::uint32_t* i_indices) const;
    bool IsDrawable() const;
    void ShowError(const char* i_caption, const std::string& i_text) const;
    void ForgetCounts();

    IDirect3DVertexBuffer9* m_vertexBuffer;
    IDirect3DIndexBuffer9* m_indexBuffer;
    IDirect3DVertexDeclaration9* m_vertexDeclaration;
    IDirect3DDevice9* m_device;
    HWND m_window;
    std::uint32_t m_streamIndex;
    std::uint32_t m_streamOffset;
    std::uint32_t m_vertexStride;
    D3DPRIMITIVETYPE m_primitiveType;
    std::int32_t m_baseVertexIndex;
    std::uint32_t m_startIndex;
    std::uint32_t m_vertexCount;
    std::uint32_t m_indexCount;
    std::uint32_t m_primitiveCount;
    std::ifstream m_file;
    // The file's name, for the messages.
    std::string m_path;
    // What the buffers hold, kept to make them again after a reset.
    DWORD m_usage;
    std::vector<char> m_vertices;
    std::vector<char> m_indices;
};

#endif
