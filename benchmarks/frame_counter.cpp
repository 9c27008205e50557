// Counts the frames a process presents, the same way for the native game, the bare window and
// the Windows build under Wine: all of them end up in glXSwapBuffers (or, on an OpenGL ES
// context, eglSwapBuffers), which each looks up with dlsym or glXGetProcAddress. Preloaded
// (LD_PRELOAD) into a process, this library hands out its own swap that stamps the time and
// counts after calling Mesa's.
//
// With FRAME_COUNTER_DIR set, the first swap of a process makes FRAME_COUNTER_DIR/frames.<pid>,
// a mapped file of 64-bit numbers: the first swap's time and the last swap's time
// (CLOCK_REALTIME, in nanoseconds, as `date +%s%N` prints it), the number of swaps so far, then
// a histogram of the times between swaps: kFrameTimeBuckets counts of 0.1 ms each, the last one
// counting every longer frame too. A script reads it while the process runs.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint64_t kFrameTimeBuckets = 2000;
constexpr uint64_t kBucketNs = 100000;

struct FrameRecord
{
    std::atomic<uint64_t> firstNs;
    std::atomic<uint64_t> lastNs;
    std::atomic<uint64_t> count;
    std::atomic<uint64_t> frameTimes[kFrameTimeBuckets];
};

using DlsymFunction = void* (*)(void*, const char*);
using SwapFunction = void (*)(Display*, GLXDrawable);
using EglSwapFunction = unsigned (*)(void*, void*);
using GetProcFunction = void (*(*)(const GLubyte*))();

FrameRecord* g_record = nullptr;
bool g_recordFailed = false;
std::atomic<SwapFunction> g_realSwap{nullptr};
std::atomic<EglSwapFunction> g_realEglSwap{nullptr};

DlsymFunction RealDlsym()
{
    static DlsymFunction real = []
    {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (found == nullptr)
        {
            found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        }
        return reinterpret_cast<DlsymFunction>(found);
    }();
    return real;
}

uint64_t NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// The record is made on the first swap only, so processes that never present leave no file.
FrameRecord* Record()
{
    if (g_record != nullptr || g_recordFailed)
    {
        return g_record;
    }
    g_recordFailed = true;
    const char* folder = std::getenv("FRAME_COUNTER_DIR");
    if (folder == nullptr)
    {
        return nullptr;
    }
    char path[4096];
    std::snprintf(path, sizeof(path), "%s/frames.%ld", folder, static_cast<long>(getpid()));
    const int file = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
    {
        return nullptr;
    }
    void* memory = nullptr;
    if (ftruncate(file, sizeof(FrameRecord)) == 0)
    {
        memory = mmap(nullptr, sizeof(FrameRecord), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    }
    close(file);
    if (memory == MAP_FAILED || memory == nullptr)
    {
        return nullptr;
    }
    g_record = static_cast<FrameRecord*>(memory);
    g_recordFailed = false;
    return g_record;
}

void CountFrame()
{
    FrameRecord* record = Record();
    if (record == nullptr)
    {
        return;
    }
    const uint64_t now = NowNs();
    if (record->count.load() == 0)
    {
        record->firstNs.store(now);
    }
    else
    {
        const uint64_t bucket = (now - record->lastNs.load()) / kBucketNs;
        record->frameTimes[bucket < kFrameTimeBuckets ? bucket : kFrameTimeBuckets - 1].fetch_add(1);
    }
    record->lastNs.store(now);
    record->count.fetch_add(1);
}

void CountingSwap(Display* i_display, GLXDrawable i_drawable)
{
    SwapFunction real = g_realSwap.load();
    if (real != nullptr)
    {
        real(i_display, i_drawable);
    }
    CountFrame();
}

unsigned CountingEglSwap(void* i_display, void* i_surface)
{
    EglSwapFunction real = g_realEglSwap.load();
    const unsigned swapped = real != nullptr ? real(i_display, i_surface) : 0;
    CountFrame();
    return swapped;
}

// Remembers Mesa's glXSwapBuffers or eglSwapBuffers and hands out the counting one in its place.
void* Substitute(const char* i_name, void* i_found)
{
    if (i_found != nullptr && i_name != nullptr && std::strcmp(i_name, "eglSwapBuffers") == 0)
    {
        if (i_found != reinterpret_cast<void*>(&CountingEglSwap))
        {
            g_realEglSwap.store(reinterpret_cast<EglSwapFunction>(i_found));
        }
        return reinterpret_cast<void*>(&CountingEglSwap);
    }
    if (i_found == nullptr || i_name == nullptr || std::strcmp(i_name, "glXSwapBuffers") != 0)
    {
        return i_found;
    }
    if (i_found != reinterpret_cast<void*>(&CountingSwap))
    {
        g_realSwap.store(reinterpret_cast<SwapFunction>(i_found));
    }
    return reinterpret_cast<void*>(&CountingSwap);
}
}  // namespace

extern "C"
{
    __attribute__((visibility("default"))) void* dlsym(void* i_handle, const char* i_name)
    {
        DlsymFunction real = RealDlsym();
        if (real == nullptr)
        {
            return nullptr;
        }
        void* found = real(i_handle, i_name);
        if ((std::strcmp(i_name, "glXGetProcAddress") == 0 || std::strcmp(i_name, "glXGetProcAddressARB") == 0)
            && found != nullptr)
        {
            static std::atomic<void*> realGetProc{nullptr};
            realGetProc.store(found);
            // Names looked up through glXGetProcAddress pass through here as well.
            struct Lookup
            {
                static void (*Get(const GLubyte* i_procName))()
                {
                    auto get = reinterpret_cast<GetProcFunction>(realGetProc.load());
                    auto result = reinterpret_cast<void*>(get(i_procName));
                    return reinterpret_cast<void (*)()>(Substitute(reinterpret_cast<const char*>(i_procName), result));
                }
            };
            return reinterpret_cast<void*>(&Lookup::Get);
        }
        return Substitute(i_name, found);
    }
}
