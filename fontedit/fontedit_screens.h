// SPDX-License-Identifier: MIT
// fontedit's text screens: the title with its banner, and the closing box of what the
// program is and where to turn.
#pragma once

// Five nested framed windows, the banner in twelve colours and the program's version; waits
// for a key.
void Intro();
// The number of lines of Mes (ended by an empty string) and the longest one's length, and
// from them the top-left corner that centres a box of them on the screen.
void DetBoxDim(const char* const* Mes, int& wid, int& len, int& x, int& y);
// The lines in the console window, each after one blank, CR LF between them.
void PrintMessage(const char* const* Mes);
// The lines in a pop-up box in the middle of the screen, until Esc.
void PrintBox(const char* const* Mes);
// The closing box.
void Contact();

// The banner's lines, twelve of them, drawn with the block character.
extern const char* const kBanner[12];
// The closing box's lines, the last one saying how to leave, ended by an empty string.
extern const char* const kFonteditContactLines[11];
