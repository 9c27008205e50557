// Builds constant tables (CTAB comment blocks) and minimal shader token
// streams around them, byte by byte, so that tests control every field:
// defaults included, and broken fields for the malformed cases.
#ifndef D3DX_CTAB_BUILDER_H
#define D3DX_CTAB_BUILDER_H

#include <d3dx9.h>

#include <cstddef>
#include <string>
#include <vector>

namespace CtabBuilder
{
struct sConstant
{
    std::string name;
    D3DXREGISTER_SET registerSet;
    WORD registerIndex;
    WORD registerCount;
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE parameterType;
    WORD rows;
    WORD columns;
    WORD elements;
    // Whole registers (4 floats each); empty for none.
    std::vector<float> defaultValue;
};

// Shorthands for the usual shapes.
sConstant Float4Constant(const std::string& i_name, WORD i_register, WORD i_columns, std::vector<float> i_default = {});
sConstant MatrixConstant(
    const std::string& i_name, WORD i_register, D3DXPARAMETER_CLASS i_class, WORD i_rows = 4, WORD i_columns = 4);
sConstant SamplerConstant(const std::string& i_name, WORD i_sampler);

// Where the builder put things, for tests that break them.
struct sLayout
{
    std::size_t constantInfoOffset;  // first D3DXSHADER_CONSTANTINFO record
    std::size_t typeInfoOffset;      // first D3DXSHADER_TYPEINFO record (one per constant)
    std::size_t creatorOffset;
};

constexpr const char* creator = "d3dx tests";
constexpr DWORD kConstantInfoSize = 20;
constexpr DWORD kTypeInfoSize = 16;

// The table itself: header first, as the offsets inside count.
std::vector<BYTE> BuildBlock(DWORD i_version, const std::vector<sConstant>& i_constants, sLayout* o_layout = nullptr);

// version token, a comment of another kind, the CTAB comment, an
// instruction-free body and the end token.
std::vector<DWORD> BuildShader(DWORD i_version, const std::vector<BYTE>& i_block);

void PutDword(std::vector<BYTE>* io_block, std::size_t i_offset, DWORD i_value);
void PutWord(std::vector<BYTE>* io_block, std::size_t i_offset, WORD i_value);
}

#endif
