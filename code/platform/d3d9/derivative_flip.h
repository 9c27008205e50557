// dsy on both homes of the back buffer. GL's dFdy follows GL's window y,
// which runs up the window's framebuffer but down the offscreen one (whose
// rows are Direct3D's, top first): on the window, every dsy would have the
// opposite sign of Direct3D's. MojoShader already turns vPos round through
// its uniform vposFlip (x is -1 on the window's framebuffer, 1 offscreen,
// set by MOJOSHADER_glProgramViewportInfo); the fragment shaders' GLSL is
// given the same factor for dFdy, in the glShaderSource MojoShader calls.
#ifndef PORT_D3D9_DERIVATIVE_FLIP_H
#define PORT_D3D9_DERIVATIVE_FLIP_H

#include <string>

namespace PortD3D9
{
// The GLSL of a shader that calls dFdy, with every dFdy multiplied by
// vposFlip.x (declared where the shader does not declare it); any other
// source as it is.
std::string WithDerivativeYFlipped(const std::string& i_source);

// The glShaderSource handed to MojoShader: it calls i_realShaderSource with
// the source WithDerivativeYFlipped gives.
using ShaderSourceFunction = void (*)(unsigned int, int, const char* const*, const int*);
void* DerivativeFlippingShaderSource(ShaderSourceFunction i_realShaderSource);
}

#endif
