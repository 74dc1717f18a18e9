// SPDX-License-Identifier: MIT
// The mouse driver over the machine's mouse state. The back end delivers positions and
// buttons (deliver_mouse); the driver only keeps the pointer's hide counter and answers
// the program's calls.
#include <algorithm>
#include <climits>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/bios.h"

namespace {

// Service numbers, passed in ax.
constexpr int kReset = 0;
constexpr int kShowPointer = 1;
constexpr int kHidePointer = 2;
constexpr int kRead = 3;
constexpr int kMovePointer = 4;

constexpr int kInstalled = -1;  // ax after a reset when a mouse is there
constexpr int kButtonCount = 2;

}  // namespace

MouseRegs mouse_driver(MouseRegs in) {
  platform::MouseState& mouse = platform::machine().mouse;
  MouseRegs out = in;
  switch (in.ax) {
    case kReset: {
      // Without a back end (unit tests) the mouse counts as present so that tests can use it.
      platform::Backend* back_end = platform::backend();
      out.ax = back_end == nullptr || back_end->has_mouse() ? kInstalled : 0;
      out.bx = kButtonCount;
      mouse.show_counter = -1;
      mouse.x = platform::kGraphicsWidth / 2;
      mouse.y = platform::kGraphicsHeight / 2;
      mouse.buttons = 0;
      mouse.news = false;
      break;
    }
    case kShowPointer:
      mouse.show_counter = std::min(mouse.show_counter + 1, 0);
      break;
    case kHidePointer:
      if (mouse.show_counter > INT_MIN) --mouse.show_counter;
      break;
    case kRead:
      // A poll: let the back end deliver what has arrived; when nothing has, a millisecond
      // passes, so that a program looping on reads does not keep a core busy.
      if (!mouse.news) platform::wait(0, true);
      if (!mouse.news) platform::wait(1, false);
      mouse.news = false;
      out.bx = mouse.buttons;
      out.cx = mouse.x;
      out.dx = mouse.y;
      break;
    case kMovePointer:
      mouse.x = std::clamp(in.cx, 0, platform::kGraphicsWidth - 1);
      mouse.y = std::clamp(in.dx, 0, platform::kGraphicsHeight - 1);
      break;
    default:
      break;
  }
  return out;
}
