// The constant table comment block: layout of the documented
// D3DXSHADER_CONSTANTTABLE header (28 bytes), D3DXSHADER_CONSTANTINFO records
// (20 bytes) and D3DXSHADER_TYPEINFO records (16 bytes). Every offset counts
// from the start of the header, just after the 'CTAB' FOURCC.
#include "shader_builder.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{
const std::uint32_t s_commentOpcode = 0xFFFE;
const std::uint32_t s_endToken = 0x0000FFFF;
const std::uint32_t s_ctabFourCc = 0x42415443;  // 'C' 'T' 'A' 'B' in file order
const std::uint32_t kHeaderSize = 28;
const std::uint32_t s_constantInfoSize = 20;
const std::uint32_t s_typeInfoSize = 16;
const std::uint32_t s_maximumCommentDwords = 0x7FFF;
const char* const s_creator = "Brax shadertool";

std::uint16_t RegisterLimit(ShaderBuild::RegisterSet i_set)
{
    switch (i_set)
    {
    case ShaderBuild::RegisterSet::Float4:
        return 256;
    case ShaderBuild::RegisterSet::Int4:
        return 16;
    case ShaderBuild::RegisterSet::Bool:
        return 16;
    case ShaderBuild::RegisterSet::Sampler:
        return 16;
    }
    return 0;
}

bool IsSamplerType(ShaderBuild::ParameterType i_type)
{
    return i_type >= ShaderBuild::ParameterType::Sampler && i_type <= ShaderBuild::ParameterType::SamplerCube;
}

bool IsIdentifier(const std::string& i_name)
{
    if (i_name.empty() || !(std::isalpha(static_cast<unsigned char>(i_name[0])) || i_name[0] == '_'))
    {
        return false;
    }
    return std::all_of(
        i_name.begin(), i_name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Registers a constant of this shape needs.
unsigned RegistersNeeded(const ShaderBuild::ConstantDescription& i_constant)
{
    switch (i_constant.parameterClass)
    {
    case ShaderBuild::ParameterClass::MatrixRows:
        return i_constant.rows;
    case ShaderBuild::ParameterClass::MatrixColumns:
        return i_constant.columns;
    default:
        return 1;
    }
}

bool ValidateOne(const ShaderBuild::ConstantDescription& i_constant, std::string* o_error)
{
    using ShaderBuild::ParameterClass;
    using ShaderBuild::ParameterType;
    using ShaderBuild::RegisterSet;
    const std::string prefix = "constant \"" + i_constant.name + "\": ";
    if (!IsIdentifier(i_constant.name))
    {
        *o_error = prefix + "the name is not an identifier";
        return false;
    }
    if (i_constant.rows < 1 || i_constant.rows > 4 || i_constant.columns < 1 || i_constant.columns > 4)
    {
        *o_error = prefix + "rows and columns must be 1 to 4";
        return false;
    }
    const bool isSamplerSet = i_constant.registerSet == RegisterSet::Sampler;
    const bool isObject = i_constant.parameterClass == ParameterClass::Object;
    if (isSamplerSet != isObject || isObject != IsSamplerType(i_constant.parameterType))
    {
        *o_error =
            prefix + "samplers (and only samplers) use the sampler registers, the object class and a sampler type";
        return false;
    }
    switch (i_constant.parameterClass)
    {
    case ParameterClass::Object:
    case ParameterClass::Scalar:
        if (i_constant.rows != 1 || i_constant.columns != 1)
        {
            *o_error = prefix + "a scalar or object is 1x1";
            return false;
        }
        break;
    case ParameterClass::Vector:
        if (i_constant.rows != 1)
        {
            *o_error = prefix + "a vector has one row";
            return false;
        }
        break;
    case ParameterClass::MatrixRows:
    case ParameterClass::MatrixColumns:
        break;
    default:
        *o_error = prefix + "unknown class";
        return false;
    }
    const bool typeFitsSet =
        (i_constant.registerSet == RegisterSet::Float4
            && (i_constant.parameterType == ParameterType::Float || i_constant.parameterType == ParameterType::Int
                || i_constant.parameterType == ParameterType::Bool))
        || (i_constant.registerSet == RegisterSet::Int4 && i_constant.parameterType == ParameterType::Int)
        || (i_constant.registerSet == RegisterSet::Bool && i_constant.parameterType == ParameterType::Bool)
        || isSamplerSet;
    if (!typeFitsSet)
    {
        *o_error = prefix + "its type does not fit its register set";
        return false;
    }
    if (i_constant.registerCount < 1 || i_constant.registerCount > RegistersNeeded(i_constant))
    {
        *o_error = prefix + "register count must be 1 to " + std::to_string(RegistersNeeded(i_constant));
        return false;
    }
    if (unsigned(i_constant.registerIndex) + i_constant.registerCount > RegisterLimit(i_constant.registerSet))
    {
        *o_error = prefix + "registers beyond the last one of its set";
        return false;
    }
    if (!i_constant.defaultValue.empty())
    {
        if (i_constant.registerSet != RegisterSet::Float4)
        {
            *o_error = prefix + "only float register constants can have a default";
            return false;
        }
        if (i_constant.defaultValue.size() != std::size_t(i_constant.rows) * i_constant.columns)
        {
            *o_error = prefix + "the default needs " + std::to_string(i_constant.rows * i_constant.columns)
                       + " values (rows x columns)";
            return false;
        }
    }
    return true;
}

// The default laid out the way it sits in the registers: four floats per
// register, rows (or columns for MATRIX_COLUMNS) one register each.
std::vector<float> DefaultRegisters(const ShaderBuild::ConstantDescription& i_constant)
{
    std::vector<float> registers(std::size_t(i_constant.registerCount) * 4, 0.0f);
    const bool byColumns = i_constant.parameterClass == ShaderBuild::ParameterClass::MatrixColumns;
    for (unsigned row = 0; row < i_constant.rows; ++row)
    {
        for (unsigned column = 0; column < i_constant.columns; ++column)
        {
            const unsigned registerIndex = byColumns ? column : row;
            const unsigned component = byColumns ? row : column;
            if (registerIndex < i_constant.registerCount)
            {
                registers[registerIndex * 4 + component] = i_constant.defaultValue[row * i_constant.columns + column];
            }
        }
    }
    return registers;
}

class TableWriter
{
public:
    std::uint32_t Offset() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    void U16(std::uint16_t i_value) { Raw(&i_value, 2); }
    void U32(std::uint32_t i_value) { Raw(&i_value, 4); }
    void PatchU32(std::uint32_t i_offset, std::uint32_t i_value) { std::memcpy(&m_bytes[i_offset], &i_value, 4); }
    void String(const std::string& i_text)
    {
        Raw(i_text.c_str(), i_text.size() + 1);
        Align();
    }
    void Floats(const std::vector<float>& i_values)
    {
        for (float value : i_values)
        {
            Raw(&value, 4);
        }
    }
    void Align()
    {
        while (m_bytes.size() % 4 != 0)
        {
            m_bytes.push_back(0);
        }
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    // Host order is little-endian on every platform this builds on, the
    // same as the token stream.
    void Raw(const void* i_data, std::size_t i_size)
    {
        const std::uint8_t* data = static_cast<const std::uint8_t*>(i_data);
        m_bytes.insert(m_bytes.end(), data, data + i_size);
    }
    std::vector<std::uint8_t> m_bytes;
};
}

bool ShaderBuild::IsSupportedVersionToken(std::uint32_t i_versionToken)
{
    const std::uint32_t kind = i_versionToken & 0xFFFF0000;
    const std::uint32_t version = i_versionToken & 0xFFFF;
    return (kind == 0xFFFE0000 || kind == 0xFFFF0000) && (version == 0x0200 || version == 0x0300);
}

std::string ShaderBuild::TargetName(std::uint32_t i_versionToken)
{
    const bool isPixel = (i_versionToken & 0xFFFF0000) == 0xFFFF0000;
    return std::string(isPixel ? "ps_" : "vs_") + std::to_string((i_versionToken >> 8) & 0xFF) + "_"
           + std::to_string(i_versionToken & 0xFF);
}

bool ShaderBuild::ValidateConstants(const std::vector<ConstantDescription>& i_constants, std::string* o_error)
{
    for (std::size_t i = 0; i < i_constants.size(); ++i)
    {
        if (!ValidateOne(i_constants[i], o_error))
        {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j)
        {
            const ConstantDescription& a = i_constants[i];
            const ConstantDescription& b = i_constants[j];
            if (a.name == b.name)
            {
                *o_error = "constant \"" + a.name + "\" is declared twice";
                return false;
            }
            const bool overlap = a.registerSet == b.registerSet && a.registerIndex < b.registerIndex + b.registerCount
                                 && b.registerIndex < a.registerIndex + a.registerCount;
            if (overlap)
            {
                *o_error = "constants \"" + b.name + "\" and \"" + a.name + "\" share registers";
                return false;
            }
        }
    }
    return true;
}

bool ShaderBuild::BuildConstantTableComment(std::uint32_t i_versionToken,
    const std::vector<ConstantDescription>& i_constants, std::vector<std::uint32_t>* o_tokens, std::string* o_error)
{
    if (!IsSupportedVersionToken(i_versionToken))
    {
        *o_error = "unsupported shader version (only vs/ps 2_0 and 3_0)";
        return false;
    }
    if (!ValidateConstants(i_constants, o_error))
    {
        return false;
    }

    TableWriter table;
    // Header; Creator and Target offsets are patched once known.
    table.U32(kHeaderSize);
    table.U32(0);  // Creator
    table.U32(i_versionToken);
    table.U32(static_cast<std::uint32_t>(i_constants.size()));
    table.U32(i_constants.empty() ? 0 : kHeaderSize);  // ConstantInfo
    table.U32(0);                                      // Flags
    table.U32(0);                                      // Target

    const std::uint32_t infoStart = table.Offset();
    for (std::size_t i = 0; i < i_constants.size(); ++i)
    {
        const ConstantDescription& constant = i_constants[i];
        table.U32(0);  // Name
        table.U16(static_cast<std::uint16_t>(constant.registerSet));
        table.U16(constant.registerIndex);
        table.U16(constant.registerCount);
        table.U16(0);  // Reserved
        table.U32(0);  // TypeInfo
        table.U32(0);  // DefaultValue
    }
    for (std::size_t i = 0; i < i_constants.size(); ++i)
    {
        const ConstantDescription& constant = i_constants[i];
        const std::uint32_t info = infoStart + static_cast<std::uint32_t>(i) * s_constantInfoSize;
        table.PatchU32(info, table.Offset());
        table.String(constant.name);

        table.PatchU32(info + 12, table.Offset());
        table.U16(static_cast<std::uint16_t>(constant.parameterClass));
        table.U16(static_cast<std::uint16_t>(constant.parameterType));
        table.U16(constant.rows);
        table.U16(constant.columns);
        table.U16(1);  // Elements
        table.U16(0);  // StructMembers
        table.U32(0);  // StructMemberInfo
        static_assert(s_typeInfoSize == 16, "type info records are 16 bytes");

        if (!constant.defaultValue.empty())
        {
            table.PatchU32(info + 16, table.Offset());
            table.Floats(DefaultRegisters(constant));
        }
    }
    table.PatchU32(4, table.Offset());
    table.String(s_creator);
    table.PatchU32(24, table.Offset());
    table.String(TargetName(i_versionToken));

    const std::vector<std::uint8_t>& bytes = table.Bytes();
    const std::size_t dwords = 1 + bytes.size() / 4;
    if (dwords > s_maximumCommentDwords)
    {
        *o_error = "the constant table is too large for one comment";
        return false;
    }
    o_tokens->clear();
    o_tokens->push_back(s_commentOpcode | static_cast<std::uint32_t>(dwords << 16));
    o_tokens->push_back(s_ctabFourCc);
    const std::size_t first = o_tokens->size();
    o_tokens->resize(first + bytes.size() / 4);
    std::memcpy(&(*o_tokens)[first], bytes.data(), bytes.size());
    return true;
}

bool ShaderBuild::InsertConstantTable(const std::vector<std::uint32_t>& i_tokens,
    const std::vector<ConstantDescription>& i_constants, std::vector<std::uint32_t>* o_tokens, std::string* o_error)
{
    if (i_tokens.empty())
    {
        *o_error = "empty token stream";
        return false;
    }
    std::vector<std::uint32_t> table;
    if (!BuildConstantTableComment(i_tokens[0], i_constants, &table, o_error))
    {
        return false;
    }
    std::vector<std::uint32_t> result;
    result.push_back(i_tokens[0]);
    result.insert(result.end(), table.begin(), table.end());
    std::size_t position = 1;
    while (position < i_tokens.size())
    {
        const std::uint32_t token = i_tokens[position];
        if (token == s_endToken)
        {
            result.push_back(token);
            *o_tokens = std::move(result);
            return true;
        }
        std::size_t length;
        const bool isComment = (token & 0xFFFF) == s_commentOpcode;
        if (isComment)
        {
            length = (token >> 16) & 0x7FFF;
        }
        else
        {
            // Shader model 2 and 3 keep the instruction's length in bits 24 to 27.
            length = (token >> 24) & 0x0F;
        }
        if (position + 1 + length > i_tokens.size())
        {
            *o_error = "token stream cut short inside an instruction";
            return false;
        }
        if (!isComment)
        {
            result.insert(result.end(), i_tokens.begin() + position, i_tokens.begin() + position + 1 + length);
        }
        position += 1 + length;
    }
    *o_error = "token stream without an end token";
    return false;
}
