// SPDX-License-Identifier: MIT
// The 640 x 480 16-colour graphics library. Colours are the standard EGA/VGA palette
// numbers 0-15 (the same numbers as the text colours). Coordinates are pixels, (0, 0) the
// top-left corner; drawing outside the surface is clipped. The text page keeps its
// contents while graphics is shown, and comes back with restorecrtmode.
#pragma once

enum graphics_drivers { DETECT = 0, VGA = 9 };
enum graphics_modes { VGAHI = 2 };
enum graphics_errors {
  grOk = 0,
  grNoInitGraph = -1,
  grNotDetected = -2,
  grFileNotFound = -3,
  grInvalidDriver = -4,
  grNoLoadMem = -5,
  grInvalidMode = -10,
  grError = -11,
};
enum fill_patterns { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum putimage_ops { COPY_PUT = 0, XOR_PUT = 1, OR_PUT = 2, AND_PUT = 3, NOT_PUT = 4 };

// Enters graphics mode. driver DETECT or VGA and mode VGAHI are accepted; path is where the
// original looked for its driver files and is not needed. On failure (the back end cannot
// show graphics, or another driver or mode) *driver is set to the error code, which
// graphresult also reports, and the screen stays in text mode.
void initgraph(int* driver, int* mode, const char* path);
// The result of the last graphics operation that reports one, then grOk again.
int graphresult();
// The message for an error code ("No error", "Graphics hardware not detected", ...).
const char* grapherrormsg(int error_code);
// Leaves graphics mode for good; initgraph is needed again.
void closegraph();
// Back to text mode, the graphics surface kept for setgraphmode.
void restorecrtmode();
// Back to graphics mode from text mode; the surface is cleared.
void setgraphmode(int mode);
int getgraphmode();
int getmaxx();      // 639
int getmaxy();      // 479
int getmaxcolor();  // 15

void cleardevice();  // the whole surface to colour 0
void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);
void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);
// One-pixel lines in the drawing colour.
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
// Fills the rectangle (inclusive corners) with the fill style, no outline.
void bar(int left, int top, int right, int bottom);
// Fills, with the fill style, the area around (x, y) bounded by pixels of colour border.
void floodfill(int x, int y, int border);
// Bytes that getimage needs for the rectangle (inclusive corners).
unsigned imagesize(int left, int top, int right, int bottom);
// Captures the rectangle into bitmap: width - 1 and height - 1 as two 16-bit numbers, then
// one byte per pixel, row by row.
void getimage(int left, int top, int right, int bottom, void* bitmap);
// Draws a captured image with its top-left corner at (left, top), combining each pixel with
// the one on screen by op.
void putimage(int left, int top, const void* bitmap, int op);
