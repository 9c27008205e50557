/*
 * Carries the web port's requests to functions of the page's Module.gamePage object. The frame
 * wait and the dialog await a promise, so their C++ caller stays suspended until the page settles
 * it; the full-screen query is a plain call that returns at once.
 */
#include "web/page_calls.h"

#include <emscripten.h>

namespace
{
// clang-format off
EM_ASYNC_JS(void, WaitForPageFrame, (), {
    await Module.gamePage.nextFrame();
});

// The strings cross over as addresses in the program's memory, so UTF8ToString makes JavaScript
// strings of them before the page gets them.
EM_ASYNC_JS(int, ShowDialogOfPage, (const char* caption, const char* text, const char* icon, const char* buttons,
                                    int escapeId), {
    return await Module.gamePage.showDialog(UTF8ToString(caption), UTF8ToString(text), UTF8ToString(icon),
                                            UTF8ToString(buttons), escapeId);
});

EM_JS(int, TakeFullScreenLeftOfPage, (), {
    return Module.gamePage.takeFullScreenLeft() ? 1 : 0;
});
// clang-format on
}

void PortWeb::WaitForNextFrame()
{
    WaitForPageFrame();
}

int PortWeb::ShowPageDialog(
    const char* i_caption, const char* i_text, const char* i_icon, const char* i_buttons, int i_escapeId)
{
    return ShowDialogOfPage(i_caption, i_text, i_icon, i_buttons, i_escapeId);
}

bool PortWeb::TakeFullScreenLeft()
{
    return TakeFullScreenLeftOfPage() != 0;
}
