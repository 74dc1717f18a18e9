// SPDX-License-Identifier: MIT
// fontedit's dialogue: the prompts in text mode between the editing in graphics, from
// loading a font to saving it and its derived fonts.
#pragma once

#include "grid.h"

// Graphics mode and the two tool images; a graphics mode that cannot start is said and the
// program ends with status 1.
void initgraphics();
// Asks for the font file to edit and reads it into Ch; one that cannot be read is said, and
// Ch stays as it was. 1 when read.
int ReadCharInfo();
// Clears Dots.
void InitImageArray();
// The glyph curchar of Ch on the freshly drawn grid, with the palette.
void EnterCharToLoad();
// The leading decimal number of a line (blanks and a sign before it), 0 without one.
long LeadingNumber(const char* s);
// The save dialogue after a right click. True when the user wants to stop editing.
bool SaveDialogue();
// Edits glyphs until the user answers the quit question with Y.
void EditLoop();
// The end: the file name, saving, the whole set printed, the derived fonts.
void WrapUp();
// The whole program.
int FontEditor();
