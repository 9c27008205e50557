#include "d3dx_ctab_builder.h"

#include <cstring>
#include <utility>

namespace
{
void AppendDword(std::vector<BYTE>* io_bytes, DWORD i_value)
{
    const std::size_t offset = io_bytes->size();
    io_bytes->resize(offset + 4);
    std::memcpy(io_bytes->data() + offset, &i_value, 4);
}

// Appends a zero-terminated text padded to 4 bytes; returns its offset.
DWORD AppendText(std::vector<BYTE>* io_bytes, const std::string& i_text)
{
    const DWORD offset = static_cast<DWORD>(io_bytes->size());
    io_bytes->insert(io_bytes->end(), i_text.begin(), i_text.end());
    io_bytes->push_back(0);
    while (io_bytes->size() % 4 != 0)
    {
        io_bytes->push_back(0);
    }
    return offset;
}
}

CtabBuilder::sConstant CtabBuilder::Float4Constant(
    const std::string& i_name, WORD i_register, WORD i_columns, std::vector<float> i_default)
{
    return {i_name, D3DXRS_FLOAT4, i_register, 1, i_columns == 1 ? D3DXPC_SCALAR : D3DXPC_VECTOR, D3DXPT_FLOAT, 1,
        i_columns, 1, std::move(i_default)};
}

CtabBuilder::sConstant CtabBuilder::MatrixConstant(
    const std::string& i_name, WORD i_register, D3DXPARAMETER_CLASS i_class, WORD i_rows, WORD i_columns)
{
    const WORD registers = (i_class == D3DXPC_MATRIX_COLUMNS) ? i_columns : i_rows;
    return {i_name, D3DXRS_FLOAT4, i_register, registers, i_class, D3DXPT_FLOAT, i_rows, i_columns, 1, {}};
}

CtabBuilder::sConstant CtabBuilder::SamplerConstant(const std::string& i_name, WORD i_sampler)
{
    return {i_name, D3DXRS_SAMPLER, i_sampler, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1, {}};
}

std::vector<BYTE> CtabBuilder::BuildBlock(DWORD i_version, const std::vector<sConstant>& i_constants, sLayout* o_layout)
{
    const DWORD count = static_cast<DWORD>(i_constants.size());
    const DWORD constantInfoOffset = 28;
    const DWORD typeInfoOffset = constantInfoOffset + count * kConstantInfoSize;

    // Header, then the records with their offsets left at zero, then texts
    // and defaults; the offsets are filled in at the end.
    std::vector<BYTE> block;
    block.resize(typeInfoOffset + count * kTypeInfoSize, 0);
    const DWORD creatorOffset = AppendText(&block, creator);
    const DWORD targetOffset = AppendText(&block, (i_version & 0xFFFF0000) == 0xFFFE0000 ? "vs_3_0" : "ps_3_0");
    PutDword(&block, 0, 28);
    PutDword(&block, 4, creatorOffset);
    PutDword(&block, 8, i_version);
    PutDword(&block, 12, count);
    PutDword(&block, 16, constantInfoOffset);
    PutDword(&block, 20, 0);
    PutDword(&block, 24, targetOffset);

    for (DWORD index = 0; index < count; ++index)
    {
        const sConstant& constant = i_constants[index];
        const std::size_t record = constantInfoOffset + index * kConstantInfoSize;
        const std::size_t type = typeInfoOffset + index * kTypeInfoSize;
        const DWORD nameOffset = AppendText(&block, constant.name);
        DWORD defaultOffset = 0;
        if (!constant.defaultValue.empty())
        {
            defaultOffset = static_cast<DWORD>(block.size());
            for (float value : constant.defaultValue)
            {
                DWORD bits;
                std::memcpy(&bits, &value, 4);
                AppendDword(&block, bits);
            }
        }
        PutDword(&block, record + 0, nameOffset);
        PutWord(&block, record + 4, static_cast<WORD>(constant.registerSet));
        PutWord(&block, record + 6, constant.registerIndex);
        PutWord(&block, record + 8, constant.registerCount);
        PutWord(&block, record + 10, 0);
        PutDword(&block, record + 12, static_cast<DWORD>(type));
        PutDword(&block, record + 16, defaultOffset);

        PutWord(&block, type + 0, static_cast<WORD>(constant.parameterClass));
        PutWord(&block, type + 2, static_cast<WORD>(constant.parameterType));
        PutWord(&block, type + 4, constant.rows);
        PutWord(&block, type + 6, constant.columns);
        PutWord(&block, type + 8, constant.elements);
        PutWord(&block, type + 10, 0);
        PutDword(&block, type + 12, 0);
    }
    if (o_layout)
    {
        *o_layout = {constantInfoOffset, typeInfoOffset, creatorOffset};
    }
    return block;
}

std::vector<DWORD> CtabBuilder::BuildShader(DWORD i_version, const std::vector<BYTE>& i_block)
{
    std::vector<DWORD> tokens;
    tokens.push_back(i_version);
    // Another comment first, which the reader must step over.
    tokens.push_back(0x0002FFFE);
    tokens.push_back(0x47554244);  // 'DBUG'
    tokens.push_back(0);
    const std::size_t blockTokens = (i_block.size() + 3) / 4;
    tokens.push_back(static_cast<DWORD>(((blockTokens + 1) << 16) | 0xFFFE));
    tokens.push_back(0x42415443);  // 'CTAB'
    const std::size_t start = tokens.size();
    tokens.resize(start + blockTokens, 0);
    std::memcpy(tokens.data() + start, i_block.data(), i_block.size());
    tokens.push_back(0x0000FFFF);
    return tokens;
}

void CtabBuilder::PutDword(std::vector<BYTE>* io_block, std::size_t i_offset, DWORD i_value)
{
    std::memcpy(io_block->data() + i_offset, &i_value, 4);
}

void CtabBuilder::PutWord(std::vector<BYTE>* io_block, std::size_t i_offset, WORD i_value)
{
    std::memcpy(io_block->data() + i_offset, &i_value, 2);
}
