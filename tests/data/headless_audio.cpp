// The data tests play sound: make sure they use SDL's dummy audio driver even
// when the test runner's environment does not say so (ctest currently passes
// only the first variable of the headless environment).
#include <cstdlib>

namespace
{
const bool s_dummyAudio = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return true;
}();
}
