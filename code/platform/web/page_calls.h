// What the web port asks of its page (code/platform/web/page/game-page.js),
// each call a JavaScript function of the page's own. While an asynchronous
// call waits (a frame, a box), the game's loop is suspended and the browser
// runs: it draws, delivers input and plays the sound.
#ifndef PORT_WEB_PAGE_CALLS_H
#define PORT_WEB_PAGE_CALLS_H

namespace PortWeb
{
// Waits until the page lets the next frame start (the next animation frame,
// or at once where the page runs frames unpaced).
void WaitForNextFrame();

// Shows a modal dialog of the page and waits for its answer: the id of the
// button chosen. i_buttons lists "id:text" lines, left to right; i_escapeId
// is what Escape answers, 0 when Escape must not close the dialog.
int ShowPageDialog(
    const char* i_caption, const char* i_text, const char* i_icon, const char* i_buttons, int i_escapeId);

// True once per time the page has left full screen since the last call.
bool TakeFullScreenLeft();
}

#endif
