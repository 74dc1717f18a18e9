// SPDX-License-Identifier: MIT
#include "testprint.h"

#include <algorithm>
#include <cstdio>

#include "platform/dos.h"

namespace {

// A printout's pages, out of band: the 11-inch form the printer is set up for.
constexpr int kFormLengthDots = 11 * 180;

// The sheet of the whole font, in dots of 1/180 inch. A cell holds the widest glyph a record
// can hold (50 columns and the 3 after them) with a gap before the next, and is a whole
// number of the 1/60 inch that ESC $ positions the head in. A row is the glyph's 48 dot rows,
// its codes' text line under it and a gap, so that no row reaches into the next.
constexpr int kSheetCodes = 256;
constexpr int kCellsARow = 16;
constexpr int kSheetRows = kSheetCodes / kCellsARow;
constexpr int kCellDots = 78;
constexpr int kHeadUnitDots = 3;  // ESC $ moves in 1/60 inch
constexpr int kSheetTopDots = 90;
constexpr int kRowDots = 96;
constexpr int kCodeTopDots = 54;  // from the row's top to its codes' top pin
static_assert(kCellDots % kHeadUnitDots == 0, "cells start where ESC $ can put the head");
static_assert(kCellDots > kDotCols + 3, "the widest glyph leaves a gap before the next cell");
static_assert(kCellDots > 2 * 18, "a code's two characters at 10 an inch fit under its glyph");
static_assert(kCodeTopDots >= kDotRows, "the codes print under the glyphs");
static_assert(kRowDots >= kCodeTopDots + 24, "the codes' line ends above the next row");
static_assert(kSheetTopDots + kSheetRows * kRowDots <= kFormLengthDots,
              "the sheet fits on one page of the form");
static_assert((kCellsARow - 1) * kCellDots + kDotCols + 3 <= 7 * 180,
              "a row stays within 7 inches, inside a letter-size sheet's margins");

void Put(int byte) { std::fputc(byte, dos::stdprn()); }

// ESC * 39 (24 pins, 180 dpi) with the three pin bytes of each column of one band. A record
// holds 50 columns: those a wide glyph's count reaches beyond them print blank, so the
// printer still gets the columns the command announced.
void BitImage(const PrnCharInfo& p, int band) {
  const int n = p.colcount + 3;
  Put(27);
  Put(42);
  Put(39);
  Put(n % 256);
  Put(n / 256);
  for (int i = 0; i < n; ++i) {
    for (int r = 0; r < 3; ++r) Put(i < kDotCols ? p.dotcol[band][r][i] : 0);
  }
}

// A carriage return, then the paper fed by dots with ESC J, 255 at most a command.
void Feed(int dots) {
  Put(13);
  for (; dots > 0; dots -= 255) {
    Put(27);
    Put(74);
    Put(std::min(dots, 255));
  }
}

// ESC $: the head to the left edge of cell `column`, whatever printed before it on the line,
// so that a glyph's width (even one a font from elsewhere overstates) never shifts the next.
void HeadToCell(int column) {
  const int n = column * kCellDots / kHeadUnitDots;
  Put(27);
  Put(36);
  Put(n % 256);
  Put(n / 256);
}

// One row of the sheet: codes first ... first + 15, both bands of their glyphs in two passes
// of the head, then their codes in hex in the printer's own text under them, and the feed to
// the next row. A glyph's dir is left out: the sheet shows each shape in its own cell.
void SheetRow(int first) {
  for (int band = 0; band < 2; ++band) {
    for (int column = 0; column < kCellsARow; ++column) {
      const PrnCharInfo& p = Ch[first + column];
      if (p.colcount == 0) continue;  // nothing to strike
      HeadToCell(column);
      BitImage(p, band);
    }
    Feed(band == 0 ? 24 : kCodeTopDots - 24);
  }
  for (int column = 0; column < kCellsARow; ++column) {
    HeadToCell(column);
    std::fprintf(dos::stdprn(), "%02X", first + column);
  }
  Feed(kRowDots - kCodeTopDots);
}

}  // namespace

namespace fontedit {

void prn_char(PrnCharInfo* p) {
  Put(13);
  BitImage(*p, 0);
  Put(13);
  Put(27);
  Put(74);
  Put(24);
  BitImage(*p, 1);
}

void prn_head_pos(int NoDots) {
  // The distance as the printer takes it: 16-bit two's complement, low byte first.
  const unsigned n = static_cast<unsigned>(NoDots) & 0xFFFFu;
  Put(27);
  Put(92);
  Put(static_cast<int>(n & 0xFFu));
  Put(static_cast<int>(n >> 8));
}

}  // namespace fontedit

void PrnTestChar(unsigned char i) {
  dos::printer_begin_job(kFormLengthDots);
  if (Ch[i].dir < 0) fontedit::prn_head_pos(Ch[i].dir);
  fontedit::prn_char(&Ch[i]);
  std::fprintf(dos::stdprn(), "%d ", i);
  for (int b : {27, 112, 1, 10, 13, 13, 27, 112, 0}) Put(b);
  dos::printer_end_job();
}

void PrnCharSet() {
  dos::printer_begin_job(kFormLengthDots);
  Feed(kSheetTopDots);
  for (int first = 0; first < kSheetCodes; first += kCellsARow) SheetRow(first);
  // The rest of the form, so that what prints next starts on a sheet of its own.
  Feed(kFormLengthDots - kSheetTopDots - kSheetRows * kRowDots);
  dos::printer_end_page();
  dos::printer_end_job();
}
