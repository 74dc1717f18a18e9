// SPDX-License-Identifier: MIT
// appicon: draws the programs' desktop icons from the Tamil screen font, so that the icon is
// the programs' own letter and nothing drawn elsewhere.
//
//   appicon FONT.txt CODE STYLE SIZE OUT.png
//
// FONT.txt is data/tamil-font.txt (glyph_blocks.h gives its format), CODE the glyph code to
// enlarge (0xF4 is TA, 0xF6 the vowel O), SIZE the icon's width and height in pixels, and
// STYLE how the glyph is shown:
//   screen   the glyph in yellow on the editor's blue, as the text screen shows it
//   grid     the glyph as dark cells on a light grid, as the font editor's grid shows one
// The glyph's ink is enlarged by the largest whole factor that fits three quarters of the
// icon, so that every pixel of the font stays a sharp square, and centred on a rounded
// square. A code the font does not draw, an unreadable font or a size out of range stops
// the build with a message.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glyph_blocks.h"

namespace {

struct Rgba {
  unsigned char r, g, b, a;
};

// The text screen's colours (the adapter's palette): blue 1 behind, yellow 14 for the glyph.
constexpr Rgba kScreenBack{0x00, 0x00, 0xAA, 0xFF};
constexpr Rgba kScreenInk{0xFF, 0xFF, 0x55, 0xFF};
// The font editor's grid: light grey paper, grey lines, black dots.
constexpr Rgba kGridBack{0xF0, 0xF0, 0xF0, 0xFF};
constexpr Rgba kGridLine{0xA8, 0xA8, 0xA8, 0xFF};
constexpr Rgba kGridInk{0x10, 0x10, 0x10, 0xFF};
constexpr Rgba kClear{0, 0, 0, 0};

class Canvas {
 public:
  explicit Canvas(int size)
      : size_(size), pixels_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4) {}

  void Put(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
                     static_cast<std::size_t>(x)) *
                    4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
  }

  void Fill(int x0, int y0, int w, int h, Rgba c) {
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) Put(x, y, c);
    }
  }

  // A square over the whole icon with corners rounded by radius; outside it stays clear.
  void RoundedSquare(int margin, int radius, Rgba c) {
    const int lo = margin;
    const int hi = size_ - 1 - margin;
    for (int y = lo; y <= hi; ++y) {
      for (int x = lo; x <= hi; ++x) {
        const int cx = std::clamp(x, lo + radius, hi - radius);
        const int cy = std::clamp(y, lo + radius, hi - radius);
        const int dx = x - cx;
        const int dy = y - cy;
        if (dx * dx + dy * dy <= radius * radius) Put(x, y, c);
      }
    }
  }

  bool Write(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size_);
    image.height = static_cast<png_uint_32>(size_);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels_.data(), 0, nullptr) == 0) {
      std::fprintf(stderr, "appicon: %s: %s\n", path.c_str(), image.message);
      return false;
    }
    return true;
  }

 private:
  int size_;
  std::vector<unsigned char> pixels_;  // RGBA, rows from the top
};

bool Inked(const tamilfont::GlyphBlock& b, int row, int col) {
  return b.levels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: appicon FONT.txt CODE screen|grid SIZE OUT.png\n");
    return 2;
  }
  const std::string font_path = argv[1];
  char* end = nullptr;
  const long code = std::strtol(argv[2], &end, 0);
  const std::string style = argv[3];
  const long size = std::strtol(argv[4], nullptr, 10);
  if (*end != '\0' || code < 0 || code > 255 || (style != "screen" && style != "grid") ||
      size < 16 || size > 1024) {
    std::fprintf(stderr, "appicon: bad arguments: %s %s %s\n", argv[2], argv[3], argv[4]);
    return 2;
  }

  tamilfont::Errors errors;
  const std::vector<tamilfont::GlyphBlock> blocks =
      tamilfont::read_blocks(font_path, /*grey=*/false, &errors);
  if (errors.failed()) {
    for (const std::string& m : errors.messages()) std::fprintf(stderr, "%s\n", m.c_str());
    return 1;
  }
  auto found = std::find_if(blocks.begin(), blocks.end(),
                            [&](const tamilfont::GlyphBlock& b) { return b.code == code; });
  if (found == blocks.end()) {
    std::fprintf(stderr, "appicon: %s draws no glyph 0x%02lX\n", font_path.c_str(), code);
    return 1;
  }
  const tamilfont::GlyphBlock& glyph = *found;

  // The ink's bounding box, so that the letter and not its empty cell fills the icon.
  int top = tamilfont::kRows, bottom = -1, left = tamilfont::kColumns, right = -1;
  for (int row = 0; row < tamilfont::kRows; ++row) {
    for (int col = 0; col < tamilfont::kColumns; ++col) {
      if (!Inked(glyph, row, col)) continue;
      top = std::min(top, row);
      bottom = std::max(bottom, row);
      left = std::min(left, col);
      right = std::max(right, col);
    }
  }
  if (bottom < 0) {
    std::fprintf(stderr, "appicon: glyph 0x%02lX has no ink\n", code);
    return 1;
  }
  const int pixels = static_cast<int>(size);
  const int glyph_w = right - left + 1;
  const int glyph_h = bottom - top + 1;
  const int room = pixels * 3 / 4;
  const int scale = std::max(1, std::min(room / glyph_w, room / glyph_h));
  const int x0 = (pixels - glyph_w * scale) / 2;
  const int y0 = (pixels - glyph_h * scale) / 2;

  Canvas canvas(pixels);
  canvas.Fill(0, 0, pixels, pixels, kClear);
  const int margin = pixels / 24;
  const int radius = pixels / 8;
  if (style == "screen") {
    canvas.RoundedSquare(margin, radius, kScreenBack);
    for (int row = top; row <= bottom; ++row) {
      for (int col = left; col <= right; ++col) {
        if (Inked(glyph, row, col)) {
          canvas.Fill(x0 + (col - left) * scale, y0 + (row - top) * scale, scale, scale,
                      kScreenInk);
        }
      }
    }
  } else {
    canvas.RoundedSquare(margin, radius, kGridBack);
    // Grid lines around every cell of the box, then the dots inset from their lines.
    const int line = std::max(1, scale / 8);
    for (int i = 0; i <= glyph_w; ++i) {
      canvas.Fill(x0 + i * scale - line / 2, y0, line, glyph_h * scale, kGridLine);
    }
    for (int i = 0; i <= glyph_h; ++i) {
      canvas.Fill(x0, y0 + i * scale - line / 2, glyph_w * scale, line, kGridLine);
    }
    const int inset = (line + 1) / 2;
    for (int row = top; row <= bottom; ++row) {
      for (int col = left; col <= right; ++col) {
        if (Inked(glyph, row, col)) {
          canvas.Fill(x0 + (col - left) * scale + inset, y0 + (row - top) * scale + inset,
                      scale - 2 * inset, scale - 2 * inset, kGridInk);
        }
      }
    }
  }
  return canvas.Write(argv[5]) ? 0 : 1;
}
