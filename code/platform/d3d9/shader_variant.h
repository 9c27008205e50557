// What a GL shader adds to its Direct3D tokens where the GL context lacks
// the state that would do it: on OpenGL ES, the vertex inputs fed D3DCOLOR
// read with their red and blue swapped (ES has no GL_BGRA attribute size),
// and the alpha test at the end of the pixel shader (ES has no glAlphaFunc).
// Each shader's plain translation has the default variant; the device makes
// the others on first use, for the declaration and the states of a draw.
#ifndef PORT_D3D9_SHADER_VARIANT_H
#define PORT_D3D9_SHADER_VARIANT_H

#include <d3d9.h>
#include <mojoshader/mojoshader.h>

#include <utility>
#include <vector>

namespace PortD3D9
{
struct ShaderVariant
{
    // Vertex shaders: the inputs, by usage and index, that a D3DCOLOR feeds.
    std::vector<std::pair<MOJOSHADER_usage, int>> bgraInputs;
    // Pixel shaders: the alpha test's function (D3DCMP_ALWAYS: no test) and
    // its reference, 0..255.
    DWORD alphaFunction = D3DCMP_ALWAYS;
    DWORD alphaReference = 0;

    bool IsPlain() const { return bgraInputs.empty() && alphaFunction == D3DCMP_ALWAYS; }
    bool operator==(const ShaderVariant& i_other) const
    {
        return bgraInputs == i_other.bgraInputs && alphaFunction == i_other.alphaFunction
               && alphaReference == i_other.alphaReference;
    }
    bool operator!=(const ShaderVariant& i_other) const { return !(*this == i_other); }
};

// MojoShader's swizzles of the variant's inputs: B, G, R, A read as R, G, B, A.
std::vector<MOJOSHADER_swizzle> MakeBgraSwizzles(const ShaderVariant& i_variant);
}

#endif
