// The byte order of 32-bit pixels between Direct3D and GL: Direct3D's
// 0xAARRGGBB words are the bytes B, G, R, A, while a GL without BGRA
// transfers (OpenGL ES, WebGL 2) takes and gives R, G, B, A.
#ifndef PORT_D3D9_PIXEL_ORDER_H
#define PORT_D3D9_PIXEL_ORDER_H

#include <d3d9.h>

#include <cstddef>

namespace PortD3D9
{
// Turns i_count pixels of one order into the other, in place.
void SwapRedAndBlue(BYTE* io_pixels, std::size_t i_count);
// B, G, R, A (or B, G, R, X with i_opaque, whose alpha becomes 255) pixels
// as R, G, B, A.
void CopyAsRgba(const BYTE* i_bgra, std::size_t i_count, bool i_opaque, BYTE* o_rgba);
}

#endif
