// SPDX-License-Identifier: MIT
// x11_window: what a desktop does to a window from outside, and what it reads of it, for the
// window test (the installed xdotool can kill a window's client but neither close nor destroy
// a window, nor read its class or icon).
//
//   x11_window close WINDOW     the window manager's close button: a WM_DELETE_WINDOW
//                               message, which asks the program to close the window
//   x11_window destroy WINDOW   the window destroyed by another client (XDestroyWindow),
//                               the program's connection left open
//   x11_window class WINDOW     prints WM_CLASS, its instance and class names on one line
//                               each, as a desktop matches them to an entry's StartupWMClass
//   x11_window title WINDOW     prints _NET_WM_NAME, the title a desktop shows, as UTF-8
//   x11_window icon WINDOW OUT  writes the largest picture of _NET_WM_ICON to OUT as a PAM
//                               file (RGB_ALPHA), which ImageMagick reads
//
// WINDOW is a window id as xdotool prints it (decimal, or hexadecimal with 0x). The display
// is $DISPLAY. Exit status 0 when the request was sent or the property read, 1 when the
// window has no such property (or OUT cannot be written), 2 for a bad command line or no
// display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int usage() {
  std::fprintf(stderr, "usage: x11_window close|destroy|class|title WINDOW | icon WINDOW OUT\n");
  return 2;
}

// The whole of a property, in items of its format (for format 32, Xlib hands out longs).
std::vector<unsigned char> property(Display* dpy, Window w, const char* name, Atom type,
                                    int* format, unsigned long* items) {
  std::vector<unsigned char> bytes;
  Atom actual = None;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  *items = 0;
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, name, False), 0, 1L << 24, False, type, &actual,
                         format, items, &after, &data) != Success ||
      actual == None) {
    if (data) XFree(data);
    *items = 0;
    return bytes;
  }
  const std::size_t unit = *format == 32 ? sizeof(long) : static_cast<std::size_t>(*format / 8);
  bytes.assign(data, data + *items * unit);
  XFree(data);
  return bytes;
}

int print_class(Display* dpy, Window w) {
  XClassHint hint{};
  if (XGetClassHint(dpy, w, &hint) == 0) return 1;
  std::printf("%s\n%s\n", hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : "");
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return 0;
}

int print_title(Display* dpy, Window w) {
  int format = 0;
  unsigned long items = 0;
  const std::vector<unsigned char> name =
      property(dpy, w, "_NET_WM_NAME", XInternAtom(dpy, "UTF8_STRING", False), &format, &items);
  if (format != 8) return 1;
  std::fwrite(name.data(), 1, name.size(), stdout);
  std::printf("\n");
  return 0;
}

// _NET_WM_ICON is pictures one after the other, each its width, its height and then its
// pixels as 0xAARRGGBB, one CARDINAL (a long, as Xlib hands them out) each.
int write_icon(Display* dpy, Window w, const char* out) {
  int format = 0;
  unsigned long items = 0;
  const std::vector<unsigned char> bytes =
      property(dpy, w, "_NET_WM_ICON", XA_CARDINAL, &format, &items);
  if (format != 32) return 1;
  std::vector<unsigned long> v(items);
  std::memcpy(v.data(), bytes.data(), items * sizeof(long));
  std::size_t best = 0, best_w = 0, best_h = 0;
  for (std::size_t at = 0; at + 2 <= v.size();) {
    const std::size_t width = v[at] & 0xFFFFFFFFul, height = v[at + 1] & 0xFFFFFFFFul;
    if (width == 0 || height == 0 || at + 2 + width * height > v.size()) break;
    if (width * height > best_w * best_h) best = at, best_w = width, best_h = height;
    at += 2 + width * height;
  }
  if (best_w == 0) return 1;
  std::FILE* f = std::fopen(out, "wb");
  if (f == nullptr) return 1;
  std::fprintf(f, "P7\nWIDTH %zu\nHEIGHT %zu\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
               best_w, best_h);
  for (std::size_t i = 0; i < best_w * best_h; ++i) {
    const unsigned long p = v[best + 2 + i];
    const unsigned char rgba[4] = {
        static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
        static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
    std::fwrite(rgba, 1, 4, f);
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool icon = argc == 4 && std::strcmp(argv[1], "icon") == 0;
  if (argc != 3 && !icon) return usage();
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[2], &end, 0);
  if (end == argv[2] || *end != '\0' || id == 0) return usage();
  Display* dpy = XOpenDisplay(nullptr);
  if (dpy == nullptr) {
    std::fprintf(stderr, "x11_window: cannot open the display\n");
    return 2;
  }
  const Window w = static_cast<Window>(id);
  int status = 0;
  if (icon) {
    status = write_icon(dpy, w, argv[3]);
  } else if (std::strcmp(argv[1], "class") == 0) {
    status = print_class(dpy, w);
  } else if (std::strcmp(argv[1], "title") == 0) {
    status = print_title(dpy, w);
  } else if (std::strcmp(argv[1], "close") == 0) {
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
  return status;
}
