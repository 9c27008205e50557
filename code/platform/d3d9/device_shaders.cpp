// The current shaders and their float, integer and boolean constant
// registers.
#include "d3d9/device.h"

namespace PortD3D9
{
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    VertexShader* shader = static_cast<VertexShader*>(pShader);
    if (shader != nullptr && shader->GetOwner() != this)
    {
        return D3DERR_INVALIDCALL;
    }
    if (shader != m_pVertexShader)
    {
        m_pVertexShader = shader;
        m_programDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppShader = m_pVertexShader;
    if (m_pVertexShader != nullptr)
    {
        m_pVertexShader->AddRef();
    }
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    PixelShader* shader = static_cast<PixelShader*>(pShader);
    if (shader != nullptr && shader->GetOwner() != this)
    {
        return D3DERR_INVALIDCALL;
    }
    if (shader != m_pPixelShader)
    {
        m_pPixelShader = shader;
        m_programDirty = true;
    }
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppShader = m_pPixelShader;
    if (m_pPixelShader != nullptr)
    {
        m_pPixelShader->AddRef();
    }
    return D3D_OK;
}

// The device keeps its own copy of every register (for the getters) and
// hands writes to MojoShader, which uploads them at the next draw.
template <class Registers>
HRESULT Device::SetConstants(
    Registers& io_registers, UINT i_start, const typename Registers::Value* i_data, UINT i_count)
{
    if (!Registers::IsRangeValid(i_start, i_count, i_data))
    {
        return D3DERR_INVALIDCALL;
    }
    if (i_count == 0)
    {
        return D3D_OK;
    }
    io_registers.Store(i_start, i_data, i_count);
    if (MakeCurrent())
    {
        io_registers.UploadStored(i_start, i_count);
    }
    return D3D_OK;
}

namespace
{
template <class Registers>
HRESULT GetConstants(const Registers& i_registers, UINT i_start, typename Registers::Value* o_data, UINT i_count)
{
    if (!Registers::IsRangeValid(i_start, i_count, o_data))
    {
        return D3DERR_INVALIDCALL;
    }
    i_registers.Read(i_start, o_data, i_count);
    return D3D_OK;
}
}

HRESULT Device::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount)
{
    return SetConstants(m_vertexConstantsF, StartRegister, pConstantData, Vector4fCount);
}

HRESULT Device::GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount)
{
    return GetConstants(m_vertexConstantsF, StartRegister, pConstantData, Vector4fCount);
}

HRESULT Device::SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount)
{
    return SetConstants(m_vertexConstantsI, StartRegister, pConstantData, Vector4iCount);
}

HRESULT Device::GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount)
{
    return GetConstants(m_vertexConstantsI, StartRegister, pConstantData, Vector4iCount);
}

HRESULT Device::SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount)
{
    return SetConstants(m_vertexConstantsB, StartRegister, pConstantData, BoolCount);
}

HRESULT Device::GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount)
{
    return GetConstants(m_vertexConstantsB, StartRegister, pConstantData, BoolCount);
}

HRESULT Device::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount)
{
    return SetConstants(m_pixelConstantsF, StartRegister, pConstantData, Vector4fCount);
}

HRESULT Device::GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount)
{
    return GetConstants(m_pixelConstantsF, StartRegister, pConstantData, Vector4fCount);
}

HRESULT Device::SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount)
{
    return SetConstants(m_pixelConstantsI, StartRegister, pConstantData, Vector4iCount);
}

HRESULT Device::GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount)
{
    return GetConstants(m_pixelConstantsI, StartRegister, pConstantData, Vector4iCount);
}

HRESULT Device::SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount)
{
    return SetConstants(m_pixelConstantsB, StartRegister, pConstantData, BoolCount);
}

HRESULT Device::GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount)
{
    return GetConstants(m_pixelConstantsB, StartRegister, pConstantData, BoolCount);
}

void Device::OnDestroyed(VertexShader* i_pShader)
{
    if (m_pVertexShader == i_pShader)
    {
        m_pVertexShader = nullptr;
        m_programDirty = true;
    }
}

void Device::OnDestroyed(PixelShader* i_pShader)
{
    if (m_pPixelShader == i_pShader)
    {
        m_pPixelShader = nullptr;
        m_programDirty = true;
    }
}
}
