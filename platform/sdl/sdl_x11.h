// SPDX-License-Identifier: MIT
// The X connection under the window, watched where SDL's video driver is X11. Xlib's own
// answer to a lost connection is to exit from inside whatever call noticed it, and the exit
// handlers then give the window back through that dead connection, where SDL waits for an
// event that can never come, spinning a core with the document unsaved. Its answer to a
// request on a window that another client destroyed is to print the error and exit. Here
// both end the program through its rescue instead, and nothing touches the connection again.
#pragma once

#include <SDL.h>

namespace platform {

// Takes over Xlib's handlers of a lost connection and of protocol errors for the window w.
// Does nothing when w is not an X window (Wayland) or the back end was built without X11.
void x11_watch(SDL_Window* w);

// The connection to the display was lost (the server ended, the client was killed).
bool x11_display_lost();

// The window was destroyed by another client, the connection still open.
bool x11_window_gone();

// Looks at a raw window-system event (SDL_SYSWMEVENT): the window's destruction is noted.
void x11_note_event(const SDL_SysWMmsg* msg);

// Calls give_back(arg), which gives the window back through the connection, so that a
// connection lost meanwhile returns here instead of ending the process; false when it was
// lost. Does not call it at all when the connection is already lost or the window gone:
// SDL would wait for replies and events that cannot come.
bool x11_give_back(void (*give_back)(void*), void* arg);

}  // namespace platform
