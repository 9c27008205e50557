#include "d3d9/alpha_test.h"
#include "d3d9/shader_token_bits.h"

#include <algorithm>
#include <cstring>

namespace PortD3D9
{
namespace
{
using namespace ShaderTokenBits;

constexpr DWORD kDefOpcode = 81;
constexpr DWORD kDefIOpcode = 48;
constexpr DWORD kDefBOpcode = 47;
constexpr DWORD kTexKillOpcode = 65;
constexpr DWORD kCmpOpcode = 88;

constexpr DWORD kSwizzleX = 0x00u << 16;
constexpr DWORD kSwizzleY = 0x55u << 16;
constexpr DWORD kSwizzleZ = 0xAAu << 16;
constexpr DWORD kSwizzleW = 0xFFu << 16;

DWORD FloatBits(float i_value)
{
    DWORD bits = 0;
    std::memcpy(&bits, &i_value, sizeof(bits));
    return bits;
}

// What the added code needs to know of the shader.
struct ShaderFacts
{
    std::size_t mainEnd = 0;  // the index the added code goes in at
    bool writesColor = false;
    DWORD highestTemp = 0;
    bool usesTemp = false;
    DWORD highestConst = 0;
    bool usesConst = false;
};

ShaderFacts Inspect(const DWORD* i_tokens, std::size_t i_tokenCount)
{
    ShaderFacts facts;
    std::size_t previousInstruction = 0;
    for (std::size_t index = 1; index < i_tokenCount && facts.mainEnd == 0;)
    {
        const DWORD token = i_tokens[index];
        const DWORD opcode = token & 0xFFFF;
        const std::size_t length = IsComment(token) ? (token >> 16) & 0x7FFF : (token >> 24) & 0x0F;
        if (token == kEndToken)
        {
            facts.mainEnd = index;
            break;
        }
        if (IsComment(token))
        {
            index += 1 + length;
            continue;
        }
        if (opcode == kLabelOpcode && previousInstruction != 0)
        {
            const bool afterRet = (i_tokens[previousInstruction] & 0xFFFF) == kRetOpcode;
            facts.mainEnd = afterRet ? previousInstruction : index;
            break;
        }
        // The registers named: a dcl's first token is its usage, a def's
        // last four its values.
        std::size_t first = index + 1;
        std::size_t last = std::min(index + length, i_tokenCount - 1);
        if (opcode == kDclOpcode)
        {
            first = index + 2;
        }
        if (opcode == kDefOpcode || opcode == kDefIOpcode || opcode == kDefBOpcode)
        {
            last = index + 1;
        }
        for (std::size_t at = first; at <= last; ++at)
        {
            const DWORD parameter = i_tokens[at];
            const DWORD type = RegisterType(parameter);
            const DWORD number = parameter & 0x7FF;
            if (type == kTempRegister)
            {
                facts.highestTemp = facts.usesTemp ? std::max(facts.highestTemp, number) : number;
                facts.usesTemp = true;
            }
            else if (type == kConstRegister)
            {
                facts.highestConst = facts.usesConst ? std::max(facts.highestConst, number) : number;
                facts.usesConst = true;
            }
            else if (type == kColorOutRegister && number == 0 && at == index + 1)
            {
                facts.writesColor = true;
            }
        }
        previousInstruction = index;
        index += 1 + length;
    }
    return facts;
}
}

std::vector<DWORD> WithAlphaTest(const DWORD* i_tokens, std::size_t i_tokenCount, DWORD i_function, DWORD i_reference)
{
    std::vector<DWORD> tokens(i_tokens, i_tokens + i_tokenCount);
    const ShaderFacts facts = Inspect(i_tokens, i_tokenCount);
    const bool isShaderModel3 = ((i_tokens[0] >> 8) & 0xFF) == 3;
    const DWORD tempCount = isShaderModel3 ? 32 : 12;
    const DWORD constCount = isShaderModel3 ? 224 : 32;
    const DWORD temp = facts.usesTemp ? facts.highestTemp + 1 : 0;
    const DWORD constant = facts.usesConst ? facts.highestConst + 1 : 0;
    if (facts.mainEnd == 0 || !facts.writesColor || temp >= tempCount || constant >= constCount)
    {
        return tokens;
    }

    // The constant holds the reference, -1, 1 and 0; the temporary d, the
    // written alpha less the reference, or what is made of it. texkill
    // discards the pixel where any of x, y, z is below 0, so each test ends
    // with a value below 0 exactly where it fails.
    const DWORD t = kParameterBit | EncodeRegister(kTempRegister, temp);
    const DWORD c = kParameterBit | EncodeRegister(kConstRegister, constant);
    const DWORD alpha = kParameterBit | EncodeRegister(kColorOutRegister, 0) | kSwizzleW;
    const DWORD reference = c | kSwizzleX;
    const DWORD minusOne = c | kSwizzleY;
    const DWORD one = c | kSwizzleZ;
    const DWORD full = 0xE4u << 16;                                                                      // .xyzw
    const DWORD difference[] = {Instruction(kAddOpcode, 3), t | kMaskXYZW, alpha, reference | kNegate};  // d = a - r
    const DWORD negated[] = {Instruction(kAddOpcode, 3), t | kMaskXYZW, alpha | kNegate, reference};     // -d
    const DWORD kill[] = {Instruction(kTexKillOpcode, 1), t | kMaskXYZW};
    // t = t >= 0 ? -1 : 1
    const DWORD killWhereNotNegative[] = {Instruction(kCmpOpcode, 4), t | kMaskXYZW, t | full, minusOne, one,
        Instruction(kTexKillOpcode, 1), t | kMaskXYZW};

    std::vector<DWORD> test;
    auto add = [&test](const DWORD* i_begin, std::size_t i_count)
    { test.insert(test.end(), i_begin, i_begin + i_count); };
    switch (i_function)
    {
    case D3DCMP_NEVER:
    {
        const DWORD never[] = {Instruction(kMovOpcode, 2), t | kMaskXYZW, minusOne};
        add(never, 3);
        add(kill, 2);
        break;
    }
    case D3DCMP_LESS:  // fails where d >= 0
        add(difference, 4);
        add(killWhereNotNegative, 7);
        break;
    case D3DCMP_EQUAL:  // fails where d < 0 or -d < 0
        add(difference, 4);
        add(kill, 2);
        add(negated, 4);
        add(kill, 2);
        break;
    case D3DCMP_LESSEQUAL:  // fails where -d < 0
        add(negated, 4);
        add(kill, 2);
        break;
    case D3DCMP_GREATER:  // fails where -d >= 0
        add(negated, 4);
        add(killWhereNotNegative, 7);
        break;
    case D3DCMP_NOTEQUAL:  // fails where -d * d >= 0, that is d = 0
    {
        const DWORD square[] = {Instruction(kMulOpcode, 3), t | kMaskXYZW, t | full, t | full | kNegate};
        add(difference, 4);
        add(square, 4);
        add(killWhereNotNegative, 7);
        break;
    }
    case D3DCMP_GREATEREQUAL:  // fails where d < 0
        add(difference, 4);
        add(kill, 2);
        break;
    default:
        return tokens;
    }

    // The reference as the fixed test compares it: the 8-bit value over 255.
    const DWORD definition[] = {Instruction(kDefOpcode, 5), c | kMaskXYZW,
        FloatBits(static_cast<float>(i_reference & 0xFF) / 255.0f), FloatBits(-1.0f), FloatBits(1.0f), FloatBits(0.0f)};
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(facts.mainEnd), test.begin(), test.end());
    // Definitions come first, after the version token and the comments.
    std::size_t definitionAt = 1;
    while (definitionAt < tokens.size() && IsComment(tokens[definitionAt]))
    {
        definitionAt += 1 + ((tokens[definitionAt] >> 16) & 0x7FFF);
    }
    tokens.insert(
        tokens.begin() + static_cast<std::ptrdiff_t>(definitionAt), std::begin(definition), std::end(definition));
    return tokens;
}
}
