// SPDX-License-Identifier: MIT
// The text page as Unicode text: what the `.txt` screen files hold and what the terminal back
// end writes. A cell shows its built-in code page 437 glyph unless the program loaded a glyph
// of its own there; runs of loaded codes 128-255 are the Tamil screen font, read as whole
// syllables, because the cells of one syllable (a prefix sign, a two-cell letter, a separate
// tail) have no Unicode one by one.
#pragma once

#include <string>

#include "glyphtext/glyphtext.h"
#include "platform/textpage.h"

namespace platform {

// The Tamil glyph tables and the splitting into syllables live in glyphtext, which the
// document converter shares; the platform reads its screens with them under these names.
using glyphtext::append_utf8;
using glyphtext::GlyphKind;
using glyphtext::split_tamil;
using glyphtext::Syllable;
using glyphtext::tamil_glyph;
using glyphtext::tamil_syllables;
using glyphtext::TamilGlyph;
using glyphtext::TamilSyllable;

// The code page 437 character of code c as UTF-8 (code 0 a space).
std::string cp437_text(unsigned char c);

// What one screen cell shows.
struct CellText {
  std::string utf8;   // the cell's text: a character, or a whole syllable at its first cell
  bool continuation;  // a later cell of the syllable begun to its left; utf8 is then " "
};

// Maps one screen row of character bytes. user_glyph[c] says that code c shows a glyph the
// program loaded (platform::VideoState::user_glyph). Unloaded codes show code page 437 (code
// 0 a space); loaded codes 128-255 are read as Tamil, each run of them split by split_tamil
// (a syllable never continues onto the next row). An orphan sign is shown on U+25CC, an
// orphan part or a loaded code that is no Tamil glyph as U+00B7. Loaded codes below 128 keep
// the code page 437 reading: the Tamil font lives in 128-255 and plain text stays plain.
void row_cells(const unsigned char chars[kTextColumns], const bool user_glyph[256],
               CellText out[kTextColumns]);

// The whole text page of platform::machine() as 25 lines of 80 cells, each cell's utf8 in
// turn and "\n" after each line: the contents of a `.txt` screen file.
std::string screen_text();

}  // namespace platform
