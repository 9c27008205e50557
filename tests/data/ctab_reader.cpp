#include "ctab_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace
{
std::uint32_t U32(const std::uint8_t* i_bytes)
{
    return std::uint32_t(i_bytes[0]) | std::uint32_t(i_bytes[1]) << 8 | std::uint32_t(i_bytes[2]) << 16
           | std::uint32_t(i_bytes[3]) << 24;
}

unsigned U16(const std::uint8_t* i_bytes)
{
    return unsigned(i_bytes[0]) | unsigned(i_bytes[1]) << 8;
}

bool ReadString(const std::uint8_t* i_table, std::uint32_t i_size, std::uint32_t i_offset, std::string* o_text)
{
    if (i_offset >= i_size)
    {
        return false;
    }
    const void* end = std::memchr(i_table + i_offset, 0, i_size - i_offset);
    if (!end)
    {
        return false;
    }
    o_text->assign(reinterpret_cast<const char*>(i_table + i_offset));
    return true;
}
}

bool ReadConstantTable(const std::vector<std::uint8_t>& i_bytes, ReadTable* o_table, std::string* o_error)
{
    if (i_bytes.size() < 12 || i_bytes.size() % 4 != 0)
    {
        *o_error = "too short or not whole tokens";
        return false;
    }
    o_table->shaderVersion = U32(&i_bytes[0]);
    const std::uint32_t comment = U32(&i_bytes[4]);
    if ((comment & 0xFFFF) != 0xFFFE)
    {
        *o_error = "no comment right after the version token";
        return false;
    }
    const std::uint32_t commentBytes = ((comment >> 16) & 0x7FFF) * 4;
    if (8 + std::size_t(commentBytes) > i_bytes.size() || commentBytes < 4 + 28)
    {
        *o_error = "comment longer than the stream or too short for a table";
        return false;
    }
    if (std::memcmp(&i_bytes[8], "CTAB", 4) != 0)
    {
        *o_error = "the comment is not a CTAB";
        return false;
    }
    const std::uint8_t* table = &i_bytes[12];
    const std::uint32_t size = commentBytes - 4;
    if (U32(table) != 28)
    {
        *o_error = "header size is not 28";
        return false;
    }
    o_table->tableVersion = U32(table + 8);
    const std::uint32_t count = U32(table + 12);
    const std::uint32_t infoOffset = U32(table + 16);
    if (!ReadString(table, size, U32(table + 4), &o_table->creator)
        || !ReadString(table, size, U32(table + 24), &o_table->target))
    {
        *o_error = "creator or target outside the table";
        return false;
    }
    if (count > 0 && (infoOffset % 4 != 0 || std::uint64_t(infoOffset) + std::uint64_t(count) * 20 > size))
    {
        *o_error = "constant records outside the table or misaligned";
        return false;
    }
    o_table->constants.clear();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint8_t* info = table + infoOffset + i * 20;
        ReadConstant constant;
        const std::uint32_t nameOffset = U32(info);
        const std::uint32_t typeOffset = U32(info + 12);
        const std::uint32_t defaultOffset = U32(info + 16);
        if (nameOffset % 4 != 0 || !ReadString(table, size, nameOffset, &constant.name))
        {
            *o_error = "constant name outside the table or misaligned";
            return false;
        }
        constant.registerSet = U16(info + 4);
        constant.registerIndex = U16(info + 6);
        constant.registerCount = U16(info + 8);
        if (typeOffset % 4 != 0 || std::uint64_t(typeOffset) + 16 > size)
        {
            *o_error = constant.name + ": type info outside the table or misaligned";
            return false;
        }
        const std::uint8_t* type = table + typeOffset;
        constant.parameterClass = U16(type);
        constant.parameterType = U16(type + 2);
        constant.rows = U16(type + 4);
        constant.columns = U16(type + 6);
        constant.elements = U16(type + 8);
        if (defaultOffset != 0)
        {
            const std::uint64_t bytes = std::uint64_t(constant.registerCount) * 16;
            if (defaultOffset % 4 != 0 || defaultOffset + bytes > size)
            {
                *o_error = constant.name + ": default value outside the table";
                return false;
            }
            constant.defaultValue.resize(constant.registerCount * 4);
            std::memcpy(constant.defaultValue.data(), table + defaultOffset, bytes);
        }
        o_table->constants.push_back(constant);
    }
    return true;
}

const ReadConstant* FindConstant(const ReadTable& i_table, const std::string& i_name)
{
    for (const ReadConstant& constant : i_table.constants)
    {
        if (constant.name == i_name)
        {
            return &constant;
        }
    }
    return nullptr;
}

std::vector<std::uint8_t> ReadBinaryFile(const std::string& i_path)
{
    std::ifstream file(i_path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
