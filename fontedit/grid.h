// SPDX-License-Identifier: MIT
// The glyph grid of the editor: the 50 x 48 cells drawn enlarged in graphics, painted with
// the pen or the eraser under the mouse, with the glyph at actual size beside it; and the
// history of strokes that undo and redo walk.
#pragma once

#include <vector>

#include "platform/bios.h"

// Where the preview shows the glyph dot for dot, and where the tool palette lies.
constexpr int kPreviewLeft = 590;
constexpr int kPreviewTop = 300;
constexpr int kPaletteRight = 100;  // the strip left of this x picks tools

// The mouse driver, called with its four registers (service in a).
MouseRegs mouse(int a, int b, int c, int d);

class Grid {
 public:
  int Left = 0;  // pixel position of the top-left corner
  int Top = 0;
  int Right = 0;  // bottom-right corner, from the cells
  int Bottom = 0;
  int Width = 0;  // inside size of a cell; the pitch is one more, for the line
  int NoCol = 0;
  int NoRow = 0;

  // Takes the geometry and draws the grid lines in white: every 10th vertical line 10 pixels
  // longer below, every 8th horizontal line 8 pixels longer on the left (the boundaries of
  // the printer's pin bytes).
  void DrawRect(int l, int t, int c, int r, int w);
  // Every cell and the preview from Dots.
  void LoadImage();
  // One poll of the mouse: the left button alone picks a tool on the palette strip, or puts
  // the tool into the cell under the pointer and into every cell on the line from the cell of
  // the poll before, while the button stayed down on the grid side: the pointer moves further
  // than a cell between two polls, and the stroke must still paint what it crossed. Returns
  // the buttons (1 left, 2 right).
  int Mark();

 private:
  // The tool into the cell (col, row), when it is one of the grid's.
  void Put(int col, int row);
  bool stroking_ = false;  // the poll before had the left button alone down on the grid side
  int last_col_ = 0;       // and the cell it was over (outside the grid, too)
  int last_row_ = 0;
};

extern Grid G;
// The tool images, 7 x 7 each: the pen (white) and the eraser (black), and the one in hand.
extern void* bufput;
extern void* bufdel;
extern void* buf;

// A filled rectangle of colour, drawn and captured as an image (the tool images). Without
// the memory for the image the program cannot edit, and ends with status 1.
void* SaveImage(int x1, int y1, int x2, int y2, int color);
// The same rectangle, drawn only.
void Colors(int x1, int y1, int x2, int y2, int color);

// The strokes made on one glyph, for undo and redo. A stroke is what one press of the left
// button changed until its release; a press that changed nothing is no stroke.
class StrokeHistory {
 public:
  // A new glyph in Dots: nothing to undo or redo.
  void Start();
  // Follows the buttons of each poll; a stroke ends when the left button alone is no
  // longer down.
  void Follow(int buttons);
  // Dots back to before the last stroke (or forward again); false when there is none.
  bool Undo();
  bool Redo();

 private:
  using Picture = std::vector<unsigned char>;
  Picture Take() const;
  void Put(const Picture& p) const;
  Picture before_;  // Dots when the stroke under way began
  bool in_stroke_ = false;
  std::vector<Picture> undo_;
  std::vector<Picture> redo_;
};
