// SPDX-License-Identifier: MIT
// The print engine's state, all of it here: the parameters a printout is laid out with, how
// far a copy has come, and what the line being printed has measured and reached. Lengths are
// in printer dots of 1/180 inch. The glyphs in force are the font library's Ch (prnfont.h),
// since fontedit edits the same array and links nothing of the engine.
//
// Every field starts at the value a reset gives it (Resolution at 39, the line's fields at
// 0), so the first printout of a run begins as every later one does.
#pragma once

#include <cstdint>

// Lengths in printer dots of 1/180 inch, across and down the page.
struct PrintParameters {
  std::int16_t WordSpacing;  // one space between words
  std::int16_t CharSpacing;  // blank columns after a glyph that does not end the line
  std::int16_t LineSpacing;  // extra feed after every line
  std::int16_t ExtraDots;    // left over by justification, one per space
  std::int16_t PrnWid;       // print width
  std::int16_t PrnLen;       // depth of text on a page
  std::int16_t NoCopies;     // a count
  std::int16_t TopEdge;      // feed before the first line of a page
  std::int16_t BotEdge;      // feed that ends a page, the page number inside it
};

// What measuring found in a line.
struct LineInfo {
  std::int16_t ExtraDots;  // always 0: justification's remainder goes to Param
  std::int16_t TotDots;    // colcount + dir of the glyphs measured, less italic overlap
  std::int16_t TotChars;   // glyphs measured (bytes whose glyph has columns)
  std::int16_t TotSpace;   // spaces
};

// --- The printout: set by the print command and its dialog, kept for all its copies -------

// The parameters in force; their defaults are the dialog's starting values.
extern PrintParameters Param;
// The density byte m of every bit-image command ESC * m; 39 is 24-pin at 180 dpi. Only
// printer.sys changes it, and a printout without a readable one keeps the last one read:
// the layout counts 180 columns to the inch whatever it is.
extern std::int16_t Resolution;
// 1: pages are numbered, 0: not (the dialog's last field).
extern unsigned char Numbering;
// Bit n set: font n was missing once in this printout and the user has been told; it is
// not told again for every line that asks for it.
extern unsigned MissingFonts;
// Underline mode, toggled by ^u in the lower pass; it lasts across lines, and across the
// copies of a printout, until the next ^u.
extern int UndLineTog;
// Columns consecutive italic glyphs overlap: 3, and set to 3 again by every italic glyph.
extern int ItalicAdj;

// --- The copy: how far it has come --------------------------------------------------------

// Lines on the current page; 0: the next line starts a page.
extern int NoLines;
// The next page number, from 1.
extern int PgNum;
// Dots the paper has moved since the top of the current sheet (the top edge included), as
// the feeds sent add up: a page ends by feeding what is left of its form length, so that
// every page, a short last one included, takes exactly one sheet of continuous paper.
extern int PageDots;
// Depth of the text on the current page: the line pitch of every line counted on it
// (36 + LineSpacing, more for a line of enlarged glyphs), tested against PrnLen.
extern int PageDepth;
// Lines of the document handed to the driver in this copy, counted from 1: the document's
// own line number of the line being printed, for the messages about it.
extern int DocLine;
// The number of the font last asked for from file, and the font in force for the italic
// rules of the layout (fonts 2, 4 and 6 overlap their glyphs).
extern int PrevFont;
extern int Font;

// --- The line: set by every line as it is measured and printed -----------------------------

extern LineInfo LineCount;
// Justification dots still to hand out, one per space, in the pass that runs.
extern int EDots;
// 0 while the upper band of a line prints, 1 from the start of its lower band until the next
// line starts (so the page number after a line sees 1). A line that is refused leaves it as
// it was.
extern int DownPrint;

// What a reset puts back: a printout starts all but Resolution afresh (and its first copy
// with it); a copy starts its pages and fonts, keeping the printout's parameters, numbering
// and underlining. The line's fields are set by each line before they are read.
enum class StateReset { kPrintout, kCopy };
void ResetPrintState(StateReset what);
