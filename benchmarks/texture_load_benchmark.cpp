// Times loading the level's 66 textures (21 tiles of three textures each, the
// character's two and the logo) two ways, from the same files in memory:
//   d3dx       D3DXCreateTextureFromFileInMemory, as the game loads them
//   interface  CreateTexture, then LockRect, a copy and UnlockRect per level
// Each run loads all 66 on a fresh set of textures and releases them untimed,
// so that every run uploads the ten distinct files again. Prints the median
// and the spread of the runs. Run it from the repository root (it reads data/).
// A benchmark, not a test.
//   texture_load_benchmark [runs]
#include <d3d9.h>
#include <d3dx9.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
typedef std::vector<BYTE> Bytes;

// The files the level loads, each as often as it does.
std::vector<std::string> LevelTextureFiles()
{
    std::vector<std::string> files;
    const char* const bricks[] = {"red", "green", "grey"};
    const int tilesOfColor[] = {9, 9, 3};  // slow, fast, and normal with the end tile
    for (int color = 0; color < 3; ++color)
    {
        for (int tile = 0; tile < tilesOfColor[color]; ++tile)
        {
            files.push_back(std::string("data/") + bricks[color] + "Brick.dds");
            files.push_back(std::string("data/") + bricks[color] + "BrickActive.dds");
            files.push_back("data/brickNormal.dds");
        }
    }
    files.push_back("data/character.dds");
    files.push_back("data/characterNormal.dds");
    files.push_back("data/logo.dds");
    return files;
}

bool ReadWhole(const std::string& i_path, Bytes* o_bytes)
{
    std::ifstream file(i_path, std::ios::binary);
    o_bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.good() || file.eof();
}

// What CreateTexture needs to make a texture again: its description and the
// bytes of every level, read back once from a texture D3DX loaded.
struct Capture
{
    D3DSURFACE_DESC top;
    std::vector<Bytes> levels;
    std::vector<INT> pitches;
};

bool CaptureTexture(IDirect3DTexture9* i_texture, Capture* o_capture)
{
    if (FAILED(i_texture->GetLevelDesc(0, &o_capture->top)))
    {
        return false;
    }
    for (DWORD level = 0; level < i_texture->GetLevelCount(); ++level)
    {
        D3DSURFACE_DESC desc = {};
        D3DLOCKED_RECT locked = {};
        if (FAILED(i_texture->GetLevelDesc(level, &desc))
            || FAILED(i_texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
        {
            return false;
        }
        const bool compressed = desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT3 || desc.Format == D3DFMT_DXT5;
        const UINT rows = compressed ? (desc.Height + 3) / 4 : desc.Height;
        const BYTE* bits = static_cast<const BYTE*>(locked.pBits);
        o_capture->levels.emplace_back(bits, bits + static_cast<size_t>(locked.Pitch) * rows);
        o_capture->pitches.push_back(locked.Pitch);
        i_texture->UnlockRect(level);
    }
    return true;
}

bool LoadThroughInterface(IDirect3DDevice9* i_device, const Capture& i_capture, IDirect3DTexture9** o_texture)
{
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(i_device->CreateTexture(i_capture.top.Width, i_capture.top.Height,
            static_cast<UINT>(i_capture.levels.size()), 0, i_capture.top.Format, D3DPOOL_MANAGED, &texture, nullptr)))
    {
        return false;
    }
    for (UINT level = 0; level < i_capture.levels.size(); ++level)
    {
        D3DLOCKED_RECT locked = {};
        if (FAILED(texture->LockRect(level, &locked, nullptr, 0)) || locked.Pitch != i_capture.pitches[level])
        {
            texture->Release();
            return false;
        }
        std::memcpy(locked.pBits, i_capture.levels[level].data(), i_capture.levels[level].size());
        texture->UnlockRect(level);
    }
    *o_texture = texture;
    return true;
}

double Median(std::vector<double> i_values)
{
    std::sort(i_values.begin(), i_values.end());
    return i_values[i_values.size() / 2];
}
}

int main(int i_argc, char** i_argv)
{
    const int runs = i_argc > 1 ? std::max(1, std::atoi(i_argv[1])) : 21;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);

    const std::vector<std::string> paths = LevelTextureFiles();
    std::vector<Bytes> files(paths.size());
    for (size_t index = 0; index < paths.size(); ++index)
    {
        if (!ReadWhole(paths[index], &files[index]) || files[index].empty())
        {
            std::fprintf(stderr, "could not read %s (run from the repository root)\n", paths[index].c_str());
            return 1;
        }
    }

    IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = 64;
    parameters.BackBufferHeight = 64;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    if (direct3d == nullptr
        || FAILED(direct3d->CreateDevice(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
    {
        std::fprintf(stderr, "could not create the device\n");
        return 1;
    }

    std::vector<Capture> captures(files.size());
    for (size_t index = 0; index < files.size(); ++index)
    {
        IDirect3DTexture9* texture = nullptr;
        const UINT size = static_cast<UINT>(files[index].size());
        if (FAILED(D3DXCreateTextureFromFileInMemory(device, files[index].data(), size, &texture))
            || !CaptureTexture(texture, &captures[index]))
        {
            std::fprintf(stderr, "could not load %s\n", paths[index].c_str());
            return 1;
        }
        texture->Release();
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> d3dxMs;
    std::vector<double> interfaceMs;
    std::vector<IDirect3DTexture9*> textures(files.size(), nullptr);
    const auto releaseAll = [&textures]()
    {
        for (IDirect3DTexture9*& texture : textures)
        {
            if (texture != nullptr)
            {
                texture->Release();
            }
            texture = nullptr;
        }
    };
    // Interleaved, so that both ways meet the same machine load.
    for (int run = 0; run < runs; ++run)
    {
        Clock::time_point start = Clock::now();
        for (size_t index = 0; index < files.size(); ++index)
        {
            if (FAILED(D3DXCreateTextureFromFileInMemory(
                    device, files[index].data(), static_cast<UINT>(files[index].size()), &textures[index])))
            {
                return 1;
            }
        }
        d3dxMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        releaseAll();

        start = Clock::now();
        for (size_t index = 0; index < captures.size(); ++index)
        {
            if (!LoadThroughInterface(device, captures[index], &textures[index]))
            {
                return 1;
            }
        }
        interfaceMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        releaseAll();
    }

    const auto report = [runs](const char* i_name, const std::vector<double>& i_ms)
    {
        std::printf("%-10s median %7.2f ms  (%.2f..%.2f) for %zu textures, %d runs\n", i_name, Median(i_ms),
            *std::min_element(i_ms.begin(), i_ms.end()), *std::max_element(i_ms.begin(), i_ms.end()),
            static_cast<size_t>(66), runs);
    };
    report("d3dx", d3dxMs);
    report("interface", interfaceMs);
    device->Release();
    direct3d->Release();
    return 0;
}
