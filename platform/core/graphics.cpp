// SPDX-License-Identifier: MIT
// The graphics library over the machine's 640 x 480 surface of colour numbers. Drawing
// always goes to the surface, shown or not, so that a program may prepare a picture before
// it enters graphics mode; only initgraph, closegraph, restorecrtmode and setgraphmode
// switch what the back end shows.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/backend.h"
#include "core/machine.h"

namespace {

using platform::kGraphicsHeight;
using platform::kGraphicsWidth;

// Products of two coordinate differences of full int range need more than 64 bits.
__extension__ typedef __int128 wide_int;

constexpr int kMaxColor = 15;
constexpr int kDefaultColor = kMaxColor;   // drawing and fill colour after initgraph
constexpr unsigned kImageHeaderBytes = 4;  // width - 1 and height - 1, 16 bits each

unsigned char colour_number(int color) { return static_cast<unsigned char>(color & kMaxColor); }

bool on_surface(std::int64_t x, std::int64_t y) {
  return x >= 0 && x < kGraphicsWidth && y >= 0 && y < kGraphicsHeight;
}

std::size_t pixel_index(std::int64_t x, std::int64_t y) {
  return static_cast<std::size_t>(y * kGraphicsWidth + x);
}

void plot(std::int64_t x, std::int64_t y, unsigned char colour) {
  if (on_surface(x, y)) platform::machine().graphics.pixels[pixel_index(x, y)] = colour;
}

// The colour that bar and floodfill paint with.
unsigned char fill_colour() {
  const platform::GraphicsState& g = platform::machine().graphics;
  return g.fill_pattern == EMPTY_FILL ? 0 : colour_number(g.fill_color);
}

void clear_surface() {
  std::vector<unsigned char>& pixels = platform::machine().graphics.pixels;
  std::fill(pixels.begin(), pixels.end(), static_cast<unsigned char>(0));
}

void default_settings() {
  platform::GraphicsState& g = platform::machine().graphics;
  g.color = kDefaultColor;
  g.fill_pattern = SOLID_FILL;
  g.fill_color = kDefaultColor;
}

// Bresenham's line with both end points drawn: step i along the major axis puts the minor
// coordinate at i * minor / major rounded to the nearest pixel (halves away from the start),
// the pixels of the usual incremental form. Computing each step directly lets the loop start
// at the first step on the surface, so a line with far-away end points costs no more than
// the pixels it can show.
void draw_line(int x1, int y1, int x2, int y2, unsigned char colour) {
  const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
  const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
  const int sx = x2 >= x1 ? 1 : -1;
  const int sy = y2 >= y1 ? 1 : -1;
  const bool x_major = dx >= dy;
  const std::int64_t major_len = x_major ? dx : dy;
  const std::int64_t minor_len = x_major ? dy : dx;
  const std::int64_t major_start = x_major ? x1 : y1;
  const std::int64_t minor_start = x_major ? y1 : x1;
  const int major_step = x_major ? sx : sy;
  const int minor_step = x_major ? sy : sx;
  const std::int64_t major_limit = x_major ? kGraphicsWidth : kGraphicsHeight;

  std::int64_t first = 0;
  std::int64_t last = major_len;
  if (major_step > 0) {
    first = std::max(first, -major_start);
    last = std::min(last, major_limit - 1 - major_start);
  } else {
    first = std::max(first, major_start - (major_limit - 1));
    last = std::min(last, major_start);
  }
  for (std::int64_t i = first; i <= last; ++i) {
    std::int64_t minor_offset = 0;
    if (major_len > 0) {
      const wide_int numerator = static_cast<wide_int>(2) * i * minor_len + major_len;
      minor_offset = static_cast<std::int64_t>(numerator / (static_cast<wide_int>(2) * major_len));
    }
    const std::int64_t major = major_start + major_step * i;
    const std::int64_t minor = minor_start + minor_step * minor_offset;
    if (x_major) {
      plot(major, minor, colour);
    } else {
      plot(minor, major, colour);
    }
  }
}

void put_u16(unsigned char* at, unsigned value) {
  at[0] = static_cast<unsigned char>(value & 0xFFu);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFFu);
}

unsigned get_u16(const unsigned char* at) {
  return static_cast<unsigned>(at[0]) | (static_cast<unsigned>(at[1]) << 8);
}

// The width and height of the rectangle with inclusive corners given in any order, or
// false when a side does not fit the image header's 16 bits.
bool image_extent(int left, int top, int right, int bottom, unsigned* width, unsigned* height) {
  const std::int64_t w = std::llabs(static_cast<std::int64_t>(right) - left) + 1;
  const std::int64_t h = std::llabs(static_cast<std::int64_t>(bottom) - top) + 1;
  if (w > 0x10000 || h > 0x10000) return false;
  *width = static_cast<unsigned>(w);
  *height = static_cast<unsigned>(h);
  return true;
}

}  // namespace

void initgraph(int* driver, int* mode, const char* /*path: no driver files to load*/) {
  platform::GraphicsState& g = platform::machine().graphics;
  int error = grOk;
  if (driver == nullptr) {
    error = grInvalidDriver;
  } else if (*driver != DETECT && *driver != VGA) {
    error = grInvalidDriver;
  } else if (*driver == VGA && (mode == nullptr || *mode != VGAHI)) {
    error = grInvalidMode;
  } else {
    // Without a back end (unit tests before start-up) nothing is shown, but the surface is
    // there to draw on.
    platform::Backend* back_end = platform::backend();
    if (back_end != nullptr && !back_end->has_graphics()) error = grNotDetected;
  }
  g.result = error;
  if (error != grOk) {
    if (driver != nullptr) *driver = error;
    return;
  }
  *driver = VGA;
  if (mode != nullptr) *mode = VGAHI;
  g.initialised = true;
  default_settings();
  clear_surface();
  platform::machine().video.graphics_mode = true;
}

int graphresult() {
  platform::GraphicsState& g = platform::machine().graphics;
  const int result = g.result;
  g.result = grOk;
  return result;
}

const char* grapherrormsg(int error_code) {
  switch (error_code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialised: call initgraph first";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Graphics driver file is missing";
    case grInvalidDriver:
      return "Unsupported graphics driver requested";
    case grNoLoadMem:
      return "Out of memory while loading the graphics driver";
    case grInvalidMode:
      return "The graphics driver does not support the requested mode";
    case grError:
      return "Graphics operation failed";
    default:
      return "Unknown graphics error code";
  }
}

void closegraph() {
  platform::machine().graphics.initialised = false;
  platform::machine().video.graphics_mode = false;
}

void restorecrtmode() { platform::machine().video.graphics_mode = false; }

void setgraphmode(int mode) {
  platform::GraphicsState& g = platform::machine().graphics;
  if (!g.initialised) {
    g.result = grNoInitGraph;
    return;
  }
  if (mode != VGAHI) {
    g.result = grInvalidMode;
    return;
  }
  // Entering a mode starts from a blank surface and the default settings, as after initgraph.
  default_settings();
  clear_surface();
  platform::machine().video.graphics_mode = true;
}

int getgraphmode() {
  platform::GraphicsState& g = platform::machine().graphics;
  if (!g.initialised) {
    g.result = grNoInitGraph;
    return grNoInitGraph;
  }
  return VGAHI;
}

int getmaxx() { return kGraphicsWidth - 1; }
int getmaxy() { return kGraphicsHeight - 1; }
int getmaxcolor() { return kMaxColor; }

void cleardevice() { clear_surface(); }

void setcolor(int color) { platform::machine().graphics.color = colour_number(color); }

int getcolor() { return platform::machine().graphics.color; }

void setfillstyle(int pattern, int color) {
  platform::GraphicsState& g = platform::machine().graphics;
  if (pattern != EMPTY_FILL && pattern != SOLID_FILL) {
    // Only the two plain patterns exist; the style stays as it was.
    g.result = grError;
    return;
  }
  g.fill_pattern = pattern;
  g.fill_color = colour_number(color);
}

void putpixel(int x, int y, int color) { plot(x, y, colour_number(color)); }

unsigned getpixel(int x, int y) {
  if (!on_surface(x, y)) return 0;
  return platform::machine().graphics.pixels[pixel_index(x, y)];
}

void line(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y2, colour_number(platform::machine().graphics.color));
}

void rectangle(int left, int top, int right, int bottom) {
  const unsigned char colour = colour_number(platform::machine().graphics.color);
  draw_line(left, top, right, top, colour);
  draw_line(right, top, right, bottom, colour);
  draw_line(right, bottom, left, bottom, colour);
  draw_line(left, bottom, left, top, colour);
}

void bar(int left, int top, int right, int bottom) {
  const int x0 = std::max(std::min(left, right), 0);
  const int x1 = std::min(std::max(left, right), kGraphicsWidth - 1);
  const int y0 = std::max(std::min(top, bottom), 0);
  const int y1 = std::min(std::max(top, bottom), kGraphicsHeight - 1);
  if (x0 > x1 || y0 > y1) return;
  const unsigned char colour = fill_colour();
  std::vector<unsigned char>& pixels = platform::machine().graphics.pixels;
  for (int y = y0; y <= y1; ++y) {
    std::fill(pixels.begin() + static_cast<std::ptrdiff_t>(pixel_index(x0, y)),
              pixels.begin() + static_cast<std::ptrdiff_t>(pixel_index(x1, y)) + 1, colour);
  }
}

// Scan-line fill with an explicit stack of seeds. A separate visited map, rather than the
// pixels' new colour, marks what is done, so that the fill ends even when the fill colour
// is already present in the area or equals the border colour.
void floodfill(int x, int y, int border) {
  if (!on_surface(x, y)) return;
  std::vector<unsigned char>& pixels = platform::machine().graphics.pixels;
  const unsigned char border_colour = colour_number(border);
  if (pixels[pixel_index(x, y)] == border_colour) return;
  const unsigned char colour = fill_colour();

  std::vector<bool> visited(pixels.size(), false);
  auto open = [&](int px, int py) {
    const std::size_t i = pixel_index(px, py);
    return !visited[i] && pixels[i] != border_colour;
  };
  struct Seed {
    int x;
    int y;
  };
  std::vector<Seed> seeds;
  seeds.push_back({x, y});
  while (!seeds.empty()) {
    const Seed seed = seeds.back();
    seeds.pop_back();
    if (!open(seed.x, seed.y)) continue;
    int span_left = seed.x;
    int span_right = seed.x;
    while (span_left > 0 && open(span_left - 1, seed.y)) --span_left;
    while (span_right < kGraphicsWidth - 1 && open(span_right + 1, seed.y)) ++span_right;
    for (int px = span_left; px <= span_right; ++px) {
      const std::size_t i = pixel_index(px, seed.y);
      visited[i] = true;
      pixels[i] = colour;
    }
    // One seed for each run of open pixels in the rows above and below the span.
    for (int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < 0 || ny >= kGraphicsHeight) continue;
      bool in_run = false;
      for (int px = span_left; px <= span_right; ++px) {
        const bool is_open = open(px, ny);
        if (is_open && !in_run) seeds.push_back({px, ny});
        in_run = is_open;
      }
    }
  }
}

unsigned imagesize(int left, int top, int right, int bottom) {
  unsigned width = 0;
  unsigned height = 0;
  if (!image_extent(left, top, right, bottom, &width, &height)) {
    platform::machine().graphics.result = grError;
    return 0;
  }
  return kImageHeaderBytes + width * height;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
  unsigned width = 0;
  unsigned height = 0;
  if (bitmap == nullptr) return;
  if (!image_extent(left, top, right, bottom, &width, &height)) {
    platform::machine().graphics.result = grError;
    return;
  }
  const int x0 = std::min(left, right);
  const int y0 = std::min(top, bottom);
  unsigned char* out = static_cast<unsigned char*>(bitmap);
  put_u16(out, width - 1);
  put_u16(out + 2, height - 1);
  out += kImageHeaderBytes;
  // Parts of the rectangle off the surface read as colour 0, as getpixel does.
  for (unsigned row = 0; row < height; ++row) {
    for (unsigned col = 0; col < width; ++col) {
      const std::int64_t px = static_cast<std::int64_t>(x0) + col;
      const std::int64_t py = static_cast<std::int64_t>(y0) + row;
      *out++ = on_surface(px, py) ? platform::machine().graphics.pixels[pixel_index(px, py)]
                                  : static_cast<unsigned char>(0);
    }
  }
}

void putimage(int left, int top, const void* bitmap, int op) {
  if (bitmap == nullptr) return;
  if (op < COPY_PUT || op > NOT_PUT) {
    platform::machine().graphics.result = grError;
    return;
  }
  const unsigned char* in = static_cast<const unsigned char*>(bitmap);
  const unsigned width = get_u16(in) + 1;
  const unsigned height = get_u16(in + 2) + 1;
  in += kImageHeaderBytes;
  // Only the part of the image that lands on the surface is visited.
  const std::int64_t x0 = left;
  const std::int64_t y0 = top;
  const std::int64_t col_first = std::max<std::int64_t>(0, -x0);
  const std::int64_t col_last = std::min<std::int64_t>(width - 1, kGraphicsWidth - 1 - x0);
  const std::int64_t row_first = std::max<std::int64_t>(0, -y0);
  const std::int64_t row_last = std::min<std::int64_t>(height - 1, kGraphicsHeight - 1 - y0);
  std::vector<unsigned char>& pixels = platform::machine().graphics.pixels;
  for (std::int64_t row = row_first; row <= row_last; ++row) {
    for (std::int64_t col = col_first; col <= col_last; ++col) {
      const unsigned char source =
          colour_number(in[static_cast<std::size_t>(row) * width + static_cast<std::size_t>(col)]);
      unsigned char& target = pixels[pixel_index(x0 + col, y0 + row)];
      switch (op) {
        case COPY_PUT:
          target = source;
          break;
        case XOR_PUT:
          target = static_cast<unsigned char>(target ^ source);
          break;
        case OR_PUT:
          target = static_cast<unsigned char>(target | source);
          break;
        case AND_PUT:
          target = static_cast<unsigned char>(target & source);
          break;
        case NOT_PUT:
          target = colour_number(~source);
          break;
        default:
          break;
      }
    }
  }
}
