#include "pixel_convert.h"

#include "dds_format.h"

#include <cstring>

namespace
{
// Where each channel lies in a pixel of up to 32 bits: shift and bit count
// (0 bits for a channel the format lacks).
struct sChannels
{
    UINT shift[4];  // blue, green, red, alpha
    UINT bits[4];
};

sChannels ChannelsOf(D3DFORMAT i_format)
{
    switch (i_format)
    {
    case D3DFMT_R5G6B5:
        return {{0, 5, 11, 0}, {5, 6, 5, 0}};
    case D3DFMT_X1R5G5B5:
        return {{0, 5, 10, 0}, {5, 5, 5, 0}};
    case D3DFMT_A1R5G5B5:
        return {{0, 5, 10, 15}, {5, 5, 5, 1}};
    case D3DFMT_A4R4G4B4:
        return {{0, 4, 8, 12}, {4, 4, 4, 4}};
    case D3DFMT_A8R8G8B8:
        return {{0, 8, 16, 24}, {8, 8, 8, 8}};
    default:  // R8G8B8 and X8R8G8B8
        return {{0, 8, 16, 24}, {8, 8, 8, 0}};
    }
}
}

void PixelConvert::ToBgra(D3DFORMAT i_format, const BYTE* i_pixels, std::size_t i_count, BYTE* o_bgra)
{
    const sChannels channels = ChannelsOf(i_format);
    const UINT bytes = DdsFormat::BytesPerPixel(i_format);
    for (std::size_t pixel = 0; pixel < i_count; ++pixel)
    {
        DWORD value = 0;
        std::memcpy(&value, i_pixels + pixel * bytes, bytes);
        for (int channel = 0; channel < 4; ++channel)
        {
            const UINT bits = channels.bits[channel];
            if (bits == 0)
            {
                o_bgra[pixel * 4 + channel] = 255;
                continue;
            }
            const DWORD maximum = (1u << bits) - 1;
            const DWORD part = (value >> channels.shift[channel]) & maximum;
            o_bgra[pixel * 4 + channel] = static_cast<BYTE>((part * 255 + maximum / 2) / maximum);
        }
    }
}

void PixelConvert::FromBgra(D3DFORMAT i_format, const BYTE* i_bgra, std::size_t i_count, BYTE* o_pixels)
{
    const sChannels channels = ChannelsOf(i_format);
    const UINT bytes = DdsFormat::BytesPerPixel(i_format);
    for (std::size_t pixel = 0; pixel < i_count; ++pixel)
    {
        DWORD value = 0;
        for (int channel = 0; channel < 4; ++channel)
        {
            const UINT bits = channels.bits[channel];
            const DWORD maximum = bits == 0 ? 0 : (1u << bits) - 1;
            const DWORD part = (i_bgra[pixel * 4 + channel] * maximum + 127) / 255;
            value |= part << channels.shift[channel];
        }
        std::memcpy(o_pixels + pixel * bytes, &value, bytes);
    }
}

D3DFORMAT PixelConvert::WideFormat(D3DFORMAT i_format)
{
    return (i_format == D3DFMT_A1R5G5B5 || i_format == D3DFMT_A4R4G4B4 || i_format == D3DFMT_A8R8G8B8)
               ? D3DFMT_A8R8G8B8
               : D3DFMT_X8R8G8B8;
}
