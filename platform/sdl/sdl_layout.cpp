// SPDX-License-Identifier: MIT
#include "sdl/sdl_layout.h"

#include <algorithm>

#include "core/machine.h"

namespace platform {

PictureRect picture_rect(int out_w, int out_h, int image_w, int image_h) {
  PictureRect r;
  if (out_w <= 0 || out_h <= 0 || image_w <= 0 || image_h <= 0) return r;
  const int scale = std::min(out_w / kGraphicsWidth, out_h / kGraphicsHeight);
  if (scale >= 1) {
    r.w = image_w * scale;
    r.h = image_h * scale;
  } else {
    const double f = std::min(static_cast<double>(out_w) / kGraphicsWidth,
                              static_cast<double>(out_h) / kGraphicsHeight);
    r.w = std::max(1, static_cast<int>(image_w * f));
    r.h = std::max(1, static_cast<int>(image_h * f));
  }
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

void window_to_image(const PictureRect& pic, int image_w, int image_h, int window_x, int window_y,
                     int* x, int* y) {
  // Floor division, so that the border left of or above the picture maps to column 0 and
  // not to a column that truncation towards zero would make of it.
  auto scale_down = [](int offset, int image_len, int pic_len) {
    if (pic_len <= 0) return 0;
    const long long v = static_cast<long long>(offset) * image_len;
    const long long q = v >= 0 ? v / pic_len : -((-v + pic_len - 1) / pic_len);
    return static_cast<int>(std::clamp<long long>(q, 0, image_len - 1));
  };
  *x = scale_down(window_x - pic.x, image_w, pic.w);
  *y = scale_down(window_y - pic.y, image_h, pic.h);
}

}  // namespace platform
