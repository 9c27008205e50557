// The frame timer: the high-resolution performance counter sampled once per
// rendered frame, at the start of the render function.
#ifndef ENGINE_TIME_H
#define ENGINE_TIME_H

#include <string>

namespace Time
{
// Reads the counter frequency and the start count. On failure the reason goes
// to o_errorMessage when one is given. Meant to run once.
bool Initialize(std::string* o_errorMessage = nullptr);
// True at once when initialised, else the result of a new Initialize.
bool EnsureInitialized();

// Takes the frame sample.
void MarkFrameStart();
// Seconds between the two latest frame samples (0 before the first sample).
float GetFrameSeconds();
// Seconds from the initialisation to the latest frame sample.
float GetTotalSeconds();
}

#endif
