// File helpers shared by the data tools.
#ifndef TOOL_FILES_H
#define TOOL_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace ToolFiles
{
// Reads a whole file. On failure o_error names the file and the reason.
bool ReadFile(const std::string& i_path, std::string* o_contents, std::string* o_error);

// Writes the bytes to a temporary file beside i_path and renames it over
// i_path, so a failed run never leaves a partial output behind.
bool WriteFileAtomically(const std::string& i_path, const void* i_bytes, std::size_t i_size, std::string* o_error);
bool WriteFileAtomically(const std::string& i_path, const std::vector<std::uint8_t>& i_bytes, std::string* o_error);

// Little-endian appenders for building binary files.
void AppendU8(std::vector<std::uint8_t>* io_bytes, std::uint8_t i_value);
void AppendU16(std::vector<std::uint8_t>* io_bytes, std::uint16_t i_value);
void AppendU32(std::vector<std::uint8_t>* io_bytes, std::uint32_t i_value);
void AppendFloat(std::vector<std::uint8_t>* io_bytes, float i_value);
}

#endif
