// SPDX-License-Identifier: MIT
// A screen row drawn as a horizontal bar of captions: the main menu bar of the editor, where
// the user picks a caption with the arrow keys or a hot letter, and the fixed rows the editor
// paints the same way (its two top rows, the function-key row, the closing credit line),
// whose hot-letter marks only colour characters.
//
// The object owns no memory and writes straight into the text page (dirscr.h); it is a plain
// value, and a copy behaves exactly like the bar it was copied from.
#pragma once

class MenuBar {
  int Row;       // screen row of the bar, 0-based
  int First;     // column of the blank cell before the first caption
  int NEntries;  // number of '~' in the caption; for a selectable bar, its entries
  // Per entry, the column of the blank cell before its caption, where its selection bar
  // starts; -1 for an entry the caption did not open.
  int Pos[10];
  unsigned char Fore;          // caption colour
  unsigned char Back;          // background colour of the whole row
  unsigned char Hilite;        // colour of hot letters
  unsigned char SelBar;        // background colour of the selection bar
  unsigned char Selector[10];  // hot letter of each entry

 public:
  // Draws the bar on row R at once: the whole row takes background B, the captions start in
  // column F + 1. In txt, '|' separates entries and takes two cells of the row, left as they
  // are on screen (the first closes one entry, the second opens the next); '~' makes the next
  // byte the entry's hot letter, drawn in H and taking the '~''s place (a second '~' in one
  // entry replaces the first's letter, and every '~' counts in NEntries); every other byte is
  // drawn in Fgnd. Only the first ten entries are remembered; the text must end before
  // column 80.
  MenuBar(int R, int F, unsigned char Fgnd, unsigned char B, unsigned char H, unsigned char S,
          const unsigned char* txt);

  // The selection bar over entry ItemNo: from the blank before its caption over the caption
  // up to and including the first blank after it. Only backgrounds change, and the bar never
  // leaves the row.
  void BouncingBar(int ItemNo);
  // Walks the same cells and gives them background Back again.
  void ResetBar(int ItemNo);
  // Lets the user choose from entry ItemNo: Left and Right move the bar round, a hot letter
  // (compared exactly, case and all) moves it to the last entry that has it, Enter chooses.
  // Returns the entry, or -1 for Esc. The key values alone are dispatched, so the capital
  // letters K and M act as Left and Right.
  int Selection(int ItemNo);
  int MaxEntries();
};
