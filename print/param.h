// SPDX-License-Identifier: MIT
// The print parameters every printout is laid out with, reset to their defaults at every
// print command, and the printer settings file "printer.sys" with the bit-image density.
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

extern PrintParameters Param;
// The density byte m of every bit-image command ESC * m; 39 is 24-pin at 180 dpi. The
// layout counts 180 columns to the inch whatever it is.
extern std::int16_t Resolution;

// Puts every parameter and the layout's page state (layout.h) back to its default, then reads
// printer.sys. Returns 0.
int InitPrintParam();
// Reads the density byte from "printer.sys" (a word naming the printer, ignored, then the
// byte in decimal): from the current directory, else from "\oruvel\". A file missing,
// without a number after the word, or with a number that is no byte (0-255) leaves
// Resolution as it was, without a message.
void ReadSys();
int RetNoCopies();
// The dialog of the print parameters, over the editor: each field in turn, lengths in
// inches and the two counts, an entry in range taking effect at once and one out of range
// shown back as it was. Ends after the last field or on Esc, which keeps what was accepted
// (the printout goes on). Returns 0.
int PrnParamBox();
