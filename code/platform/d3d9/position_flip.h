// The device keeps the back buffer's rows in Direct3D's order, top row first,
// so that GL's own tie rules for edges and lines on pixel centres give
// Direct3D's answers. GL's window y grows from the first row, Direct3D's clip
// y grows towards the top: every vertex shader ends by negating its y.
#ifndef PORT_D3D9_POSITION_FLIP_H
#define PORT_D3D9_POSITION_FLIP_H

#include <windows.h>

#include <cstddef>
#include <vector>

namespace PortD3D9
{
// The token stream of a vertex shader that passed ShaderTokens::Validate, with
// one instruction added at the end of its main program that negates the y of
// its position output. The result is meant for MojoShader only: it reads an
// output register, which Direct3D's own bytecode never does.
std::vector<DWORD> WithPositionYNegated(const DWORD* i_tokens, std::size_t i_tokenCount);
}

#endif
