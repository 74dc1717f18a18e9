// SPDX-License-Identifier: MIT
// Where the sdl back end puts the picture in its window, and which screen pixel the mouse
// points at, from tables of window sizes.
#include "sdl/sdl_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using platform::picture_rect;
using platform::PictureRect;
using platform::window_to_image;

struct RectCase {
  int out_w, out_h;      // the window
  int image_w, image_h;  // 640 x 400 text, 640 x 480 graphics
  int x, y, w, h;        // where the picture goes
};

std::ostream& operator<<(std::ostream& os, const RectCase& c) {
  return os << c.image_w << "x" << c.image_h << " in a " << c.out_w << "x" << c.out_h
            << " window -> " << c.w << "x" << c.h << " at (" << c.x << ", " << c.y << ")";
}

// clang-format off
const RectCase kRectCases[] = {
  // The window's own sizes: whole multiples of the screen.
  { 640,  480, 640, 480,    0,   0,  640,  480},
  { 640,  480, 640, 400,    0,  40,  640,  400},   // text: black bands above and below
  {1280,  960, 640, 480,    0,   0, 1280,  960},
  {1280,  960, 640, 400,    0,  80, 1280,  800},
  // Resized: the largest whole multiple that fits, centred; the 4:3 kept.
  {1400, 1000, 640, 480,   60,  20, 1280,  960},
  {1920, 1080, 640, 480,  320,  60, 1280,  960},   // full screen on a wide display
  {1920, 1080, 640, 400,  320, 140, 1280,  800},   // text pixels as large as graphics ones
  {2000,  480, 640, 480,  680,   0,  640,  480},   // wide and low: the height decides
  {1279,  959, 640, 480,  319, 239,  640,  480},   // one pixel short of twice
  // Smaller than the screen: shrunk to fit, proportions kept.
  { 320,  240, 640, 480,    0,   0,  320,  240},
  { 320,  240, 640, 400,    0,  20,  320,  200},
  { 400,  240, 640, 480,   40,   0,  320,  240},
  // No window to speak of (minimised).
  {   0,    0, 640, 480,    0,   0,    0,    0},
};
// clang-format on

TEST(SdlLayout, PictureIsTheLargestWholeMultipleCentred) {
  for (const RectCase& c : kRectCases) {
    const PictureRect r = picture_rect(c.out_w, c.out_h, c.image_w, c.image_h);
    EXPECT_EQ(r.x, c.x) << c;
    EXPECT_EQ(r.y, c.y) << c;
    EXPECT_EQ(r.w, c.w) << c;
    EXPECT_EQ(r.h, c.h) << c;
  }
}

struct MouseCase {
  PictureRect pic;
  int image_w, image_h;
  int window_x, window_y;
  int x, y;  // the screen pixel
};

std::ostream& operator<<(std::ostream& os, const MouseCase& c) {
  return os << "window (" << c.window_x << ", " << c.window_y << ") over a " << c.pic.w << "x"
            << c.pic.h << " picture at (" << c.pic.x << ", " << c.pic.y << ") of " << c.image_w
            << "x" << c.image_h << " -> (" << c.x << ", " << c.y << ")";
}

// clang-format off
const MouseCase kMouseCases[] = {
  // Scale 1, graphics: the window's pixels are the screen's.
  {{  0,  0,  640, 480}, 640, 480,    0,    0,    0,   0},
  {{  0,  0,  640, 480}, 640, 480,  639,  479,  639, 479},
  // Scale 2, centred in a larger window: two window pixels a screen pixel.
  {{ 60, 20, 1280, 960}, 640, 480,   60,   20,    0,   0},
  {{ 60, 20, 1280, 960}, 640, 480,   61,   21,    0,   0},
  {{ 60, 20, 1280, 960}, 640, 480,   62,   22,    1,   1},
  {{ 60, 20, 1280, 960}, 640, 480, 1339,  979,  639, 479},
  // On the black border: the nearest edge of the screen, never past it.
  {{ 60, 20, 1280, 960}, 640, 480,   59,   19,    0,   0},
  {{ 60, 20, 1280, 960}, 640, 480,    0,    0,    0,   0},
  {{ 60, 20, 1280, 960}, 640, 480, 1399,  999,  639, 479},
  // Text mode: the band above the page is row 0.
  {{  0, 40,  640, 400}, 640, 400,    5,   10,    5,   0},
  {{  0, 40,  640, 400}, 640, 400,  639,  439,  639, 399},
  // Shrunk: one window pixel covers two screen pixels.
  {{  0,  0,  320, 240}, 640, 480,    1,    1,    2,   2},
  {{  0,  0,  320, 240}, 640, 480,  319,  239,  638, 478},
};
// clang-format on

TEST(SdlLayout, MousePositionsAreScreenPixelsWhateverTheScale) {
  for (const MouseCase& c : kMouseCases) {
    int x = -1, y = -1;
    window_to_image(c.pic, c.image_w, c.image_h, c.window_x, c.window_y, &x, &y);
    EXPECT_EQ(x, c.x) << c;
    EXPECT_EQ(y, c.y) << c;
  }
}

}  // namespace
