// The soak's player: decides which keys and buttons are held in each frame.
// The player walks a closed circuit over the first five rows of the floor,
// steering by its real position, so it never comes near the end tile; the
// tiles are switched, the light turned, the player spun and the debug line
// shown and hidden now and then.
#ifndef SOAK_INPUT_SCRIPT_H
#define SOAK_INPUT_SCRIPT_H

#include <d3dx9.h>

#include <cstddef>

namespace Soak
{
// One key or button held (or not) during one frame.
struct sKeyState
{
    int virtualKey;
    bool isDown;
};

// Every key the script drives, and whether it is held in this frame.
constexpr std::size_t scriptedKeyCount = 16;
struct sFrameInput
{
    sKeyState keys[scriptedKeyCount];
};

class InputScript
{
public:
    // The keys for the given frame, with the player standing at i_position.
    sFrameInput Next(unsigned i_frame, const D3DXVECTOR3& i_position);
    // How many waypoints of the circuit were reached so far.
    unsigned GetWaypointsReached() const { return m_waypointsReached; }

private:
    std::size_t m_waypoint = 0;
    unsigned m_waypointsReached = 0;
};
}

#endif
