#include "d3d9/derivative_flip.h"

#include <vector>

namespace PortD3D9
{
namespace
{
ShaderSourceFunction s_realShaderSource = nullptr;

void ShaderSourceWithDerivativeYFlipped(
    unsigned int i_shader, int i_count, const char* const* i_strings, const int* i_lengths)
{
    std::string source;
    for (int i = 0; i < i_count; ++i)
    {
        if (i_lengths != nullptr && i_lengths[i] >= 0)
        {
            source.append(i_strings[i], static_cast<std::size_t>(i_lengths[i]));
        }
        else
        {
            source.append(i_strings[i]);
        }
    }
    const std::string flipped = WithDerivativeYFlipped(source);
    const char* text = flipped.c_str();
    s_realShaderSource(i_shader, 1, &text, nullptr);
}
}

std::string WithDerivativeYFlipped(const std::string& i_source)
{
    if (i_source.find("dFdy(") == std::string::npos)
    {
        return i_source;
    }
    // After the #version line (and the precision lines of ES), before any
    // use: a function-like macro does not expand within itself, so the
    // dFdy inside is GL's.
    std::string lines;
    if (i_source.find("vposFlip") == std::string::npos)
    {
        lines += "uniform vec2 vposFlip;\n";
    }
    lines += "#define dFdy(portValue) (dFdy(portValue) * vposFlip.x)\n";
    std::size_t insertAt = 0;
    if (i_source.compare(0, 8, "#version") == 0)
    {
        const std::size_t lineEnd = i_source.find('\n');
        insertAt = lineEnd == std::string::npos ? i_source.size() : lineEnd + 1;
    }
    // ES needs the float precision before the uniform's declaration.
    const std::size_t precision = i_source.find("precision ");
    if (precision != std::string::npos && precision >= insertAt)
    {
        const std::size_t lineEnd = i_source.find('\n', precision);
        if (lineEnd != std::string::npos)
        {
            insertAt = lineEnd + 1;
        }
    }
    std::string result = i_source;
    result.insert(insertAt, lines);
    return result;
}

void* DerivativeFlippingShaderSource(ShaderSourceFunction i_realShaderSource)
{
    if (i_realShaderSource == nullptr)
    {
        return nullptr;
    }
    s_realShaderSource = i_realShaderSource;
    return reinterpret_cast<void*>(&ShaderSourceWithDerivativeYFlipped);
}
}
