#include "dxt_decoder.h"

#include <cstring>

namespace DxtDecoder
{
namespace
{
struct Color
{
    UINT r, g, b, a;
};

Color Expand565(WORD i_color)
{
    const UINT r = (i_color >> 11) & 31;
    const UINT g = (i_color >> 5) & 63;
    const UINT b = i_color & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

Color Mix(const Color& i_a, UINT i_weightA, const Color& i_b, UINT i_weightB)
{
    const UINT total = i_weightA + i_weightB;
    return {(i_a.r * i_weightA + i_b.r * i_weightB) / total, (i_a.g * i_weightA + i_b.g * i_weightB) / total,
        (i_a.b * i_weightA + i_b.b * i_weightB) / total, 255};
}

// The colour half of a block: two 5:6:5 end points and 2-bit indices. DXT1
// blocks with c0 <= c1 have three colours and transparent black.
void DecodeColors(const BYTE* i_block, bool i_allowTransparent, Color o_palette[4], DWORD* o_indices)
{
    WORD c0 = 0;
    WORD c1 = 0;
    std::memcpy(&c0, i_block, 2);
    std::memcpy(&c1, i_block + 2, 2);
    std::memcpy(o_indices, i_block + 4, 4);
    o_palette[0] = Expand565(c0);
    o_palette[1] = Expand565(c1);
    if (c0 > c1 || !i_allowTransparent)
    {
        o_palette[2] = Mix(o_palette[0], 2, o_palette[1], 1);
        o_palette[3] = Mix(o_palette[0], 1, o_palette[1], 2);
    }
    else
    {
        o_palette[2] = Mix(o_palette[0], 1, o_palette[1], 1);
        o_palette[3] = {0, 0, 0, 0};
    }
}

// The interpolated alpha of DXT5: two end points and 3-bit indices.
void DecodeInterpolatedAlpha(const BYTE* i_block, UINT o_alphas[16])
{
    const UINT a0 = i_block[0];
    const UINT a1 = i_block[1];
    UINT palette[8] = {a0, a1};
    if (a0 > a1)
    {
        for (UINT i = 1; i < 7; ++i)
        {
            palette[i + 1] = (a0 * (7 - i) + a1 * i) / 7;
        }
    }
    else
    {
        for (UINT i = 1; i < 5; ++i)
        {
            palette[i + 1] = (a0 * (5 - i) + a1 * i) / 5;
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    ULONGLONG bits = 0;
    for (int i = 0; i < 6; ++i)
    {
        bits |= static_cast<ULONGLONG>(i_block[2 + i]) << (8 * i);
    }
    for (UINT pixel = 0; pixel < 16; ++pixel)
    {
        o_alphas[pixel] = palette[(bits >> (3 * pixel)) & 7];
    }
}
}

void Decode(D3DFORMAT i_format, const BYTE* i_blocks, UINT i_width, UINT i_height, BYTE* o_pixels)
{
    const UINT blockBytes = i_format == D3DFMT_DXT1 ? 8 : 16;
    const UINT blocksWide = (i_width + 3) / 4;
    const UINT blocksHigh = (i_height + 3) / 4;
    for (UINT blockY = 0; blockY < blocksHigh; ++blockY)
    {
        for (UINT blockX = 0; blockX < blocksWide; ++blockX)
        {
            const BYTE* block = i_blocks + (static_cast<size_t>(blockY) * blocksWide + blockX) * blockBytes;
            UINT alphas[16];
            for (UINT& alpha : alphas)
            {
                alpha = 255;
            }
            const BYTE* colorBlock = block;
            if (i_format == D3DFMT_DXT3)
            {
                for (UINT pixel = 0; pixel < 16; ++pixel)
                {
                    const UINT nibble = (block[pixel / 2] >> (4 * (pixel % 2))) & 0xF;
                    alphas[pixel] = nibble * 17;
                }
                colorBlock = block + 8;
            }
            else if (i_format == D3DFMT_DXT5)
            {
                DecodeInterpolatedAlpha(block, alphas);
                colorBlock = block + 8;
            }
            Color palette[4];
            DWORD indices = 0;
            DecodeColors(colorBlock, i_format == D3DFMT_DXT1, palette, &indices);

            for (UINT pixel = 0; pixel < 16; ++pixel)
            {
                const UINT x = blockX * 4 + pixel % 4;
                const UINT y = blockY * 4 + pixel / 4;
                if (x >= i_width || y >= i_height)
                {
                    continue;
                }
                const Color& color = palette[(indices >> (2 * pixel)) & 3];
                BYTE* out = o_pixels + (static_cast<size_t>(y) * i_width + x) * 4;
                out[0] = static_cast<BYTE>(color.b);
                out[1] = static_cast<BYTE>(color.g);
                out[2] = static_cast<BYTE>(color.r);
                out[3] = static_cast<BYTE>(i_format == D3DFMT_DXT1 ? color.a : alphas[pixel]);
            }
        }
    }
}
}
