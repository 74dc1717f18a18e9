// SPDX-License-Identifier: MIT
// The picture of the screen as a window shows it: the text page drawn through the
// character generator, or the graphics surface with the mouse pointer. Screen files
// (.png) and the SDL back end both draw from here, so that they cannot disagree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/textpage.h"

namespace platform {

// Text mode: cells of 8 x 16 pixels, 80 x 25 of them.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kTextImageWidth = kTextColumns * kCellWidth;  // 640
constexpr int kTextImageHeight = kTextRows * kCellHeight;   // 400

// The 16 colours of the text attributes and the graphics surface, as 0xRRGGBB.
extern const std::uint32_t kScreenPalette[16];

// Renders what the screen shows now into argb (row-major, 0xAARRGGBB, alpha always 0xFF)
// and sets width and height: 640 x 400 in text mode, 640 x 480 in graphics mode. In text
// mode the cursor is drawn only when cursor_on (a window blinks it; a screen file shows it)
// and its shape does not hide it. In graphics mode the mouse pointer is drawn while the
// driver shows it.
void render_screen(std::vector<std::uint32_t>& argb, int& width, int& height, bool cursor_on);

// Where two pictures of width x height differ: the smallest rectangle (x0, y0 to x1, y1,
// the ends exclusive) holding every differing pixel; empty when they are the same. A back end
// sends only that much to its screen.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1; }
};
PixelRect changed_rect(const std::uint32_t* a, const std::uint32_t* b, int width, int height);

// Writes argb (as render_screen makes it, width x height) to path as an 8-bit RGB PNG.
// Returns false, with a message naming the path in *error (when error is not null), when
// the sizes do not match or the file cannot be written; a partly written file is removed.
bool write_png(const std::string& path, const std::vector<std::uint32_t>& argb, int width,
               int height, std::string* error);

}  // namespace platform
