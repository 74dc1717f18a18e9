// SPDX-License-Identifier: MIT
// wordproc's title screen, shown with the tune once the Tamil screen font is loaded, and its
// closing screen, shown with the rest of the tune before the standard character set comes
// back. Both texts are Tamil glyph codes, so they read right only while that font is loaded.
#pragma once

// The title text IntroText (15 lines, then an empty string that ends the list, each centred
// by its length in bytes, one screen cell a byte, at most 78) and the closing text EndText (7
// lines, the third and sixth a single blank, then an empty string, each at most 58 bytes, to
// fit inside the closing box) are the texts file's (data/tamil-texts.txt).
#include "screen_texts.h"

// Writes the title text in yellow on black, line i centred on row 5 + i (rows 5-19), straight
// into the text page; nothing else on the screen changes.
void writeintro();
// The same for the closing text, from row 8 (rows 8-14).
void writeending();

// The whole title screen: the screen cleared in blue, the title text, one pass of the tune
// (cut short after the note that is playing when a key is pressed), then a key read and
// dropped, and the screen cleared in blue again. The console window is the whole screen
// afterwards.
void Introduction();
// The whole closing screen: the screen cleared in blue, the closing text in a magenta-framed
// box, up to one pass of the tune going on from where the title screen stopped (cut short by
// a key as there), a key read and dropped, and the box closed again over the blue screen.
void Ending();
