// The text page as a terminal shows it, and the bytes that bring a terminal from one such
// frame to the next. Pure: frames are values, the encoder only returns bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/textpage.h"

namespace platform {

// One screen cell as the terminal shows it.
struct TermCell {
  std::string text = " ";  // UTF-8: a character, or a whole Tamil syllable at its first cell
  unsigned char attr = 0x07;
  // Cells the text covers, counted at its first cell (1-4); 0 marks a later cell of a
  // syllable begun to its left, drawn as a blank in its own attribute.
  unsigned char span = 1;

  friend bool operator==(const TermCell&, const TermCell&) = default;
};

struct TermCursor {
  int x = 0;  // 0-based cell
  int y = 0;
  bool visible = true;
  bool block = false;  // a solid block rather than the underline

  friend bool operator==(const TermCursor&, const TermCursor&) = default;
};

struct TermFrame {
  std::vector<TermCell> cells = std::vector<TermCell>(kTextColumns * kTextRows);
  TermCursor cursor;
};

// The frame of a text page (character in the low byte, attribute in the high byte of each
// cell), read through row_cells so that the terminal shows what `.txt` screen files hold;
// the cursor from the video adapter's position and shape (bit 5 of start hides it).
TermFrame frame_from_page(const std::uint16_t* page, const bool user_glyph[256], int cursor_x,
                          int cursor_y, int cursor_start, int cursor_end);

// What the encoder knows of the terminal between frames: -1 where it knows nothing.
struct TermState {
  int x = -1;  // where the terminal's cursor stands
  int y = -1;
  int attr = -1;     // the colours in force
  int visible = -1;  // the cursor shown (1) or hidden (0)
  int block = -1;    // the cursor's shape
};

// Bytes that turn a terminal showing old (null: unknown contents, every cell is drawn) into
// one showing next, with the cursor placed, shaped and shown as next says. Only changed cells
// are drawn. Expects autowrap off and a terminal at least 80 x 25. Colours are the 16 of
// SGR 30-37/90-97 and 40-47/100-107; attribute bit 7 is a bright background, never blink.
// A Tamil syllable is written whole at its first cell after its other cells were blanked,
// and every cell written after text of uncertain width is placed explicitly, so that no
// terminal's idea of that width can shift the rest of the row.
std::string encode_frame(const TermFrame* old, const TermFrame& next, TermState& state);

}  // namespace platform
