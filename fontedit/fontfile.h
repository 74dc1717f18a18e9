// SPDX-License-Identifier: MIT
// The font file fontedit is asked to edit: read whole, or refused with the reason, and which
// files a save may replace without asking. A file that was not read as a font (a letter
// named by mistake, a font cut short) holds something of the user's: the editor's default
// font must never silently take its place.
#pragma once

#include <string>

#include "prnfont.h"

// The longest file name the entries take (the host's own limit for a name, far above the
// 79 characters of the word processor's entries); a longer one is refused, never cut.
constexpr int kFontNameRoom = 255;

// Why a file of size bytes is no font ("" when it has a font's 77,312).
std::string FontSizeRefusal(long long size);

// Reads the font file name into font whole: 1 when read. Otherwise font is left as it was
// and why says what was wrong ("No such file or directory", "not a font: 36 bytes, a font
// has 77,312"). The file is remembered: as the font edited when read, as refused when it
// is there but could not be read.
int ReadEditedFont(const char* name, PrnCharInfo* font, std::string& why);

// 1 when saving the edited font under name needs the user's word first: a file of that name
// is there and it is not the font this session read (the file refused at the start, or any
// other file the font would replace).
int SaveNeedsConsent(const char* name);
// The file the edited font was saved to: a derived font about to be written under the same
// name (Italics.tfn, Enlarge.tfn) must ask before it replaces it.
void NoteSavedAs(const char* name);
// 1 when name is the file the edited font was saved to in this session.
int IsSavedFont(const char* name);
