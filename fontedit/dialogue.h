// SPDX-License-Identifier: MIT
// fontedit's dialogue: the prompts in text mode between the editing in graphics, from
// loading a font to saving it and its derived fonts.
#pragma once

#include "grid.h"

// Graphics mode and the two tool images; a graphics mode that cannot start is said (with
// GraphicsNeedTheWindow's lines where the back end has none) and the program ends with
// status 1.
void initgraphics();
// What initgraphics says after "Graphics error" when the back end has no graphics (the
// terminal): how to start the program in the window. Whole lines, each ending in a newline.
const char* GraphicsNeedTheWindow();
// Asks for the font file to edit (a name of up to 255 characters; a longer one is refused
// and asked again) and reads it into Ch; one that cannot be read is said with what was
// wrong, and Ch stays as it was. A rescue copy an earlier run left of that font is offered
// over it. 1 when the file was read.
int ReadCharInfo();
// Clears Dots.
void InitImageArray();
// The glyph curchar of Ch on the freshly drawn grid, with the palette.
void EnterCharToLoad();
// The leading decimal number of a line (blanks and a sign before it), 0 without one.
long LeadingNumber(const char* s);
// The save dialogue after a right click. True when the user wants to stop editing.
bool SaveDialogue();
// Edits glyphs until the user answers the quit question with Y (or leaves by a close),
// keeping the rescue copy fresh at each pause.
void EditLoop();
// The end: the file name, saving (asking before replacing any file but the font read), the
// whole set printed, the derived fonts (asking before replacing the file just saved). After
// a close of the window it asks nothing: the font is saved where that replaces nothing it
// should not, else kept in the rescue copy.
void WrapUp();
// The whole program.
int FontEditor();
