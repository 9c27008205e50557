// Reads the "// constant ..." declaration lines of a shader source.
#include "shader_builder.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace
{
struct NamedValue
{
    const char* name;
    unsigned value;
};

const NamedValue s_classes[] = {
    {"scalar", unsigned(ShaderBuild::ParameterClass::Scalar)},
    {"vector", unsigned(ShaderBuild::ParameterClass::Vector)},
    {"matrix_rows", unsigned(ShaderBuild::ParameterClass::MatrixRows)},
    {"matrix_columns", unsigned(ShaderBuild::ParameterClass::MatrixColumns)},
    {"object", unsigned(ShaderBuild::ParameterClass::Object)},
};

const NamedValue s_types[] = {
    {"bool", unsigned(ShaderBuild::ParameterType::Bool)},
    {"int", unsigned(ShaderBuild::ParameterType::Int)},
    {"float", unsigned(ShaderBuild::ParameterType::Float)},
    {"sampler", unsigned(ShaderBuild::ParameterType::Sampler)},
    {"sampler1d", unsigned(ShaderBuild::ParameterType::Sampler1D)},
    {"sampler2d", unsigned(ShaderBuild::ParameterType::Sampler2D)},
    {"sampler3d", unsigned(ShaderBuild::ParameterType::Sampler3D)},
    {"samplercube", unsigned(ShaderBuild::ParameterType::SamplerCube)},
};

template <std::size_t N>
bool Lookup(const NamedValue (&i_table)[N], const std::string& i_name, unsigned* o_value)
{
    for (const NamedValue& entry : i_table)
    {
        if (i_name == entry.name)
        {
            *o_value = entry.value;
            return true;
        }
    }
    return false;
}

bool ParseUnsigned(const std::string& i_text, unsigned long i_maximum, unsigned long* o_value)
{
    if (i_text.empty() || i_text.find_first_not_of("0123456789") != std::string::npos || i_text.size() > 9)
    {
        return false;
    }
    *o_value = std::strtoul(i_text.c_str(), nullptr, 10);
    return *o_value <= i_maximum;
}

bool ParseFloat(const std::string& i_text, float* o_value)
{
    if (i_text.empty())
    {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(i_text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || value != value)
    {
        return false;
    }
    *o_value = value;
    return true;
}

bool ParseRegister(const std::string& i_text, ShaderBuild::ConstantDescription* io_constant)
{
    if (i_text.size() < 2)
    {
        return false;
    }
    switch (i_text[0])
    {
    case 'c':
        io_constant->registerSet = ShaderBuild::RegisterSet::Float4;
        break;
    case 'i':
        io_constant->registerSet = ShaderBuild::RegisterSet::Int4;
        break;
    case 'b':
        io_constant->registerSet = ShaderBuild::RegisterSet::Bool;
        break;
    case 's':
        io_constant->registerSet = ShaderBuild::RegisterSet::Sampler;
        break;
    default:
        return false;
    }
    unsigned long index;
    if (!ParseUnsigned(i_text.substr(1), 0xFFFF, &index))
    {
        return false;
    }
    io_constant->registerIndex = static_cast<std::uint16_t>(index);
    return true;
}

bool ParseSize(const std::string& i_text, ShaderBuild::ConstantDescription* io_constant)
{
    const std::size_t x = i_text.find('x');
    unsigned long rows, columns;
    if (x == std::string::npos || !ParseUnsigned(i_text.substr(0, x), 0xFFFF, &rows)
        || !ParseUnsigned(i_text.substr(x + 1), 0xFFFF, &columns))
    {
        return false;
    }
    io_constant->rows = static_cast<std::uint16_t>(rows);
    io_constant->columns = static_cast<std::uint16_t>(columns);
    return true;
}

// One declaration: the words after "constant".
bool ParseDeclaration(
    const std::vector<std::string>& i_words, ShaderBuild::ConstantDescription* o_constant, std::string* o_problem)
{
    if (i_words.size() < 7)
    {
        *o_problem = "expected: constant <name> <register> <count> <class> <type> <rows>x<columns> [default <values>]";
        return false;
    }
    o_constant->name = i_words[1];
    if (!ParseRegister(i_words[2], o_constant))
    {
        *o_problem = "\"" + i_words[2] + "\" is not a register (c, i, b or s and an index)";
        return false;
    }
    unsigned long count;
    if (!ParseUnsigned(i_words[3], 0xFFFF, &count))
    {
        *o_problem = "\"" + i_words[3] + "\" is not a register count";
        return false;
    }
    o_constant->registerCount = static_cast<std::uint16_t>(count);
    unsigned value;
    if (!Lookup(s_classes, i_words[4], &value))
    {
        *o_problem = "unknown class \"" + i_words[4] + "\"";
        return false;
    }
    o_constant->parameterClass = static_cast<ShaderBuild::ParameterClass>(value);
    if (!Lookup(s_types, i_words[5], &value))
    {
        *o_problem = "unknown type \"" + i_words[5] + "\"";
        return false;
    }
    o_constant->parameterType = static_cast<ShaderBuild::ParameterType>(value);
    if (!ParseSize(i_words[6], o_constant))
    {
        *o_problem = "\"" + i_words[6] + "\" is not a size like 1x3";
        return false;
    }
    o_constant->defaultValue.clear();
    if (i_words.size() > 7)
    {
        if (i_words[7] != "default" || i_words.size() == 8)
        {
            *o_problem = "expected \"default\" and values after the size";
            return false;
        }
        for (std::size_t i = 8; i < i_words.size(); ++i)
        {
            float number;
            if (!ParseFloat(i_words[i], &number))
            {
                *o_problem = "\"" + i_words[i] + "\" is not a number";
                return false;
            }
            o_constant->defaultValue.push_back(number);
        }
    }
    return true;
}
}

bool ShaderBuild::ParseConstantDeclarations(const std::string& i_fileName, const std::string& i_source,
    std::vector<ConstantDescription>* o_constants, std::string* o_error)
{
    o_constants->clear();
    std::istringstream lines(i_source);
    std::string line;
    for (unsigned lineNumber = 1; std::getline(lines, line); ++lineNumber)
    {
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line.compare(start, 2, "//") != 0)
        {
            continue;
        }
        std::istringstream wordStream(line.substr(start + 2));
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;)
        {
            words.push_back(word);
        }
        if (words.empty() || words[0] != "constant")
        {
            continue;
        }
        ConstantDescription constant;
        std::string problem;
        if (!ParseDeclaration(words, &constant, &problem))
        {
            *o_error = i_fileName + ":" + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        std::vector<ConstantDescription> withThisOne = *o_constants;
        withThisOne.push_back(constant);
        if (!ValidateConstants(withThisOne, &problem))
        {
            *o_error = i_fileName + ":" + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        o_constants->push_back(constant);
    }
    return true;
}
