// Every vertex shader ends by negating its y: why is "The tie rule" in docs/port.md.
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
