// .material: a Lua chunk naming the textures and shaders of a material. Each
// input is written to a file in a private folder and loaded as an actor loads
// its material, from the repository root so that the names it holds
// (data/redBrick.dds, data/vertexShader.shd...) reach the real files; then
// one draw's constants and textures are set and the texture is toggled.
#include "fuzz_support.h"

#include <engine/material.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
std::string materialPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartHeadless();
    FuzzSupport::EnterDataStandIn("fuzz/corpus/dds/a8r8g8b8-4x4-chain.dds");
    FuzzSupport::GetDevice();
    materialPath = FuzzSupport::PrivateFolder() + "/input.material";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* i_data, std::size_t i_size)
{
    if (!FuzzSupport::WriteInputFile(materialPath, i_data, i_size))
    {
        return 0;
    }
    IDirect3DDevice9* const device = FuzzSupport::GetDevice();
    {
        Material material;
        material.Load(materialPath, FuzzSupport::GetWindow(), device);
        // Only the first sixteen texture entries are read; the first texture
        // loaded (or none) is drawn.
        const std::vector<IDirect3DTexture9*>& textures = material.GetTextures();
        if (textures.size() > 16 || material.GetColorTexture() != (textures.empty() ? nullptr : textures[0]))
        {
            std::abort();
        }
        material.LoadFragmentShader();
        material.LoadVertexShader();
        material.SetColorModifier();
        material.SetLightColors(D3DXVECTOR3(0.2f, 0.2f, 0.2f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));

        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        material.SetShaders();
        material.SetTransforms(identity, identity);
        material.SetTextures();
        material.SetLightDirection(D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        material.SetModelToWorld(identity);
        material.ToggleTexture();
        if (material.GetColorTexture() != (textures.size() > 1 ? textures[1] : nullptr))
        {
            std::abort();
        }
        material.SetTextures();
        material.ToggleTexture();
    }
    // The device must not keep what the material released.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    for (DWORD sampler = 0; sampler < 16; ++sampler)
    {
        device->SetTexture(sampler, nullptr);
    }
    FuzzSupport::FinishDeviceWork();
    FuzzSupport::ForgetMessageBoxes();
    return 0;
}
