// SPDX-License-Identifier: MIT
// Test printing on the 24-pin printer: one glyph with its code beside it, as its own unit of
// both head passes from the left margin, or the whole font as a sheet of glyphs under which
// their codes print.
#pragma once

#include "fontedit_state.h"

namespace fontedit {

// Both halves of glyph p as bit images of colcount + 3 columns (the stored columns after the
// glyph print too), each half from the left margin, the paper fed by the upper half's height
// between them.
void prn_char(PrnCharInfo* p);
// Moves the head by NoDots dots (negative: to the left). Unlike the word processor's move it
// never underlines: a test print shows the glyph alone.
void prn_head_pos(int NoDots);

}  // namespace fontedit

// Glyph i of the font Ch, moved by its dir first when that is negative, then its number and
// a blank, in a printout of its own.
void PrnTestChar(unsigned char i);
// The whole font Ch on one page, in a printout of its own: 16 rows of 16 cells, codes 0-255
// in order, each cell the glyph (none for a glyph without columns; never moved by its dir)
// and its code in two hex digits of the printer's text under it; the page fed to the end
// of its 11-inch form.
void PrnCharSet();
