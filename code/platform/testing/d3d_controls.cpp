// The Direct3D test controls of port_testing.h: what they read of a device
// comes through the port device's private interface.
#include "d3d9/device_internals.h"
#include "shader_tokens.h"
#include "wrapped_direct3d.h"

#include <port_testing.h>

using TestControls::InternalsOf;

bool PortTest::ReadBackBuffer(IDirect3DDevice9* i_device, UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels)
{
    if (o_width == nullptr || o_height == nullptr || o_pixels == nullptr)
    {
        return false;
    }
    IPortDeviceInternals* const internals = InternalsOf(i_device);
    if (internals == nullptr)
    {
        return false;
    }
    const bool isRead = internals->ReadBackBuffer(o_width, o_height, o_pixels);
    internals->Release();
    return isRead;
}

bool PortTest::GetPresentParameters(IDirect3DDevice9* i_device, D3DPRESENT_PARAMETERS* o_parameters)
{
    if (o_parameters == nullptr)
    {
        return false;
    }
    IPortDeviceInternals* const internals = InternalsOf(i_device);
    if (internals == nullptr)
    {
        return false;
    }
    internals->GetPresentParameters(o_parameters);
    internals->Release();
    return true;
}

bool PortTest::CheckShaderTokens(
    const void* i_bytes, std::size_t i_byteCount, bool i_isPixelShader, std::size_t* o_streamBytes)
{
    std::size_t streamBytes = 0;
    const bool isValid = ShaderTokens::Validate(i_bytes, i_byteCount,
        i_isPixelShader ? ShaderTokens::ShaderStage::Pixel : ShaderTokens::ShaderStage::Vertex, &streamBytes);
    if (o_streamBytes != nullptr)
    {
        *o_streamBytes = isValid ? streamBytes : 0;
    }
    return isValid;
}

void PortTest::DecodeCompressedTextures(bool i_decode)
{
    Install();
    TestControls::SetCompressedTextureDecoding(i_decode);
}

std::size_t PortTest::CountSharedTextures(IDirect3DDevice9* i_device)
{
    IPortDeviceInternals* const internals = InternalsOf(i_device);
    if (internals == nullptr)
    {
        return 0;
    }
    const std::size_t count = internals->CountSharedTextures();
    internals->Release();
    return count;
}

std::size_t PortTest::CountSharedTextureCopies(IDirect3DDevice9* i_device)
{
    IPortDeviceInternals* const internals = InternalsOf(i_device);
    if (internals == nullptr)
    {
        return 0;
    }
    const std::size_t count = internals->CountSharedTextureCopies();
    internals->Release();
    return count;
}

bool PortTest::UseDepthFallback(IDirect3DDevice9* i_device)
{
    IPortDeviceInternals* const internals = InternalsOf(i_device);
    if (internals == nullptr)
    {
        return false;
    }
    const bool isUsed = internals->UseDepthFallback();
    internals->Release();
    return isUsed;
}
