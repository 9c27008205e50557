// The arithmetic between a window's client area and its outer rectangle.
// The frame is what the window manager adds around the client area; the same
// frame must be used by GetWindowRect and the MoveWindow that follows it, so
// that "client + (outer - client)" gives back exactly the wanted client size.
#ifndef PORT_WIN32_WINDOW_FRAME_H
#define PORT_WIN32_WINDOW_FRAME_H

#include <windows.h>

namespace PortWin32
{
struct WindowFrame
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct ClientArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The outer rectangle, in screen coordinates, of a client area and its frame.
RECT OuterRectangle(const ClientArea& i_client, const WindowFrame& i_frame);
// The client area that an outer rectangle (MoveWindow's arguments) leaves
// inside the frame; the size is at least 1 x 1.
ClientArea ClientAreaInside(int i_x, int i_y, int i_width, int i_height, const WindowFrame& i_frame);
}

#endif
