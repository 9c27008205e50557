#include "mip_chain.h"

#include <algorithm>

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

void MipChain::Generate(D3DFORMAT i_format, const DdsFormat::sLevel& i_top, const BYTE* i_topPixels,
                        std::vector<DdsFormat::sLevel>* io_levels, std::vector<std::vector<BYTE>>* o_pixels)
{
    const UINT levelCount = DdsFormat::FullChainLength(i_top.width, i_top.height);
    o_pixels->reserve(levelCount - 1);
    const BYTE* source = i_topPixels;
    UINT width = i_top.width;
    UINT height = i_top.height;
    for (UINT index = 1; index < levelCount; ++index)
    {
        o_pixels->push_back(HalveImage(source, width, height));
        source = o_pixels->back().data();
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
        DdsFormat::sLevel level;
        DdsFormat::DescribeLevel(i_format, width, height, &level);
        level.offset = 0;
        io_levels->push_back(level);
    }
}
