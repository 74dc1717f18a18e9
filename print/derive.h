// SPDX-License-Identifier: MIT
// The italic and enlarged fonts derived from a font, written once here for fontedit (which
// derives them every time it ends) and for the tool that makes the fonts that ship.
#pragma once

#include "prnfont.h"

// Slants a glyph bitmap to the right by one column in four rows: dot (r, c) goes to
// (r, c + (48 - r) / 4), row 0 moving 12 columns and rows 45-47 none. Source columns from
// 36 + r / 4 on are dropped, so the slanted glyph stays within columns 0-47. D is cleared
// first.
void ItalicsGlyph(unsigned char Dots[48][50], unsigned char D[48][50]);
// Doubles the middle of a glyph bitmap: dot (r, c) of rows 17-40 and columns 0-23 becomes
// the 2 x 2 block at rows 2r - 38, 2r - 37 and columns 2c, 2c + 1, so row 37 stays on its
// line; blocks above row 0 (from rows 17 and 18) and everything outside that part are
// dropped. D is cleared first.
void EnlargeGlyph(unsigned char Dots[48][50], unsigned char D[48][50]);

// Each glyph of the font Ch unpacked, derived as above and packed again into It (so a
// slanted glyph still starts at column 0 of its record). The italic glyph keeps its dir; the
// enlarged one gets it doubled (held within -128 ... 127), as its dots are, so that ி and
// the other attaching signs land on the enlarged letter where they land on the regular one.
void DeriveItalics(PrnCharInfo* Ch, PrnCharInfo* It);
void DeriveEnlarged(PrnCharInfo* Ch, PrnCharInfo* It);
