// SPDX-License-Identifier: MIT
#include "grid.h"

#include <cstdlib>
#include <cstring>

#include "fontedit_state.h"
#include "platform/dos.h"
#include "platform/graphics.h"

// Turns mouse samples into dots and keeps the Dots array, the enlarged cells and the small preview
// in step. Mark polls the mouse once, picks the tool or draws through Put, and returns the
// buttons, which the editing loop hands to StrokeHistory::Follow. Undo and Redo rewrite only Dots,
// so LoadImage must follow to repaint. The tool images must exist and DrawRect must have set the
// geometry before cells are painted.
Grid G;
void* bufput = nullptr;
void* bufdel = nullptr;
void* buf = nullptr;

namespace {

constexpr int kShowPointer = 1;
constexpr int kHidePointer = 2;
constexpr int kReadMouse = 3;
constexpr int kLeftButton = 1;
constexpr int kWhite = 15;
constexpr int kBlack = 0;

}  // namespace

MouseRegs mouse(int a, int b, int c, int d) { return mouse_driver(MouseRegs{a, b, c, d}); }

void Grid::DrawRect(int l, int t, int c, int r, int w) {
  Left = l;
  Top = t;
  NoCol = c;
  NoRow = r;
  Width = w;
  stroking_ = false;  // a grid drawn anew has no stroke under way
  // A cell takes w pixels plus one for its line: with l 160, c 50 and w 7 the right edge is 560.
  Right = l + c * (w + 1);
  Bottom = t + r * (w + 1);
  setcolor(kWhite);
  rectangle(Left, Top, Right, Bottom);
  const int pitch = Width + 1;
  for (int k = 1; k * pitch < Right - Left; ++k)
    line(Left + k * pitch, Top, Left + k * pitch, k % 10 == 0 ? Bottom + 10 : Bottom);
  for (int k = 1; k * pitch < Bottom - Top; ++k)
    line(k % 8 == 0 ? Left - 8 : Left, Top + k * pitch, Right, Top + k * pitch);
}

void Grid::LoadImage() {
  mouse(kHidePointer, 0, 0, 0);
  const int pitch = Width + 1;
  for (int r = 0; r < kDotRows; ++r)
    for (int c = 0; c < kDotCols; ++c) {
      const bool dot = Dots[r][c] != 0;
      // The extra 1 skips the grid line, so a 7 by 7 tool image exactly fills a cell of width 7.
      putimage(Left + c * pitch + 1, Top + r * pitch + 1, dot ? bufput : bufdel, COPY_PUT);
      putpixel(kPreviewLeft + c, kPreviewTop + r, dot ? kWhite : kBlack);
    }
  mouse(kShowPointer, 0, 0, 0);
}

void Grid::Put(int col, int row) {
  // Strokes may run outside the grid; such cells are dropped here, before Dots is indexed.
  if (col < 0 || col >= kDotCols || row < 0 || row >= kDotRows) return;
  const bool pen = buf == bufput;
  putpixel(kPreviewLeft + col, kPreviewTop + row, pen ? kWhite : kBlack);
  Dots[row][col] = pen ? 1 : 0;
  const int pitch = Width + 1;
  mouse(kHidePointer, 0, 0, 0);
  putimage(Left + col * pitch + 1, Top + row * pitch + 1, buf, COPY_PUT);
  mouse(kShowPointer, 0, 0, 0);
}

int Grid::Mark() {
  mouse(kShowPointer, 0, 0, 0);
  const MouseRegs m = mouse(kReadMouse, 0, 0, 0);
  const int x = m.cx;
  const int y = m.dx;
  const int pitch = Width + 1;
  // Truncating division, so that a click just left of or above the grid reaches its first
  // column or row.
  const int col = (x - Left) / pitch;
  // With Top 50 and pitch 8, y from 43 to 57 gives row 0, while 42 gives -1, which Put ignores.
  const int row = (y - Top) / pitch;
  if (x < kPaletteRight) {
    stroking_ = false;
    if (m.bx == kLeftButton) {
      const unsigned colour = getpixel(x, y);
      if (colour == kWhite) buf = bufput;
      if (colour == kBlack) buf = bufdel;
    }
  } else if (m.bx == kLeftButton) {
    // Every cell of the line from the last sample's cell to this one (Bresenham's steps, one
    // cell at a time in both directions), this one included.
    int c = stroking_ ? last_col_ : col;
    int r = stroking_ ? last_row_ : row;
    // From cell (0,0) to (3,1), dc is 3, dr -1 and err 2; the loop puts (0,0), (1,0), (2,1) and
    // (3,1).
    const int dc = std::abs(col - c);
    const int dr = -std::abs(row - r);
    const int sc = c < col ? 1 : -1;
    const int sr = r < row ? 1 : -1;
    int err = dc + dr;
    for (;;) {
      Put(c, r);
      if (c == col && r == row) break;
      const int e2 = 2 * err;
      if (e2 >= dr) {
        err += dr;
        c += sc;
      }
      if (e2 <= dc) {
        err += dc;
        r += sr;
      }
    }
    stroking_ = true;
    // Kept even when outside the grid, so that a stroke coming back in continues along its path.
    last_col_ = col;
    last_row_ = row;
  } else {
    stroking_ = false;
  }
  return m.bx;
}

void* SaveImage(int x1, int y1, int x2, int y2, int color) {
  Colors(x1, y1, x2, y2, color);
  void* image = std::malloc(imagesize(x1, y1, x2, y2));
  if (image == nullptr) {
    closegraph();
    dos::printf("Error: not enough heap space in save_screen().\n");
    std::exit(1);
  }
  getimage(x1, y1, x2, y2, image);
  return image;
}

void Colors(int x1, int y1, int x2, int y2, int color) {
  setcolor(color);
  setfillstyle(SOLID_FILL, color);
  rectangle(x1, y1, x2, y2);
  // The fill starts one pixel inside the outline and stops at it, because both use the same
  // colour.
  floodfill(x1 + 1, y1 + 1, color);
}

StrokeHistory::Picture StrokeHistory::Take() const {
  const unsigned char* first = &Dots[0][0];
  return Picture(first, first + sizeof Dots);
}

void StrokeHistory::Put(const Picture& p) const { std::memcpy(Dots, p.data(), sizeof Dots); }

// Call this once Dots holds the glyph to edit: the snapshot is what undoing the first stroke
// restores.
void StrokeHistory::Start() {
  undo_.clear();
  redo_.clear();
  in_stroke_ = false;
  before_ = Take();
}

void StrokeHistory::Follow(int buttons) {
  if (buttons == kLeftButton) {
    in_stroke_ = true;
    return;
  }
  if (!in_stroke_) return;
  in_stroke_ = false;
  Picture now = Take();
  // A stroke that changed no dot adds no undo step and keeps the redo list.
  if (now == before_) return;
  undo_.push_back(std::move(before_));
  redo_.clear();
  before_ = std::move(now);
}

bool StrokeHistory::Undo() {
  Follow(0);  // a key pressed while the button is still down ends that stroke first
  if (undo_.empty()) return false;
  redo_.push_back(Take());
  Put(undo_.back());
  undo_.pop_back();
  // Without this, the next stroke would be compared with, and undone to, the picture from before
  // the undo.
  before_ = Take();
  return true;
}

bool StrokeHistory::Redo() {
  Follow(0);
  if (redo_.empty()) return false;
  undo_.push_back(Take());
  Put(redo_.back());
  redo_.pop_back();
  before_ = Take();
  return true;
}
