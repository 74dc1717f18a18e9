// SPDX-License-Identifier: MIT
// HighLite: the marks of the one block of whole lines the user can mark (lines y1 ... y2 - 1),
// painted on the screen by their background and handed to the block copy.
#pragma once

#include <cstdint>
#include <cstring>

#include "dirscr.h"
#include "geometry.h"
#include "platform/conio.h"

class HighLite {
 public:
  HighLite() = default;

  // F3: the console column and the current line number.
  int BeginBlock(int x, int y) {
    x1 = static_cast<std::int16_t>(x);
    y1 = static_cast<std::int16_t>(y);
    return 0;
  }
  // F4 and Alt-F4: the line the end is marked on is the first line after the block.
  int EndBlock(int x, int y) {
    x2 = static_cast<std::int16_t>(x);
    y2 = static_cast<std::int16_t>(y);
    return 0;
  }
  // Paints the background of the block's rows, upwards from the row above the console
  // cursor, never above the text window's first row (screen row 4). Called with the cursor on
  // line y2; the highlight lives only in the screen's attribute bytes.
  int PaintBack(int Color) {
    if (y1 >= y2) return 0;
    int count = y2 - y1;
    // The text window's row 1 is screen row 4: the cursor's screen row is wherey() + 3, and
    // the row above it wherey() + 2.
    // (The window's first column is screen column 1.)
    for (int row = wherey() + 2; count > 0 && row > 3; --row, --count)
      horiz_back(1, kWindowColumns, row, static_cast<unsigned char>(Color));
    return 0;
  }
  int RetBBlock() const { return y1; }
  int RetEBlock() const { return y2; }
  // Copies Text (at most 79 bytes) into row No (0-18) of Buff while a block exists.
  int InsText(const char* Text, int No) {
    if (y1 >= y2 || No < 0 || No >= kWindowRows) return 0;
    std::strncpy(Buff[No], Text, 79);
    Buff[No][79] = '\0';
    return 0;
  }

 private:
  std::int16_t x1 = 0;  // console column when the beginning was marked; recorded, unused
  std::int16_t y1 = 0;  // number of the block's first line
  std::int16_t x2 = 0;  // console column when the end was marked; recorded, unused
  std::int16_t y2 = 0;  // number of the first line after the block
  char Buff[kWindowRows][80] = {};  // one row per window row, filled only by InsText
};
