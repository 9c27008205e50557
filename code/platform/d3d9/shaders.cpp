#include "d3d9/shaders.h"

#include "d3d9/device.h"
#include "readable_memory.h"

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
    if (m_pGlShader != nullptr)
        this->m_pDevice->ReleaseGlShader(m_pGlShader);
}

template <class Interface, ShaderStage Stage>
HRESULT Shader<Interface, Stage>::Create(Device* i_pDevice, const DWORD* i_tokens, Shader** o_ppShader)
{
    if (i_tokens == nullptr)
        return D3DERR_INVALIDCALL;
    std::size_t streamBytes = 0;
    if (!ShaderTokens::Validate(i_tokens, ReadableMemory::BytesAt(i_tokens, ShaderTokens::kMaxShaderBytes), Stage,
                                &streamBytes)
        || !ShaderTokens::ConstantTablesAreReadable(i_tokens, streamBytes))
        return D3DERR_INVALIDCALL;

    Shader* shader = new Shader(i_pDevice);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(i_tokens);
    shader->m_tokens.assign(bytes, bytes + streamBytes);
    // GetFunction hands back the tokens as given.
    shader->m_pGlShader = i_pDevice->AcquireGlShader(Stage, shader->m_tokens);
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
