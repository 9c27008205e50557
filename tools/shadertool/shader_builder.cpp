// Assembles with MojoShader, then swaps MojoShader's comments for our own
// constant table.
#include "shader_builder.h"

#include "tool_files.h"

#include <mojoshader.h>

#include <cstring>

namespace
{
std::string DescribeAssemblerError(const std::string& i_fileName, const MOJOSHADER_error& i_error)
{
    std::string where = i_error.filename ? i_error.filename : i_fileName;
    if (i_error.error_position >= 0)
    {
        where += ":" + std::to_string(i_error.error_position);
    }
    return where + ": " + (i_error.error ? i_error.error : "unknown assembler error");
}
}

bool ShaderBuild::BuildShader(const std::string& i_fileName, const std::string& i_source,
    const std::vector<ConstantDescription>& i_constants, std::vector<std::uint8_t>* o_bytes, std::string* o_error)
{
    const MOJOSHADER_parseData* assembled =
        MOJOSHADER_assemble(i_fileName.c_str(), i_source.data(), static_cast<unsigned>(i_source.size()), nullptr, 0,
            nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (assembled->error_count > 0)
    {
        *o_error = DescribeAssemblerError(i_fileName, assembled->errors[0]);
        MOJOSHADER_freeParseData(assembled);
        return false;
    }
    if (!assembled->output || assembled->output_len < 4 || assembled->output_len % 4 != 0)
    {
        *o_error = i_fileName + ": the assembler produced no token stream";
        MOJOSHADER_freeParseData(assembled);
        return false;
    }
    std::vector<std::uint32_t> tokens(static_cast<std::size_t>(assembled->output_len) / 4);
    std::memcpy(tokens.data(), assembled->output, static_cast<std::size_t>(assembled->output_len));
    MOJOSHADER_freeParseData(assembled);
    if (!FixPixelInputUsages(i_fileName, i_source, &tokens, o_error))
    {
        return false;
    }

    std::vector<std::uint32_t> withTable;
    std::string problem;
    if (!InsertConstantTable(tokens, i_constants, &withTable, &problem))
    {
        *o_error = i_fileName + ": " + problem;
        return false;
    }
    o_bytes->resize(withTable.size() * 4);
    std::memcpy(o_bytes->data(), withTable.data(), o_bytes->size());
    return true;
}

bool ShaderBuild::BuildShaderFromSource(const std::string& i_fileName, const std::string& i_source,
    std::vector<std::uint8_t>* o_bytes, std::string* o_error)
{
    std::vector<ConstantDescription> constants;
    return ParseConstantDeclarations(i_fileName, i_source, &constants, o_error)
           && BuildShader(i_fileName, i_source, constants, o_bytes, o_error);
}

bool ShaderBuild::BuildShaderFile(
    const std::string& i_sourcePath, const std::string& i_outputPath, std::string* o_error)
{
    std::string source;
    std::vector<std::uint8_t> bytes;
    return ToolFiles::ReadFile(i_sourcePath, &source, o_error)
           && BuildShaderFromSource(i_sourcePath, source, &bytes, o_error)
           && ToolFiles::WriteFileAtomically(i_outputPath, bytes, o_error);
}
