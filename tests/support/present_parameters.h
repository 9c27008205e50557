// The presentation parameters every test device is made with: a windowed
// X8R8G8B8 back buffer of the given size, one of them, discarded at each
// Present, and a 16-bit depth buffer. The device window is the focus window
// CreateDevice gets unless one is given.
#ifndef TESTS_SUPPORT_PRESENT_PARAMETERS_H
#define TESTS_SUPPORT_PRESENT_PARAMETERS_H

#include <d3d9.h>

inline D3DPRESENT_PARAMETERS MakePresentParameters(UINT i_width, UINT i_height, HWND i_deviceWindow = NULL)
{
    D3DPRESENT_PARAMETERS parameters = {};
    parameters.BackBufferWidth = i_width;
    parameters.BackBufferHeight = i_height;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.BackBufferCount = 1;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = i_deviceWindow;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D16;
    return parameters;
}

#endif
