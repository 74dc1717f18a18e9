// SPDX-License-Identifier: MIT
// Test printing on the 24-pin printer: one glyph with its code beside it, or the whole font,
// each glyph as its own unit of both head passes from the left margin.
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
// Every glyph of Ch that has columns, moved by its dir first when that is negative, a new
// line before each 32nd code, in proportional spacing, in a printout of its own.
void PrnCharSet();
