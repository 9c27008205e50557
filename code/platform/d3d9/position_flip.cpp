#include "d3d9/position_flip.h"
#include "d3d9/shader_token_bits.h"

#include <cmath>

namespace PortD3D9
{
namespace
{
using namespace ShaderTokenBits;

constexpr DWORD kPositionUsage = 0;

constexpr DWORD kMaskY = 0x2u << 16;
constexpr DWORD kMaskXY = 0x3u << 16;
constexpr DWORD kMaskZ = 0x4u << 16;
constexpr DWORD kSwizzleWWWW = 0xFFu << 16;
constexpr DWORD kSwizzleZWZW = 0xEEu << 16;

}

std::vector<DWORD> WithVertexEpilogue(const DWORD* i_tokens, std::size_t i_tokenCount, VertexEpilogue i_epilogue)
{
    std::vector<DWORD> tokens(i_tokens, i_tokens + i_tokenCount);
    const bool isShaderModel3 = ((i_tokens[0] >> 8) & 0xFF) == 3;
    bool hasPosition = !isShaderModel3;
    DWORD position = EncodeRegister(kRastOutRegister, 0);

    // The main program ends at END, or at the ret before the first
    // subroutine's label.
    std::size_t mainEnd = 0;
    std::size_t previousInstruction = 0;
    for (std::size_t index = 1; index < i_tokenCount && mainEnd == 0;)
    {
        const DWORD token = i_tokens[index];
        const DWORD opcode = token & 0xFFFF;
        const std::size_t length = IsComment(token) ? (token >> 16) & 0x7FFF : (token >> 24) & 0x0F;
        if (token == kEndToken)
        {
            mainEnd = index;
        }
        else if (opcode == kLabelOpcode && !IsComment(token))
        {
            const bool afterRet = previousInstruction != 0 && (i_tokens[previousInstruction] & 0xFFFF) == kRetOpcode;
            mainEnd = afterRet ? previousInstruction : index;
        }
        else if (!IsComment(token))
        {
            // dcl_position oN names the position output of a 3_0 shader.
            if (opcode == kDclOpcode && length == 2 && isShaderModel3)
            {
                const DWORD usage = i_tokens[index + 1];
                const DWORD output = i_tokens[index + 2];
                if ((usage & 0x1F) == kPositionUsage && ((usage >> 16) & 0xF) == 0
                    && RegisterType(output) == kOutputRegister)
                {
                    hasPosition = true;
                    position = EncodeRegister(kOutputRegister, output & 0x7FF);
                }
            }
            previousInstruction = index;
        }
        index += 1 + length;
    }
    if (!hasPosition || mainEnd == 0)
    {
        return tokens;
    }

    // mov position.y, -position: Direct3D's bytecode never reads an output,
    // but the GLSL MojoShader makes of it reads gl_Position back.
    const DWORD target = kParameterBit | position;
    const DWORD source = kParameterBit | position | kSwizzleXYZW;
    std::vector<DWORD> epilogue = {Instruction(kMovOpcode, 2), target | kMaskY, source | kNegate};
    if (i_epilogue.convertsDepth)
    {
        // add position.z, position, position; add position.z, position, -position.w
        const DWORD doubled[] = {Instruction(kAddOpcode, 3), target | kMaskZ, source, source};
        const DWORD lessW[] = {
            Instruction(kAddOpcode, 3), target | kMaskZ, source, kParameterBit | position | kSwizzleWWWW | kNegate};
        epilogue.insert(epilogue.end(), std::begin(doubled), std::end(doubled));
        epilogue.insert(epilogue.end(), std::begin(lessW), std::end(lessW));
    }
    // mul position.xy, position, c256.zw; mad position.xy, position.w, c256, position
    const DWORD viewport = kParameterBit | EncodeRegister(kConstRegister, kViewportRegister);
    const DWORD placed[] = {Instruction(kMulOpcode, 3), target | kMaskXY, source, viewport | kSwizzleZWZW,
        Instruction(kMadOpcode, 4), target | kMaskXY, kParameterBit | position | kSwizzleWWWW, viewport | kSwizzleXYZW,
        source};
    epilogue.insert(epilogue.end(), std::begin(placed), std::end(placed));
    // Then mov position, position, which changes nothing: MojoShader names
    // the function of a label that follows with the write mask of the last
    // instruction, and only a full mask leaves the name alone.
    const DWORD whole[] = {Instruction(kMovOpcode, 2), target | kMaskXYZW, source};
    epilogue.insert(epilogue.end(), std::begin(whole), std::end(whole));
    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(mainEnd), epilogue.begin(), epilogue.end());
    return tokens;
}

WholePixelAxis FitWholePixelAxis(double i_start, GLint i_size, float i_sign, GLint i_largest)
{
    GLint size = 1;
    while (size < i_size && size <= i_largest / 2)
    {
        size *= 2;
    }
    // Past the largest viewport GL takes: the viewport's own size, with a
    // rounded offset.
    if (size < i_size)
    {
        size = i_size;
    }
    // The same centre: start + size / 2, moved by the offset, is the
    // fractional viewport's start + i_size / 2. The whole-pixel viewport
    // starts on the side of the fractional one the offset moves clip space
    // to, so that its clip volume holds all of the fractional one's pixels.
    const double centre = i_start + i_size / 2.0;
    const double exactStart = centre - size / 2.0;
    const GLint start = static_cast<GLint>(i_sign > 0.0f ? std::floor(exactStart) : std::ceil(exactStart));
    const double shift = centre - start - size / 2.0;
    return {start, size, static_cast<float>(static_cast<double>(i_size) / size),
        static_cast<float>(i_sign * 2.0 * shift / size)};
}
}
