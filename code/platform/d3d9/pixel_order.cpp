#include "d3d9/pixel_order.h"

#include <utility>

namespace PortD3D9
{
void SwapRedAndBlue(BYTE* io_pixels, std::size_t i_count)
{
    for (std::size_t i = 0; i < i_count; ++i)
    {
        std::swap(io_pixels[i * 4], io_pixels[i * 4 + 2]);
    }
}

void CopyAsRgba(const BYTE* i_bgra, std::size_t i_count, bool i_opaque, BYTE* o_rgba)
{
    for (std::size_t i = 0; i < i_count; ++i)
    {
        const BYTE* in = i_bgra + i * 4;
        BYTE* out = o_rgba + i * 4;
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = i_opaque ? 0xFF : in[3];
    }
}
}
