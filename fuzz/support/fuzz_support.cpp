#include "fuzz_support.h"

#include "present_parameters.h"

#include <port_testing.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
const char* const windowClassName = "Fuzz Target Window";
// A small back buffer: the targets load, they do not look at pixels.
const UINT backBufferWidth = 64;
const UINT backBufferHeight = 48;

std::string privateFolder;
HWND window = NULL;
IDirect3D9* direct3d = nullptr;
IDirect3DDevice9* device = nullptr;

[[noreturn]] void Fail(const char* i_what)
{
    std::fprintf(stderr, "fuzz target set-up failed: %s\n", i_what);
    std::exit(2);
}

void RemovePrivateFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(privateFolder, ignored);
}

// Released before the process ends, so that LeakSanitizer sees only what an
// input left behind.
void ReleaseDevice()
{
    if (device != nullptr)
    {
        device->Release();
        device = nullptr;
    }
    if (direct3d != nullptr)
    {
        direct3d->Release();
        direct3d = nullptr;
    }
    if (window != NULL)
    {
        DestroyWindow(window);
        window = NULL;
        UnregisterClassA(windowClassName, GetModuleHandleA(nullptr));
    }
}

void CreateDevice()
{
    WNDCLASSEXA description = {};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = DefWindowProcA;
    description.hInstance = GetModuleHandleA(nullptr);
    description.lpszClassName = windowClassName;
    if (RegisterClassExA(&description) == 0)
    {
        Fail("RegisterClassExA");
    }
    window = CreateWindowExA(0, windowClassName, "Fuzz Target", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
        static_cast<int>(backBufferWidth), static_cast<int>(backBufferHeight), nullptr, nullptr,
        GetModuleHandleA(nullptr), nullptr);
    if (window == NULL)
    {
        Fail("CreateWindowExA");
    }
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d == nullptr)
    {
        Fail("Direct3DCreate9");
    }
    D3DPRESENT_PARAMETERS parameters = MakePresentParameters(backBufferWidth, backBufferHeight);
    if (FAILED(direct3d->CreateDevice(
            D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device)))
    {
        Fail("IDirect3D9::CreateDevice");
    }
    std::atexit(ReleaseDevice);
}
}

void FuzzSupport::StartHeadless()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    PortTest::Install();
    PortTest::ScriptMessageBoxes(true);
    // Every refused input would write its diagnostic line.
    PortTest::DropDebugOutput(true);
}

void FuzzSupport::EnterGameRoot()
{
    if (chdir(GAME_ROOT_DIR) != 0)
    {
        Fail("cannot enter the repository root " GAME_ROOT_DIR);
    }
}

void FuzzSupport::EnterDataStandIn(const char* i_standInTexture)
{
    namespace fs = std::filesystem;
    const fs::path root = GAME_ROOT_DIR;
    const fs::path folder = fs::path(PrivateFolder()) / "data";
    std::error_code error;
    fs::create_directory(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "data", error))
    {
        const fs::path name = entry.path().filename();
        if (name.extension() == ".dds")
        {
            fs::copy_file(root / i_standInTexture, folder / name, fs::copy_options::overwrite_existing, error);
        }
        else
        {
            fs::create_symlink(entry.path(), folder / name, error);
        }
        if (error)
        {
            Fail("cannot fill the stand-in data folder");
        }
    }
    if (error || chdir(PrivateFolder().c_str()) != 0)
    {
        Fail("cannot enter the stand-in data folder");
    }
}

const std::string& FuzzSupport::PrivateFolder()
{
    if (privateFolder.empty())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "game-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
        {
            Fail("mkdtemp");
        }
        privateFolder = pattern;
        std::atexit(RemovePrivateFolder);
    }
    return privateFolder;
}

bool FuzzSupport::WriteInputFile(const std::string& i_path, const std::uint8_t* i_data, std::size_t i_size)
{
    std::FILE* file = std::fopen(i_path.c_str(), "wb");
    if (file == nullptr)
    {
        return false;
    }
    const bool written = i_size == 0 || std::fwrite(i_data, 1, i_size, file) == i_size;
    return std::fclose(file) == 0 && written;
}

HWND FuzzSupport::GetWindow()
{
    if (device == nullptr)
    {
        CreateDevice();
    }
    return window;
}

IDirect3DDevice9* FuzzSupport::GetDevice()
{
    if (device == nullptr)
    {
        CreateDevice();
    }
    return device;
}

void FuzzSupport::FinishDeviceWork()
{
    // Reading the back buffer back waits for every draw before it.
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    PortTest::ReadBackBuffer(GetDevice(), &width, &height, &pixels);
}

void FuzzSupport::ForgetMessageBoxes()
{
    PortTest::ClearShownMessageBoxes();
}
