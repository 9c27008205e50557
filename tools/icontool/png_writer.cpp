#include "png_writer.h"

#include <algorithm>
#include <cstddef>

namespace
{
// PNG stores its numbers big-endian.
void AppendBigU32(std::vector<std::uint8_t>* io_bytes, std::uint32_t i_value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        io_bytes->push_back(std::uint8_t(i_value >> shift));
    }
}

std::uint32_t Crc32(const std::uint8_t* i_bytes, std::size_t i_size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < i_size; ++i)
    {
        crc ^= i_bytes[i];
        for (int bit = 0; bit < 8; ++bit)
        {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& i_bytes)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : i_bytes)
    {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void AppendChunk(std::vector<std::uint8_t>* io_png, const char* i_type, const std::vector<std::uint8_t>& i_data)
{
    AppendBigU32(io_png, std::uint32_t(i_data.size()));
    const std::size_t typeStart = io_png->size();
    io_png->insert(io_png->end(), i_type, i_type + 4);
    io_png->insert(io_png->end(), i_data.begin(), i_data.end());
    AppendBigU32(io_png, Crc32(io_png->data() + typeStart, io_png->size() - typeStart));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each).
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& i_raw)
{
    std::vector<std::uint8_t> stream = {0x78, 0x01};
    std::size_t offset = 0;
    do
    {
        const std::size_t length = std::min<std::size_t>(65535, i_raw.size() - offset);
        const bool isLast = offset + length == i_raw.size();
        stream.push_back(isLast ? 1 : 0);
        stream.push_back(std::uint8_t(length));
        stream.push_back(std::uint8_t(length >> 8));
        stream.push_back(std::uint8_t(~length));
        stream.push_back(std::uint8_t(~length >> 8));
        stream.insert(stream.end(), i_raw.begin() + std::ptrdiff_t(offset),
            i_raw.begin() + std::ptrdiff_t(offset + length));
        offset += length;
    } while (offset < i_raw.size());
    AppendBigU32(&stream, Adler32(i_raw));
    return stream;
}
}

std::vector<std::uint8_t> IconBuild::EncodePng(const std::vector<Icon::Rgba>& i_pixels, unsigned i_size)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    AppendBigU32(&header, i_size);
    AppendBigU32(&header, i_size);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    AppendChunk(&png, "IHDR", header);

    std::vector<std::uint8_t> raw;
    raw.reserve((std::size_t(i_size) * 4 + 1) * i_size);
    for (unsigned y = 0; y < i_size; ++y)
    {
        raw.push_back(0);  // filter type None
        for (unsigned x = 0; x < i_size; ++x)
        {
            const Icon::Rgba& pixel = i_pixels[std::size_t(y) * i_size + x];
            raw.insert(raw.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
        }
    }
    AppendChunk(&png, "IDAT", StoredZlib(raw));
    AppendChunk(&png, "IEND", {});
    return png;
}
