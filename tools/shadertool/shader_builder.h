// Builds Direct3D 9 shader programs (.shd): assembles shader assembly with
// MojoShader and inserts a constant table (the CTAB comment block that
// D3DXGetShaderConstantTable reads) written by us, default values included.
//
// Source format: plain vs_2_0/ps_2_0/vs_3_0/ps_3_0 assembly. The constants
// the program exposes are declared in comment lines of the form
//   // constant <name> <register> <count> <class> <type> <rows>x<columns> [default <v>...]
// for example
//   // constant g_colorModifier c0 1 vector float 1x3 default 1 1 1
//   // constant g_transform_modelToWorld c0 4 matrix_columns float 4x4
//   // constant g_color_sampler s0 1 object sampler2d 1x1
// <register> is the first register: c (float4), i (int4), b (bool) or s
// (sampler) followed by its index. Defaults are rows x columns values in
// row-major order; each register is padded to four values.
#ifndef SHADER_BUILDER_H
#define SHADER_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

namespace ShaderBuild
{
// Numbering as in the documented D3DXREGISTER_SET, D3DXPARAMETER_CLASS and
// D3DXPARAMETER_TYPE.
enum class RegisterSet : std::uint16_t
{
    Bool = 0,
    Int4 = 1,
    Float4 = 2,
    Sampler = 3,
};

enum class ParameterClass : std::uint16_t
{
    Scalar = 0,
    Vector = 1,
    MatrixRows = 2,
    MatrixColumns = 3,
    Object = 4,
};

enum class ParameterType : std::uint16_t
{
    Bool = 1,
    Int = 2,
    Float = 3,
    Sampler = 10,
    Sampler1D = 11,
    Sampler2D = 12,
    Sampler3D = 13,
    SamplerCube = 14,
};

struct ConstantDescription
{
    std::string name;
    RegisterSet registerSet = RegisterSet::Float4;
    std::uint16_t registerIndex = 0;
    std::uint16_t registerCount = 1;
    ParameterClass parameterClass = ParameterClass::Vector;
    ParameterType parameterType = ParameterType::Float;
    std::uint16_t rows = 1;
    std::uint16_t columns = 4;
    // rows x columns values, row-major; empty when there is no default.
    std::vector<float> defaultValue;
};

// Shader version tokens: 0xFFFE0000 | major << 8 | minor for vertex shaders,
// 0xFFFF0000 | ... for pixel shaders.
bool IsSupportedVersionToken(std::uint32_t i_versionToken);
std::string TargetName(std::uint32_t i_versionToken);  // "vs_3_0", "ps_2_0"...

// Checks a set of constants: names, register ranges inside the register set
// and without overlaps, class/type/size combinations and default sizes.
bool ValidateConstants(const std::vector<ConstantDescription>& i_constants, std::string* o_error);

// The whole CTAB comment: the comment token, 'CTAB' and the table.
bool BuildConstantTableComment(std::uint32_t i_versionToken, const std::vector<ConstantDescription>& i_constants,
    std::vector<std::uint32_t>* o_tokens, std::string* o_error);

// Copies a token stream without its comments and with the constant table
// right after the version token.
bool InsertConstantTable(const std::vector<std::uint32_t>& i_tokens,
    const std::vector<ConstantDescription>& i_constants, std::vector<std::uint32_t>* o_tokens, std::string* o_error);

// Puts the usages of the source's ps_3_0 input declarations (dcl_texcoord1 v2...)
// into the assembled declarations, which MojoShader's assembler leaves at
// POSITION 0. Other shader versions are left alone.
bool FixPixelInputUsages(const std::string& i_fileName, const std::string& i_source,
    std::vector<std::uint32_t>* io_tokens, std::string* o_error);

// Reads the "// constant" lines of a source. Errors name i_fileName and the line.
bool ParseConstantDeclarations(const std::string& i_fileName, const std::string& i_source,
    std::vector<ConstantDescription>* o_constants, std::string* o_error);

// Assembles the source and adds the constant table. i_fileName is only used in
// messages.
bool BuildShader(const std::string& i_fileName, const std::string& i_source,
    const std::vector<ConstantDescription>& i_constants, std::vector<std::uint8_t>* o_bytes, std::string* o_error);

// Both of the above from a source text.
bool BuildShaderFromSource(const std::string& i_fileName, const std::string& i_source,
    std::vector<std::uint8_t>* o_bytes, std::string* o_error);

// Source file -> .shd file; on any failure no output file is written.
bool BuildShaderFile(const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error);
}

#endif
