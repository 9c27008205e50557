// Deterministic noise for the generators: integer hashing and value noise
// that tiles. Only +, *, floor and integer arithmetic, so every build makes
// the same bytes.
#ifndef TEXTURE_NOISE_H
#define TEXTURE_NOISE_H

#include <cstdint>

namespace Texture
{
// A well-mixed 32-bit hash of two integers and a seed.
std::uint32_t Hash(std::int32_t i_x, std::int32_t i_y, std::uint32_t i_seed);
// Hash as a float in [0, 1).
float HashUnit(std::int32_t i_x, std::int32_t i_y, std::uint32_t i_seed);

// Smooth value noise in [0, 1) at (x, y), measured in lattice cells; the
// lattice repeats every i_period cells in x and y so the texture tiles.
float ValueNoise(float i_x, float i_y, int i_period, std::uint32_t i_seed);

// Sum of i_octaves noises, each twice the frequency and half the amplitude of
// the one before, normalised to [0, 1).
float FractalNoise(float i_x, float i_y, int i_period, int i_octaves, std::uint32_t i_seed);
}

#endif
