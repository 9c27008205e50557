// What the tests' controls have scripted, read by the port's calls.
#ifndef PORT_WIN32_SCRIPTED_STATE_H
#define PORT_WIN32_SCRIPTED_STATE_H

#include "port_testing.h"

#include <windows.h>

namespace PortWin32
{
bool IsInputScripted();
bool IsScriptedKeyDown(int i_virtualKey);
// True once after the key was scripted down: it was pressed since the last query.
bool TakeScriptedKeyPress(int i_virtualKey);

bool AreMessageBoxesScripted();
// The next queued answer; false when none is queued.
bool TakeMessageBoxAnswer(int* o_answer);
void RecordMessageBox(const PortTest::MessageBoxRecord& i_record);

bool IsCounterControlled();
LONGLONG GetControlledCounter();
LONGLONG GetControlledFrequency();
}

#endif
