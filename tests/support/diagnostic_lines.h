// The diagnostic lines of the port ("[d3d9] ...") and of D3DX ("[d3dx9] ..."):
// each ends with a line end and may begin right after a message of the
// game's that has none (Lua's), so they are taken out wherever they begin.
// What is left is exactly what the game wrote.
#ifndef TESTS_SUPPORT_DIAGNOSTIC_LINES_H
#define TESTS_SUPPORT_DIAGNOSTIC_LINES_H

#include <string>
#include <vector>

namespace DiagnosticLines
{
inline std::size_t FindNext(const std::string& i_text, std::size_t i_from)
{
    const std::size_t port = i_text.find("[d3d9] ", i_from);
    const std::size_t d3dx = i_text.find("[d3dx9] ", i_from);
    return port < d3dx ? port : d3dx;
}

// i_text without its diagnostic lines.
inline std::string Without(const std::string& i_text)
{
    std::string kept;
    std::size_t from = 0;
    for (std::size_t start = FindNext(i_text, from); start != std::string::npos; start = FindNext(i_text, from))
    {
        kept.append(i_text, from, start - from);
        const std::size_t end = i_text.find('\n', start);
        from = end == std::string::npos ? i_text.size() : end + 1;
    }
    kept.append(i_text, from, std::string::npos);
    return kept;
}

// The diagnostic lines of i_text, without their line ends.
inline std::vector<std::string> Of(const std::string& i_text)
{
    std::vector<std::string> lines;
    for (std::size_t start = FindNext(i_text, 0); start != std::string::npos;)
    {
        const std::size_t end = i_text.find('\n', start);
        lines.push_back(i_text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? std::string::npos : FindNext(i_text, end + 1);
    }
    return lines;
}
}

#endif
