#include "win32/window_frame.h"

RECT PortWin32::OuterRectangle(const ClientArea& i_client, const WindowFrame& i_frame)
{
    RECT outer;
    outer.left = i_client.x - i_frame.left;
    outer.top = i_client.y - i_frame.top;
    outer.right = i_client.x + i_client.width + i_frame.right;
    outer.bottom = i_client.y + i_client.height + i_frame.bottom;
    return outer;
}

PortWin32::ClientArea PortWin32::ClientAreaInside(
    int i_x, int i_y, int i_width, int i_height, const WindowFrame& i_frame)
{
    ClientArea client;
    client.x = i_x + i_frame.left;
    client.y = i_y + i_frame.top;
    // Computed in 64 bits: MoveWindow accepts any int.
    const long long width = static_cast<long long>(i_width) - i_frame.left - i_frame.right;
    const long long height = static_cast<long long>(i_height) - i_frame.top - i_frame.bottom;
    // SDL windows cannot be empty.
    client.width = width < 1 ? 1 : (width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width));
    client.height = height < 1 ? 1 : (height > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(height));
    return client;
}
