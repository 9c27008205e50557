// The GL side of the shaders: one GL shader per token stream, shared by the
// shader objects made from it, and one linked program per pair of them,
// bound at the draws.
#include "d3d9/device.h"

#include "d3d9/diagnostics.h"
#include "d3d9/alpha_test.h"
#include "d3d9/position_flip.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace PortD3D9
{
// The variants the draw's declaration and states need (shader_variant.h):
// on a context with BGRA attributes and the fixed alpha test, none.
void Device::SelectShaderVariants()
{
    // Draws with no declaration set keep the last variant. The program is marked dirty only when
    // the inputs differ, so a run of draws with like declarations does not search for a program
    // each time.
    if (!gl.hasBgra && m_pDeclaration != nullptr && m_vertexVariant.bgraInputs != m_pDeclaration->GetBgraInputs())
    {
        m_vertexVariant.bgraInputs = m_pDeclaration->GetBgraInputs();
        m_programDirty = true;
    }
    if (!gl.hasFixedAlphaTest)
    {
        // Starts plain and stays so while the alpha test is off, which brings the draw back to the
        // shader made without a test.
        ShaderVariant pixel;
        if (m_renderStates[D3DRS_ALPHATESTENABLE] != FALSE)
        {
            pixel.alphaFunction = m_renderStates[D3DRS_ALPHAFUNC];
            // Only the low eight bits count: a state of 0x180 tests against 0x80.
            pixel.alphaReference = m_renderStates[D3DRS_ALPHAREF] & 0xFF;
            // D3DCMP_NEVER is 1 and D3DCMP_ALWAYS is 8, so a value such as 0 or 9 becomes a test
            // that passes every pixel.
            if (pixel.alphaFunction < D3DCMP_NEVER || pixel.alphaFunction > D3DCMP_ALWAYS)
            {
                pixel.alphaFunction = D3DCMP_ALWAYS;
            }
        }
        if (pixel != m_pixelVariant)
        {
            m_pixelVariant = pixel;
            m_programDirty = true;
        }
    }
}

// Must succeed before a draw is issued; on failure the caller has no program to draw with. It
// searches only when the shaders or their variants have changed, and otherwise reuses
// m_pSelectedProgram.
HRESULT Device::ApplyProgram(const char* i_call)
{
    // Comes before the dirty check because it may itself set m_programDirty.
    SelectShaderVariants();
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
            // m_programDirty stays set here, so the next draw looks at the shaders again and goes
            // on once both are there.
            return D3DERR_INVALIDCALL;
        }
        m_pSelectedProgram = FindProgram(i_call);
        // Cleared even when FindProgram returned null: later draws with the same state then fail
        // at the null check below, without another search.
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

// Both shader objects must be set, as ApplyProgram checks. The variants first pick the two GL
// shaders, then the pair of pointers is the key into m_programs. It does not make the context
// current itself, though compiling and linking need it.
MOJOSHADER_glProgram* Device::FindProgram(const char* i_call)
{
    // Shader objects made from the same tokens share their GL shaders, and so
    // their program.
    MOJOSHADER_glShader* vertexShader = m_vertexVariant.IsPlain() ? m_pVertexShader->GetGlShader()
                                                                  : FindGlShaderVariant(ShaderStage::Vertex,
                                                                      m_pVertexShader->GetTokens(), m_vertexVariant);
    MOJOSHADER_glShader* pixelShader =
        m_pixelVariant.IsPlain() ? m_pPixelShader->GetGlShader()
                                 : FindGlShaderVariant(ShaderStage::Pixel, m_pPixelShader->GetTokens(), m_pixelVariant);
    // A variant that did not compile gives no program, and the pair is not entered in m_programs.
    if (vertexShader == nullptr || pixelShader == nullptr)
    {
        return nullptr;
    }
    auto found = std::find_if(m_programs.begin(), m_programs.end(),
        [&](const LinkedProgram& i_linked)
        { return i_linked.pVertexShader == vertexShader && i_linked.pPixelShader == pixelShader; });
    if (found != m_programs.end())
    {
        return found->pProgram;
    }
    MOJOSHADER_glProgram* program = MOJOSHADER_glLinkProgram(vertexShader, pixelShader);
    m_hasCompiledSinceFrame = true;
    // A program that does not link is remembered as none, so this is said once per pair.
    if (program == nullptr)
    {
        ReportUnlinkedProgram(i_call);
    }
    m_programs.push_back({vertexShader, pixelShader, program});
    return program;
}

// Has to run straight after the failed link, while MojoShader's error text is still about it.
void Device::ReportUnlinkedProgram(const char* i_call) const
{
    const std::string program =
        "the program of the " + m_pVertexShader->Describe() + " and the " + m_pPixelShader->Describe();
    Diagnostics::Report(i_call, program,
        std::string("GL cannot link it, so every draw with this pair of shaders is skipped: ")
            + MOJOSHADER_glGetError());
}

// Each call that returns a shader takes one use, to be given back through ReleaseGlShader. Two
// objects with equal tokens bring users to 2; the first release leaves 1, and the second deletes
// the shader. A failed compile is not kept, so the same tokens are compiled and reported again
// next time.
MOJOSHADER_glShader* Device::AcquireGlShader(ShaderStage i_stage, const std::vector<BYTE>& i_tokens)
{
    for (SharedGlShader& shared : m_glShaders)
    {
        if (shared.stage == i_stage && shared.variant.IsPlain() && shared.tokens == i_tokens)
        {
            ++shared.users;
            return shared.pGlShader;
        }
    }
    MOJOSHADER_glShader* glShader = CompileGlShader(i_stage, i_tokens, ShaderVariant());
    if (glShader != nullptr)
    {
        m_glShaders.push_back({i_stage, i_tokens, ShaderVariant(), glShader, 1});
    }
    return glShader;
}

MOJOSHADER_glShader* Device::FindGlShaderVariant(
    ShaderStage i_stage, const std::vector<BYTE>& i_tokens, const ShaderVariant& i_variant)
{
    for (const SharedGlShader& shared : m_glShaders)
    {
        if (shared.stage == i_stage && shared.variant == i_variant && shared.tokens == i_tokens)
        {
            return shared.pGlShader;
        }
    }
    // One that does not compile is kept as none, so that it is reported once.
    MOJOSHADER_glShader* glShader = CompileGlShader(i_stage, i_tokens, i_variant);
    // Variants hold no uses of their own: ReleaseGlShader counts on the plain entry and removes
    // these along with it.
    m_glShaders.push_back({i_stage, i_tokens, i_variant, glShader, 0});
    return glShader;
}

MOJOSHADER_glShader* Device::CompileGlShader(
    ShaderStage i_stage, const std::vector<BYTE>& i_tokens, const ShaderVariant& i_variant)
{
    // GL runs the vertex shader with the y flip of the device's top-first
    // rows added, and what the device does without the GL it lacks.
    std::vector<DWORD> compiled(i_tokens.size() / 4);
    // Copied into words rather than cast, since a byte vector promises no DWORD contents. Bytes
    // past the last whole word are dropped: 10 bytes give 2 words.
    std::memcpy(compiled.data(), i_tokens.data(), compiled.size() * 4);
    if (i_stage == ShaderStage::Vertex)
    {
        // Plain vertex shaders get the epilogue too. m_epilogue is read at compile time, so
        // changing it later would not reach shaders already made; that is why UseDepthFallback
        // refuses once m_glShaders has entries.
        compiled = WithVertexEpilogue(compiled.data(), compiled.size(), m_epilogue);
    }
    else if (i_variant.alphaFunction != D3DCMP_ALWAYS)
    {
        compiled = WithAlphaTest(compiled.data(), compiled.size(), i_variant.alphaFunction, i_variant.alphaReference);
    }
    const std::vector<MOJOSHADER_swizzle> swizzles = MakeBgraSwizzles(i_variant);
    MOJOSHADER_glShader* glShader = MOJOSHADER_glCompileShader(reinterpret_cast<const unsigned char*>(compiled.data()),
        static_cast<unsigned int>(compiled.size() * 4), swizzles.empty() ? nullptr : swizzles.data(),
        static_cast<unsigned int>(swizzles.size()), nullptr, 0);
    m_hasCompiledSinceFrame = true;
    if (glShader == nullptr)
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
    // Taken first, before another MojoShader GL call can replace the message.
    const std::string compileError = MOJOSHADER_glGetError();
    const char* const call = i_stage == ShaderStage::Vertex ? "CreateVertexShader" : "CreatePixelShader";
    const std::string shader = Diagnostics::DescribeShader(i_tokens.data(), i_tokens.size());
    // The failed compile gives only null and a text, so the tokens are parsed again without GL:
    // errors here mean the translation failed, otherwise the GLSL did. It parses the altered
    // tokens, as the compile did.
    const MOJOSHADER_parseData* parsed =
        MOJOSHADER_parse(m_mojoProfile, nullptr, reinterpret_cast<const unsigned char*>(i_compiled.data()),
            static_cast<unsigned int>(i_compiled.size() * 4), nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr);
    if (parsed != nullptr && parsed->error_count > 0 && parsed->errors[0].error != nullptr)
    {
        std::string reason = std::string("MojoShader cannot translate it: ") + parsed->errors[0].error;
        // MojoShader uses negative positions for errors that belong to no byte. The others count
        // in i_compiled, not in the tokens the game passed.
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
        [&](const SharedGlShader& i_shared)
        { return i_shared.pGlShader == i_pGlShader && i_shared.variant.IsPlain(); });
    // The end check must come first, as the decrement writes through the iterator. A shader with
    // no plain entry is ignored.
    if (shared == m_glShaders.end() || --shared->users > 0)
    {
        return;
    }
    // The variants of the same tokens go with it.
    const ShaderStage stage = shared->stage;
    // Copied, because the erasures below invalidate the iterator and destroy the entry it points
    // to.
    const std::vector<BYTE> tokens = shared->tokens;
    const bool isCurrent = MakeCurrent();
    for (auto entry = m_glShaders.begin(); entry != m_glShaders.end();)
    {
        if (entry->stage != stage || entry->tokens != tokens)
        {
            ++entry;
            continue;
        }
        MOJOSHADER_glShader* glShader = entry->pGlShader;
        entry = m_glShaders.erase(entry);
        if (glShader != nullptr)
        {
            // The programs go before the shader they were linked from, and are dropped even
            // without a context, so that no pair keeps a stale pointer.
            ForgetPrograms(glShader);
            if (isCurrent)
            {
                MOJOSHADER_glDeleteShader(glShader);
            }
        }
    }
}

// Removes every pair that uses the shader on either side, including pairs remembered as not
// linking.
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
            // The bound program is unbound before it is deleted. Without a context no GL call can
            // be made, so only the record of the binding is cleared.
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
        // Otherwise ApplyProgram would go on binding a deleted program. A pair that did not link
        // also matches a null selection, which makes the next draw search again.
        if (linked->pProgram == m_pSelectedProgram)
        {
            m_pSelectedProgram = nullptr;
            m_programDirty = true;
        }
        linked = m_programs.erase(linked);
    }
}
}
