// .dds: textures, read from the bytes of a file. Each image that loads is
// loaded a second time with compressed levels decoded by the port itself, as
// on a GL driver without S3TC, so that both upload paths see every input.
#include "fuzz_support.h"

#include <d3dx9.h>
#include <port_testing.h>

#include <cstdint>

namespace
{
bool LoadTexture(const std::uint8_t* i_data, std::size_t i_size)
{
    IDirect3DTexture9* texture = nullptr;
    const HRESULT result =
        D3DXCreateTextureFromFileInMemory(FuzzSupport::GetDevice(), i_data, static_cast<UINT>(i_size), &texture);
    if (FAILED(result))
    {
        return false;
    }
    texture->Release();
    return true;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartHeadless();
    FuzzSupport::GetDevice();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* i_data, std::size_t i_size)
{
    if (i_size > 0xFFFFFFFFu)
    {
        return 0;
    }
    if (LoadTexture(i_data, i_size))
    {
        PortTest::DecodeCompressedTextures(true);
        LoadTexture(i_data, i_size);
        PortTest::DecodeCompressedTextures(false);
    }
    return 0;
}
