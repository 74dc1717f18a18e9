// SPDX-License-Identifier: MIT
// The Tamil screen font: the glyph shapes that make the text screen show Tamil. wordproc
// loads them over part of the display adapter's character set at start-up and puts the
// standard set back at exit; in between every code 128-185, 189-194, 208-223 and 225-254
// written anywhere on the screen shows its Tamil glyph (what each draws:
// data/tamil-glyphs.tsv), while 186-188, 195-207, 224 and 255 keep the double-line frame
// pieces and other standard shapes the boxes need.
#pragma once

// The 110 glyph records, one per replaced code in ascending order (records 0-57 are codes
// 128-185, 58-63 189-194, 64-79 208-223, 80-109 225-254). Byte k of a record is scan line
// k from the top (k = 0 ... 15), bit 7 the leftmost pixel; bytes 16-31 are zero, as the
// adapter's character slots are 32 bytes long. Ink lies on scan lines 1-15 only. Generated
// from data/tamil-font.txt by tools/tamilfont.
extern const unsigned char new_char[110][32];

// Loads the whole table into the character set: codes 128-185, 189-194, 208-223 and
// 225-254. Called once at start-up.
void replace_char();

// Loads numchar records from p into the codes start ... start + numchar - 1 through the video
// BIOS's "load user glyphs" service (32 bytes a record, character block 0). The service has
// no result.
void intr_rep(const unsigned char p[][32], int numchar, int start);

// Writes "Loading VGA chars" at the console cursor, then reloads the adapter's built-in
// 8 x 16 set into all 256 codes, which undoes replace_char. Called once at exit.
void restoreVGAchars();
