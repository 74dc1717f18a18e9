// SPDX-License-Identifier: MIT
// The direct screen writer: cells written straight into the colour text page, without the
// console library and without moving the cursor, for all the screen furniture of both
// programs (menu bars, boxes, status fields, highlight bars, title screens).
//
// Coordinates are 0-based: x (column) 0-79, y (row) 0-24, and positions are plain linear
// offsets, so a column past 79 lands on the first cells of the next row. Nothing is ever
// written past the end of the page (byte offset 4000).
#pragma once

#include <cstdint>

// The page as 16-bit cells (character in the low byte, attribute in the high byte) and as
// bytes; both point at the text page for the whole run.
extern std::uint16_t* const farptr;
extern unsigned char* const farptrchar;

// One cell: character ch with attribute tattr | (battr << 4), truncated to 8 bits.
void dwrite(int x, int y, unsigned ch, unsigned tattr, unsigned char battr);
// The characters of str from (x, y) rightwards; attributes stay as they are.
void dwritestr(int x, int y, const unsigned char* str);
// As dwritestr, then blanks up to 4 cells when str was shorter (4-cell numeric fields).
void dwriteintstr(int x, int y, const unsigned char* str);
// Each character of str with attribute 0x0E (yellow on black).
void dwritecolorstr(int x, int y, const unsigned char* str);
// Note the order: row first. Sets the background nibble of cell (col, row) to the low
// nibble of back, keeping its foreground; returns the character of the cell after it.
unsigned char set_back(int row, int col, unsigned char back);
// set_back(row, x, back) for x = x1 ... x2.
void horiz_back(int x1, int x2, int row, unsigned char back);
// Attribute 0x0E for cells x1 ... x2 of row.
void horiz_shadow(int x1, int x2, int row);
// Attribute 0x0E for cells (col, y) and (col + 1, y), y = y1 ... y2 - 1: a shadow two wide.
void vert_shadow(int y1, int y2, int col);
// A double-line frame with corners (x1, y1) and (x2, y2), foreground bfc on background bbc.
void Box(int x1, int y1, int x2, int y2, unsigned char bbc, unsigned char bfc);
// A frame with its drop shadow, the console window set to the inside of the frame and
// cleared to fc on bc; the window, colours and cursor (its top-left) stay for the caller.
void shadow_box(int x1, int y1, int x2, int y2, unsigned char bbc, unsigned char bfc,
                unsigned char bc, unsigned char fc);
// The cursor shape: scan lines start ... end; bit 5 of start (0x20) hides it.
void cursor(int start, int end);

// Text as it is stored: writes ch at the console cursor with the console's attribute and
// moves the cursor on as putch does (wrapping and scrolling in the window), but shows the
// control codes 7, 8, 10 and 13 as the characters of their cells instead of acting on them.
// A document line may hold them (typed in English, or read from a file) and must still take
// exactly one cell a byte.
void putglyph(unsigned char ch);
void putglyphs(const char* text);
