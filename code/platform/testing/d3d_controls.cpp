// The Direct3D test controls of port_testing.h.
#include "d3d9/device.h"
#include "shader_tokens.h"

#include <port_testing.h>

bool PortTest::ReadBackBuffer(IDirect3DDevice9* i_device, UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels)
{
    if (i_device == nullptr || o_width == nullptr || o_height == nullptr || o_pixels == nullptr)
        return false;
    // Every IDirect3DDevice9 of the port is a PortD3D9::Device.
    return static_cast<PortD3D9::Device*>(i_device)->ReadBackBuffer(o_width, o_height, o_pixels);
}

bool PortTest::GetPresentParameters(IDirect3DDevice9* i_device, D3DPRESENT_PARAMETERS* o_parameters)
{
    if (i_device == nullptr || o_parameters == nullptr)
        return false;
    *o_parameters = static_cast<PortD3D9::Device*>(i_device)->GetPresentParameters();
    return true;
}

bool PortTest::CheckShaderTokens(const void* i_bytes, std::size_t i_byteCount, bool i_isPixelShader,
                                 std::size_t* o_streamBytes)
{
    std::size_t streamBytes = 0;
    const bool isValid = ShaderTokens::Validate(
        i_bytes, i_byteCount, i_isPixelShader ? ShaderTokens::ShaderStage::Pixel : ShaderTokens::ShaderStage::Vertex,
        &streamBytes);
    if (o_streamBytes != nullptr)
        *o_streamBytes = isValid ? streamBytes : 0;
    return isValid;
}

void PortTest::DecodeCompressedTextures(bool i_decode)
{
    PortD3D9::SetCompressedTextureDecoding(i_decode);
}

std::size_t PortTest::CountSharedTextures(IDirect3DDevice9* i_device)
{
    return i_device != nullptr ? static_cast<PortD3D9::Device*>(i_device)->GetTextureContents().GetCount() : 0;
}
