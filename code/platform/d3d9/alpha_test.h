// Direct3D's alpha test in the pixel shader, for a GL context without the
// fixed one (OpenGL ES, WebGL 2): instructions added at the end of the main
// program compare the alpha the shader wrote with the reference and discard
// the pixel (texkill) where the test fails. The reference is a constant of
// the added code, so each function and reference is a shader of its own
// (shader_variant.h).
#ifndef PORT_D3D9_ALPHA_TEST_H
#define PORT_D3D9_ALPHA_TEST_H

#include <d3d9.h>

#include <cstddef>
#include <vector>

namespace PortD3D9
{
// The token stream of a pixel shader that passed ShaderTokens::Validate, with
// the test added for i_function (a D3DCMP_* other than ALWAYS) and
// i_reference (0..255, as D3DRS_ALPHAREF). A shader without a colour output,
// or without room for a register of its own, comes back as it is. Meant for
// MojoShader only: it reads an output register, which Direct3D's own
// bytecode never does.
std::vector<DWORD> WithAlphaTest(const DWORD* i_tokens, std::size_t i_tokenCount, DWORD i_function, DWORD i_reference);
}

#endif
