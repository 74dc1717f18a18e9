// SPDX-License-Identifier: MIT
// The engine's message box, for what the user must read before a printout goes on or is
// given up: a font that cannot be read, a printer.sys density the engine cannot print with.
// It has the form of the programs' other message boxes (centred, text 13 on 4 in a frame 14
// on 3, each line after one blank, closed with Esc and the low beep); the engine draws it
// itself because the menus that draw the others sit above the print library.
#pragma once

#include <string>
#include <vector>

// Shows lines (glyph codes and ASCII) in the box, reads keys until Esc (an extended key
// whole) or until the keyboard has ended, sounds the low beep and closes the box, putting
// back the screen under it. Returns 0.
int PrintEngineBox(const std::vector<std::string>& lines);
