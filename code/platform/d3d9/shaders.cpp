#include "d3d9/shaders.h"

#include "d3d9/device.h"
#include "d3d9/diagnostics.h"
#include "readable_memory.h"

#include <cstring>
#include <string>

namespace PortD3D9
{
namespace
{
// Why ShaderTokens::Validate refused the tokens, as far as their version token tells.
std::string WhyNotValid(const DWORD* i_tokens, std::size_t i_readable, ShaderStage i_stage)
{
    if (i_readable < sizeof(DWORD))
    {
        return "not even a version token can be read";
    }
    const DWORD version = i_tokens[0];
    const DWORD wantedTag = i_stage == ShaderStage::Vertex ? 0xFFFE0000u : 0xFFFF0000u;
    const DWORD otherTag = i_stage == ShaderStage::Vertex ? 0xFFFF0000u : 0xFFFE0000u;
    if ((version & 0xFFFF0000u) == otherTag)
    {
        return i_stage == ShaderStage::Vertex ? "these are a pixel shader's tokens"
                                              : "these are a vertex shader's tokens";
    }
    if ((version & 0xFFFF0000u) != wantedTag)
    {
        return "the first token is no shader version";
    }
    const DWORD model = version & 0xFFFFu;
    if (model != 0x0200u && model != 0x0201u && model != 0x0300u)
    {
        return "its shader model is not one the device takes (2_0, 2_x or 3_0)";
    }
    return "an instruction or comment is longer than what is left of the tokens, or there is no END token";
}
}

template <class Interface, ShaderStage Stage>
Shader<Interface, Stage>::Shader(Device* i_pDevice) : DeviceChild<Interface>(i_pDevice)
{
}

template <class Interface, ShaderStage Stage>
Shader<Interface, Stage>::~Shader()
{
    this->m_pDevice->OnDestroyed(this);
    if (m_pGlShader != nullptr)
    {
        this->m_pDevice->ReleaseGlShader(m_pGlShader);
    }
}

template <class Interface, ShaderStage Stage>
HRESULT Shader<Interface, Stage>::Create(Device* i_pDevice, const DWORD* i_tokens, Shader** o_ppShader)
{
    const char* const call = Stage == ShaderStage::Vertex ? "CreateVertexShader" : "CreatePixelShader";
    if (i_tokens == nullptr)
    {
        Diagnostics::Report(call, Diagnostics::DescribeShader(nullptr, 0), "there are no tokens to create it from");
        return D3DERR_INVALIDCALL;
    }
    const std::size_t readable = ReadableMemory::BytesAt(i_tokens, ShaderTokens::kMaxShaderBytes);
    std::size_t streamBytes = 0;
    if (!ShaderTokens::Validate(i_tokens, readable, Stage, &streamBytes))
    {
        Diagnostics::Report(call, readable < sizeof(DWORD) ? "shader" : Diagnostics::DescribeShader(i_tokens, 0),
            WhyNotValid(i_tokens, readable, Stage));
        return D3DERR_INVALIDCALL;
    }
    if (!ShaderTokens::ConstantTablesAreReadable(i_tokens, streamBytes))
    {
        Diagnostics::Report(call, Diagnostics::DescribeShader(i_tokens, streamBytes),
            "its constant table (CTAB comment) is damaged: an offset points outside it");
        return D3DERR_INVALIDCALL;
    }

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
    {
        return D3DERR_INVALIDCALL;
    }
    const UINT size = static_cast<UINT>(m_tokens.size());
    if (pData == nullptr)
    {
        *pSizeOfData = size;
        return D3D_OK;
    }
    if (*pSizeOfData < size)
    {
        return D3DERR_INVALIDCALL;
    }
    std::memcpy(pData, m_tokens.data(), size);
    *pSizeOfData = size;
    return D3D_OK;
}

template <class Interface, ShaderStage Stage>
std::string Shader<Interface, Stage>::Describe() const
{
    return Diagnostics::DescribeShader(m_tokens.data(), m_tokens.size());
}

template class Shader<IDirect3DVertexShader9, ShaderStage::Vertex>;
template class Shader<IDirect3DPixelShader9, ShaderStage::Pixel>;

// The device's way to make them.
HRESULT Device::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppShader = nullptr;
    if (!MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }
    VertexShader* shader = nullptr;
    const HRESULT result = VertexShader::Create(this, pFunction, &shader);
    *ppShader = shader;
    return result;
}

HRESULT Device::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppShader = nullptr;
    if (!MakeCurrent())
    {
        return D3DERR_DEVICELOST;
    }
    PixelShader* shader = nullptr;
    const HRESULT result = PixelShader::Create(this, pFunction, &shader);
    *ppShader = shader;
    return result;
}
}
