// What a message box shows, as every way of showing it needs it.
#ifndef PORT_WIN32_MESSAGE_BOX_CONTENT_H
#define PORT_WIN32_MESSAGE_BOX_CONTENT_H

#include <windows.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace PortWin32
{
struct MessageBoxContent
{
    std::string caption;
    std::string text;
    // The MB_ style: its icon bits choose the icon.
    UINT type = 0;
    // Left to right, as SdlButtonsOfType gives them.
    std::vector<SDL_MessageBoxButtonData> buttons;
    // The owner's X window, 0 without an owner or on another video driver.
    unsigned long ownerXWindow = 0;
};
}

#endif
