#include "d3d9/shader_tokens.h"

#include "d3dx9/constant_table_format.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

// GCC names AddressSanitizer with a macro, clang with a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define PORT_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PORT_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef PORT_ADDRESS_SANITIZER
// AddressSanitizer knows the exact size of its heap blocks.
extern "C" int __sanitizer_get_ownership(const volatile void* i_pointer);
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* i_pointer);
#endif

namespace PortD3D9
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
        return false;
    const DWORD major = (i_token >> 8) & 0xFF;
    const DWORD minor = i_token & 0xFF;
    // 2_0, 2_x (minor 1) and 3_0: from 2_0 on, every instruction token
    // carries its own length, which the walk below relies on.
    return (major == 2 && minor <= 1) || (major == 3 && minor == 0);
}
}

bool ValidateShaderTokens(const void* i_bytes, std::size_t i_byteCount, ShaderStage i_stage,
                          std::size_t* o_streamBytes)
{
    if (i_bytes == nullptr)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(i_bytes);
    const std::size_t tokenCount = i_byteCount / 4;  // whole tokens only
    auto readToken = [&](std::size_t i_index) {
        DWORD token = 0;
        std::memcpy(&token, bytes + i_index * 4, 4);
        return token;
    };

    if (tokenCount < 2 || !IsSupportedVersion(readToken(0), i_stage))
        return false;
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
                return false;
            length = (token >> 16) & 0x7FFF;
        }
        else
        {
            if ((token & 0x80000000u) != 0 || (opcode > kLastOpcode && opcode != kPhaseOpcode))
                return false;
            length = (token >> 24) & 0x0F;
        }
        // The token's parameters (or comment) must lie before the end.
        if (length >= tokenCount - index)
            return false;
        index += 1 + length;
    }
    return false;  // no END token within the bytes
}

bool ConstantTablesAreReadable(const void* i_bytes, std::size_t i_streamBytes)
{
    const BYTE* bytes = static_cast<const BYTE*>(i_bytes);
    const std::size_t tokenCount = i_streamBytes / 4;
    auto readToken = [&](std::size_t i_index) {
        DWORD token = 0;
        std::memcpy(&token, bytes + i_index * 4, 4);
        return token;
    };
    // The lengths were checked by ValidateShaderTokens; they are checked
    // again here so that this walk stands on its own.
    std::size_t index = 1;
    while (index < tokenCount)
    {
        const DWORD token = readToken(index);
        if (token == kEndToken)
            return true;
        const bool isComment = (token & 0xFFFF) == kCommentOpcode;
        const std::size_t length = isComment ? (token >> 16) & 0x7FFF : (token >> 24) & 0x0F;
        if (length >= tokenCount - index)
            return false;
        if (isComment && length >= 1 && readToken(index + 1) == ConstantTableFormat::ctabFourCC)
        {
            ConstantTableFormat::sTable table;
            if (FAILED(ConstantTableFormat::ParseBlock(bytes + (index + 2) * 4, (length - 1) * 4, &table)))
                return false;
        }
        index += 1 + length;
    }
    return true;
}

std::size_t ReadableBytesAt(const void* i_address, std::size_t i_cap)
{
#ifdef PORT_ADDRESS_SANITIZER
    if (__sanitizer_get_ownership(i_address))
        return std::min(i_cap, __sanitizer_get_allocated_size(i_address));
#endif
    // Up to the end of the readable mappings around the address: past them
    // a read would fault.
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(i_address);
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr)
        return 0;
    std::uintptr_t readableEnd = 0;
    char line[512];
    while (std::fgets(line, sizeof(line), maps) != nullptr)
    {
        std::uintmax_t start = 0;
        std::uintmax_t end = 0;
        char permissions[5] = {};
        if (std::sscanf(line, "%jx-%jx %4s", &start, &end, permissions) != 3)
            continue;
        const bool readable = permissions[0] == 'r';
        if (readableEnd == 0)
        {
            if (readable && address >= start && address < end)
                readableEnd = static_cast<std::uintptr_t>(end);
        }
        else if (readable && start == readableEnd)
        {
            readableEnd = static_cast<std::uintptr_t>(end);
        }
        else
        {
            break;
        }
    }
    std::fclose(maps);
    if (readableEnd == 0)
        return 0;
    return std::min<std::size_t>(i_cap, readableEnd - address);
}
}
