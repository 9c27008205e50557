// Renders a score into one loop of 16-bit mono samples. Sound that rings on
// past the end of the loop (releases, drum tails) wraps around to its start,
// so the loop joins without a click. Only +, *, / and floor are used, so the
// samples are the same on every build.
#ifndef MUSIC_SYNTH_H
#define MUSIC_SYNTH_H

#include "score.h"

#include <cstdint>
#include <vector>

namespace Music
{
// sin(2 pi x) for any x, to about 1e-7.
double SineOfCycles(double i_cycles);

std::vector<std::int16_t> Render(const Score& i_score);
}

#endif
