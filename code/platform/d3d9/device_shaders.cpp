// Shader objects and the float, integer and boolean constant registers.
#include "d3d9/device.h"

#include "d3d9/diagnostics.h"
#include "d3d9/position_flip.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace PortD3D9
{
namespace
{
bool IsRangeValid(UINT i_start, UINT i_count, UINT i_registers, const void* i_data)
{
    if (i_count == 0)
        return i_start <= i_registers;
    return i_data != nullptr && i_start < i_registers && i_count <= i_registers - i_start;
}
}

HRESULT Device::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    if (!MakeCurrent())
        return D3DERR_DEVICELOST;
    VertexShader* shader = nullptr;
    const HRESULT result = VertexShader::Create(this, pFunction, &shader);
    *ppShader = shader;
    return result;
}

HRESULT Device::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    if (!MakeCurrent())
        return D3DERR_DEVICELOST;
    PixelShader* shader = nullptr;
    const HRESULT result = PixelShader::Create(this, pFunction, &shader);
    *ppShader = shader;
    return result;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    VertexShader* shader = static_cast<VertexShader*>(pShader);
    if (shader != nullptr && shader->GetOwner() != this)
        return D3DERR_INVALIDCALL;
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
        return D3DERR_INVALIDCALL;
    *ppShader = m_pVertexShader;
    if (m_pVertexShader != nullptr)
        m_pVertexShader->AddRef();
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    PixelShader* shader = static_cast<PixelShader*>(pShader);
    if (shader != nullptr && shader->GetOwner() != this)
        return D3DERR_INVALIDCALL;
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
        return D3DERR_INVALIDCALL;
    *ppShader = m_pPixelShader;
    if (m_pPixelShader != nullptr)
        m_pPixelShader->AddRef();
    return D3D_OK;
}

// The device keeps its own copy of every register (for the getters) and
// hands writes to MojoShader, which uploads them at the next draw.
HRESULT Device::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount)
{
    if (!IsRangeValid(StartRegister, Vector4fCount, kVertexFloatRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4fCount == 0)
        return D3D_OK;
    std::memcpy(m_vertexConstantsF + StartRegister * 4, pConstantData, Vector4fCount * 4 * sizeof(float));
    if (MakeCurrent())
        MOJOSHADER_glSetVertexShaderUniformF(StartRegister, pConstantData, Vector4fCount);
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount)
{
    if (!IsRangeValid(StartRegister, Vector4fCount, kVertexFloatRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4fCount != 0)
        std::memcpy(pConstantData, m_vertexConstantsF + StartRegister * 4, Vector4fCount * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount)
{
    if (!IsRangeValid(StartRegister, Vector4iCount, kIntRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4iCount == 0)
        return D3D_OK;
    std::memcpy(m_vertexConstantsI + StartRegister * 4, pConstantData, Vector4iCount * 4 * sizeof(int));
    if (MakeCurrent())
        MOJOSHADER_glSetVertexShaderUniformI(StartRegister, pConstantData, Vector4iCount);
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount)
{
    if (!IsRangeValid(StartRegister, Vector4iCount, kIntRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4iCount != 0)
        std::memcpy(pConstantData, m_vertexConstantsI + StartRegister * 4, Vector4iCount * 4 * sizeof(int));
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount)
{
    if (!IsRangeValid(StartRegister, BoolCount, kBoolRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (BoolCount == 0)
        return D3D_OK;
    int values[kBoolRegisters];
    for (UINT i = 0; i < BoolCount; ++i)
    {
        m_vertexConstantsB[StartRegister + i] = pConstantData[i] ? TRUE : FALSE;
        values[i] = pConstantData[i] ? 1 : 0;
    }
    if (MakeCurrent())
        MOJOSHADER_glSetVertexShaderUniformB(StartRegister, values, BoolCount);
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount)
{
    if (!IsRangeValid(StartRegister, BoolCount, kBoolRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (BoolCount != 0)
        std::memcpy(pConstantData, m_vertexConstantsB + StartRegister, BoolCount * sizeof(BOOL));
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount)
{
    if (!IsRangeValid(StartRegister, Vector4fCount, kPixelFloatRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4fCount == 0)
        return D3D_OK;
    std::memcpy(m_pixelConstantsF + StartRegister * 4, pConstantData, Vector4fCount * 4 * sizeof(float));
    if (MakeCurrent())
        MOJOSHADER_glSetPixelShaderUniformF(StartRegister, pConstantData, Vector4fCount);
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount)
{
    if (!IsRangeValid(StartRegister, Vector4fCount, kPixelFloatRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4fCount != 0)
        std::memcpy(pConstantData, m_pixelConstantsF + StartRegister * 4, Vector4fCount * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantI(UINT StartRegister, const int* pConstantData, UINT Vector4iCount)
{
    if (!IsRangeValid(StartRegister, Vector4iCount, kIntRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4iCount == 0)
        return D3D_OK;
    std::memcpy(m_pixelConstantsI + StartRegister * 4, pConstantData, Vector4iCount * 4 * sizeof(int));
    if (MakeCurrent())
        MOJOSHADER_glSetPixelShaderUniformI(StartRegister, pConstantData, Vector4iCount);
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantI(UINT StartRegister, int* pConstantData, UINT Vector4iCount)
{
    if (!IsRangeValid(StartRegister, Vector4iCount, kIntRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (Vector4iCount != 0)
        std::memcpy(pConstantData, m_pixelConstantsI + StartRegister * 4, Vector4iCount * 4 * sizeof(int));
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantB(UINT StartRegister, const BOOL* pConstantData, UINT BoolCount)
{
    if (!IsRangeValid(StartRegister, BoolCount, kBoolRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (BoolCount == 0)
        return D3D_OK;
    int values[kBoolRegisters];
    for (UINT i = 0; i < BoolCount; ++i)
    {
        m_pixelConstantsB[StartRegister + i] = pConstantData[i] ? TRUE : FALSE;
        values[i] = pConstantData[i] ? 1 : 0;
    }
    if (MakeCurrent())
        MOJOSHADER_glSetPixelShaderUniformB(StartRegister, values, BoolCount);
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantB(UINT StartRegister, BOOL* pConstantData, UINT BoolCount)
{
    if (!IsRangeValid(StartRegister, BoolCount, kBoolRegisters, pConstantData))
        return D3DERR_INVALIDCALL;
    if (BoolCount != 0)
        std::memcpy(pConstantData, m_pixelConstantsB + StartRegister, BoolCount * sizeof(BOOL));
    return D3D_OK;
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

MOJOSHADER_glShader* Device::AcquireGlShader(ShaderStage i_stage, const std::vector<BYTE>& i_tokens)
{
    for (SharedGlShader& shared : m_glShaders)
    {
        if (shared.stage == i_stage && shared.tokens == i_tokens)
        {
            ++shared.users;
            return shared.pGlShader;
        }
    }
    // GL runs the vertex shader with the y flip of the device's top-first
    // rows added.
    std::vector<DWORD> compiled(i_tokens.size() / 4);
    std::memcpy(compiled.data(), i_tokens.data(), compiled.size() * 4);
    if (i_stage == ShaderStage::Vertex)
        compiled = WithPositionYNegated(compiled.data(), compiled.size());
    MOJOSHADER_glShader* glShader = MOJOSHADER_glCompileShader(reinterpret_cast<const unsigned char*>(compiled.data()),
                                                               static_cast<unsigned int>(compiled.size() * 4),
                                                               nullptr, 0, nullptr, 0);
    if (glShader != nullptr)
        m_glShaders.push_back({i_stage, i_tokens, glShader, 1});
    else
        ReportUntranslatedShader(i_stage, i_tokens, compiled);
    return glShader;
}

// Says whether MojoShader could not read or translate the tokens, or GL could
// not compile MojoShader's GLSL.
void Device::ReportUntranslatedShader(ShaderStage i_stage, const std::vector<BYTE>& i_tokens,
                                      const std::vector<DWORD>& i_compiled)
{
    const std::string compileError = MOJOSHADER_glGetError();
    const char* const call = i_stage == ShaderStage::Vertex ? "CreateVertexShader" : "CreatePixelShader";
    const std::string shader = Diagnostics::DescribeShader(i_tokens.data(), i_tokens.size());
    const MOJOSHADER_parseData* parsed =
        MOJOSHADER_parse(MOJOSHADER_PROFILE_GLSL120, nullptr, reinterpret_cast<const unsigned char*>(i_compiled.data()),
                         static_cast<unsigned int>(i_compiled.size() * 4), nullptr, 0, nullptr, 0, nullptr, nullptr,
                         nullptr);
    if (parsed != nullptr && parsed->error_count > 0 && parsed->errors[0].error != nullptr)
    {
        std::string reason = std::string("MojoShader cannot translate it: ") + parsed->errors[0].error;
        if (parsed->errors[0].error_position >= 0)
            reason += " (at byte " + std::to_string(parsed->errors[0].error_position) + ")";
        Diagnostics::Report(call, shader, reason);
    }
    else
    {
        Diagnostics::Report(call, shader, "GL cannot compile MojoShader's GLSL of it: " + compileError);
    }
    if (parsed != nullptr)
        MOJOSHADER_freeParseData(parsed);
}

void Device::ReleaseGlShader(MOJOSHADER_glShader* i_pGlShader)
{
    auto shared = std::find_if(m_glShaders.begin(), m_glShaders.end(),
                               [&](const SharedGlShader& i_shared) { return i_shared.pGlShader == i_pGlShader; });
    if (shared == m_glShaders.end() || --shared->users > 0)
        return;
    m_glShaders.erase(shared);
    ForgetPrograms(i_pGlShader);
    if (MakeCurrent())
        MOJOSHADER_glDeleteShader(i_pGlShader);
}

void Device::ForgetPrograms(const MOJOSHADER_glShader* i_pGlShader)
{
    const bool isCurrent = MakeCurrent();
    for (auto linked = m_programs.begin(); linked != m_programs.end();)
    {
        const bool uses = linked->pVertexShader == i_pGlShader || linked->pPixelShader == i_pGlShader;
        if (!uses)
        {
            ++linked;
            continue;
        }
        if (linked->pProgram != nullptr)
        {
            if (linked->pProgram == m_pBoundProgram)
            {
                if (isCurrent)
                    MOJOSHADER_glBindProgram(nullptr);
                m_pBoundProgram = nullptr;
                m_pAppliedDeclaration = nullptr;
                m_layoutDirty = true;
            }
            if (isCurrent)
                MOJOSHADER_glDeleteProgram(linked->pProgram);
        }
        if (linked->pProgram == m_pSelectedProgram)
        {
            m_pSelectedProgram = nullptr;
            m_programDirty = true;
        }
        linked = m_programs.erase(linked);
    }
}
}
