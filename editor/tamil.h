// SPDX-License-Identifier: MIT
// wordproc's globals, alive for the whole run: the document, the line buffer, the counters,
// the block marks and the transfer areas, which only the editor reaches, and through
// menu_state.h what it shares with the menus (the file name, the menu table, the handlers).
// Every file of the editor finds its state here, below all of them.
//
// The editor is line based: the document File is a list of lines, and exactly one of them,
// the current line, is held in the line buffer L for editing. The screen shows a window of
// kWindowRows document lines (geometry.h) inside the text frame; the console cursor always
// stands on the current line's row, at the column of L's cursor.
#pragma once

#include "editline.h"
#include "fileutil.h"
#include "highlite.h"
#include "menu_state.h"
#include "scroll.h"

extern Document File;   // the document being edited
extern EnterLine L;     // the current line being edited, capacity kLineCapacity
extern TextInfo T;      // line and page counters of the status row
extern HighLite HLite;  // the marked block
extern char Text[80];   // the current line's text after each key; a transfer area
extern char Text2[80];  // the first half of a split line
