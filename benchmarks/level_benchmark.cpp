// Runs the real level headless and either times it or saves a frame as a PNG.
//   level_benchmark [--width W] [--height H] [--frames N] [--screenshot out.png]
// Run it from the repository root: it reads data/ from there. The level is
// built once per process, so each resolution takes a process of its own.
#include "game.h"

#include "engine/collision.h"
#include "engine/graphics.h"
#include "graphics_inspection.h"
#include "engine/usersettings.h"

#include "png_writer.h"

#include <port_testing.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
struct Options
{
    unsigned width = 640;
    unsigned height = 480;
    unsigned frames = 600;
    std::string screenshotPath;
};

bool ReadOptions(int i_argc, char** i_argv, Options* o_options)
{
    for (int i = 1; i + 1 < i_argc; i += 2)
    {
        const std::string name = i_argv[i];
        const char* value = i_argv[i + 1];
        if (name == "--width")
        {
            o_options->width = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        }
        else if (name == "--height")
        {
            o_options->height = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        }
        else if (name == "--frames")
        {
            o_options->frames = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        }
        else if (name == "--screenshot")
        {
            o_options->screenshotPath = value;
        }
        else
        {
            return false;
        }
    }
    return i_argc % 2 == 1 && o_options->width > 0 && o_options->height > 0 && o_options->frames > 0;
}

std::string CurrentFolder()
{
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) != nullptr ? std::string(buffer) : std::string();
}

// The game reads settings.ini from the working directory: a temporary folder
// with the chosen size and a link to the repository's data/.
bool EnterLevelFolder(const Options& i_options, const std::string& i_repositoryRoot, std::string* o_folder)
{
    char folderTemplate[] = "/tmp/levelbenchXXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
    {
        return false;
    }
    *o_folder = folderTemplate;
    std::ofstream(*o_folder + "/settings.ini")
        << "width = " << i_options.width << "\nheight = " << i_options.height << "\nfullscreen = false\n";
    if (symlink((i_repositoryRoot + "/data").c_str(), (*o_folder + "/data").c_str()) != 0)
    {
        return false;
    }
    return chdir(o_folder->c_str()) == 0;
}

void LeaveLevelFolder(const std::string& i_folder, const std::string& i_repositoryRoot)
{
    if (chdir(i_repositoryRoot.c_str()) != 0)
    {
        return;
    }
    std::remove((i_folder + "/data").c_str());
    std::remove((i_folder + "/settings.ini").c_str());
    rmdir(i_folder.c_str());
}

// The device draws only while its window exists: a hidden window of the
// chosen size stands in for the game's main window.
const char* const windowClassName = "Level Benchmark Window";

HWND CreateHiddenWindow(const Options& i_options)
{
    WNDCLASSEXA description = {};
    description.cbSize = sizeof(description);
    description.lpfnWndProc = DefWindowProcA;
    description.hInstance = GetModuleHandleA(nullptr);
    description.lpszClassName = windowClassName;
    if (RegisterClassExA(&description) == 0)
    {
        return NULL;
    }
    return CreateWindowExA(0, windowClassName, "Level Benchmark", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
        static_cast<int>(i_options.width), static_cast<int>(i_options.height), nullptr, nullptr,
        GetModuleHandleA(nullptr), nullptr);
}

constexpr LONGLONG countsPerSecond = 1000000;

// One frame of the main loop, at a fixed 60 Hz of game time so that every run
// walks the same path. The wall-clock time of each half is added up. Returns
// true when the player stands on the level's end tile.
bool RunFrame(unsigned i_frame, double* io_updateSeconds, double* io_renderSeconds)
{
    using Clock = std::chrono::steady_clock;
    // W held throughout; the left button is down for the first frame only.
    PortTest::SetKeyDown('W', true);
    PortTest::SetKeyDown(VK_LBUTTON, i_frame == 0);
    PortTest::StepPerformanceCounter(countsPerSecond / 60);

    const Clock::time_point start = Clock::now();
    bool quit = false;
    Game::Update(&quit);
    const Clock::time_point updated = Clock::now();
    Graphics::Render();
    const Clock::time_point rendered = Clock::now();

    *io_updateSeconds += std::chrono::duration<double>(updated - start).count();
    *io_renderSeconds += std::chrono::duration<double>(rendered - updated).count();
    return quit;
}

bool SaveBackBuffer(const std::string& i_path)
{
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    if (!PortTest::ReadBackBuffer(Graphics::GetDevice(), &width, &height, &pixels))
    {
        return false;
    }
    const std::vector<std::uint32_t> argb(pixels.begin(), pixels.end());
    return PngWriter::WriteRgb(i_path, width, height, argb);
}
}

int main(int i_argc, char** i_argv)
{
    PortTest::Install();
    Options options;
    if (!ReadOptions(i_argc, i_argv, &options))
    {
        std::fprintf(stderr, "usage: %s [--width W] [--height H] [--frames N] [--screenshot out.png]\n", i_argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const std::string repositoryRoot = CurrentFolder();
    if (!options.screenshotPath.empty() && options.screenshotPath[0] != '/')
    {
        options.screenshotPath = repositoryRoot + "/" + options.screenshotPath;
    }
    std::string folder;
    if (!EnterLevelFolder(options, repositoryRoot, &folder))
    {
        std::fprintf(stderr, "could not prepare a working folder\n");
        return 1;
    }

    // Errors go to stderr rather than to message boxes nobody could answer.
    PortTest::ScriptMessageBoxes(true);
    PortTest::SetPerformanceFrequency(countsPerSecond);
    PortTest::SetPerformanceCounter(0);
    const HWND window = CreateHiddenWindow(options);
    if (window == NULL || !Graphics::Initialize(window))
    {
        std::fprintf(stderr, "could not create the device\n");
        if (window != NULL)
        {
            DestroyWindow(window);
        }
        LeaveLevelFolder(folder, repositoryRoot);
        return 1;
    }
    Collision::Initialize();
    Game::Initialize();
    for (const PortTest::MessageBoxRecord& box : PortTest::GetShownMessageBoxes())
    {
        std::fprintf(stderr, "message: %s: %s\n", box.caption.c_str(), box.text.c_str());
    }

    double updateSeconds = 0.0;
    double renderSeconds = 0.0;
    const auto start = std::chrono::steady_clock::now();
    // The game would quit on the end tile; the run goes on, so that every
    // resolution times the same number of frames.
    unsigned endTileFrame = 0;
    for (unsigned frame = 0; frame < options.frames; ++frame)
    {
        if (RunFrame(frame, &updateSeconds, &renderSeconds) && endTileFrame == 0)
        {
            endTileFrame = frame + 1;
        }
    }
    const double totalSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    int exitCode = 0;
    if (!options.screenshotPath.empty())
    {
        if (SaveBackBuffer(options.screenshotPath))
        {
            std::printf("wrote %s (%u x %u)\n", options.screenshotPath.c_str(), options.width, options.height);
        }
        else
        {
            std::fprintf(stderr, "could not write %s\n", options.screenshotPath.c_str());
            exitCode = 1;
        }
    }
    else
    {
        std::printf("%4u x %-4u  %u frames  %8.1f frames/s  Update %8.3f ms  Render %8.3f ms\n", options.width,
            options.height, options.frames, options.frames / totalSeconds, 1000.0 * updateSeconds / options.frames,
            1000.0 * renderSeconds / options.frames);
        if (endTileFrame != 0)
        {
            std::printf("            the player reached the end tile at frame %u\n", endTileFrame);
        }
    }

    Game::ShutDown();
    Collision::ShutDown();
    DestroyWindow(window);
    Graphics::ShutDown();
    UnregisterClassA(windowClassName, GetModuleHandleA(nullptr));
    PortTest::ResetAll();
    LeaveLevelFolder(folder, repositoryRoot);
    return exitCode;
}
