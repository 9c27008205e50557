#include "png_encoder.h"

#include <algorithm>
#include <cstddef>

namespace
{
std::uint32_t Crc32(const std::uint8_t* i_bytes, std::size_t i_count)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < i_count; ++i)
    {
        crc ^= i_bytes[i];
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

void AppendBigEndian(std::vector<std::uint8_t>* o_bytes, std::uint32_t i_value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        o_bytes->push_back(static_cast<std::uint8_t>(i_value >> shift));
    }
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>* o_file, const char* i_type, const std::vector<std::uint8_t>& i_data)
{
    AppendBigEndian(o_file, static_cast<std::uint32_t>(i_data.size()));
    std::vector<std::uint8_t> typeAndData(i_type, i_type + 4);
    typeAndData.insert(typeAndData.end(), i_data.begin(), i_data.end());
    o_file->insert(o_file->end(), typeAndData.begin(), typeAndData.end());
    AppendBigEndian(o_file, Crc32(typeAndData.data(), typeAndData.size()));
}

// A zlib stream of stored blocks (at most 65535 bytes each) and the Adler-32
// of the raw data.
std::vector<std::uint8_t> StoreInZlib(const std::vector<std::uint8_t>& i_raw)
{
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    std::size_t offset = 0;
    do
    {
        const std::size_t length = std::min<std::size_t>(65535, i_raw.size() - offset);
        const bool isLast = offset + length == i_raw.size();
        stream.push_back(isLast ? 1 : 0);
        stream.push_back(static_cast<std::uint8_t>(length));
        stream.push_back(static_cast<std::uint8_t>(length >> 8));
        stream.push_back(static_cast<std::uint8_t>(~length));
        stream.push_back(static_cast<std::uint8_t>(~length >> 8));
        stream.insert(stream.end(), i_raw.begin() + static_cast<std::ptrdiff_t>(offset),
            i_raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < i_raw.size());

    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::uint8_t byte : i_raw)
    {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    AppendBigEndian(&stream, (b << 16) | a);
    return stream;
}
}

std::vector<std::uint8_t> PngEncoder::Encode(
    std::uint32_t i_width, std::uint32_t i_height, unsigned i_channels, const std::vector<std::uint8_t>& i_pixels)
{
    const std::size_t rowBytes = static_cast<std::size_t>(i_width) * i_channels;
    if (i_width == 0 || i_height == 0 || (i_channels != 3 && i_channels != 4) || i_pixels.size() != rowBytes * i_height)
    {
        return {};
    }
    // Each row: filter type 0 (none), then the row's bytes.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(i_height) * (1 + rowBytes));
    for (std::uint32_t y = 0; y < i_height; ++y)
    {
        raw.push_back(0);
        const auto row = i_pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    AppendBigEndian(&header, i_width);
    AppendBigEndian(&header, i_height);
    // Bit depth 8, colour type 2 (RGB) or 6 (RGBA), deflate, adaptive filtering, no interlace.
    const std::uint8_t colorType = i_channels == 4 ? 6 : 2;
    header.insert(header.end(), {8, colorType, 0, 0, 0});
    AppendChunk(&file, "IHDR", header);
    AppendChunk(&file, "IDAT", StoreInZlib(raw));
    AppendChunk(&file, "IEND", {});
    return file;
}
