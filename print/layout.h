// SPDX-License-Identifier: MIT
// Line layout and the embedded print commands: measuring a line, justification, centring,
// margins, borders, underlining, fonts, the overlap of italic glyphs and numbered pages.
//
// The commands and the bytes each takes are prncmd.h's table; what they do is carried out
// here. Commands act where they stand: ^c and ^j measure the text after them, ^m returns the
// carriage, so those three open a line. A ^b or ^m cut off by the line's end does nothing,
// and one followed by a byte that is not a digit does nothing but skip that byte (a border
// then says "No Border Found").
#pragma once

#include "prnstate.h"

// Length of str not counting its '^' bytes.
int StringLen(const unsigned char* str);
// Measures str into LineCount, carrying out its font commands on the way (so the font in
// memory afterwards is the last one the text selects). Every space counts CharSpacing:
// TotDots + CharSpacing x (TotChars - 1) + CharSpacing x TotSpace.
int LineCounting(const unsigned char* str);
// WordSpacing and ExtraDots of Prn so that str fills the print width; 1 when ExtraDots >= 0.
int Justify(PrintParameters* Prn, const unsigned char* str);
// The columns to move right so that str is centred (negative: it is wider than the print
// width); WordSpacing back to 16.
int Center(PrintParameters* Prn, const unsigned char* str);
// Carries out the command whose '^' is at str, in the upper pass (UpDown 1) or the lower (0);
// returns how many bytes after the '^' the caller skips (PrnCommandLength), never past the
// line's zero.
int CheckControl(PrintParameters* Prn, const unsigned char* str, int UpDown);
// ^m and ^b; str points at the command letter.
int SetMargin(const unsigned char* str, int UpDown);
int Prn_Border(const unsigned char* str, int UpDown);
// Makes CurFont the font in force, reading it (LoadFont) only when it differs from the last
// one asked for. Always 1: a font that cannot be read leaves the previous glyphs printing,
// and the first time in a printout that font n is missing a message box says so.
int CheckFontFile(int CurFont);
// Font 1 read for a copy to start with: 1 when read; when it cannot be read, a message box
// names the file and where it was looked for, and 0: the copy must not print (every glyph
// would be missing).
int LoadFirstFont();
// The font of enlarged glyphs, which reach higher and lower than a line pitch holds.
constexpr int kEnlargedFont = 3;
// Whether the printing of str, starting in the font in force, prints a byte in the
// enlarged font.
bool HoldsEnlargedGlyphs(const unsigned char* str);
// After every printed glyph: in fonts 2, 4 and 6 the head back by ItalicAdj columns.
int CheckItalicFont();
// The form length: top edge, page length and bottom edge, the dots each page feeds.
int FormLength();
// Where the page number's upper band stands on every page, in dots from the sheet's top.
int NumberRow();
// Prints the page number at NumberRow and feeds to the form length; PgNum on by one.
int NumberPage();
// Ends the page under way at the form length: NumberPage when pages are numbered, else a
// feed to it. The next line starts a page.
int BottomEdge();
// Ends the last page of a copy when it holds a line; a copy whose last page is full has
// ended it already, and prints no empty page.
int EndOfPage();
// Back to page 1 and font 1 for the next copy.
int InitNoLines();
