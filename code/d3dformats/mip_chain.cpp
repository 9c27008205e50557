#include "mip_chain.h"

#include <algorithm>
#include <cstdint>

std::vector<BYTE> MipChain::HalveImage(const BYTE* i_pixels, UINT i_width, UINT i_height)
{
    const UINT width = std::max(1u, i_width / 2);
    const UINT height = std::max(1u, i_height / 2);
    std::vector<BYTE> halved(static_cast<std::size_t>(width) * height * 4);
    for (UINT y = 0; y < height; ++y)
    {
        const UINT y0 = std::min(2 * y, i_height - 1);
        const UINT y1 = std::min(2 * y + 1, i_height - 1);
        for (UINT x = 0; x < width; ++x)
        {
            const UINT x0 = std::min(2 * x, i_width - 1);
            const UINT x1 = std::min(2 * x + 1, i_width - 1);
            const BYTE* p00 = i_pixels + (static_cast<std::size_t>(y0) * i_width + x0) * 4;
            const BYTE* p01 = i_pixels + (static_cast<std::size_t>(y0) * i_width + x1) * 4;
            const BYTE* p10 = i_pixels + (static_cast<std::size_t>(y1) * i_width + x0) * 4;
            const BYTE* p11 = i_pixels + (static_cast<std::size_t>(y1) * i_width + x1) * 4;
            BYTE* out = halved.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            for (int channel = 0; channel < 4; ++channel)
            {
                const UINT sum = p00[channel] + p01[channel] + p10[channel] + p11[channel];
                out[channel] = static_cast<BYTE>((sum + 2) / 4);
            }
        }
    }
    return halved;
}

std::vector<MipChain::sPixels> MipChain::LevelsBelow(const sPixels& i_top)
{
    std::vector<sPixels> levels;
    const sPixels* above = &i_top;
    while (above->width > 1 || above->height > 1)
    {
        sPixels level;
        level.width = std::max(1u, above->width / 2);
        level.height = std::max(1u, above->height / 2);
        level.bytes = HalveImage(above->bytes.data(), above->width, above->height);
        levels.push_back(std::move(level));
        above = &levels.back();
    }
    return levels;
}

UINT MipChain::RoundUpToPowerOfTwo(UINT i_size)
{
    UINT size = 1;
    while (size < i_size)
    {
        size *= 2;
    }
    return size;
}

namespace
{
// How much of each old pixel along one axis a new pixel covers. Lengths are
// counted in 1/(new size) of an old pixel, so the new pixel i spans
// [i * oldSize, (i + 1) * oldSize) and the old pixel j [j * newSize, (j + 1) * newSize);
// the weights of one new pixel add up to oldSize.
struct sShare
{
    UINT first;
    std::vector<UINT> weights;
};

std::vector<sShare> SharesAlongAxis(UINT i_oldSize, UINT i_newSize)
{
    std::vector<sShare> shares(i_newSize);
    for (UINT i = 0; i < i_newSize; ++i)
    {
        const std::uint64_t start = std::uint64_t(i) * i_oldSize;
        const std::uint64_t end = start + i_oldSize;
        shares[i].first = static_cast<UINT>(start / i_newSize);
        for (UINT j = shares[i].first; std::uint64_t(j) * i_newSize < end; ++j)
        {
            const std::uint64_t oldStart = std::uint64_t(j) * i_newSize;
            const std::uint64_t oldEnd = oldStart + i_newSize;
            shares[i].weights.push_back(static_cast<UINT>(std::min(end, oldEnd) - std::max(start, oldStart)));
        }
    }
    return shares;
}
}

MipChain::sPixels MipChain::Resize(const sPixels& i_source, UINT i_width, UINT i_height)
{
    const std::vector<sShare> columns = SharesAlongAxis(i_source.width, i_width);
    const std::vector<sShare> rows = SharesAlongAxis(i_source.height, i_height);
    const std::uint64_t total = std::uint64_t(i_source.width) * i_source.height;
    sPixels resized{i_width, i_height, std::vector<BYTE>(std::size_t(i_width) * i_height * 4)};
    for (UINT y = 0; y < i_height; ++y)
    {
        for (UINT x = 0; x < i_width; ++x)
        {
            std::uint64_t sums[4] = {0, 0, 0, 0};
            for (std::size_t row = 0; row < rows[y].weights.size(); ++row)
            {
                const BYTE* line = i_source.bytes.data() + (std::size_t(rows[y].first + row) * i_source.width) * 4;
                for (std::size_t column = 0; column < columns[x].weights.size(); ++column)
                {
                    const std::uint64_t weight = std::uint64_t(rows[y].weights[row]) * columns[x].weights[column];
                    const BYTE* pixel = line + std::size_t(columns[x].first + column) * 4;
                    for (int channel = 0; channel < 4; ++channel)
                    {
                        sums[channel] += weight * pixel[channel];
                    }
                }
            }
            BYTE* out = resized.bytes.data() + (std::size_t(y) * i_width + x) * 4;
            for (int channel = 0; channel < 4; ++channel)
            {
                out[channel] = static_cast<BYTE>((sums[channel] + total / 2) / total);
            }
        }
    }
    return resized;
}
