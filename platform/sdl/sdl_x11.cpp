// SPDX-License-Identifier: MIT
#include "sdl/sdl_x11.h"

#ifdef ORUVEL_HAVE_X11

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <pthread.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>

#include "core/ending.h"

namespace platform {

namespace {

Display* g_display = nullptr;  // the window's connection
Window g_window = 0;
pthread_t g_main_thread;
// Plain flags: set by the handlers, which run inside Xlib's calls on the main thread.
bool g_lost = false;
bool g_gone = false;
bool g_giving_back = false;  // x11_give_back is under way: a loss returns there
std::jmp_buf g_give_back_jump;

// Called by Xlib when the connection breaks; it must not return (Xlib would exit).
int on_io_error(Display*) {
  g_lost = true;
  // SDL wakes a waiting window from another thread through a connection of its own: that
  // thread stays where it is, and the main thread, which meets the loss too, ends the
  // program.
  if (!pthread_equal(pthread_self(), g_main_thread))
    for (;;) ::pause();
  if (g_giving_back) std::longjmp(g_give_back_jump, 1);
  end_unasked(EndCause::display_lost);
}

int on_error(Display* d, XErrorEvent* e) {
  // A request on the window after another client destroyed it.
  if ((e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == g_window) {
    g_gone = true;
    return 0;
  }
  if (g_gone) return 0;  // what SDL still asks of the window on its way out
  // Anything else: Xlib (and SDL after it) would print it and exit, losing the document for
  // a request that failed. It is reported, and the program carries on.
  char text[128] = "";
  XGetErrorText(d, e->error_code, text, sizeof text);
  std::fprintf(stderr, "sdl: X error ignored: %s (request %d.%d)\n", text, e->request_code,
               e->minor_code);
  return 0;
}

}  // namespace

void x11_watch(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return;
  g_display = info.info.x11.display;
  g_window = info.info.x11.window;
  g_main_thread = pthread_self();
  XSetIOErrorHandler(on_io_error);
  // SDL's own handler ends the process as Xlib's does; it installs its own around the
  // requests it expects to fail, and puts this one back after them.
  XSetErrorHandler(on_error);
  // The window's DestroyNotify arrives as a raw event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool x11_display_lost() { return g_lost; }

bool x11_window_gone() { return g_gone; }

void x11_note_event(const SDL_SysWMmsg* msg) {
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11 || g_display == nullptr) return;
  const XEvent& e = msg->msg.x11.event;
  if (e.type == DestroyNotify && e.xdestroywindow.window == g_window) g_gone = true;
}

bool x11_give_back(void (*give_back)(void*), void* arg) {
  if (g_lost || g_gone) return false;
  if (g_display == nullptr) {
    give_back(arg);
    return true;
  }
  g_giving_back = true;
  // Nothing of this frame is used after a jump back but the flags, which are globals.
  if (setjmp(g_give_back_jump) == 0) give_back(arg);
  g_giving_back = false;
  return !g_lost;
}

}  // namespace platform

#else  // without X11: SDL's other drivers have nothing of this to watch

namespace platform {

void x11_watch(SDL_Window*) {}
bool x11_display_lost() { return false; }
bool x11_window_gone() { return false; }
void x11_note_event(const SDL_SysWMmsg*) {}
bool x11_give_back(void (*give_back)(void*), void* arg) {
  give_back(arg);
  return true;
}

}  // namespace platform

#endif
