// SPDX-License-Identifier: MIT
// Storing the edit grid back into the font, and the font files fontedit writes as it ends:
// the edited font under its name, its italic form as "Italics.tfn" and its enlarged form as
// "Enlarge.tfn". The italic and enlarged glyphs are derive.h's, the same rules that made the
// fonts that ship.
#pragma once

#include <string>

#include "fontedit_state.h"

// Packs the edit grid Dots into glyph c of the font Ch (its dir left as it is).
void SaveImageArray(unsigned char c);
// Packs the second grid D into glyph c of the work font It.
void SaveItalicsArray(unsigned char c);
// Clears D.
void InitItalicsArray();

// Each writes a whole font file and gives 1, or 0 when the file could not be written whole;
// errno then tells why (WriteFailureLine words it). A file is written beside the old one
// and put in its place only when complete, keeping the old file's permissions, so a failed
// write never costs the font already on disk.
//
// The edited font Ch, to the file Fp.
int savecharinfo(const char* Fp);
// It made the italic font of Ch (a slant to the right of one column in four rows, dir kept),
// written to "Italics.tfn".
int MakeItalics();
// It made the enlarged font of Ch (the middle of each glyph doubled about row 37, and its dir
// doubled with it), written to "Enlarge.tfn". It is reused: the italic font is gone once
// this has run.
int EnlargeFont();

// The one line that tells the user a font file was not written: the name and errno's reason.
std::string WriteFailureLine(const char* name, int error);
