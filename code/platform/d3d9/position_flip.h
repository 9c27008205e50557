// The device keeps the back buffer's rows in Direct3D's order, top row first,
// so that GL's own tie rules for edges and lines on pixel centres give
// Direct3D's answers. GL's window y grows from the first row, Direct3D's clip
// y grows towards the top: every vertex shader ends by negating its y.
//
// Where the driver lacks a GL feature the device would set the viewport and
// depth range with, the same epilogue does that feature's work in clip space.
#ifndef PORT_D3D9_POSITION_FLIP_H
#define PORT_D3D9_POSITION_FLIP_H

#include <windows.h>

#include <cstddef>
#include <vector>

namespace PortD3D9
{
// The float constant register, one past the 256 a game may set, whose x and
// y the epilogue adds to the position's x and y, times its w, where
// VertexEpilogue::offsetsPosition is set. The device writes it for every
// viewport: twice the viewport's sub-pixel offset over its width and height.
constexpr DWORD kPositionOffsetRegister = 256;

// What the epilogue does after negating y.
struct VertexEpilogue
{
    // z' = 2z - w: Direct3D's depth 0..w in GL's -w..w, for a context
    // without glClipControl's 0..1 depth. GL's depth range then maps it to
    // the viewport's MinZ..MaxZ as Direct3D does.
    bool convertsDepth = false;
    // The half-pixel offset of Direct3D's pixel centres (and the lines'
    // nudge) in clip space, from kPositionOffsetRegister, for a context
    // whose viewport takes whole pixels only.
    bool offsetsPosition = false;
};

// The token stream of a vertex shader that passed ShaderTokens::Validate, with
// instructions added at the end of its main program: they negate the y of its
// position output, then do what i_epilogue asks. The result is meant for
// MojoShader only: it reads an output register, which Direct3D's own bytecode
// never does.
std::vector<DWORD> WithVertexEpilogue(const DWORD* i_tokens, std::size_t i_tokenCount, VertexEpilogue i_epilogue);
}

#endif
