// Vertex and pixel shaders: the validated token stream and its GLSL
// translation by MojoShader.
#ifndef PORT_D3D9_SHADERS_H
#define PORT_D3D9_SHADERS_H

#include "d3d9/com_object.h"
#include "shader_tokens.h"

#include <mojoshader/mojoshader.h>

#include <string>
#include <vector>

namespace PortD3D9
{
using ShaderTokens::ShaderStage;

template <class Interface, ShaderStage Stage>
class Shader final : public DeviceChild<Interface>
{
public:
    static HRESULT Create(Device* i_pDevice, const DWORD* i_tokens, Shader** o_ppShader);

    HRESULT GetFunction(void* pData, UINT* pSizeOfData) override;

    MOJOSHADER_glShader* GetGlShader() const { return m_pGlShader; }
    const std::vector<BYTE>& GetTokens() const { return m_tokens; }
    // How the diagnostics name it.
    std::string Describe() const;

private:
    explicit Shader(Device* i_pDevice);
    ~Shader() override;

    std::vector<BYTE> m_tokens;
    MOJOSHADER_glShader* m_pGlShader = nullptr;
};

typedef Shader<IDirect3DVertexShader9, ShaderStage::Vertex> VertexShader;
typedef Shader<IDirect3DPixelShader9, ShaderStage::Pixel> PixelShader;
}

#endif
