// SPDX-License-Identifier: MIT
// The commands embedded in a line of text, in one table: a '^', the byte that names the
// command, and the argument bytes some commands take after it. Measuring a line and printing
// it both read their lengths here, so that a line is measured over exactly the bytes that
// print, and a command added here is measured and printed alike.
//
// A command is never read past the line's zero: a '^' that ends the line is normal spacing
// of no length, and a command cut off by the line's end takes only the bytes that are there.
#pragma once

#include <span>

// What a command does; the layout carries it out (layout.h).
enum class PrnAction {
  kFont,       // the font of the digit: also while measuring, so that the glyphs measured are
               // the glyphs printed
  kBorder,     // the border design of the argument digit, repeated across the print width
  kCentre,     // the rest of the line centred in the print width
  kJustify,    // the rest of the line justified to the print width
  kMargin,     // a carriage return and an indent of the argument digit's inches
  kUnderline,  // underlining on or off, from the lower pass of this line on
  kNormal,     // normal spacing again: 16 dots a space, 2 between glyphs
};

struct PrnCommand {
  unsigned char first;  // the bytes after '^' that name the command: first ... last
  unsigned char last;
  int arguments;  // bytes the command takes after its name
  PrnAction action;
};

// Every command, none naming a byte another names.
std::span<const PrnCommand> PrnCommands();
// The command named by the byte after a '^': a byte no command names (the line's zero
// included) is normal spacing without arguments.
const PrnCommand& FindPrnCommand(unsigned char name);
// How many bytes after the '^' at str its command takes: its name and its arguments, but
// none at or past the line's zero (0 when the '^' ends the line).
int PrnCommandLength(const unsigned char* str);
