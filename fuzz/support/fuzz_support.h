// What the fuzz targets share: a headless start (SDL's offscreen video and
// dummy audio drivers, message boxes answered by script so that nothing
// blocks), one Direct3D device made once per process, the repository root as
// the working folder so that names inside a file (data/...) resolve, and a
// private folder for the files the inputs are written to.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <windows.h>
#include <d3d9.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace FuzzSupport
{
// Selects the headless drivers and scripts the message boxes. Call first,
// from LLVMFuzzerInitialize.
void StartHeadless();

// Makes the repository root the working folder.
void EnterGameRoot();

// Makes the private folder the working folder, with a data/ folder beside
// the inputs that holds every file of the game's data/ by the same name: the
// real files linked, but each .dds replaced by the small texture
// i_standInTexture (a path under the repository root). Names inside an input
// then reach real files, and loading them costs little.
void EnterDataStandIn(const char* i_standInTexture);

// A folder of this process's own under the system's temporary folder, made
// on the first call and removed at exit; the path ends without a slash.
const std::string& PrivateFolder();

// Writes the input to the file (replacing it). False when it could not.
bool WriteInputFile(const std::string& i_path, const std::uint8_t* i_data, std::size_t i_size);

// A hidden window that owns message boxes, and a small headless device made
// for it; made on the first call, released at exit. Exits the process when
// either cannot be made: a fuzzer without its device would test nothing.
HWND GetWindow();
IDirect3DDevice9* GetDevice();

// Waits until the device has done all it was asked, so that the driver frees
// what the input's objects left to it before the next input starts: memory
// still held then would look like a leak to the fuzzer's per-input check.
void FinishDeviceWork();

// Forgets the message boxes recorded so far, so that a long run does not
// keep every input's boxes.
void ForgetMessageBoxes();
}

#endif
