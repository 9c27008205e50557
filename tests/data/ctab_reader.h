// An independent reader of the constant table inside a shader token stream,
// written for the tests only so that they do not trust the writer's own code.
#ifndef CTAB_READER_H
#define CTAB_READER_H

#include <cstdint>
#include <string>
#include <vector>

struct ReadConstant
{
    std::string name;
    unsigned registerSet = 0;
    unsigned registerIndex = 0;
    unsigned registerCount = 0;
    unsigned parameterClass = 0;
    unsigned parameterType = 0;
    unsigned rows = 0;
    unsigned columns = 0;
    unsigned elements = 0;
    std::vector<float> defaultValue;  // registerCount x 4 floats, or empty
};

struct ReadTable
{
    std::uint32_t shaderVersion = 0;
    std::uint32_t tableVersion = 0;
    std::string creator;
    std::string target;
    std::vector<ReadConstant> constants;
};

// Expects the CTAB comment right after the version token and checks every
// offset, size and alignment on the way; o_error says what is wrong.
bool ReadConstantTable(const std::vector<std::uint8_t>& i_bytes, ReadTable* o_table, std::string* o_error);

const ReadConstant* FindConstant(const ReadTable& i_table, const std::string& i_name);

std::vector<std::uint8_t> ReadBinaryFile(const std::string& i_path);

#endif
