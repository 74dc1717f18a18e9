// SPDX-License-Identifier: MIT
// The copy of the font being edited that survives a sudden end: the font as it stands in
// memory (the glyph on the grid stored into it), 77,312 bytes, written when the process must
// end unasked (a signal, a lost terminal or display), after a pause while the font holds
// unsaved work, and when leaving finds no file to keep it in. The copy of the font NAME is
// ".NAME.sav" beside it, else in the user's data directory; it is offered when NAME is
// opened next, and removed once the font is saved.
#pragma once

#include <string>

// The font as it is now is what its file holds (after reading it, after a save).
void MarkFontSaved();
// The grid holds the glyph curchar being edited (true) or nothing unstored (false).
void SetEditing(bool editing);
// 1 when the font in memory (with the glyph on the grid) differs from its file.
int IsFontChanged();

// The rescue copy's DOS name beside the font name (the fallback name for an empty one).
std::string RescueName(const char* font);
// The host path of an earlier run's copy of font (beside it, else in the user's data
// directory) holding a whole font, or "".
std::string FindRescue(const char* font);

// The copy found at host path is the font now edited: this run's copy, replaced as it goes.
void AdoptRescue(const std::string& host);
// The copy found at host path, not taken: renamed beside itself to the visible NAME.sav (else
// NAME.sa1 ... NAME.sa9), so that this run's copies never replace it; the name it has now
// (its old one when no rename could be made: this run then writes its copies elsewhere).
std::string SetRescueAside(const std::string& host);

// A copy's host path as the user is told it: beside the font, by the font's own DOS path
// ("fonts/.my.tfn.sav"); elsewhere from the home directory.
std::string ShownName(const std::string& host);

// Writes the copy: beside the font file, else in the data directory. The host path it went
// to, or "" when it could be written nowhere.
std::string WriteRescue();
// Removes the copies this run wrote.
void RemoveRescue();

// The platform's rescue handler: the copy written when there is unsaved work, and the line
// that says where it went.
std::string RescueFont();
// A pause: the copy refreshed when the font changed since it was written, removed when the
// font is back to what its file holds.
void KeepRescueFresh();
// Both handlers set.
void InstallFontRescue();
