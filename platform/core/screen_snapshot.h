// SPDX-License-Identifier: MIT
// What the screen's picture depends on, kept by a back end that shows it, to tell whether a
// new picture is needed and whether only the cursor's blink changed: the window and the
// browser page both draw only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/machine.h"

namespace platform {

struct ScreenSnapshot {
  std::array<std::uint16_t, kTextColumns * kTextRows> page{};
  unsigned char glyphs[256][16] = {};
  int cursor_x = -1, cursor_y = -1, cursor_start = -1, cursor_end = -1;
  bool graphics_mode = false;
  std::vector<unsigned char> pixels;  // graphics mode only
  int mouse_x = -1, mouse_y = -1, mouse_counter = 0;
  bool cursor_phase = false;  // the blinking cursor is lit

  enum class Change { none, cursor_blink, picture };

  // Records what the machine shows now and says how it differs from the last record.
  Change take(const Machine& m, bool phase) {
    bool same = graphics_mode == m.video.graphics_mode;
    graphics_mode = m.video.graphics_mode;
    if (graphics_mode) {
      same = same && pixels == m.graphics.pixels && mouse_x == m.mouse.x && mouse_y == m.mouse.y &&
             (mouse_counter == 0) == (m.mouse.show_counter == 0);
      if (!same) {
        pixels = m.graphics.pixels;
        mouse_x = m.mouse.x;
        mouse_y = m.mouse.y;
        mouse_counter = m.mouse.show_counter;
      }
      return same ? Change::none : Change::picture;
    }
    const VideoState& v = m.video;
    same = same && page == m.page && std::memcmp(glyphs, v.glyphs, sizeof glyphs) == 0 &&
           cursor_x == v.cursor_x && cursor_y == v.cursor_y && cursor_start == v.cursor_start &&
           cursor_end == v.cursor_end;
    const bool blink = cursor_phase != phase;
    cursor_phase = phase;
    if (!same) {
      page = m.page;
      std::memcpy(glyphs, v.glyphs, sizeof glyphs);
      cursor_x = v.cursor_x;
      cursor_y = v.cursor_y;
      cursor_start = v.cursor_start;
      cursor_end = v.cursor_end;
    }
    return !same ? Change::picture : blink ? Change::cursor_blink : Change::none;
  }

  // The cursor blinks: text mode, and a shape that does not hide it.
  bool cursor_blinks() const { return !graphics_mode && (cursor_start & 0x20) == 0; }
};

}  // namespace platform
