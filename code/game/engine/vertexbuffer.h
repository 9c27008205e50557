// The steps the engine's vertex buffers share: the usage the device asks for,
// the vertex declaration, and the D3DPOOL_DEFAULT buffer that a lost device
// takes away and a reset makes again, filled by locking it whole. Each
// failure shows its own box, owned by i_window, and the step returns false.
#ifndef ENGINE_VERTEXBUFFER_H
#define ENGINE_VERTEXBUFFER_H

#include <windows.h>
#include <d3d9.h>

namespace Graphics
{
// Only the vertex-processing bits of the device's behaviour flags.
const DWORD kVertexProcessingMask = 0xE0;

// i_usage, with D3DUSAGE_SOFTWAREPROCESSING added when the device processes
// vertices in software.
bool GetBufferUsage(IDirect3DDevice9* i_device, HWND i_window, DWORD i_usage, DWORD* o_usage);

// Creates the declaration of i_elements and sets it on the device. On a
// failure to create, o_declaration is null.
bool CreateVertexDeclaration(IDirect3DDevice9* i_device, HWND i_window, const D3DVERTEXELEMENT9* i_elements,
    IDirect3DVertexDeclaration9** o_declaration);

// A dynamic, write-only buffer of i_length bytes in the default pool, with
// its declaration set on the device: what the sprite and the debug lines
// refill. o_usage receives what the buffer is made with, to make it again
// after a reset with MakeDefaultPoolVertexBuffer.
bool CreateDynamicVertexBuffer(IDirect3DDevice9* i_device, HWND i_window, const D3DVERTEXELEMENT9* i_elements,
    UINT i_length, IDirect3DVertexDeclaration9** o_declaration, DWORD* o_usage, IDirect3DVertexBuffer9** o_buffer);

// On failure o_buffer is null.
bool MakeDefaultPoolVertexBuffer(
    IDirect3DDevice9* i_device, HWND i_window, UINT i_length, DWORD i_usage, IDirect3DVertexBuffer9** o_buffer);

// Locks the whole buffer and copies i_length bytes to its start. A null
// buffer is false, without a box.
bool WriteVertexBuffer(IDirect3DVertexBuffer9* i_buffer, HWND i_window, const void* i_vertices, UINT i_length);
}

#endif
