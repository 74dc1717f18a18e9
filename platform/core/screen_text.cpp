// SPDX-License-Identifier: MIT
#include "core/screen_text.h"

#include "core/cp437_unicode.h"
#include "core/machine.h"

namespace platform {

namespace {

constexpr char kDottedCircle[] = "\xE2\x97\x8C";  // U+25CC, the base for a sign with no letter
constexpr char kMiddleDot[] = "\xC2\xB7";         // U+00B7, a cell with no Unicode of its own

// Both conditions count: a code from 128 up whose glyph was not loaded still reads as code page
// 437.
bool is_tamil_cell(unsigned char c, const bool user_glyph[256]) {
  return c >= 128 && user_glyph[c];
}

}  // namespace

std::string cp437_text(unsigned char c) {
  std::string s;
  append_utf8(&s, c == 0 ? U' ' : kCp437Unicode[c]);
  return s;
}

void row_cells(const unsigned char chars[kTextColumns], const bool user_glyph[256],
               CellText out[kTextColumns]) {
  int x = 0;
  while (x < kTextColumns) {
    if (!is_tamil_cell(chars[x], user_glyph)) {
      out[x] = CellText{cp437_text(chars[x]), false};
      ++x;
      continue;
    }
    int end = x + 1;
    while (end < kTextColumns && is_tamil_cell(chars[end], user_glyph)) ++end;
    // Positions in s count from the start of the run, so x is added. In a run starting at column
    // 10, a syllable with first 2 and length 3 puts its text in cell 12 and marks 13 and 14 as
    // continuations.
    for (const Syllable& s : split_tamil(chars + x, end - x)) {
      CellText& head = out[x + s.first];
      if (s.utf8.empty()) {
        head.utf8 = kMiddleDot;
      } else if (s.orphan_sign) {
        head.utf8 = kDottedCircle + s.utf8;
      } else {
        head.utf8 = s.utf8;
      }
      head.continuation = false;
      // Continuation cells hold a space, so a syllable followed by its later cells still gives one
      // entry per screen column.
      for (int k = 1; k < s.length; ++k) out[x + s.first + k] = CellText{" ", true};
    }
    x = end;
  }
}

std::string screen_text() {
  const Machine& m = machine();
  std::string text;
  unsigned char chars[kTextColumns];
  CellText cells[kTextColumns];
  for (int y = 0; y < kTextRows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      // Drops the attribute byte; colours play no part in the text.
      chars[x] =
          static_cast<unsigned char>(m.page[static_cast<std::size_t>(y * kTextColumns + x)] & 0xFF);
    }
    row_cells(chars, m.video.user_glyph, cells);
    // Trailing spaces are kept, so blank cells at the end of a row still appear in the line.
    for (const CellText& c : cells) text += c.utf8;
    text += '\n';
  }
  return text;
}

}  // namespace platform
