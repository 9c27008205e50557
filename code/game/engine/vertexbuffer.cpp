/*
 * Creates and fills Direct3D 9 vertex buffers without keeping any state between calls. First-time
 * creation works out the usage, makes and sets the declaration, then makes the buffer. After a
 * device reset the caller passes the saved usage straight to the last of these steps and writes
 * its vertices again.
 */
#include "vertexbuffer.h"

#include <cstring>

namespace
{
// The caption comes before the text here, the reverse of MessageBoxA. The call blocks until the
// box is closed.
void ShowError(HWND i_window, const char* i_caption, const char* i_text)
{
    MessageBoxA(i_window, i_text, i_caption, MB_ICONERROR);
}
}

bool Graphics::GetBufferUsage(IDirect3DDevice9* i_device, HWND i_window, DWORD i_usage, DWORD* o_usage)
{
    D3DDEVICE_CREATION_PARAMETERS parameters;
    std::memset(&parameters, 0, sizeof(parameters));
    if (FAILED(i_device->GetCreationParameters(&parameters)))
    {
        ShowError(i_window, "No Vertex Buffer", "DirectX failed to get device creation parameters");
        return false;
    }
    DWORD usage = i_usage;
    // Masking drops unrelated behaviour flags before the comparison: 0x22 & 0xE0 is 0x20, software
    // processing. A device with mixed processing does not match and keeps i_usage unchanged.
    if ((parameters.BehaviorFlags & kVertexProcessingMask) == D3DCREATE_SOFTWARE_VERTEXPROCESSING)
    {
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    }
    *o_usage = usage;
    return true;
}

bool Graphics::CreateVertexDeclaration(IDirect3DDevice9* i_device, HWND i_window, const D3DVERTEXELEMENT9* i_elements,
    IDirect3DVertexDeclaration9** o_declaration)
{
    if (FAILED(i_device->CreateVertexDeclaration(i_elements, o_declaration)))
    {
        *o_declaration = nullptr;
        ShowError(i_window, "No Vertex Declaration", "DirectX failed to create a Direct3D9 vertex declaration");
        return false;
    }
    // If setting fails, the new declaration stays in o_declaration and is still the caller's to
    // release.
    if (FAILED(i_device->SetVertexDeclaration(*o_declaration)))
    {
        ShowError(i_window, "No Vertex Declaration", "DirectX failed to set the vertex declaration");
        return false;
    }
    return true;
}

bool Graphics::CreateDynamicVertexBuffer(IDirect3DDevice9* i_device, HWND i_window, const D3DVERTEXELEMENT9* i_elements,
    UINT i_length, IDirect3DVertexDeclaration9** o_declaration, DWORD* o_usage, IDirect3DVertexBuffer9** o_buffer)
{
    DWORD usage = 0;
    // The usage is asked for first, so a failure there leaves o_declaration untouched. o_usage is
    // written before the buffer is made and is valid even if that last step fails.
    if (!GetBufferUsage(i_device, i_window, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, &usage)
        || !CreateVertexDeclaration(i_device, i_window, i_elements, o_declaration))
    {
        return false;
    }
    *o_usage = usage;
    return MakeDefaultPoolVertexBuffer(i_device, i_window, i_length, usage, o_buffer);
}

bool Graphics::MakeDefaultPoolVertexBuffer(
    IDirect3DDevice9* i_device, HWND i_window, UINT i_length, DWORD i_usage, IDirect3DVertexBuffer9** o_buffer)
{
    // The vertex format code is 0 because the layout comes from the declaration instead.
    if (FAILED(i_device->CreateVertexBuffer(i_length, i_usage, 0, D3DPOOL_DEFAULT, o_buffer, nullptr)))
    {
        *o_buffer = nullptr;
        ShowError(i_window, "No Vertex Buffer", "DirectX failed to create a vertex buffer");
        return false;
    }
    return true;
}

bool Graphics::WriteVertexBuffer(IDirect3DVertexBuffer9* i_buffer, HWND i_window, const void* i_vertices, UINT i_length)
{
    if (!i_buffer)
    {
        return false;
    }
    void* vertexData = nullptr;
    // Offset 0 and size 0 lock the whole buffer. Without a discard flag the old contents stay, so
    // bytes beyond i_length keep their values.
    if (FAILED(i_buffer->Lock(0, 0, &vertexData, 0)) || !vertexData)
    {
        ShowError(i_window, "No Vertex Buffer", "DirectX failed to lock the vertex buffer");
        return false;
    }
    // i_length must not exceed the length the buffer was created with; nothing here compares the
    // two.
    if (i_length > 0)
    {
        std::memcpy(vertexData, i_vertices, i_length);
    }
    if (FAILED(i_buffer->Unlock()))
    {
        ShowError(i_window, "No Vertex Buffer", "DirectX failed to unlock the vertex buffer");
        return false;
    }
    return true;
}
