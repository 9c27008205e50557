// A long run of the real level, headless: the game's own start-up, the turns
// of its main loop with scripted keys and a scripted clock, and its shutdown.
// Fails when the game shows a message, quits by itself or grows its resident
// memory after the warm-up; built with LeakSanitizer, it also fails on a leak
// at exit.
//   level_soak [--frames N] [--width W] [--height H]
//              [--tolerance-kib K|none] [--data FOLDER]
#include "input_script.h"
#include "level_folder.h"
#include "memory_watch.h"

#include "engine/application.h"
#include "engine/graphics.h"
#include "graphics_inspection.h"
#include "game_inspection.h"

#include <port_testing.h>

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Under AddressSanitizer freed blocks wait in a quarantine and resident
// memory grows by design: there the growth is shown but not judged.
const long noMemoryCheck = -1;

struct Options
{
    unsigned frames = 100000;
    unsigned width = 160;
    unsigned height = 120;
    // Allocator noise: the heap may settle a little after the warm-up.
    long toleranceKiB = 2048;
    std::string dataFolder = SOAK_DATA_FOLDER;
};

// Resident memory is sampled every this many frames; the first sample, at
// the end of the warm-up, is the baseline.
const unsigned sampleInterval = 1000;

bool ReadUnsigned(const char* i_text, unsigned long* o_value)
{
    char* end = nullptr;
    *o_value = std::strtoul(i_text, &end, 10);
    return end != i_text && *end == '\0';
}

bool ReadOptions(int i_argc, char** i_argv, Options* o_options)
{
    for (int i = 1; i + 1 < i_argc; i += 2)
    {
        const std::string name = i_argv[i];
        const char* text = i_argv[i + 1];
        unsigned long value = 0;
        if (name == "--data")
        {
            o_options->dataFolder = text;
            continue;
        }
        if (name == "--tolerance-kib" && std::strcmp(text, "none") == 0)
        {
            o_options->toleranceKiB = noMemoryCheck;
            continue;
        }
        if (!ReadUnsigned(text, &value) || value > 100000000ul)
        {
            return false;
        }
        if (name == "--frames")
        {
            o_options->frames = static_cast<unsigned>(value);
        }
        else if (name == "--width")
        {
            o_options->width = static_cast<unsigned>(value);
        }
        else if (name == "--height")
        {
            o_options->height = static_cast<unsigned>(value);
        }
        else if (name == "--tolerance-kib")
        {
            o_options->toleranceKiB = static_cast<long>(value);
        }
        else
        {
            return false;
        }
    }
    return i_argc % 2 == 1 && o_options->frames > 0 && o_options->width > 0 && o_options->height > 0;
}

// A failed graphics start-up ends the process with exit(0), as the game does;
// for the soak that is a failure, not a pass.
bool s_reachedTheEnd = false;

void FailIfEndedEarly()
{
    if (!s_reachedTheEnd)
    {
        std::fprintf(stderr, "soak: FAIL: the game ended the process during start-up\n");
        std::fflush(stderr);
        _exit(1);
    }
}

bool ReportMessageBoxes(const char* i_when)
{
    const auto& boxes = PortTest::GetShownMessageBoxes();
    for (const PortTest::MessageBoxRecord& box : boxes)
    {
        std::fprintf(stderr, "soak: message %s: \"%s\": %s\n", i_when, box.caption.c_str(), box.text.c_str());
    }
    PortTest::ClearShownMessageBoxes();
    return boxes.empty();
}

void HoldKeys(const Soak::sFrameInput& i_input)
{
    for (const Soak::sKeyState& key : i_input.keys)
    {
        PortTest::SetKeyDown(key.virtualKey, key.isDown);
    }
}

// The counter runs at 1 MHz and every frame lasts 1/60 s of game time, so the
// run is the same whatever the machine's speed.
const LONGLONG countsPerSecond = 1000000;
const LONGLONG countsPerFrame = countsPerSecond / 60;

struct RunResult
{
    unsigned frames = 0;
    unsigned restarts = 0;
    bool windowQuit = false;
    unsigned waypointsReached = 0;
};

// The turns of the application's main loop, with the keys of each frame
// held before its update. Reaching the end tile sets the game's quit flag;
// the run then puts the player back at the start and goes on.
RunResult RunTurns(const Options& i_options, Soak::MemoryWatch* io_memory, Soak::MemoryWatch* io_heap)
{
    RunResult result;
    Soak::InputScript script;
    const SharedPointer<Engine::Actor> player = Game::GetActors()[0];
    MSG message = {};
    for (unsigned frame = 0; frame < i_options.frames; ++frame)
    {
        HoldKeys(script.Next(frame, player->GetPosition()));
        PortTest::StepPerformanceCounter(countsPerFrame);

        bool quit = false;
        Game::Update(&quit);
        Graphics::Render();
        if (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE) != FALSE)
        {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        result.frames = frame + 1;
        if (message.message == WM_QUIT)
        {
            result.windowQuit = true;
            break;
        }
        if (quit)
        {
            ++result.restarts;
            player->SetPosition(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        }
        if (result.frames % sampleInterval == 0)
        {
            io_memory->Sample(result.frames, Soak::ReadResidentKiB());
            const long heapKiB = Soak::ReadHeapInUseKiB();
            if (heapKiB >= 0)
            {
                io_heap->Sample(result.frames, heapKiB);
            }
        }
    }
    result.waypointsReached = script.GetWaypointsReached();
    PortTest::ReleaseScriptedInput();
    return result;
}

bool IsFinite(const D3DXVECTOR3& i_vector)
{
    return std::isfinite(i_vector.x) && std::isfinite(i_vector.y) && std::isfinite(i_vector.z);
}

// The last frame must still show the level: the logo and the lit floor are
// far from black, whatever the camera sees.
unsigned CountLitPixels()
{
    UINT width = 0;
    UINT height = 0;
    std::vector<DWORD> pixels;
    if (!PortTest::ReadBackBuffer(Graphics::GetDevice(), &width, &height, &pixels))
    {
        return 0;
    }
    unsigned lit = 0;
    for (DWORD pixel : pixels)
    {
        lit += (pixel & 0x00FFFFFF) != 0 ? 1 : 0;
    }
    return lit;
}

double MiB(long i_kib)
{
    return i_kib / 1024.0;
}
}

int main(int i_argc, char** i_argv)
{
    PortTest::Install();
    Options options;
    if (!ReadOptions(i_argc, i_argv, &options))
    {
        std::fprintf(stderr,
            "usage: %s [--frames N] [--width W] [--height H] [--tolerance-kib K|none] [--data FOLDER]\n", i_argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    Soak::LevelFolder folder;
    if (!folder.Enter(options.width, options.height, options.dataFolder))
    {
        std::fprintf(stderr, "soak: FAIL: cannot prepare a working folder for %s\n", options.dataFolder.c_str());
        return 1;
    }
    // Nobody could answer a box: they are recorded, and any of them fails the run.
    PortTest::ScriptMessageBoxes(true);
    PortTest::SetPerformanceFrequency(countsPerSecond);
    PortTest::SetPerformanceCounter(0);
    std::atexit(FailIfEndedEarly);

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const auto start = std::chrono::steady_clock::now();
    if (!Application::Initialize(instance, SW_SHOWNORMAL))
    {
        s_reachedTheEnd = true;
        ReportMessageBoxes("at start-up");
        std::fprintf(stderr, "soak: FAIL: the main window could not be made\n");
        return 1;
    }
    bool passed = ReportMessageBoxes("at start-up");
    const auto loopStart = std::chrono::steady_clock::now();
    const double startUpSeconds = std::chrono::duration<double>(loopStart - start).count();

    Soak::MemoryWatch memory;
    Soak::MemoryWatch heap;
    const RunResult run = RunTurns(options, &memory, &heap);
    const double loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count();
    passed = ReportMessageBoxes("while running") && passed;
    const unsigned litPixels = CountLitPixels();
    const D3DXVECTOR3 playerPosition = Game::GetActors()[0]->GetPosition();
    const D3DXVECTOR3 lightDirection = Game::GetLight()->GetDirection();

    const int exitCode = Application::ShutDown(instance);
    passed = ReportMessageBoxes("at shutdown") && passed;
    s_reachedTheEnd = true;

    std::printf("soak: %u frames at %u x %u in %.1f s (%.1f frames/s), after a start-up of %.1f s\n", run.frames,
        options.width, options.height, loopSeconds, run.frames / loopSeconds, startUpSeconds);
    std::printf("soak: %u waypoints reached, %u restarts at the end tile\n", run.waypointsReached, run.restarts);
    // What is judged: the heap's allocated bytes where the allocator counts
    // them, else resident memory. Resident memory also holds what Mesa's
    // driver maps outside the heap (its generated code, its scenes' buffers),
    // which grows by several MB over a run as the walk meets new states and
    // then stays: no allocation the game keeps.
    const Soak::MemoryWatch& judged = heap.HasBaseline() ? heap : memory;
    const std::string tolerance = options.toleranceKiB == noMemoryCheck
                                      ? std::string("not judged")
                                      : "tolerance " + std::to_string(options.toleranceKiB) + " KiB";
    const auto report = [&](const char* i_what, const Soak::MemoryWatch& i_watch)
    {
        if (!i_watch.HasBaseline())
        {
            return;
        }
        std::printf("soak: %s %.1f MiB at frame %u, %.1f MiB at frame %u, highest %.1f MiB at frame %u"
                    " (growth %ld KiB, %s)\n",
            i_what, MiB(i_watch.GetBaselineKiB()), i_watch.GetBaselineFrame(), MiB(i_watch.GetLatestKiB()), run.frames,
            MiB(i_watch.GetMaximumKiB()), i_watch.GetMaximumFrame(), i_watch.GetGrowthKiB(),
            &i_watch == &judged ? tolerance.c_str() : "shown, not judged");
    };
    report("heap in use", heap);
    report("resident memory", memory);
    if (run.windowQuit)
    {
        std::fprintf(stderr, "soak: FAIL: the loop retrieved WM_QUIT at frame %u\n", run.frames);
        passed = false;
    }
    if (run.frames >= 2 * sampleInterval && run.waypointsReached == 0)
    {
        std::fprintf(stderr, "soak: FAIL: the player never reached a waypoint: the keys do not move it\n");
        passed = false;
    }
    if (litPixels == 0)
    {
        std::fprintf(stderr, "soak: FAIL: the last frame is black\n");
        passed = false;
    }
    if (!IsFinite(playerPosition) || !IsFinite(lightDirection))
    {
        std::fprintf(stderr, "soak: FAIL: the player at (%g, %g, %g) or the light towards (%g, %g, %g) is not finite\n",
            playerPosition.x, playerPosition.y, playerPosition.z, lightDirection.x, lightDirection.y, lightDirection.z);
        passed = false;
    }
    if (options.toleranceKiB != noMemoryCheck && judged.GetGrowthKiB() > options.toleranceKiB)
    {
        std::fprintf(stderr, "soak: FAIL: %s grew by %ld KiB after frame %u\n",
            &judged == &heap ? "the heap in use" : "resident memory", judged.GetGrowthKiB(), judged.GetBaselineFrame());
        passed = false;
    }
    if (exitCode != 0)
    {
        std::fprintf(stderr, "soak: FAIL: the application's shutdown returned %d\n", exitCode);
        passed = false;
    }
    std::printf("soak: %s\n", passed ? "passed" : "FAILED");
    return passed ? 0 : 1;
}
