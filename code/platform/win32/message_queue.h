// Internal operations of the message queue.
#ifndef PORT_WIN32_MESSAGE_QUEUE_H
#define PORT_WIN32_MESSAGE_QUEUE_H

#include <windows.h>

namespace PortWin32
{
// Drops the queued messages of a window that is being destroyed.
void RemoveMessagesOf(HWND i_window);
}

#endif
