// SPDX-License-Identifier: MIT
// fontedit's program-wide state: the font being edited is print/'s Ch (prnfont.h); here are
// the work font of the derived fonts, the two glyph grids, the glyph being edited and the
// text fields of the dialogue.
#pragma once

#include "prnfont.h"

extern PrnCharInfo It[256];         // the derived font being built (italic, enlarged)
extern unsigned char Dots[48][50];  // the edit grid, [row][column], 1 = a dot
extern unsigned char D[48][50];     // the second grid, for the derived fonts
extern unsigned char curchar;       // the glyph code being edited
extern char NumStr[5];              // a number typed: 4 characters and the zero
extern char FontFile[256];          // the font file's name: 255 characters and the zero
