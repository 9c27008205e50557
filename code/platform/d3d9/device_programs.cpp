// The GL side of the shaders: one GL shader per token stream, shared by the
// shader objects made from it, and one linked program per pair of them,
// bound at the draws.
#include "d3d9/device.h"

#include "d3d9/diagnostics.h"
#include "d3d9/position_flip.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace PortD3D9
{
HRESULT Device::ApplyProgram(const char* i_call)
{
    if (m_programDirty)
    {
        if (m_pVertexShader == nullptr || m_pPixelShader == nullptr)
        {
            // No fixed-function pipeline in the port. Said once: a frame
            // skips the same draws again.
            if (!m_reportedDrawWithoutShaders)
            {
                Diagnostics::Report(i_call,
                    m_pVertexShader == nullptr
                        ? (m_pPixelShader == nullptr ? "no vertex or pixel shader" : "no vertex shader")
                        : "no pixel shader",
                    "the draw is skipped, and every later one without both shaders: the device has "
                    "no fixed-function pipeline");
                m_reportedDrawWithoutShaders = true;
            }
            return D3DERR_INVALIDCALL;
        }
        m_pSelectedProgram = FindProgram(i_call);
        m_programDirty = false;
    }
    if (m_pSelectedProgram == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    if (m_glState.BindProgram(m_pSelectedProgram))
    {
        // Binding another program makes MojoShader forget the attribute arrays.
        m_pAppliedDeclaration = nullptr;
        m_layoutDirty = true;
    }
    return D3D_OK;
}

MOJOSHADER_glProgram* Device::FindProgram(const char* i_call)
{
    // Shader objects made from the same tokens share their GL shaders, and so
    // their program.
    const MOJOSHADER_glShader* vertexShader = m_pVertexShader->GetGlShader();
    const MOJOSHADER_glShader* pixelShader = m_pPixelShader->GetGlShader();
    auto found = std::find_if(m_programs.begin(), m_programs.end(),
        [&](const LinkedProgram& i_linked)
        { return i_linked.pVertexShader == vertexShader && i_linked.pPixelShader == pixelShader; });
    if (found != m_programs.end())
    {
        return found->pProgram;
    }
    MOJOSHADER_glProgram* program =
        MOJOSHADER_glLinkProgram(m_pVertexShader->GetGlShader(), m_pPixelShader->GetGlShader());
    // A program that does not link is remembered as none, so this is said once per pair.
    if (program == nullptr)
    {
        ReportUnlinkedProgram(i_call);
    }
    m_programs.push_back({vertexShader, pixelShader, program});
    return program;
}

void Device::ReportUnlinkedProgram(const char* i_call) const
{
    const std::string program =
        "the program of the " + m_pVertexShader->Describe() + " and the " + m_pPixelShader->Describe();
    Diagnostics::Report(i_call, program,
        std::string("GL cannot link it, so every draw with this pair of shaders is skipped: ")
            + MOJOSHADER_glGetError());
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
    // rows added, and what the device does without the GL it lacks.
    std::vector<DWORD> compiled(i_tokens.size() / 4);
    std::memcpy(compiled.data(), i_tokens.data(), compiled.size() * 4);
    if (i_stage == ShaderStage::Vertex)
    {
        compiled = WithVertexEpilogue(compiled.data(), compiled.size(), m_epilogue);
    }
    MOJOSHADER_glShader* glShader = MOJOSHADER_glCompileShader(reinterpret_cast<const unsigned char*>(compiled.data()),
        static_cast<unsigned int>(compiled.size() * 4), nullptr, 0, nullptr, 0);
    if (glShader != nullptr)
    {
        m_glShaders.push_back({i_stage, i_tokens, glShader, 1});
    }
    else
    {
        ReportUntranslatedShader(i_stage, i_tokens, compiled);
    }
    return glShader;
}

// Says whether MojoShader could not read or translate the tokens, or GL could
// not compile MojoShader's GLSL.
void Device::ReportUntranslatedShader(
    ShaderStage i_stage, const std::vector<BYTE>& i_tokens, const std::vector<DWORD>& i_compiled)
{
    const std::string compileError = MOJOSHADER_glGetError();
    const char* const call = i_stage == ShaderStage::Vertex ? "CreateVertexShader" : "CreatePixelShader";
    const std::string shader = Diagnostics::DescribeShader(i_tokens.data(), i_tokens.size());
    const MOJOSHADER_parseData* parsed =
        MOJOSHADER_parse(m_mojoProfile, nullptr, reinterpret_cast<const unsigned char*>(i_compiled.data()),
            static_cast<unsigned int>(i_compiled.size() * 4), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
    if (parsed != nullptr && parsed->error_count > 0 && parsed->errors[0].error != nullptr)
    {
        std::string reason = std::string("MojoShader cannot translate it: ") + parsed->errors[0].error;
        if (parsed->errors[0].error_position >= 0)
        {
            reason += " (at byte " + std::to_string(parsed->errors[0].error_position) + ")";
        }
        Diagnostics::Report(call, shader, reason);
    }
    else
    {
        Diagnostics::Report(call, shader, "GL cannot compile MojoShader's GLSL of it: " + compileError);
    }
    if (parsed != nullptr)
    {
        MOJOSHADER_freeParseData(parsed);
    }
}

void Device::ReleaseGlShader(MOJOSHADER_glShader* i_pGlShader)
{
    auto shared = std::find_if(m_glShaders.begin(), m_glShaders.end(),
        [&](const SharedGlShader& i_shared) { return i_shared.pGlShader == i_pGlShader; });
    if (shared == m_glShaders.end() || --shared->users > 0)
    {
        return;
    }
    m_glShaders.erase(shared);
    ForgetPrograms(i_pGlShader);
    if (MakeCurrent())
    {
        MOJOSHADER_glDeleteShader(i_pGlShader);
    }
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
            if (linked->pProgram == m_glState.GetBoundProgram())
            {
                if (isCurrent)
                {
                    m_glState.BindProgram(nullptr);
                }
                else
                {
                    m_glState.ForgetProgram();
                }
                m_pAppliedDeclaration = nullptr;
                m_layoutDirty = true;
            }
            if (isCurrent)
            {
                MOJOSHADER_glDeleteProgram(linked->pProgram);
            }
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
