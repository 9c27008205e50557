// .shd: a compiled shader, read whole. Each input goes two ways:
// - as bytes of a known size: the token check that shader creation makes and
//   the constant table reader;
// - as a file, through the game's own loading: the file read with its end
//   token appended, the vertex and the pixel shader made from it (MojoShader
//   and GL only see streams that passed the check) and its constant table
//   read without a size, as D3DX does.
// Every constant table found is then used as the materials use theirs.
#include "d3dx_token_bytes.h"
#include "fuzz_support.h"

#include <d3dx9.h>
#include <engine/shaders.h>
#include <port_testing.h>

#include <cstdint>
#include <string>

namespace
{
std::string shaderPath;

// Looks up and sets every constant (a bounded number of them) the ways the
// engine does: by index and by name, floats, a matrix, the defaults.
void UseConstantTable(ID3DXConstantTable* i_table)
{
    IDirect3DDevice9* const device = FuzzSupport::GetDevice();
    D3DXCONSTANTTABLE_DESC description;
    if (FAILED(i_table->GetDesc(&description)))
    {
        return;
    }
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    const FLOAT values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const UINT constantCount = description.Constants < 64 ? description.Constants : 64;
    for (UINT index = 0; index < constantCount; ++index)
    {
        const D3DXHANDLE handle = i_table->GetConstant(nullptr, index);
        if (handle == nullptr)
        {
            continue;
        }
        D3DXCONSTANT_DESC constant;
        UINT count = 1;
        i_table->GetConstantDesc(handle, &constant, &count);
        const D3DXHANDLE byName = i_table->GetConstantByName(nullptr, handle);
        i_table->GetSamplerIndex(byName);
        i_table->SetFloatArray(device, handle, values, 3);
        i_table->SetFloatArray(device, handle, values, 16);
        i_table->SetMatrix(device, handle, &matrix);
    }
    i_table->SetDefaults(device);
}

void ReadSizedBytes(const std::uint8_t* i_data, std::size_t i_size)
{
    std::size_t streamBytes = 0;
    PortTest::CheckShaderTokens(i_data, i_size, false, &streamBytes);
    PortTest::CheckShaderTokens(i_data, i_size, true, &streamBytes);
    ID3DXConstantTable* table = nullptr;
    // Bytes that are no shader give success and no table.
    if (SUCCEEDED(TokenBytes::GetShaderConstantTable(i_data, i_size, &table)) && table != nullptr)
    {
        UseConstantTable(table);
        table->Release();
    }
}

template <class Shader, class Create>
void LoadAsTheGameDoes(Create i_create)
{
    Shader* shader = nullptr;
    ID3DXConstantTable* table = nullptr;
    i_create(FuzzSupport::GetDevice(), shaderPath.c_str(), &shader, &table);
    if (table != nullptr)
    {
        UseConstantTable(table);
        table->Release();
    }
    if (shader != nullptr)
    {
        shader->Release();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartHeadless();
    FuzzSupport::GetDevice();
    shaderPath = FuzzSupport::PrivateFolder() + "/input.shd";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* i_data, std::size_t i_size)
{
    ReadSizedBytes(i_data, i_size);
    if (!FuzzSupport::WriteInputFile(shaderPath, i_data, i_size))
    {
        return 0;
    }
    LoadAsTheGameDoes<IDirect3DVertexShader9>(&Graphics::CreateVertexShaderFromFile);
    LoadAsTheGameDoes<IDirect3DPixelShader9>(&Graphics::CreateFragmentShaderFromFile);
    FuzzSupport::FinishDeviceWork();
    return 0;
}
