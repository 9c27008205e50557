// Keyboard and mouse-button polling. Level-triggered and stateless: a key is
// down while it is held at the moment of the query.
#ifndef ENGINE_INPUT_H
#define ENGINE_INPUT_H

namespace Input
{
// i_virtualKeyCode is a Win32 virtual-key code (VK_...).
bool IsKeyDown(int i_virtualKeyCode);
// The same query, for mouse buttons (VK_LBUTTON...).
bool IsMouseButtonDown(int i_virtualKeyCode);
}

#endif
