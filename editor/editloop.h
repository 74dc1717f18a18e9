// SPDX-License-Identifier: MIT
// wordproc's editing loop and key dispatch: every key goes from the keyboard through here to
// typing, the line operations, the commands and the menus. Nothing below calls back into it.
#pragma once

#include "menu.h"

// The editing loop: returns when the user has left.
void entertext(MenuBar M);
// One pass of the editing loop for the key byte ch that was just read (an extended key's
// scan code is read here). Returns 0 when the user has left, else 1.
int EditKey(MenuBar& M, int ch);
// 1 for the scan codes of the line buffer's editing keys (Home, Up, Left, Right, End, Down,
// Ins, Del, F11, F12), else 0.
int IsEditKey(int ch);
// An extended key that is not an editing key: the block marks, the language, the menus,
// paging and the commands, by scan code.
void check_ext_key(MenuBar M, int ch);
// Opens main-menu entry item and runs its handler; returns what the handler returned.
int MenuPop(MenuBar& M, int item);
// MenuPop from entry Pick, moving to the neighbouring entry while the menu answers Left
// (100) or Right (101), round at the ends; returns the last answer.
int MenuPopLR(MenuBar& M, int Pick);
