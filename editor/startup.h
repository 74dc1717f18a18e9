// SPDX-License-Identifier: MIT
// wordproc's start-up screens: the first picture with the version, and the editor's screen
// with its menu bar, status row and text frame, drawn before the editing loop starts.
#pragma once

#include "menu.h"

// The first picture and the version, until a key (read whole).
void Intro();
// The status row's captions, the title and the document's name.
void ScreenInfo();
// Draws the whole editor screen (the status and title rows, the menu bar, the text frame
// and the function-key row), installs the editor's commands that the menus run, and returns
// the main menu bar; the console window is left on the text window (geometry.h).
MenuBar DrawEditorScreen();
