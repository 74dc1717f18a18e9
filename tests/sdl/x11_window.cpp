// x11_window: what a desktop does to a window from outside, for the window test (the
// installed xdotool can kill a window's client but neither close nor destroy a window).
//
//   x11_window close WINDOW     the window manager's close button: a WM_DELETE_WINDOW
//                               message, which asks the program to close the window
//   x11_window destroy WINDOW   the window destroyed by another client (XDestroyWindow),
//                               the program's connection left open
//
// WINDOW is a window id as xdotool prints it (decimal, or hexadecimal with 0x). The display
// is $DISPLAY. Exit status 0 when the request was sent, 2 for a bad command line or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
  std::fprintf(stderr, "usage: x11_window close|destroy WINDOW\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[2], &end, 0);
  if (end == argv[2] || *end != '\0' || id == 0) return usage();
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "x11_window: cannot open the display\n");
    return 2;
  }
  const Window w = static_cast<Window>(id);
  if (std::strcmp(argv[1], "close") == 0) {
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &e);
  } else if (std::strcmp(argv[1], "destroy") == 0) {
    XDestroyWindow(dpy, w);
  } else {
    XCloseDisplay(dpy);
    return usage();
  }
  XSync(dpy, False);
  XCloseDisplay(dpy);
  return 0;
}
