// SPDX-License-Identifier: MIT
// The opening display: glyphs of font 3 drawn at actual size in random colours all over the
// graphics screen, to the first notes of a tune (read with the notes format of toolkit/notes.h,
// as the Songs menu reads it), until a key.
#pragma once

// Reads font 3 into Ch (the one in the current directory, else the one that ships); a font
// that cannot be read is said and Ch stays as it was. 1 when read.
int CharInfo();
// Draws Dots at actual size with its top-left corner at (x, y), dots in fcol on bcol.
void LoadImage(int x, int y, int fcol, int bcol);
// One random glyph of codes 228-255 in random colours at a random place.
void DisplayChar();
// The whole display, until a key (which it takes).
void RanGraphicsChars();
