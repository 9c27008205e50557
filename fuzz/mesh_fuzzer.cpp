// .mesh.bin: vertex and index counts, 60-byte vertex records and 32-bit
// indices. Each input is written to a file in a private folder, loaded as an
// actor loads its mesh, then bound and drawn with the game's own shaders, so
// that counts or indices that slip through the loader meet the draw call.
#include "fuzz_support.h"

#include <engine/mesh.h>
#include <engine/shaders.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
std::string meshPath;
IDirect3DVertexShader9* vertexShader = nullptr;
IDirect3DPixelShader9* pixelShader = nullptr;

void ReleaseShaders()
{
    IDirect3DDevice9* const device = FuzzSupport::GetDevice();
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    if (vertexShader != nullptr)
    {
        vertexShader->Release();
    }
    if (pixelShader != nullptr)
    {
        pixelShader->Release();
    }
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::StartHeadless();
    FuzzSupport::EnterGameRoot();
    IDirect3DDevice9* const device = FuzzSupport::GetDevice();
    if (FAILED(Graphics::CreateVertexShaderFromFile(device, "data/vertexShader.shd", &vertexShader, nullptr))
        || FAILED(Graphics::CreateFragmentShaderFromFile(device, "data/fragmentShader.shd", &pixelShader, nullptr)))
    {
        std::abort();
    }
    device->SetVertexShader(vertexShader);
    device->SetPixelShader(pixelShader);
    // Runs before the device goes (atexit runs in reverse order).
    std::atexit(ReleaseShaders);
    meshPath = FuzzSupport::PrivateFolder() + "/input.mesh.bin";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* i_data, std::size_t i_size)
{
    if (!FuzzSupport::WriteInputFile(meshPath, i_data, i_size))
    {
        return 0;
    }
    {
        Mesh mesh;
        mesh.Load(FuzzSupport::GetDevice(), FuzzSupport::GetWindow(), meshPath);
        mesh.Bind();
        mesh.Draw();
    }
    FuzzSupport::FinishDeviceWork();
    FuzzSupport::ForgetMessageBoxes();
    return 0;
}
