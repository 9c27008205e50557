#include "engine/shadertokenstream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
const std::uint32_t vs30 = 0xFFFE0300;
const std::uint32_t ps30 = 0xFFFF0300;
const std::uint32_t ps11 = 0xFFFF0101;
const std::uint32_t end = 0x0000FFFF;

struct StreamCase
{
    const char* what;
    std::vector<std::uint32_t> tokens;
    bool whole;
};

const StreamCase streamCases[] = {
    {"version then end", {vs30, end}, true},
    {"a pixel shader", {ps30, end}, true},
    {"a comment skipped whole", {ps30, 0x0002FFFE, 0x42415443, end, end}, true},
    // mov r0, c0: an instruction of length 2 whose operands could pass for an end token.
    {"instruction operands are skipped", {vs30, 0x02000001, end, end, end}, true},
    {"model 1 parameters walked one by one", {ps11, 0x00000001, 0x800F0000, 0xA0E40000, end}, true},
    {"no tokens at all", {}, false},
    {"no version token", {0x12345678, end}, false},
    {"no end token", {vs30, 0x02000001, 0x800F0000, 0xA0E40000}, false},
    {"a comment running past the end", {ps30, 0x0010FFFE, 0x42415443, end}, false},
    {"the largest comment length", {ps30, 0x7FFFFFFE, end}, false},
    {"an instruction running past the end", {vs30, 0x05000001, end, end}, false},
};
}

TEST(ShaderTokenStream, WalksToTheEndTokenWithinTheBytes)
{
    for (const StreamCase& streamCase : streamCases)
    {
        SCOPED_TRACE(streamCase.what);
        const std::vector<std::uint32_t>& tokens = streamCase.tokens;
        EXPECT_EQ(
            Graphics::IsWholeShaderTokenStream(tokens.data(), tokens.size() * sizeof(std::uint32_t)), streamCase.whole);
    }
}

TEST(ShaderTokenStream, RefusesPartTokensAndNull)
{
    const std::uint32_t tokens[] = {vs30, end};
    EXPECT_FALSE(Graphics::IsWholeShaderTokenStream(tokens, sizeof(tokens) - 2));
    EXPECT_FALSE(Graphics::IsWholeShaderTokenStream(nullptr, 8));
}
