// The bits of Direct3D 9 shader tokens that the device writes into the shaders
// it hands to MojoShader (the vertex epilogue, the pixel shader's alpha test):
// opcodes, register types, write masks, swizzles and modifiers.
#ifndef PORT_D3D9_SHADER_TOKEN_BITS_H
#define PORT_D3D9_SHADER_TOKEN_BITS_H

#include <windows.h>

namespace PortD3D9::ShaderTokenBits
{
constexpr DWORD kEndToken = 0x0000FFFF;
constexpr DWORD kCommentOpcode = 0xFFFE;
constexpr DWORD kMovOpcode = 1;
constexpr DWORD kAddOpcode = 2;
constexpr DWORD kMadOpcode = 4;
constexpr DWORD kMulOpcode = 5;
constexpr DWORD kRetOpcode = 28;
constexpr DWORD kLabelOpcode = 30;
constexpr DWORD kDclOpcode = 31;

constexpr DWORD kTempRegister = 0;
constexpr DWORD kConstRegister = 2;
constexpr DWORD kRastOutRegister = 4;  // index 0 is the position of 2_x shaders
constexpr DWORD kOutputRegister = 6;   // 3_0 outputs, the position among them
constexpr DWORD kColorOutRegister = 8;

constexpr DWORD kParameterBit = 0x80000000u;
constexpr DWORD kMaskXYZW = 0xFu << 16;
constexpr DWORD kSwizzleXYZW = 0xE4u << 16;
constexpr DWORD kNegate = 1u << 24;

// The type's low three bits sit at 28-30, its high two at 11-12.
inline DWORD RegisterType(DWORD i_token)
{
    return ((i_token >> 28) & 0x7) | ((i_token >> 8) & 0x18);
}

inline DWORD EncodeRegister(DWORD i_type, DWORD i_number)
{
    return ((i_type & 0x7) << 28) | ((i_type & 0x18) << 8) | (i_number & 0x7FF);
}

// An instruction token with the count of parameter tokens that follow it.
inline DWORD Instruction(DWORD i_opcode, DWORD i_parameterCount)
{
    return i_opcode | (i_parameterCount << 24);
}

inline bool IsComment(DWORD i_token)
{
    return (i_token & 0xFFFF) == kCommentOpcode;
}
}

#endif
