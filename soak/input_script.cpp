#include "input_script.h"

#include <windows.h>

#include <cmath>
#include <iterator>

namespace
{
struct sWaypoint
{
    float x;
    float z;
};

// A circuit over normal, slow and fast tiles, across the lines where tiles
// meet and a little off the floor at the sides (x = -8 and 8).
const sWaypoint circuit[] = {
    {0.0f, 0.0f},
    {0.0f, 12.0f},
    {5.0f, 12.0f},
    {8.0f, 6.0f},
    {5.0f, 0.0f},
    {-5.0f, 0.0f},
    {-8.0f, 8.0f},
    {-5.0f, 20.0f},
    {5.0f, 20.0f},
    {2.5f, 2.5f},
};

// Rows beyond this z are never entered: the end tile starts at z = 27.5.
const float furthestAllowedZ = 22.5f;

// Close enough to a waypoint: more than one step at the fastest speed
// (5 units/s over a 1/60 s frame) so the player cannot step over it.
const float arrivalDistance = 0.2f;

// The periodic actions, in frames of 1/60 s.
const unsigned tileTogglePeriod = 600;   // left button: all tiles switch
const unsigned debugTogglePeriod = 450;  // F1: the debug line shows or hides
const unsigned spinPeriod = 900;         // E for a while, then Q as long
const unsigned spinFrames = 36;          // one whole turn each way
const unsigned lightPhaseFrames = 200;   // one light key at a time

const int lightKeys[] = {'J', 'K', 'O', 'L', 'I', 'U'};
}

Soak::sFrameInput Soak::InputScript::Next(unsigned i_frame, const D3DXVECTOR3& i_position)
{
    const sWaypoint& target = circuit[m_waypoint];
    const float dx = target.x - i_position.x;
    const float dz = target.z - i_position.z;
    if (std::fabs(dx) < arrivalDistance && std::fabs(dz) < arrivalDistance)
    {
        m_waypoint = (m_waypoint + 1) % std::size(circuit);
        ++m_waypointsReached;
    }
    // Whatever the waypoint says, beyond the allowed rows the player turns back.
    const bool tooFar = i_position.z > furthestAllowedZ;
    const bool forward = !tooFar && dz > arrivalDistance / 2;
    const bool backward = tooFar || dz < -arrivalDistance / 2;
    const bool right = dx > arrivalDistance / 2;
    const bool left = dx < -arrivalDistance / 2;

    const unsigned spinFrame = i_frame % spinPeriod;
    const bool turnRight = spinFrame < spinFrames;
    const bool turnLeft = spinFrame >= spinFrames && spinFrame < 2 * spinFrames;

    const unsigned lightPhase = i_frame / lightPhaseFrames;
    // Every other phase leaves the light alone.
    const int lightKey = lightPhase % 2 == 0 ? lightKeys[(lightPhase / 2) % std::size(lightKeys)] : 0;

    const bool toggleTiles = i_frame % tileTogglePeriod == tileTogglePeriod - 1;
    const bool toggleDebug = i_frame % debugTogglePeriod == debugTogglePeriod - 1;

    sFrameInput input = {{
        {'A', left},
        {'D', right},
        {'W', forward},
        {'S', backward},
        {'E', turnRight},
        {'Q', turnLeft},
        {VK_LBUTTON, toggleTiles},
        {VK_F1, toggleDebug},
        {'J', lightKey == 'J'},
        {'K', lightKey == 'K'},
        {'O', lightKey == 'O'},
        {'L', lightKey == 'L'},
        {'I', lightKey == 'I'},
        {'U', lightKey == 'U'},
        // Keys the game ignores, as a player's stray presses.
        {'X', i_frame % 97 == 0},
        {VK_SPACE, i_frame % 131 == 0},
    }};
    return input;
}
