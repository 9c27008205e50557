// MojoShader's assembler writes every ps_3_0 input declaration (dcl_texcoord1
// v2, dcl_color v0...) as POSITION 0, which leaves the pixel shader unable to
// find what the vertex shader hands it. We read the usages back from the
// source and put them into the declarations' usage tokens.
#include "shader_builder.h"

#include <cctype>
#include <sstream>

namespace
{
const char* const s_usageNames[] = {"position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
    "binormal", "tessfactor", "positiont", "color", "fog", "depth", "sample"};

struct InputUsage
{
    std::uint32_t usage;
    std::uint32_t index;
};

bool ParseUsage(const std::string& i_suffix, InputUsage* o_usage)
{
    std::size_t digits = i_suffix.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(i_suffix[digits - 1])))
    {
        --digits;
    }
    const std::string name = i_suffix.substr(0, digits);
    const std::string index = i_suffix.substr(digits);
    if (index.size() > 2)
    {
        return false;
    }
    o_usage->index = index.empty() ? 0 : std::uint32_t(std::stoul(index));
    for (std::uint32_t usage = 0; usage < sizeof(s_usageNames) / sizeof(s_usageNames[0]); ++usage)
    {
        if (name == s_usageNames[usage])
        {
            o_usage->usage = usage;
            return o_usage->index < 16;
        }
    }
    return false;
}

// The input (v#) declarations of the source, in order.
bool ReadInputDeclarations(
    const std::string& i_fileName, const std::string& i_source, std::vector<InputUsage>* o_inputs, std::string* o_error)
{
    std::istringstream lines(i_source);
    std::string line;
    for (unsigned lineNumber = 1; std::getline(lines, line); ++lineNumber)
    {
        const std::size_t comment = std::min(line.find("//"), line.find(';'));
        std::string code = line.substr(0, comment);
        for (char& c : code)
        {
            c = char(std::tolower(static_cast<unsigned char>(c)));
        }
        std::istringstream words(code);
        std::string instruction, destination;
        if (!(words >> instruction >> destination) || instruction.compare(0, 4, "dcl_") != 0 || destination.size() < 2
            || destination[0] != 'v' || !std::isdigit(static_cast<unsigned char>(destination[1])))
        {
            continue;
        }
        InputUsage input;
        if (!ParseUsage(instruction.substr(4), &input))
        {
            *o_error = i_fileName + ":" + std::to_string(lineNumber) + ": unknown input usage \"" + instruction + "\"";
            return false;
        }
        o_inputs->push_back(input);
    }
    return true;
}
}

bool ShaderBuild::FixPixelInputUsages(const std::string& i_fileName, const std::string& i_source,
    std::vector<std::uint32_t>* io_tokens, std::string* o_error)
{
    if (io_tokens->empty() || (*io_tokens)[0] != 0xFFFF0300)
    {
        return true;  // only ps_3_0 declares its inputs with usages
    }
    std::vector<InputUsage> inputs;
    if (!ReadInputDeclarations(i_fileName, i_source, &inputs, o_error))
    {
        return false;
    }
    const std::uint32_t dclOpcode = 0x1F;
    const std::uint32_t inputRegisterType = 1;
    std::size_t next = 0;
    std::vector<std::uint32_t>& tokens = *io_tokens;
    for (std::size_t position = 1; position < tokens.size() && tokens[position] != 0x0000FFFF;)
    {
        const std::uint32_t token = tokens[position];
        const bool isComment = (token & 0xFFFF) == 0xFFFE;
        const std::size_t length = isComment ? (token >> 16) & 0x7FFF : (token >> 24) & 0x0F;
        if (!isComment && (token & 0xFFFF) == dclOpcode && length == 2 && position + 2 < tokens.size())
        {
            const std::uint32_t destination = tokens[position + 2];
            const std::uint32_t registerType = ((destination >> 28) & 0x7) | ((destination >> 8) & 0x18);
            if (registerType == inputRegisterType)
            {
                if (next == inputs.size())
                {
                    *o_error = i_fileName + ": more input declarations assembled than written";
                    return false;
                }
                tokens[position + 1] = 0x80000000u | inputs[next].usage | (inputs[next].index << 16);
                ++next;
            }
        }
        position += 1 + length;
    }
    if (next != inputs.size())
    {
        *o_error = i_fileName + ": fewer input declarations assembled than written";
        return false;
    }
    return true;
}
