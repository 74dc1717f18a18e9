// SPDX-License-Identifier: MIT
#include "menu_state.h"

// Storage the menus share with the editor, zeroed at start, so FileName is empty until dos_main
// fills it.
char FileName[20];
int (*p[5])() = {};
void (*FindTextHandler)() = nullptr;
void (*FindReplaceHandler)() = nullptr;
int (*PrintHandler)() = nullptr;
