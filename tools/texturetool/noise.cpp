#include "noise.h"

#include <cmath>

std::uint32_t Texture::Hash(std::int32_t i_x, std::int32_t i_y, std::uint32_t i_seed)
{
    std::uint32_t h = i_seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(i_x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(i_y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

float Texture::HashUnit(std::int32_t i_x, std::int32_t i_y, std::uint32_t i_seed)
{
    return float(Hash(i_x, i_y, i_seed) >> 8) / float(1u << 24);
}

namespace
{
int Wrap(int i_value, int i_period)
{
    const int wrapped = i_value % i_period;
    return wrapped < 0 ? wrapped + i_period : wrapped;
}

float Fade(float i_t)
{
    return i_t * i_t * (3.0f - 2.0f * i_t);
}
}

float Texture::ValueNoise(float i_x, float i_y, int i_period, std::uint32_t i_seed)
{
    const float cellX = std::floor(i_x);
    const float cellY = std::floor(i_y);
    const int x0 = Wrap(int(cellX), i_period), x1 = Wrap(int(cellX) + 1, i_period);
    const int y0 = Wrap(int(cellY), i_period), y1 = Wrap(int(cellY) + 1, i_period);
    const float fx = Fade(i_x - cellX);
    const float fy = Fade(i_y - cellY);
    const float top = HashUnit(x0, y0, i_seed) + (HashUnit(x1, y0, i_seed) - HashUnit(x0, y0, i_seed)) * fx;
    const float bottom = HashUnit(x0, y1, i_seed) + (HashUnit(x1, y1, i_seed) - HashUnit(x0, y1, i_seed)) * fx;
    return top + (bottom - top) * fy;
}

float Texture::FractalNoise(float i_x, float i_y, int i_period, int i_octaves, std::uint32_t i_seed)
{
    float sum = 0, amplitude = 1, total = 0;
    for (int octave = 0; octave < i_octaves; ++octave)
    {
        sum += ValueNoise(i_x, i_y, i_period, i_seed + std::uint32_t(octave) * 101u) * amplitude;
        total += amplitude;
        i_x *= 2;
        i_y *= 2;
        i_period *= 2;
        amplitude *= 0.5f;
    }
    return sum / total;
}
