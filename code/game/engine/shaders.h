// Compiled shader programs: the .shd files under data/ hold one Direct3D 9
// shader token stream each, with its constant table, read whole. Materials,
// the sprite and the debug lines each create their two shaders through the
// steps below.
#ifndef ENGINE_SHADERS_H
#define ENGINE_SHADERS_H

#include <windows.h>
#include <d3d9.h>
#include <d3dx9.h>

#include <string>

namespace Graphics
{
// Reads the whole file into a block of the C heap (malloc) that the caller
// owns on success; an end token (0x0000FFFF) follows the file's bytes. On failure o_compiledShader is null and, when
// o_errorMessage is given, it receives one message naming the failing step.
bool LoadCompiledShader(const char* i_path, void*& o_compiledShader, std::string* o_errorMessage = nullptr);

// Reads the compiled program at i_path and creates the shader from it, then,
// when o_constantTable is given, the shader's constant table (none when the
// program could not be read). Returns the result of the creation; the
// compiled bytes are released before returning.
HRESULT CreateVertexShaderFromFile(IDirect3DDevice9* i_device, const char* i_path, IDirect3DVertexShader9** o_shader,
    ID3DXConstantTable** o_constantTable);
HRESULT CreateFragmentShaderFromFile(IDirect3DDevice9* i_device, const char* i_path, IDirect3DPixelShader9** o_shader,
    ID3DXConstantTable** o_constantTable);

// Shows the stage's message box, owned by i_window, when i_result is a
// failure. Returns whether the shader was created.
bool ReportVertexShaderCreation(HRESULT i_result, HWND i_window);
bool ReportFragmentShaderCreation(HRESULT i_result, HWND i_window);

// When the table has the sampler i_name: stores its register in
// o_samplerIndex, binds i_texture to it and returns true. A table without it
// (or no table) changes nothing and returns false.
bool BindSampler(IDirect3DDevice9* i_device, ID3DXConstantTable* i_constantTable, const char* i_name,
    IDirect3DBaseTexture9* i_texture, DWORD* o_samplerIndex);
}

#endif
