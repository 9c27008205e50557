#include "shadertokenstream.h"

#include <cstdint>
#include <cstring>

namespace
{
const std::uint32_t kEndToken = 0x0000FFFF;
const std::uint32_t kCommentOpcode = 0xFFFE;

std::uint32_t ReadToken(const unsigned char* i_bytes, std::size_t i_index)
{
    std::uint32_t token;
    std::memcpy(&token, i_bytes + i_index * sizeof(token), sizeof(token));
    return token;
}

// How many tokens follow the instruction token i_token. From shader model 2
// on, the instruction carries its length. Model 1 instructions do not, but
// their parameter tokens have the top bit set and are walked one by one.
std::size_t FollowingTokenCount(std::uint32_t i_token, std::uint32_t i_majorVersion)
{
    const bool isParameter = (i_token & 0x80000000) != 0;
    if (isParameter && i_majorVersion < 2)
    {
        return 0;
    }
    if ((i_token & 0xFFFF) == kCommentOpcode)
    {
        return (i_token >> 16) & 0x7FFF;
    }
    if (i_majorVersion >= 2)
    {
        return (i_token >> 24) & 0xF;
    }
    return 0;
}
}

bool Graphics::IsWholeShaderTokenStream(const void* i_bytes, std::size_t i_byteCount)
{
    if (i_bytes == nullptr || i_byteCount % sizeof(std::uint32_t) != 0)
    {
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(i_bytes);
    const std::size_t tokenCount = i_byteCount / sizeof(std::uint32_t);
    if (tokenCount == 0)
    {
        return false;
    }
    const std::uint32_t version = ReadToken(bytes, 0);
    const std::uint32_t shaderType = version >> 16;
    if (shaderType != 0xFFFE && shaderType != 0xFFFF)
    {
        return false;
    }
    const std::uint32_t majorVersion = (version >> 8) & 0xFF;

    std::size_t index = 1;
    while (index < tokenCount)
    {
        const std::uint32_t token = ReadToken(bytes, index);
        if (token == kEndToken)
        {
            return true;
        }
        // The remaining count bounds the skip, so the sum cannot overflow.
        const std::size_t following = FollowingTokenCount(token, majorVersion);
        if (following >= tokenCount - index)
        {
            return false;
        }
        index += 1 + following;
    }
    return false;
}
