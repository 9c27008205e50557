#include "shader_tokens.h"

#include "constant_table_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ShaderTokens
{
namespace
{
constexpr DWORD kEndToken = 0x0000FFFF;
constexpr DWORD kCommentOpcode = 0xFFFE;
constexpr DWORD kPhaseOpcode = 0xFFFD;
constexpr DWORD kLastOpcode = 96;  // breakp, the last shader model 3 instruction

bool IsSupportedVersion(DWORD i_token, ShaderStage i_stage)
{
    const DWORD kind = i_token & 0xFFFF0000u;
    if (kind != (i_stage == ShaderStage::Vertex ? 0xFFFE0000u : 0xFFFF0000u))
    {
        return false;
    }
    const DWORD major = (i_token >> 8) & 0xFF;
    const DWORD minor = i_token & 0xFF;
    // 2_0, 2_x (minor 1) and 3_0: from 2_0 on, every instruction token
    // carries its own length, which the walk below relies on.
    return (major == 2 && minor <= 1) || (major == 3 && minor == 0);
}
}

std::string VersionName(DWORD i_versionToken)
{
    const DWORD kind = i_versionToken & 0xFFFF0000u;
    if (kind != 0xFFFE0000u && kind != 0xFFFF0000u)
    {
        return std::string();
    }
    const DWORD major = (i_versionToken >> 8) & 0xFF;
    const DWORD minor = i_versionToken & 0xFF;
    // Minor version 1 of shader model 2 is 2_x.
    const std::string minorName = major == 2 && minor == 1 ? "x" : std::to_string(minor);
    return (kind == 0xFFFE0000u ? "vs_" : "ps_") + std::to_string(major) + "_" + minorName;
}

bool Validate(const void* i_bytes, std::size_t i_byteCount, ShaderStage i_stage, std::size_t* o_streamBytes)
{
    if (i_bytes == nullptr)
    {
        return false;
    }
    const BYTE* bytes = static_cast<const BYTE*>(i_bytes);
    const std::size_t tokenCount = i_byteCount / 4;  // whole tokens only
    auto readToken = [&](std::size_t i_index)
    {
        DWORD token = 0;
        std::memcpy(&token, bytes + i_index * 4, 4);
        return token;
    };

    if (tokenCount < 2 || !IsSupportedVersion(readToken(0), i_stage))
    {
        return false;
    }
    std::size_t index = 1;
    while (index < tokenCount)
    {
        const DWORD token = readToken(index);
        if (token == kEndToken)
        {
            *o_streamBytes = (index + 1) * 4;
            return true;
        }
        const DWORD opcode = token & 0xFFFF;
        std::size_t length = 0;
        if (opcode == kCommentOpcode)
        {
            if ((token & 0x80000000u) != 0)
            {
                return false;
            }
            length = (token >> 16) & 0x7FFF;
        }
        else
        {
            if ((token & 0x80000000u) != 0 || (opcode > kLastOpcode && opcode != kPhaseOpcode))
            {
                return false;
            }
            length = (token >> 24) & 0x0F;
        }
        // The token's parameters (or comment) must lie before the end.
        if (length >= tokenCount - index)
        {
            return false;
        }
        index += 1 + length;
    }
    return false;  // no END token within the bytes
}

bool ConstantTablesAreReadable(const void* i_bytes, std::size_t i_streamBytes)
{
    const BYTE* bytes = static_cast<const BYTE*>(i_bytes);
    const std::size_t tokenCount = i_streamBytes / 4;
    auto readToken = [&](std::size_t i_index)
    {
        DWORD token = 0;
        std::memcpy(&token, bytes + i_index * 4, 4);
        return token;
    };
    // The lengths were checked by Validate; they are checked
    // again here so that this walk stands on its own.
    std::size_t index = 1;
    while (index < tokenCount)
    {
        const DWORD token = readToken(index);
        if (token == kEndToken)
        {
            return true;
        }
        const bool isComment = (token & 0xFFFF) == kCommentOpcode;
        const std::size_t length = isComment ? (token >> 16) & 0x7FFF : (token >> 24) & 0x0F;
        if (length >= tokenCount - index)
        {
            return false;
        }
        if (isComment && length >= 1 && readToken(index + 1) == ConstantTableFormat::kCtabFourCC)
        {
            ConstantTableFormat::sTable table;
            if (!ConstantTableFormat::ParseBlock(bytes + (index + 2) * 4, (length - 1) * 4, &table))
            {
                return false;
            }
        }
        index += 1 + length;
    }
    return true;
}
}
