// SPDX-License-Identifier: MIT
// The text console library: windows, cursor, formatted output, screen rectangles and
// the keyboard, as the programs were written against them on the PC.
//
// Coordinates are 1-based. A window is a rectangle of the 80 x 25 screen given by its
// corners in screen coordinates; the cursor position (gotoxy, wherex, wherey) is relative
// to the current window's top-left cell, which is (1, 1). Output goes to the text page
// (see textpage.h) with the current attribute; writing past the window's right edge wraps
// to the next row, and a line feed on its last row scrolls the window up by one row.
//
// Control characters in putch, cputs and cprintf: 7 sounds a short beep, 8 moves one
// column left (not past the window's left edge), 10 moves one row down keeping the column,
// 13 goes back to column 1. Every other byte, 0 and 128-255 included, is written as a
// character.
//
// All functions may be called before the platform is started; they then act on the
// machine state only, with nothing shown.
#pragma once

// Text colours (attribute bits 0-3; 0-7 also as backgrounds, bits 4-6).
enum text_colors {
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHTGRAY,
  DARKGRAY,
  LIGHTBLUE,
  LIGHTGREEN,
  LIGHTCYAN,
  LIGHTRED,
  LIGHTMAGENTA,
  YELLOW,
  WHITE
};
// Attribute bit 7: blink on the PC; the programs' adapter setting shows it as a bright
// background, and so do all back ends.
constexpr int BLINK = 128;

// The console state record (gettextinfo).
struct text_info {
  unsigned char winleft;       // window left column, 1-based screen column
  unsigned char wintop;        // window top row, 1-based screen row
  unsigned char winright;      // window right column, 1-based, inclusive
  unsigned char winbottom;     // window bottom row, 1-based, inclusive
  unsigned char attribute;     // current text attribute (foreground | background << 4)
  unsigned char normattr;      // attribute at start-up (light grey on black, 0x07)
  unsigned char currmode;      // text mode number: 3, 80 x 25 colour
  unsigned char screenheight;  // rows of the screen: 25
  unsigned char screenwidth;   // columns of the screen: 80
  unsigned char curx;          // cursor column, 1-based, window-relative
  unsigned char cury;          // cursor row, 1-based, window-relative
};

// Cursor types for _setcursortype.
enum cursor_types { _NOCURSOR, _SOLIDCURSOR, _NORMALCURSOR };

// Sets the window; corners out of the screen or crossed leave the window unchanged.
// The cursor goes to (1, 1) of the new window.
void window(int left, int top, int right, int bottom);
// Moves the cursor inside the window; a position outside it is ignored.
void gotoxy(int x, int y);
int wherex();
int wherey();
// Clears the window with the current attribute; cursor to (1, 1).
void clrscr();
// Clears from the cursor to the window's right edge; the cursor stays.
void clreol();
// Inserts a blank row at the cursor row, scrolling the rows below down inside the window.
void insline();
// Deletes the cursor row, scrolling the rows below up and blanking the last row.
void delline();
int putch(int c);
int cputs(const char* s);
// printf-style output through putch; returns the number of bytes written.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void textcolor(int color);       // foreground bits 0-3 and the blink bit 7
void textbackground(int color);  // background, bits 4-6
void textattr(int attribute);
// Copies the screen rectangle (1-based corners, inclusive) into dest, row by row, character
// byte then attribute byte; returns 1, or 0 when the rectangle is not inside the screen.
int gettext(int left, int top, int right, int bottom, void* dest);
// The reverse of gettext.
int puttext(int left, int top, int right, int bottom, const void* source);
void gettextinfo(text_info* info);
void _setcursortype(int cursor_type);

// Reads a key without echo, waiting for one: the byte of an ordinary key, or 0 and then,
// at the next call, the scan code of an extended key.
int getch();
// Reads a key as getch does and writes it at the cursor.
int getche();
// Nonzero when a key is waiting. A poll that finds none lets a little time pass, so that a
// loop around kbhit does not burn the processor.
int kbhit();
