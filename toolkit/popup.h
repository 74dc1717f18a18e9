// SPDX-License-Identifier: MIT
// The one window object of both programs: a pull-down menu sized from its caption, or a plain
// framed window for dialogues and messages. Either form saves the screen rectangle that its
// box and shadow cover, and the console state, when it is constructed, and puts both back when
// it is destroyed, so pop-ups opened as automatic objects nest freely and close in reverse
// order of opening.
//
// Coordinates are the direct writer's (dirscr.h): 0-based columns 0-79 and rows 0-24, except
// where the console library is called, which counts from 1.
#pragma once

#include <cstdint>

#include "platform/conio.h"

// The text that Selection leaves on the status row when a menu closes; the editor writes the
// same 26 bytes on its title row. Glyph codes for "தமிழ் ஆங்கிலச் சொல் செயலாக்கி",
// "Tamil-English word processor"; zero-terminated.
extern const unsigned char kIdleStatusMessage[27];
// The screen column (0-based) where the idle text begins: where the editor's title row has
// the same bytes (its bar from column 25 draws its text from column 26). The menus' status
// row is the title row, so a closing menu leaves the title where it stood.
constexpr int kIdleStatusColumn = 26;

class PopUp {
  int x1;            // left column of the frame
  int y1;            // top row of the frame
  int x2;            // right column of the frame
  int y2;            // bottom row of the frame
  int NEntries = 0;  // menu entries: the number of '~' in the caption (menu form only)
  // The cells under the box and its shadow (columns x1 ... x2 + 2, rows y1 ... y2 + 1) in
  // gettext layout: row by row, character byte then attribute byte, one 16-bit cell each.
  std::uint16_t* textbuff = nullptr;
  text_info ti{};                   // console window, attribute and cursor position when opened
  unsigned char Fore;               // text colour inside the box
  unsigned char Back;               // background colour inside the box
  unsigned char BBack;              // background colour of the frame
  unsigned char BFore;              // foreground colour of the frame
  unsigned char Hilite = 0;         // colour of the hot letters (menu form)
  unsigned char SelBar = 0;         // background colour of the selection bar (menu form)
  unsigned char Selector[10] = {};  // hot letter of each entry, in entry order (menu form)

 public:
  // Menu form. TopR is the left column, TopC the top row. The caption: '|' separates the
  // entries, '~' makes the next byte the entry's hot letter (drawn in H, taking the '~''s
  // place), every other byte is drawn as it is. Each '~' counts one entry; only the first ten
  // hot letters are remembered for Selection. The box is as wide as the widest entry plus a
  // blank column each side, and one row per entry. The cursor is hidden while it is open.
  PopUp(int TopR, int TopC, unsigned char Fgnd, unsigned char B, unsigned char BFgnd,
        unsigned char BB, unsigned char H, unsigned char S, const unsigned char* txt);
  // Window form: a frame with corners (TopR, TopC) and (BotR, BotC), cleared to Fgnd on B,
  // the console window set to its inside for the caller's console output. Note the colour
  // order: background before foreground, unlike the menu form.
  PopUp(int TopR, int TopC, int BotR, int BotC, unsigned char B, unsigned char Fgnd,
        unsigned char BB, unsigned char BFgnd);
  PopUp(const PopUp&) = delete;
  PopUp& operator=(const PopUp&) = delete;

  // The selection bar on entry ItemNo (menu form); only backgrounds change.
  void BouncingBar(int ItemNo);
  // Takes the bar off entry ItemNo again.
  void ResetBar(int ItemNo);
  // Writes s[ItemNo] at the 1-based screen position (x, y) in the console's current colours
  // and clears the rest of that row; then the console window is (x1, y1)-(x2, y2) in 1-based
  // corners. A null s writes nothing.
  void WriteStatusLine(const unsigned char* const* s, int ItemNo, int x, int y);
  // Runs the menu from entry ItemNo, showing s[entry] on the status row (staposx, staposy)
  // while the bar is on it (s may be null). Up and Down move the bar round; a hot letter, in
  // either case, moves it to the last entry that has it; Enter chooses. Returns the entry
  // chosen, -1 for Esc, 100 for Left, 101 for Right. The key values alone are dispatched, so
  // the capital letters H, K, M and P act as Up, Left, Right and Down. When it returns, the
  // status row holds blanks from staposx up to column kIdleStatusColumn, kIdleStatusMessage
  // from there (from staposx itself when that lies further right) and blanks to the row's
  // end; the console window is (x1, y1)-(x2, y2) in 1-based corners.
  int Selection(int ItemNo, const unsigned char* const* s, int staposx, int staposy);

  // Puts the saved cells back, restores the console window, attribute and cursor position,
  // and shows the cursor as scan lines 3 to 4 (the shape before construction is not kept).
  ~PopUp();
};
