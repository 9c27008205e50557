// X errors that do not end the process. Xlib's default handler prints an
// error and exits, so a driver that cannot make a GL context (a broken GPU
// driver install) would end the game inside SDL before the device can fail
// and the game show its box. The port's handler records the error instead;
// the call that fails reads it as its reason.
#ifndef PORT_WIN32_X_ERRORS_H
#define PORT_WIN32_X_ERRORS_H

#include <string>

namespace PortWin32
{
// Installs the handler for the process. Called before SDL's video starts:
// SDL puts a handler of its own in front, which calls this one where it
// would have called Xlib's, and puts it back when its video stops.
void KeepXErrorsFromEndingTheProcess();
// The X errors recorded since the last call, as the first one's text with
// the count ("BadValue (integer parameter out of range for operation) in
// request 150.3", "..., and 2 more"); empty when there were none.
std::string TakeXErrors();
}

#endif
