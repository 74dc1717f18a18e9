// SPDX-License-Identifier: MIT
// The printer's primitives: the bytes a 24-pin ESC/P printer receives for a glyph, a blank
// run, a move of the head and a feed of the paper, which the line driver and the embedded
// commands print with. Only bit images (ESC *), relative moves (ESC \), feeds in 1/180 inch
// (ESC J), proportional mode (ESC p) and carriage returns are ever sent:
// no reset, no form feed. Every byte goes to the platform's printer stream as it is made;
// nothing is buffered here.
//
// A line prints in two passes of the head: the upper 24 dot rows of its glyphs, then, after
// a feed of 24 dots, the lower 24. While the lower pass runs with underlining on (DownPrint
// and UndLineTog, prnstate.h), every rightward move and every gap is drawn as underline
// columns (pins 17 and 18 of the lower band, dot rows 40 and 41), so the line is underlined
// without a break; leftward moves stay plain moves.
#pragma once

#include "prnfont.h"

// The columns of a record that print and are measured: its colcount, held to the 50 columns
// it has (a font file from elsewhere may claim more, and the printer must never be told of
// columns that are not sent).
int Columns(const PrnCharInfo& p);

// ESC * Resolution, then the glyph's columns of the upper band (prn_char_up) or the lower
// band (prn_char_down, the underline pins added when UndLineTog is set).
void prn_char_up(const PrnCharInfo* p);
void prn_char_down(const PrnCharInfo* p, int UndLineTog);
// ColCount underline columns (0, 0, 0xC0).
void UnderLineSpace(int ColCount);
// A run of num blank columns, underline columns in the lower pass with underlining on. A
// negative run (only malformed margins and over-full justified lines ask for one) moves the
// head left by as much instead, which is what the line's measuring counted it as.
void MoveHead(int num);
// Moves the head NoDots columns (negative: left) with ESC \; rightward in the lower pass with
// underlining on, it draws the underline instead.
void prn_head_pos(int NoDots);
// Feeds No dots, 255 at most at a time, then a carriage return; 0 and less feed nothing.
void VerFeed(int No);
// A carriage return alone (the margin command and the page number use it).
void prn_cr();
// Carriage return and a feed of 24 dots, from the upper band of a line to its lower band.
void prn_next_band();
// A carriage return and the feed after a line, in one ESC J: dots above 255 wrap to their
// low byte, as the line feed has always been sent.
void prn_line_feed(int dots);
// ESC p: proportional mode on (1) while a line prints, off (0) after it.
void prn_proportional(int on);
