// Whether a device can draw, as TestCooperativeLevel tells it. A device is
// lost while its window is not active (a full-screen one) or while a test
// says so (the wrapping test device): it draws nothing, and Present and
// TestCooperativeLevel say D3DERR_DEVICELOST. Once the window is active again
// it waits for a Reset (D3DERR_DEVICENOTRESET), which it refuses while still
// lost. The port's device and the wrapping test device both keep one.
#ifndef PORT_D3D9_COOPERATION_H
#define PORT_D3D9_COOPERATION_H

#include <d3d9.h>

namespace PortD3D9
{
class Cooperation
{
public:
    void Lose() { m_state = State::Lost; }
    // The window is active again: a lost device waits for a Reset.
    void Regain()
    {
        if (m_state == State::Lost)
        {
            m_state = State::NotReset;
        }
    }
    bool IsOperational() const { return m_state == State::Operational; }

    // TestCooperativeLevel's answer.
    HRESULT Test() const
    {
        switch (m_state)
        {
        case State::Lost:
            return D3DERR_DEVICELOST;
        case State::NotReset:
            return D3DERR_DEVICENOTRESET;
        default:
            return D3D_OK;
        }
    }
    // Present's answer: a device that is not operational shows nothing.
    HRESULT TestPresent() const { return IsOperational() ? D3D_OK : D3DERR_DEVICELOST; }
    // Reset's first check: refused while the device is lost.
    HRESULT TestReset() const { return m_state == State::Lost ? D3DERR_DEVICELOST : D3D_OK; }

    // A Reset made the device whole again, or failed after it began (the
    // device then waits for another).
    void OnResetDone() { m_state = State::Operational; }
    void OnResetFailed() { m_state = State::NotReset; }

private:
    enum class State
    {
        Operational,
        Lost,
        NotReset,
    };
    State m_state = State::Operational;
};
}

#endif
