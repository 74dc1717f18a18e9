// SPDX-License-Identifier: MIT
// Renders the screen into pixels and writes PNG files of it.
#include "core/screen_image.h"

#ifdef ORUVEL_HAVE_PNG
#include <png.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "core/machine.h"
#include "hostfile/hostfile.h"

namespace platform {

// clang-format off
// The 16 colours of the VGA's text and 16-colour graphics modes as its default DAC holds
// them: each channel 0x00, 0x55, 0xAA or 0xFF, colour 6 brown (green halved) and not dark
// yellow.
const std::uint32_t kScreenPalette[16] = {
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// clang-format on

namespace {

// clang-format off
// The mouse pointer, our own design: an arrow with its hot spot at the tip (top-left
// corner), '#' black outline, 'o' white body, ' ' transparent.
constexpr int kPointerWidth = 10;
constexpr int kPointerHeight = 16;
// Each row must be exactly kPointerWidth characters, spaces included: render_graphics reads
// kPointerShape[row][col] for every column without looking for the string's end.
const char* const kPointerShape[kPointerHeight] = {
  "#         ",
  "##        ",
  "#o#       ",
  "#oo#      ",
  "#ooo#     ",
  "#oooo#    ",
  "#ooooo#   ",
  "#oooooo#  ",
  "#ooooooo# ",
  "#oooooooo#",
  "#oooo#### ",
  "#oo#oo#   ",
  "#o# #oo#  ",
  "##   #oo# ",
  "      #oo#",
  "       ## ",
};
// clang-format on

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr int kCursorHideBit = 0x20;
// Keeps a cursor scan line within 0-15, the 16 lines of a cell, so the cursor bar cannot run into
// the row below or past the end of the picture.
constexpr int kScanLineMask = 0x0F;

// Only the low four bits choose the colour, so no value can index beyond the palette: 0x1F, for
// example, gives colour 15.
std::uint32_t argb_of(unsigned colour) { return kOpaque | kScreenPalette[colour & 0x0Fu]; }

// Writes by index and never resizes, so argb must already hold the full text picture, as
// render_screen arranges.
void render_text(std::vector<std::uint32_t>& argb, bool cursor_on) {
  const Machine& m = machine();
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      // The low byte is the character code and the high byte the attribute. Cell 0x1F41 is code
      // 0x41 with attribute 0x1F: foreground 15 (white) on background 1 (blue).
      const std::uint16_t cell = m.page[static_cast<std::size_t>(row * kTextColumns + col)];
      const unsigned char code = static_cast<unsigned char>(cell & 0xFFu);
      const unsigned attr = static_cast<unsigned>(cell >> 8);
      // Bit 7 of the attribute is a bright background, never blinking.
      const std::uint32_t fg = argb_of(attr & 0x0Fu);
      const std::uint32_t bg = argb_of((attr >> 4) & 0x0Fu);
      const unsigned char* glyph = m.video.glyphs[code];
      for (int line = 0; line < kCellHeight; ++line) {
        const unsigned bits = glyph[line];
        std::uint32_t* out = &argb[static_cast<std::size_t>(
            (row * kCellHeight + line) * kTextImageWidth + col * kCellWidth)];
        for (int px = 0; px < kCellWidth; ++px) {
          // Bit 7 is the leftmost pixel, so a glyph byte of 0xC0 lights the first two pixels of
          // the line.
          out[px] = (bits & (0x80u >> px)) != 0 ? fg : bg;
        }
      }
    }
  }

  const VideoState& v = m.video;
  if (!cursor_on || (v.cursor_start & kCursorHideBit) != 0) return;
  // A cursor placed off the page is not drawn; the cell lookup below relies on this to stay inside
  // the page.
  if (v.cursor_x < 0 || v.cursor_x >= kTextColumns || v.cursor_y < 0 || v.cursor_y >= kTextRows) {
    return;
  }
  const int first = v.cursor_start & kScanLineMask;
  const int last = v.cursor_end & kScanLineMask;
  const std::uint16_t cell =
      m.page[static_cast<std::size_t>(v.cursor_y * kTextColumns + v.cursor_x)];
  const std::uint32_t fg = argb_of((static_cast<unsigned>(cell) >> 8) & 0x0Fu);
  // Both ends are included: start 14 and end 15 draw the two bottom lines. A start greater than
  // the end draws nothing.
  for (int line = first; line <= last; ++line) {
    std::uint32_t* out = &argb[static_cast<std::size_t>(
        (v.cursor_y * kCellHeight + line) * kTextImageWidth + v.cursor_x * kCellWidth)];
    std::fill(out, out + kCellWidth, fg);
  }
}

void render_graphics(std::vector<std::uint32_t>& argb) {
  const Machine& m = machine();
  const std::size_t count = static_cast<std::size_t>(kGraphicsWidth * kGraphicsHeight);
  // Stops at the shorter of picture and surface; pixels the surface does not supply stay the black
  // that render_screen filled in.
  for (std::size_t i = 0; i < count && i < m.graphics.pixels.size(); ++i) {
    argb[i] = argb_of(m.graphics.pixels[i]);
  }
  // The pointer shows only while the counter is exactly 0; any other value hides it.
  if (m.mouse.show_counter != 0) return;
  for (int row = 0; row < kPointerHeight; ++row) {
    const int y = m.mouse.y + row;
    // Clips dot by dot, so a pointer at the edge is cut off and does not wrap to the next row.
    // With the mouse at x 635 only columns 0-4 are drawn.
    if (y < 0 || y >= kGraphicsHeight) continue;
    for (int col = 0; col < kPointerWidth; ++col) {
      const int x = m.mouse.x + col;
      if (x < 0 || x >= kGraphicsWidth) continue;
      const char dot = kPointerShape[row][col];
      if (dot == ' ') continue;
      argb[static_cast<std::size_t>(y * kGraphicsWidth + x)] = argb_of(dot == '#' ? 0u : 15u);
    }
  }
}

}  // namespace

void render_screen(std::vector<std::uint32_t>& argb, int& width, int& height, bool cursor_on) {
  const bool graphics = machine().video.graphics_mode;
  width = graphics ? kGraphicsWidth : kTextImageWidth;
  height = graphics ? kGraphicsHeight : kTextImageHeight;
  // Sizes the buffer and makes it opaque black before either renderer runs; both depend on that
  // size, and nothing of an earlier picture remains.
  argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb_of(0));
  if (graphics) {
    render_graphics(argb);
  } else {
    render_text(argb, cursor_on);
  }
}

PixelRect changed_rect(const std::uint32_t* a, const std::uint32_t* b, int width, int height) {
  // Starts inside out (x0 at width, x1 at 0), so the first differing row sets every edge through
  // min and max. Differences at (2,1) and (5,3) end as x0 2, y0 1, x1 6, y1 4.
  PixelRect r{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* ra = a + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    const std::uint32_t* rb = b + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    if (std::memcmp(ra, rb, static_cast<std::size_t>(width) * sizeof *ra) == 0) continue;
    r.y0 = std::min(r.y0, y);
    r.y1 = y + 1;
    // The row is known to differ somewhere, so both scans below stop inside it without a bounds
    // check.
    int first = 0, last = width - 1;
    while (ra[first] == rb[first]) ++first;
    while (ra[last] == rb[last]) --last;
    r.x0 = std::min(r.x0, first);
    r.x1 = std::max(r.x1, last + 1);
  }
  // No row differed: the inside-out start value becomes the all-zero empty rectangle.
  if (r.x0 >= r.x1) r = PixelRect{};
  return r;
}

// libpng's simplified interface does its own error recovery (no setjmp on our side); a file
// it could not finish never takes the old one's place.
bool write_png(const std::string& path, const std::vector<std::uint32_t>& argb, int width,
               int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "cannot write PNG file '" + path + "': " + why;
    return false;
  };
  // The sign is tested first, so the casts to size_t never see a negative size.
  if (width <= 0 || height <= 0 ||
      argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return fail("the picture's size does not match its pixels");
  }
#ifndef ORUVEL_HAVE_PNG
  return fail("PNG files cannot be written by this build (it has no libpng)");
#else
  std::vector<unsigned char> rgb(argb.size() * 3);
  // Drops the alpha byte and lays the channels out in the order PNG_FORMAT_RGB expects: 0xFFAA5500
  // becomes AA, 55, 00.
  for (std::size_t i = 0; i < argb.size(); ++i) {
    rgb[i * 3] = static_cast<unsigned char>((argb[i] >> 16) & 0xFFu);
    rgb[i * 3 + 1] = static_cast<unsigned char>((argb[i] >> 8) & 0xFFu);
    rgb[i * 3 + 2] = static_cast<unsigned char>(argb[i] & 0xFFu);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // Written as every file is (hostfile): whole or not at all.
  std::FILE* f = hostfile::fopen_replacement(path);
  if (f == nullptr) {
    const std::string refused = hostfile::refusal_words(errno);
    return fail(refused.empty() ? std::strerror(errno) : refused);
  }
  // The first 0 keeps the samples as 8-bit data, the second means rows are packed with no padding,
  // matching the rgb buffer; no colour map is passed.
  const int ok = png_image_write_to_stdio(&image, f, 0, rgb.data(), 0, nullptr);
  const std::string message = image.message;
  png_image_free(&image);
  if (ok == 0) {
    hostfile::discard_replacement(f);
    return fail(message.empty() ? "libpng failed" : message);
  }
  if (hostfile::commit_replacement(f) != 0) return fail(std::strerror(errno));
  return true;
#endif
}

}  // namespace platform
