// The port device's private interface: what test programs read of a device
// (its back buffer, presentation parameters and shared GL textures), and the
// DXT decoding and GL fallbacks they force, obtained with QueryInterface on
// the device. Not part of Direct3D: the game never asks for it.
#ifndef PORT_D3D9_DEVICE_INTERNALS_H
#define PORT_D3D9_DEVICE_INTERNALS_H

#include <d3d9.h>

#include <cstddef>
#include <cstring>
#include <vector>

// {CFE1FADE-C992-41B1-96A8-9E122955B76F}
constexpr IID IID_IPortDeviceInternals = {0xCFE1FADE, 0xC992, 0x41B1, {0x96, 0xA8, 0x9E, 0x12, 0x29, 0x55, 0xB7, 0x6F}};

// References on it are references on its device.
struct IPortDeviceInternals : public IUnknown
{
    // The back buffer as 0xAARRGGBB pixels, top row first; false when the
    // device has lost its context.
    virtual bool ReadBackBuffer(UINT* o_width, UINT* o_height, std::vector<DWORD>* o_pixels) = 0;
    // The presentation parameters as CreateDevice returned them.
    virtual void GetPresentParameters(D3DPRESENT_PARAMETERS* o_parameters) = 0;
    // How many GL textures the device's managed textures share.
    virtual std::size_t CountSharedTextures() = 0;
    // How many of them still keep a CPU copy of their levels.
    virtual std::size_t CountSharedTextureCopies() = 0;
    // While set, DXT textures made from then on are decoded on upload, as on
    // a GL context without S3TC compression.
    virtual void DecodeCompressedTextures(bool i_decode) = 0;
    // Makes the device draw as on a driver without glClipControl, through
    // the same fallback. Only before the device has made any shader (their
    // epilogue depends on it): false after, or when the device has lost its
    // context or its back buffer cannot be made.
    virtual bool UseDepthFallback() = 0;
};

namespace PortD3D9
{
inline bool IsSameId(REFIID i_first, REFIID i_second)
{
    return std::memcmp(&i_first, &i_second, sizeof(IID)) == 0;
}
}

#endif
