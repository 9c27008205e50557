// Every vertex shader ends by negating its y: why is "The tie rule" in docs/port.md.
//
// The same epilogue places the viewport to its sub-pixel (GL's viewport is
// set in whole pixels), and where the driver lacks glClipControl it converts
// the depth range in clip space.
#ifndef PORT_D3D9_POSITION_FLIP_H
#define PORT_D3D9_POSITION_FLIP_H

#include <windows.h>

#include <SDL2/SDL_opengl.h>

#include <cstddef>
#include <vector>

namespace PortD3D9
{
// The float constant register, one past the 256 a game may set, that the
// epilogue reads: the position's x and y are multiplied by its z and w, then
// moved by its x and y times the position's w (see WholePixelAxis).
constexpr DWORD kViewportRegister = 256;

// What the epilogue does after negating y, besides placing the viewport.
struct VertexEpilogue
{
    // z' = 2z - w: Direct3D's depth 0..w in GL's -w..w, for a context
    // without glClipControl's 0..1 depth. GL's depth range then maps it to
    // the viewport's MinZ..MaxZ as Direct3D does.
    bool convertsDepth = false;
};

// One side of a viewport in whole pixels that, with the epilogue's scale and
// offset in clip space, puts clip space where a viewport from i_start (a
// fraction of a pixel, in GL's window coordinates) of i_size pixels would.
// Its size is a power of two where i_largest allows: then the scale
// (i_size / size) and the offset are exact floats, and so is the vertex's
// position for every position the fractional viewport places exactly. The
// whole-pixel viewport is larger than i_size then: the device scissors the
// draws to the viewport. i_sign is -1 where GL's clip origin turns this side
// round (the window's upper-left origin for y).
struct WholePixelAxis
{
    GLint start;
    GLint size;
    float scale;
    float offset;
};
WholePixelAxis FitWholePixelAxis(double i_start, GLint i_size, float i_sign, GLint i_largest);

// The token stream of a vertex shader that passed ShaderTokens::Validate, with
// instructions added at the end of its main program: they negate the y of its
// position output, convert its depth if i_epilogue asks, and place it in the
// viewport from kViewportRegister (the viewport's sub-pixel placement:
// Direct3D's pixel centres, the lines' nudge). The result is meant for
// MojoShader only: it reads an output register, which Direct3D's own bytecode
// never does.
std::vector<DWORD> WithVertexEpilogue(const DWORD* i_tokens, std::size_t i_tokenCount, VertexEpilogue i_epilogue);
}

#endif
