#include "win32/icon_file.h"

#include <utility>

namespace
{
const std::size_t kHeaderSize = 6;
const std::size_t kEntrySize = 16;
const std::size_t kBitmapHeaderSize = 40;
const std::uint32_t kUncompressed = 0;

struct sDirectoryEntry
{
    int width;
    int height;
    std::size_t offset;
    std::size_t size;
};

std::uint16_t ReadWord(const std::uint8_t* i_bytes)
{
    return static_cast<std::uint16_t>(i_bytes[0] | (i_bytes[1] << 8));
}

std::uint32_t ReadDword(const std::uint8_t* i_bytes)
{
    return static_cast<std::uint32_t>(i_bytes[0]) | (static_cast<std::uint32_t>(i_bytes[1]) << 8)
           | (static_cast<std::uint32_t>(i_bytes[2]) << 16) | (static_cast<std::uint32_t>(i_bytes[3]) << 24);
}

std::int32_t ReadLong(const std::uint8_t* i_bytes)
{
    return static_cast<std::int32_t>(ReadDword(i_bytes));
}

bool ReadDirectory(const std::uint8_t* i_data, std::size_t i_size, std::vector<sDirectoryEntry>* o_entries)
{
    if (!i_data || i_size < kHeaderSize)
    {
        return false;
    }
    const std::uint16_t reserved = ReadWord(i_data);
    const std::uint16_t type = ReadWord(i_data + 2);
    const std::uint16_t count = ReadWord(i_data + 4);
    if (reserved != 0 || type != 1 || count == 0)
    {
        return false;
    }
    if (i_size < kHeaderSize + kEntrySize * count)
    {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i)
    {
        const std::uint8_t* entry = i_data + kHeaderSize + kEntrySize * i;
        sDirectoryEntry parsed;
        // A width or height byte of 0 means 256.
        parsed.width = entry[0] == 0 ? 256 : entry[0];
        parsed.height = entry[1] == 0 ? 256 : entry[1];
        parsed.size = ReadDword(entry + 8);
        parsed.offset = ReadDword(entry + 12);
        // Compared without adding, so that no sum can wrap.
        if (parsed.size == 0 || parsed.offset > i_size || parsed.size > i_size - parsed.offset)
        {
            return false;
        }
        o_entries->push_back(parsed);
    }
    return true;
}

// Decodes one image when it is an uncompressed 32-bit bitmap of the size the
// directory gives; PNG images and other depths are skipped.
bool DecodeBitmap(const std::uint8_t* i_data, const sDirectoryEntry& i_entry, PortWin32::IconImage* o_image)
{
    if (i_entry.size < kBitmapHeaderSize)
    {
        return false;
    }
    const std::uint8_t* bitmap = i_data + i_entry.offset;
    const std::uint32_t headerSize = ReadDword(bitmap);
    const std::int32_t width = ReadLong(bitmap + 4);
    const std::int32_t doubledHeight = ReadLong(bitmap + 8);
    const std::uint16_t planes = ReadWord(bitmap + 12);
    const std::uint16_t bitCount = ReadWord(bitmap + 14);
    const std::uint32_t compression = ReadDword(bitmap + 16);
    if (headerSize < kBitmapHeaderSize || headerSize > i_entry.size || planes != 1 || bitCount != 32
        || compression != kUncompressed)
    {
        return false;
    }
    // The bitmap's height counts the colour rows and the mask rows.
    if (width != i_entry.width || doubledHeight != 2 * i_entry.height)
    {
        return false;
    }
    const std::size_t pixelCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(i_entry.height);
    const std::size_t colourSize = pixelCount * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t maskSize = maskStride * static_cast<std::size_t>(i_entry.height);
    if (colourSize > i_entry.size - headerSize)
    {
        return false;
    }
    const std::uint8_t* colours = bitmap + headerSize;
    const bool hasMask = maskSize <= i_entry.size - headerSize - colourSize;
    const std::uint8_t* mask = hasMask ? colours + colourSize : nullptr;

    o_image->width = width;
    o_image->height = i_entry.height;
    o_image->rgba.assign(colourSize, 0);
    bool hasAlpha = false;
    // Rows are stored bottom-up, pixels as blue, green, red, alpha.
    for (int y = 0; y < i_entry.height; ++y)
    {
        const std::uint8_t* source = colours + static_cast<std::size_t>(i_entry.height - 1 - y) * width * 4;
        std::uint8_t* destination = o_image->rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x)
        {
            destination[4 * x + 0] = source[4 * x + 2];
            destination[4 * x + 1] = source[4 * x + 1];
            destination[4 * x + 2] = source[4 * x + 0];
            destination[4 * x + 3] = source[4 * x + 3];
            hasAlpha = hasAlpha || source[4 * x + 3] != 0;
        }
    }
    // Old-style images leave alpha at zero and mark transparency in the mask.
    if (!hasAlpha)
    {
        for (int y = 0; y < i_entry.height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                bool isTransparent = false;
                if (hasMask)
                {
                    const std::uint8_t* maskRow = mask + static_cast<std::size_t>(i_entry.height - 1 - y) * maskStride;
                    isTransparent = (maskRow[x / 8] & (0x80 >> (x % 8))) != 0;
                }
                o_image->rgba[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = isTransparent ? 0 : 255;
            }
        }
    }
    return true;
}
}

bool PortWin32::DecodeBestIconImage(const std::uint8_t* i_data, std::size_t i_size, IconImage* o_image)
{
    std::vector<sDirectoryEntry> entries;
    if (!ReadDirectory(i_data, i_size, &entries))
    {
        return false;
    }
    bool found = false;
    for (const sDirectoryEntry& entry : entries)
    {
        if (found && entry.width * entry.height <= o_image->width * o_image->height)
        {
            continue;
        }
        IconImage candidate;
        if (DecodeBitmap(i_data, entry, &candidate))
        {
            *o_image = std::move(candidate);
            found = true;
        }
    }
    return found;
}
