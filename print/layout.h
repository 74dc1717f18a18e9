// SPDX-License-Identifier: MIT
// Line layout and the embedded print commands: measuring a line, justification, centring,
// margins, borders, underlining, fonts, the overlap of italic glyphs and numbered pages.
//
// A command is '^' and one byte, two for ^b and ^m:
//   ^0 ... ^9   font 0 ... 9          ^b0 ... ^b9  border design 0 ... 9 across the page
//   ^c          centre the rest       ^j           justify the rest
//   ^m0 ... ^m9 carriage return and an indent of 0 ... 9 inches
//   ^n          normal spacing        ^u           underline on or off
//   ^ and any other byte: normal spacing.
// Commands act where they stand: ^c and ^j measure the text after them, ^m returns the
// carriage, so those three open a line. A command is never read past the line's end: a '^'
// that ends the line is normal spacing, a ^b or ^m that ends it does nothing, and a ^b or ^m
// followed by a byte that is not a digit does nothing but skip that byte (a border then says
// "No Border Found").
#pragma once

#include <cstdint>

#include "param.h"

// What measuring found in a line.
struct LineInfo {
  std::int16_t ExtraDots;  // always 0: justification's remainder goes to Param
  std::int16_t TotDots;    // colcount + dir of the glyphs measured, less italic overlap
  std::int16_t TotChars;   // glyphs measured (bytes whose glyph has columns)
  std::int16_t TotSpace;   // spaces
};

extern LineInfo LineCount;
extern int EDots;                // justification dots still to hand out, one per space
extern int UndLineTog;           // underline mode, across lines until the next ^u
extern unsigned char Numbering;  // 1: pages are numbered
extern int NoLines;              // lines on the current page; 0: the next line starts a page
extern int PgNum;                // the next page number, from 1
extern int ItalicAdj;            // columns consecutive italic glyphs overlap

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
// returns how many bytes after the '^' the caller skips, never past the line's zero.
int CheckControl(PrintParameters* Prn, const unsigned char* str, int UpDown);
// ^m and ^b; str points at the command letter.
int SetMargin(const unsigned char* str, int UpDown);
int Prn_Border(const unsigned char* str, int UpDown);
// After a printed glyph of fonts 2, 4 and 6: the head back by ItalicAdj columns.
int CheckItalicFont();
// Prints the page number inside the bottom edge and ends the page.
int NumberPage();
// Ends the last page of a copy.
int EndOfPage();
// Back to page 1 and font 1 for the next copy.
int InitNoLines();
