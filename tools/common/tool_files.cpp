#include "tool_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
std::string DescribeErrno()
{
    return std::strerror(errno);
}
}

bool ToolFiles::ReadFile(const std::string& i_path, std::string* o_contents, std::string* o_error)
{
    std::FILE* file = std::fopen(i_path.c_str(), "rb");
    if (!file)
    {
        *o_error = i_path + ": cannot open: " + DescribeErrno();
        return false;
    }
    o_contents->clear();
    char buffer[65536];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        o_contents->append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
    {
        *o_error = i_path + ": cannot read";
        return false;
    }
    return true;
}

bool ToolFiles::WriteFileAtomically(
    const std::string& i_path, const void* i_bytes, std::size_t i_size, std::string* o_error)
{
    const std::string temporaryPath = i_path + ".partial";
    std::FILE* file = std::fopen(temporaryPath.c_str(), "wb");
    if (!file)
    {
        *o_error = temporaryPath + ": cannot create: " + DescribeErrno();
        return false;
    }
    const bool written = i_size == 0 || std::fwrite(i_bytes, 1, i_size, file) == i_size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        *o_error = temporaryPath + ": cannot write: " + DescribeErrno();
        std::remove(temporaryPath.c_str());
        return false;
    }
    if (std::rename(temporaryPath.c_str(), i_path.c_str()) != 0)
    {
        *o_error = i_path + ": cannot replace: " + DescribeErrno();
        std::remove(temporaryPath.c_str());
        return false;
    }
    return true;
}

bool ToolFiles::WriteFileAtomically(
    const std::string& i_path, const std::vector<std::uint8_t>& i_bytes, std::string* o_error)
{
    return WriteFileAtomically(i_path, i_bytes.data(), i_bytes.size(), o_error);
}

void ToolFiles::AppendU8(std::vector<std::uint8_t>* io_bytes, std::uint8_t i_value)
{
    io_bytes->push_back(i_value);
}

void ToolFiles::AppendU16(std::vector<std::uint8_t>* io_bytes, std::uint16_t i_value)
{
    io_bytes->push_back(static_cast<std::uint8_t>(i_value & 0xFF));
    io_bytes->push_back(static_cast<std::uint8_t>(i_value >> 8));
}

void ToolFiles::AppendU32(std::vector<std::uint8_t>* io_bytes, std::uint32_t i_value)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        io_bytes->push_back(static_cast<std::uint8_t>((i_value >> shift) & 0xFF));
    }
}

void ToolFiles::AppendFloat(std::vector<std::uint8_t>* io_bytes, float i_value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &i_value, sizeof(bits));
    AppendU32(io_bytes, bits);
}
