// The Win32 half of the test controls: scripted message boxes, scripted key
// and mouse states and a controllable performance counter.
#include "controls.h"
#include "port_testing.h"
#include "win32/message_queue.h"
#include "win32/scripted_state.h"

#include <SDL.h>

#include <deque>
#include <set>

namespace
{
bool s_areBoxesScripted = false;
std::deque<int> s_boxAnswers;
std::vector<PortTest::MessageBoxRecord> s_shownBoxes;

bool s_isInputScripted = false;
std::set<int> s_keysDown;
// Keys pressed since GetAsyncKeyState last asked about them: the answer's
// lowest bit, as Windows reports it.
std::set<int> s_keysPressedSinceQuery;

bool s_isCounterControlled = false;
LONGLONG s_counter = 0;
LONGLONG s_frequency = 0;

// The controlled counter starts from the real one, so a test that sets only
// one of the two values still gets a sensible other.
void ControlCounter()
{
    if (!s_isCounterControlled)
    {
        s_isCounterControlled = true;
        s_counter = static_cast<LONGLONG>(SDL_GetPerformanceCounter());
        s_frequency = static_cast<LONGLONG>(SDL_GetPerformanceFrequency());
    }
}
}

void PortTest::ScriptMessageBoxes(bool i_scripted)
{
    s_areBoxesScripted = i_scripted;
}

void PortTest::QueueMessageBoxAnswer(int i_answer)
{
    s_boxAnswers.push_back(i_answer);
}

const std::vector<PortTest::MessageBoxRecord>& PortTest::GetShownMessageBoxes()
{
    return s_shownBoxes;
}

void PortTest::ClearShownMessageBoxes()
{
    s_shownBoxes.clear();
}

void PortTest::SetKeyDown(int i_virtualKey, bool i_isDown)
{
    s_isInputScripted = true;
    if (i_isDown)
    {
        if (s_keysDown.insert(i_virtualKey).second)
        {
            s_keysPressedSinceQuery.insert(i_virtualKey);
        }
    }
    else
    {
        s_keysDown.erase(i_virtualKey);
    }
}

void PortTest::ReleaseScriptedInput()
{
    s_isInputScripted = false;
    s_keysDown.clear();
    s_keysPressedSinceQuery.clear();
}

void PortTest::SetPerformanceFrequency(LONGLONG i_countsPerSecond)
{
    ControlCounter();
    s_frequency = i_countsPerSecond;
}

void PortTest::SetPerformanceCounter(LONGLONG i_count)
{
    ControlCounter();
    s_counter = i_count;
}

void PortTest::StepPerformanceCounter(LONGLONG i_counts)
{
    ControlCounter();
    s_counter += i_counts;
}

void PortTest::UseRealPerformanceCounter()
{
    s_isCounterControlled = false;
}

void PortTest::ResetAll()
{
    ClearInjectedFailures();
    s_areBoxesScripted = false;
    s_boxAnswers.clear();
    s_shownBoxes.clear();
    ReleaseScriptedInput();
    UseRealPerformanceCounter();
    PortWin32::DiscardAllMessages();
}

bool PortWin32::IsInputScripted()
{
    return s_isInputScripted;
}

bool PortWin32::IsScriptedKeyDown(int i_virtualKey)
{
    return s_keysDown.count(i_virtualKey) != 0;
}

bool PortWin32::TakeScriptedKeyPress(int i_virtualKey)
{
    return s_keysPressedSinceQuery.erase(i_virtualKey) != 0;
}

bool PortWin32::AreMessageBoxesScripted()
{
    return s_areBoxesScripted;
}

bool PortWin32::TakeMessageBoxAnswer(int* o_answer)
{
    if (s_boxAnswers.empty())
    {
        return false;
    }
    *o_answer = s_boxAnswers.front();
    s_boxAnswers.pop_front();
    return true;
}

void PortWin32::RecordMessageBox(const PortTest::MessageBoxRecord& i_record)
{
    s_shownBoxes.push_back(i_record);
}

bool PortWin32::IsCounterControlled()
{
    return s_isCounterControlled;
}

LONGLONG PortWin32::GetControlledCounter()
{
    return s_counter;
}

LONGLONG PortWin32::GetControlledFrequency()
{
    return s_frequency;
}

// Placeholders until the port's calls ask the hooks.
bool TestControls::KeyState(int, SHORT*) { return false; }
bool TestControls::PerformanceCounter(LONGLONG*) { return false; }
bool TestControls::PerformanceFrequency(LONGLONG*) { return false; }
bool TestControls::MessageBox(const PortHooks::MessageBoxCall&, int*) { return false; }
