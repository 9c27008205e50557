// The Win32 half of the test controls: scripted message boxes, scripted key
// and mouse states and a controllable performance counter, answered through
// the hook table.
#include "controls.h"
#include "port_testing.h"
#include "win32/close_signals.h"

#include <SDL.h>

#include <deque>
#include <set>

namespace
{
const SHORT kKeyIsDown = static_cast<SHORT>(0x8000);
const SHORT kPressedSinceLastQuery = 0x0001;

bool s_areBoxesScripted = false;
std::deque<int> s_boxAnswers;
std::vector<PortTest::MessageBoxRecord> s_shownBoxes;

bool s_isInputScripted = false;
bool s_isDebugOutputDropped = false;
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

// Takes every message still queued, and a posted WM_QUIT after them, without
// dispatching any. A close signal noted while no window was there to close
// is dropped too: the queue would keep it for the next test's first window.
void DiscardQueuedMessages()
{
    PortWin32::TakeCloseSignal();
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
    }
}
}

void PortTest::ScriptMessageBoxes(bool i_scripted)
{
    Install();
    s_areBoxesScripted = i_scripted;
}

void PortTest::QueueMessageBoxAnswer(int i_answer)
{
    Install();
    s_boxAnswers.push_back(i_answer);
}

const std::vector<PortTest::MessageBoxRecord>& PortTest::GetShownMessageBoxes()
{
    Install();
    return s_shownBoxes;
}

void PortTest::ClearShownMessageBoxes()
{
    Install();
    s_shownBoxes.clear();
}

void PortTest::SetKeyDown(int i_virtualKey, bool i_isDown)
{
    Install();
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
    Install();
    s_isInputScripted = false;
    s_keysDown.clear();
    s_keysPressedSinceQuery.clear();
}

void PortTest::SetPerformanceFrequency(LONGLONG i_countsPerSecond)
{
    Install();
    ControlCounter();
    s_frequency = i_countsPerSecond;
}

void PortTest::SetPerformanceCounter(LONGLONG i_count)
{
    Install();
    ControlCounter();
    s_counter = i_count;
}

void PortTest::StepPerformanceCounter(LONGLONG i_counts)
{
    Install();
    ControlCounter();
    s_counter += i_counts;
}

void PortTest::UseRealPerformanceCounter()
{
    Install();
    s_isCounterControlled = false;
}

void PortTest::DropDebugOutput(bool i_dropped)
{
    Install();
    s_isDebugOutputDropped = i_dropped;
}

bool TestControls::DebugOutput(const char*)
{
    return s_isDebugOutputDropped;
}

void PortTest::ResetAll()
{
    Install();
    s_isDebugOutputDropped = false;
    ClearInjectedFailures();
    s_areBoxesScripted = false;
    s_boxAnswers.clear();
    s_shownBoxes.clear();
    ReleaseScriptedInput();
    UseRealPerformanceCounter();
    DiscardQueuedMessages();
}

bool TestControls::KeyState(int i_virtualKey, SHORT* o_state)
{
    if (!s_isInputScripted)
    {
        return false;
    }
    const SHORT state = s_keysDown.count(i_virtualKey) != 0 ? kKeyIsDown : 0;
    const bool wasPressed = s_keysPressedSinceQuery.erase(i_virtualKey) != 0;
    *o_state = wasPressed ? static_cast<SHORT>(state | kPressedSinceLastQuery) : state;
    return true;
}

bool TestControls::PerformanceCounter(LONGLONG* o_count)
{
    if (!s_isCounterControlled)
    {
        return false;
    }
    *o_count = s_counter;
    return true;
}

bool TestControls::PerformanceFrequency(LONGLONG* o_countsPerSecond)
{
    if (!s_isCounterControlled)
    {
        return false;
    }
    *o_countsPerSecond = s_frequency;
    return true;
}

bool TestControls::MessageBox(const PortHooks::MessageBoxCall& i_box, int* o_answer)
{
    if (!s_areBoxesScripted)
    {
        return false;
    }
    PortTest::MessageBoxRecord record;
    record.owner = i_box.owner;
    record.hasCaption = i_box.caption != nullptr;
    // Windows' caption for a box without one.
    record.caption = i_box.caption ? i_box.caption : "Error";
    record.text = i_box.text;
    record.style = i_box.type;
    s_shownBoxes.push_back(record);
    if (s_boxAnswers.empty())
    {
        *o_answer = i_box.firstButton;
    }
    else
    {
        *o_answer = s_boxAnswers.front();
        s_boxAnswers.pop_front();
    }
    return true;
}
