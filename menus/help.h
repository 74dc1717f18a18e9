// SPDX-License-Identifier: MIT
// The help screens of wordproc: the Help menu of the main menu bar, the keyboard chart (also
// shown at start-up and on F1), the list of the print commands that can be written into the
// text, and the contact screen shown when the program has ended.
//
// The keyboard chart asks the composition engine what each key types, so it shows the
// keyboard exactly as it behaves. It does so without disturbing a syllable being typed: the
// composition state is the same after the chart as before it.
#pragma once

// The Help menu: a pull-down menu at column 18, row 3, whose two entries open the keyboard
// chart and the list of print commands. Returns what PopUp::Selection returns: the entry
// chosen (0 or 1), -1 for Esc, 100 for Left, 101 for Right; a screen is shown only for 0 and
// 1, and the menu closes when it does.
int Help();

// The keyboard chart: a window with the Tamil glyphs of the four rows of the US keyboard, the
// space bar, and a table of the special upper-case keys with sample syllables. It closes on
// any key, which it reads whole (an extended key's scan code too). Returns 0.
int PrintBoard();

// Writes one chart row at the console cursor's row: Keys are the keys of a keyboard row from
// the left, as the bytes they send; key j is shown in a slot of four columns starting at
// window column (j + 1) * 4 + x: a blank, the glyphs the key types on its own (one or two
// cells), and a blank after a one-cell glyph, on the key colour (cyan). Ends the row with
// "\r\n" and leaves the key colour set, for the space bar below the rows. Returns 0.
int PrintKeys(const unsigned char* Keys, int x);

// The list of the commands that can be embedded in a line for printing (^ and a letter or
// digit), each with its meaning. It closes on Esc only. Returns 0.
int ListPrintCommands();

// The contact screen: a message box about the project, closed with Esc. Runs after the
// standard character set has been restored, so its text is plain English. Returns 0.
int Contact();
