// SPDX-License-Identifier: MIT
// Where the picture sits in the sdl back end's window, and which screen pixel a window
// position points at. Pure, so that it can be tested without a window.
#pragma once

namespace platform {

struct PictureRect {
  int x = 0, y = 0;  // top-left corner in the window, window pixels
  int w = 0, h = 0;  // size in window pixels
};

// The image (640 x 400 text, 640 x 480 graphics) in a window of out_w x out_h: the largest
// whole multiple of the 640 x 480 screen that fits, so that both modes show their pixels the
// same size and the picture keeps the screen's 4:3, centred with black around it. A window
// smaller than the screen shrinks the image to fit, its proportions kept.
PictureRect picture_rect(int out_w, int out_h, int image_w, int image_h);

// The image pixel under window position (window_x, window_y) for the picture pic of an
// image_w x image_h image, clamped to the image.
void window_to_image(const PictureRect& pic, int image_w, int image_h, int window_x, int window_y,
                     int* x, int* y);

}  // namespace platform
