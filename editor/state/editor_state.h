// SPDX-License-Identifier: MIT
// wordproc's state, alive for the whole run: the document, the line buffer, the counters,
// the block marks and the transfer areas, with what the menus share of it (menu_state.h).
// It lies in a library below both the editor and the menus, so that the two reach it
// without naming each other.
#pragma once

#include "editline.h"
#include "fileutil.h"
#include "highlite.h"
#include "menu_state.h"
#include "scroll.h"

extern Document File;      // the document being edited
extern EnterLine L;        // the current line being edited, capacity 77
extern TextInfo T;         // line and page counters of the status row
extern HighLite HLite;     // the marked block
extern char Text[80];      // the current line's text after each key; a transfer area
extern char Text2[80];     // the first half of a split line
