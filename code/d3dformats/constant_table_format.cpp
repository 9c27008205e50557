#include "constant_table_format.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
constexpr DWORD kEndToken = 0x0000FFFF;
constexpr DWORD kCommentOpcode = 0xFFFE;
constexpr DWORD kVertexShaderVersionTag = 0xFFFE0000;
constexpr DWORD kPixelShaderVersionTag = 0xFFFF0000;

bool IsShaderVersion(DWORD i_version)
{
    const DWORD tag = i_version & 0xFFFF0000;
    return tag == kVertexShaderVersionTag || tag == kPixelShaderVersionTag;
}

// A view of the block that answers reads only inside it.
class BlockReader
{
public:
    BlockReader(const BYTE* i_block, std::size_t i_size) : m_pBlock(i_block), m_size(i_size), m_lastZero(0)
    {
        const BYTE* end = i_block + i_size;
        const BYTE* lastZero =
            std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(i_block), 0).base();
        // lastZero is one past the last zero byte, or the block's start when there is none.
        m_lastZero = static_cast<std::size_t>(lastZero - i_block);
    }

    bool Contains(std::size_t i_offset, std::size_t i_byteCount) const
    {
        return i_offset <= m_size && i_byteCount <= m_size - i_offset;
    }

    bool ReadDword(std::size_t i_offset, DWORD* o_value) const
    {
        if (!Contains(i_offset, sizeof(DWORD)))
        {
            return false;
        }
        std::memcpy(o_value, m_pBlock + i_offset, sizeof(DWORD));
        return true;
    }

    bool ReadWord(std::size_t i_offset, WORD* o_value) const
    {
        if (!Contains(i_offset, sizeof(WORD)))
        {
            return false;
        }
        std::memcpy(o_value, m_pBlock + i_offset, sizeof(WORD));
        return true;
    }

    // True when a zero-terminated string starts at the offset and ends inside
    // the block: some zero byte must follow it. Constant time, so a table of
    // many long names costs no more than a short one.
    // i_count records of i_recordSize bytes from i_offset on; the count is
    // checked before it is multiplied, which a 32-bit size_t would wrap.
    bool ContainsRecords(std::size_t i_offset, std::size_t i_count, std::size_t i_recordSize) const
    {
        return i_count <= m_size / i_recordSize && Contains(i_offset, i_count * i_recordSize);
    }

    bool HoldsString(std::size_t i_offset) const { return i_offset < m_lastZero; }

private:
    const BYTE* m_pBlock;
    std::size_t m_size;
    std::size_t m_lastZero;
};

// The fields of one type info record, without following its members.
bool ReadTypeFields(const BlockReader& i_reader, std::size_t i_offset, ConstantTableFormat::sTypeInfo* o_type)
{
    if (!i_reader.Contains(i_offset, ConstantTableFormat::kTypeInfoSize))
    {
        return false;
    }
    i_reader.ReadWord(i_offset + 0, &o_type->parameterClass);
    i_reader.ReadWord(i_offset + 2, &o_type->parameterType);
    i_reader.ReadWord(i_offset + 4, &o_type->rows);
    i_reader.ReadWord(i_offset + 6, &o_type->columns);
    i_reader.ReadWord(i_offset + 8, &o_type->elements);
    i_reader.ReadWord(i_offset + 10, &o_type->structMembers);
    i_reader.ReadDword(i_offset + 12, &o_type->memberInfoOffset);
    return true;
}

// Type infos may be shared, so a struct whose members all point back at one
// big struct would make the walk explode; io_budget bounds the visits.
bool ReadTypeInfo(const BlockReader& i_reader, std::size_t i_offset, int i_depth, std::size_t* io_budget,
    ConstantTableFormat::sTypeInfo* o_type)
{
    using namespace ConstantTableFormat;
    if (*io_budget == 0 || i_depth > kMaxTypeDepth || !ReadTypeFields(i_reader, i_offset, o_type))
    {
        return false;
    }
    --*io_budget;
    const DWORD memberInfoOffset = o_type->memberInfoOffset;
    if (o_type->parameterClass > kLastParameterClass || o_type->parameterType > kLastParameterType)
    {
        return false;
    }

    if (o_type->structMembers == 0)
    {
        return true;
    }
    // Each member: a name and a type info, both inside the block.
    const std::size_t memberBytes = static_cast<std::size_t>(o_type->structMembers) * kStructMemberInfoSize;
    if (!i_reader.Contains(memberInfoOffset, memberBytes))
    {
        return false;
    }
    for (WORD member = 0; member < o_type->structMembers; ++member)
    {
        const std::size_t recordOffset = memberInfoOffset + static_cast<std::size_t>(member) * kStructMemberInfoSize;
        DWORD nameOffset = 0;
        DWORD typeOffset = 0;
        i_reader.ReadDword(recordOffset, &nameOffset);
        i_reader.ReadDword(recordOffset + 4, &typeOffset);
        sTypeInfo memberType;
        if (!i_reader.HoldsString(nameOffset)
            || !ReadTypeInfo(i_reader, typeOffset, i_depth + 1, io_budget, &memberType))
        {
            return false;
        }
    }
    return true;
}
}

std::size_t ConstantTableFormat::DefaultValueSize(WORD i_registerSet, WORD i_registerCount)
{
    switch (i_registerSet)
    {
    case kFloat4Registers:
    case kInt4Registers:
        // Whole registers of four 32-bit values.
        return static_cast<std::size_t>(i_registerCount) * 16;
    case kBoolRegisters:
        return static_cast<std::size_t>(i_registerCount) * 4;
    default:
        return 0;
    }
}

bool ConstantTableFormat::FindBlock(
    const DWORD* i_tokens, std::size_t i_byteCount, const BYTE** o_block, std::size_t* o_blockSize)
{
    if (!i_tokens || !o_block || !o_blockSize)
    {
        return false;
    }
    const std::size_t tokenCount = i_byteCount / sizeof(DWORD);
    if (tokenCount < 1 || !IsShaderVersion(i_tokens[0]))
    {
        return false;
    }
    const DWORD majorVersion = (i_tokens[0] >> 8) & 0xFF;

    std::size_t position = 1;
    while (position < tokenCount)
    {
        const DWORD token = i_tokens[position];
        if (token == kEndToken)
        {
            return false;
        }

        std::size_t length = 0;
        if ((token & 0xFFFF) == kCommentOpcode)
        {
            length = (token >> 16) & 0x7FFF;
            if (length > tokenCount - position - 1)
            {
                return false;
            }
            if (length >= 1 && i_tokens[position + 1] == kCtabFourCC)
            {
                *o_block = reinterpret_cast<const BYTE*>(i_tokens + position + 2);
                *o_blockSize = (length - 1) * sizeof(DWORD);
                return true;
            }
        }
        else if (majorVersion >= 2)
        {
            // Shader model 2 and later give each instruction's length.
            length = (token >> 24) & 0x0F;
        }
        else
        {
            // Shader model 1 instructions carry no length: the table, when
            // there is one, comes before them.
            return false;
        }
        position += 1 + length;
    }
    return false;
}

bool ConstantTableFormat::ParseBlock(const BYTE* i_block, std::size_t i_blockSize, sTable* o_table)
{
    if (!i_block || !o_table)
    {
        return false;
    }
    const BlockReader reader(i_block, i_blockSize);

    DWORD size = 0, creatorOffset = 0, version = 0, constantCount = 0, constantInfoOffset = 0, flags = 0,
          targetOffset = 0;
    if (!reader.ReadDword(0, &size) || size != kHeaderSize || !reader.Contains(0, kHeaderSize))
    {
        return false;
    }
    reader.ReadDword(4, &creatorOffset);
    reader.ReadDword(8, &version);
    reader.ReadDword(12, &constantCount);
    reader.ReadDword(16, &constantInfoOffset);
    reader.ReadDword(20, &flags);
    reader.ReadDword(24, &targetOffset);

    sTable table;
    table.version = version;
    table.flags = flags;
    // The version picks the vertex or the pixel constants, so it must be one of them.
    if (!IsShaderVersion(version))
    {
        return false;
    }
    if (!reader.HoldsString(creatorOffset) || !reader.HoldsString(targetOffset))
    {
        return false;
    }
    table.creatorOffset = creatorOffset;
    table.targetOffset = targetOffset;
    if (!reader.ContainsRecords(constantInfoOffset, constantCount, kConstantInfoSize))
    {
        return false;
    }

    table.constants.reserve(constantCount);
    std::size_t typeVisitBudget = std::max<std::size_t>(65536, i_blockSize);
    for (DWORD index = 0; index < constantCount; ++index)
    {
        const std::size_t recordOffset = constantInfoOffset + static_cast<std::size_t>(index) * kConstantInfoSize;
        DWORD typeOffset = 0, defaultOffset = 0;
        WORD reserved = 0;
        sConstant constant{};
        reader.ReadDword(recordOffset + 0, &constant.nameOffset);
        reader.ReadWord(recordOffset + 4, &constant.registerSet);
        reader.ReadWord(recordOffset + 6, &constant.registerIndex);
        reader.ReadWord(recordOffset + 8, &constant.registerCount);
        reader.ReadWord(recordOffset + 10, &reserved);
        reader.ReadDword(recordOffset + 12, &typeOffset);
        reader.ReadDword(recordOffset + 16, &defaultOffset);

        if (!reader.HoldsString(constant.nameOffset) || constant.registerSet > kSamplerRegisters
            || !ReadTypeInfo(reader, typeOffset, 0, &typeVisitBudget, &constant.type))
        {
            return false;
        }
        constant.defaultValueOffset = 0;
        if (defaultOffset != 0)
        {
            const std::size_t defaultSize = DefaultValueSize(constant.registerSet, constant.registerCount);
            if (!reader.Contains(defaultOffset, defaultSize))
            {
                return false;
            }
            if (defaultSize > 0)
            {
                constant.defaultValueOffset = defaultOffset;
            }
        }
        table.constants.push_back(constant);
    }

    table.block.assign(i_block, i_block + i_blockSize);
    *o_table = std::move(table);
    return true;
}

bool ConstantTableFormat::ParseShader(const DWORD* i_tokens, std::size_t i_byteCount, sTable* o_table)
{
    const BYTE* block = nullptr;
    std::size_t blockSize = 0;
    return FindBlock(i_tokens, i_byteCount, &block, &blockSize) && ParseBlock(block, blockSize, o_table);
}

bool ConstantTableFormat::ReadMember(
    const sTable& i_table, const sTypeInfo& i_struct, WORD i_index, DWORD* o_nameOffset, sTypeInfo* o_type)
{
    if (i_index >= i_struct.structMembers)
    {
        return false;
    }
    const BlockReader reader(i_table.block.data(), i_table.block.size());
    const std::size_t record = i_struct.memberInfoOffset + static_cast<std::size_t>(i_index) * kStructMemberInfoSize;
    DWORD typeOffset = 0;
    return reader.ReadDword(record, o_nameOffset) && reader.ReadDword(record + 4, &typeOffset)
           && reader.HoldsString(*o_nameOffset) && ReadTypeFields(reader, typeOffset, o_type);
}

const char* ConstantTableFormat::TextAt(const sTable& i_table, DWORD i_offset)
{
    return reinterpret_cast<const char*>(i_table.block.data() + i_offset);
}
