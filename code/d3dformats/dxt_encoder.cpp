#include "dxt_encoder.h"

#include "dxt_decoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
// The 16 pixels of one block; those past the image's right or bottom edge
// repeat the edge, so that they add no colour of their own.
void GatherBlock(const BYTE* i_pixels, UINT i_width, UINT i_height, UINT i_blockX, UINT i_blockY, BYTE o_block[16][4])
{
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        const UINT x = std::min(i_blockX * 4 + pixel % 4, i_width - 1);
        const UINT y = std::min(i_blockY * 4 + pixel / 4, i_height - 1);
        std::memcpy(o_block[pixel], i_pixels + (static_cast<std::size_t>(y) * i_width + x) * 4, 4);
    }
}

WORD To565(UINT i_red, UINT i_green, UINT i_blue)
{
    const UINT red = (i_red * 31 + 127) / 255;
    const UINT green = (i_green * 63 + 127) / 255;
    const UINT blue = (i_blue * 31 + 127) / 255;
    return static_cast<WORD>((red << 11) | (green << 5) | blue);
}

UINT ColorDistance(const BYTE* i_a, const BYTE* i_b)
{
    UINT distance = 0;
    for (int channel = 0; channel < 3; ++channel)
    {
        const int difference = int(i_a[channel]) - int(i_b[channel]);
        distance += UINT(difference * difference);
    }
    return distance;
}

// The colour half of a block (8 bytes). With i_transparentAllowed (DXT1),
// pixels of alpha below 128 become the transparent colour.
void EncodeColors(const BYTE i_block[16][4], bool i_transparentAllowed, BYTE o_bytes[8])
{
    bool hasTransparent = false;
    bool hasOpaque = false;
    BYTE low[3] = {255, 255, 255};
    BYTE high[3] = {0, 0, 0};
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        if (i_transparentAllowed && i_block[pixel][3] < 128)
        {
            hasTransparent = true;
            continue;
        }
        hasOpaque = true;
        for (int channel = 0; channel < 3; ++channel)
        {
            low[channel] = std::min(low[channel], i_block[pixel][channel]);
            high[channel] = std::max(high[channel], i_block[pixel][channel]);
        }
    }
    WORD c0 = hasOpaque ? To565(high[2], high[1], high[0]) : 0;
    WORD c1 = hasOpaque ? To565(low[2], low[1], low[0]) : 0;
    // Four colours when c0 > c1; three and transparent black otherwise.
    if (hasTransparent)
    {
        std::swap(c0, c1);
    }
    std::memset(o_bytes, 0, 8);
    std::memcpy(o_bytes, &c0, 2);
    std::memcpy(o_bytes + 2, &c1, 2);

    // The block's palette as a decoder reads it: pixels 0 to 3 take indices 0 to 3.
    BYTE probe[8];
    std::memcpy(probe, o_bytes, 4);
    const DWORD paletteIndices = 0xE4;
    std::memcpy(probe + 4, &paletteIndices, 4);
    BYTE palette[4][4];
    DxtDecoder::Decode(D3DFMT_DXT1, probe, 4, 1, &palette[0][0]);
    const bool threeColors = c0 <= c1;

    DWORD indices = 0;
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        UINT best = 0;
        if (hasTransparent && i_block[pixel][3] < 128)
        {
            best = 3;
        }
        else
        {
            const UINT candidates = threeColors ? 3 : 4;
            for (UINT index = 1; index < candidates; ++index)
            {
                if (ColorDistance(i_block[pixel], palette[index]) < ColorDistance(i_block[pixel], palette[best]))
                {
                    best = index;
                }
            }
        }
        indices |= static_cast<DWORD>(best) << (2 * pixel);
    }
    std::memcpy(o_bytes + 4, &indices, 4);
}

// DXT3's alpha half: 4 bits a pixel.
void EncodeExplicitAlpha(const BYTE i_block[16][4], BYTE o_bytes[8])
{
    std::memset(o_bytes, 0, 8);
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        const UINT nibble = (i_block[pixel][3] * 15u + 127) / 255;
        o_bytes[pixel / 2] = static_cast<BYTE>(o_bytes[pixel / 2] | (nibble << (4 * (pixel % 2))));
    }
}

// DXT5's alpha half: the highest and lowest alpha as end points, eight
// values between them, 3 bits a pixel.
void EncodeInterpolatedAlpha(const BYTE i_block[16][4], BYTE o_bytes[8])
{
    BYTE high = 0;
    BYTE low = 255;
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        high = std::max(high, i_block[pixel][3]);
        low = std::min(low, i_block[pixel][3]);
    }
    std::memset(o_bytes, 0, 8);
    o_bytes[0] = high;
    o_bytes[1] = low;
    if (high == low)
    {
        return;
    }

    // The eight values as a decoder reads them: pixels 0 to 7 take indices 0 to 7.
    BYTE probe[16] = {};
    probe[0] = high;
    probe[1] = low;
    unsigned long long paletteIndices = 0;
    for (unsigned long long index = 0; index < 8; ++index)
    {
        paletteIndices |= index << (3 * index);
    }
    for (int i = 0; i < 6; ++i)
    {
        probe[2 + i] = static_cast<BYTE>(paletteIndices >> (8 * i));
    }
    BYTE palette[8][4];
    DxtDecoder::Decode(D3DFMT_DXT5, probe, 4, 2, &palette[0][0]);

    unsigned long long indices = 0;
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        unsigned long long best = 0;
        for (unsigned long long index = 1; index < 8; ++index)
        {
            if (std::abs(int(i_block[pixel][3]) - int(palette[index][3]))
                < std::abs(int(i_block[pixel][3]) - int(palette[best][3])))
            {
                best = index;
            }
        }
        indices |= best << (3 * pixel);
    }
    for (int i = 0; i < 6; ++i)
    {
        o_bytes[2 + i] = static_cast<BYTE>(indices >> (8 * i));
    }
}
}

std::vector<BYTE> DxtEncoder::Encode(D3DFORMAT i_format, const BYTE* i_pixels, UINT i_width, UINT i_height)
{
    const UINT blockBytes = i_format == D3DFMT_DXT1 ? 8 : 16;
    const UINT blocksWide = std::max(1u, (i_width + 3) / 4);
    const UINT blocksHigh = std::max(1u, (i_height + 3) / 4);
    std::vector<BYTE> blocks(static_cast<std::size_t>(blocksWide) * blocksHigh * blockBytes);
    for (UINT blockY = 0; blockY < blocksHigh; ++blockY)
    {
        for (UINT blockX = 0; blockX < blocksWide; ++blockX)
        {
            BYTE pixels[16][4];
            GatherBlock(i_pixels, i_width, i_height, blockX, blockY, pixels);
            BYTE* out = blocks.data() + (static_cast<std::size_t>(blockY) * blocksWide + blockX) * blockBytes;
            if (i_format == D3DFMT_DXT1)
            {
                EncodeColors(pixels, true, out);
                continue;
            }
            if (i_format == D3DFMT_DXT3)
            {
                EncodeExplicitAlpha(pixels, out);
            }
            else
            {
                EncodeInterpolatedAlpha(pixels, out);
            }
            EncodeColors(pixels, false, out + 8);
        }
    }
    return blocks;
}
