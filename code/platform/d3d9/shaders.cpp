#include "d3d9/shaders.h"

#include "d3d9/device.h"
#include "d3d9/position_flip.h"

#include <cstring>

namespace PortD3D9
{
template <class Interface, ShaderStage Stage>
Shader<Interface, Stage>::Shader(Device* i_pDevice) : DeviceChild<Interface>(i_pDevice)
{
}

template <class Interface, ShaderStage Stage>
Shader<Interface, Stage>::~Shader()
{
    this->m_pDevice->OnDestroyed(this);
    if (m_pGlShader != nullptr && this->m_pDevice->MakeCurrent())
        MOJOSHADER_glDeleteShader(m_pGlShader);
}

template <class Interface, ShaderStage Stage>
HRESULT Shader<Interface, Stage>::Create(Device* i_pDevice, const DWORD* i_tokens, Shader** o_ppShader)
{
    if (i_tokens == nullptr)
        return D3DERR_INVALIDCALL;
    std::size_t streamBytes = 0;
    if (!ValidateShaderTokens(i_tokens, ReadableBytesAt(i_tokens, kMaxShaderBytes), Stage, &streamBytes)
        || !ConstantTablesAreReadable(i_tokens, streamBytes))
        return D3DERR_INVALIDCALL;

    Shader* shader = new Shader(i_pDevice);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(i_tokens);
    shader->m_tokens.assign(bytes, bytes + streamBytes);
    // GetFunction hands back the tokens as given; GL runs the vertex shader
    // with the y flip of the device's top-first rows added.
    std::vector<DWORD> compiled(streamBytes / 4);
    std::memcpy(compiled.data(), bytes, streamBytes);
    if (Stage == ShaderStage::Vertex)
        compiled = WithPositionYNegated(compiled.data(), compiled.size());
    shader->m_pGlShader = MOJOSHADER_glCompileShader(reinterpret_cast<const unsigned char*>(compiled.data()),
                                                     static_cast<unsigned int>(compiled.size() * 4), nullptr, 0,
                                                     nullptr, 0);
    if (shader->m_pGlShader == nullptr)
    {
        shader->Release();
        return D3DERR_INVALIDCALL;
    }
    *o_ppShader = shader;
    return D3D_OK;
}

template <class Interface, ShaderStage Stage>
HRESULT Shader<Interface, Stage>::GetFunction(void* pData, UINT* pSizeOfData)
{
    if (pSizeOfData == nullptr)
        return D3DERR_INVALIDCALL;
    const UINT size = static_cast<UINT>(m_tokens.size());
    if (pData == nullptr)
    {
        *pSizeOfData = size;
        return D3D_OK;
    }
    if (*pSizeOfData < size)
        return D3DERR_INVALIDCALL;
    std::memcpy(pData, m_tokens.data(), size);
    *pSizeOfData = size;
    return D3D_OK;
}

template class Shader<IDirect3DVertexShader9, ShaderStage::Vertex>;
template class Shader<IDirect3DPixelShader9, ShaderStage::Pixel>;
}
