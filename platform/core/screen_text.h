// The text page as Unicode text: what the `.txt` screen files hold and what the terminal back
// end writes. A cell shows its built-in code page 437 glyph unless the program loaded a glyph
// of its own there; runs of loaded codes 128-255 are the Tamil screen font, read as whole
// syllables, because the cells of one syllable (a prefix sign, a two-cell letter, a separate
// tail) have no Unicode one by one.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/textpage.h"

namespace platform {

// What a Tamil glyph code is when read alone (data/tamil-glyphs.tsv, column kind).
enum class GlyphKind : unsigned char {
  none,             // not redefined by the Tamil font: keeps its standard shape
  part,             // lead or tail part of a two-cell unit; no Unicode alone
  vowel,            // independent vowel
  vowel_sign,       // a sign that belongs to the consonant before (or after, ெ ே ை) it
  consonant_a,      // consonant with its inherent a
  consonant_pulli,  // consonant with pulli (virama)
  grantha,          // grantha consonant with its inherent a
  syllable_i,       // consonant + i in one glyph
  syllable_ii,      // consonant + ii in one glyph
  syllable_u,       // consonant + u in one glyph
  syllable_uu,      // consonant + uu in one glyph
  other,            // aytham
};

// One glyph code 128-255 read alone.
struct TamilGlyph {
  GlyphKind kind;
  const char* utf8;  // its Unicode in NFC; "" for parts and for codes the font keeps
};

// One multi-byte keystroke syllable: two to four codes that read as one Unicode cluster.
struct TamilSyllable {
  unsigned char bytes[4];  // the codes, unused ones 0
  int length;              // how many of bytes are used, 2-4
  const char* utf8;        // its Unicode in NFC
};

// The generated tables (from data/tamil-glyphs.tsv and data/tamil-syllables.tsv).
const TamilGlyph& tamil_glyph(unsigned char code);  // code 128-255
std::span<const TamilSyllable> tamil_syllables();   // sorted by bytes

// One unit of a split byte string.
struct Syllable {
  int first;         // index of its first byte in the string
  int length;        // how many bytes (screen cells) it covers, 1-4
  std::string utf8;  // its Unicode in NFC; "" when it has none (an orphan lead or tail part,
                     // a code 128-255 that is not a Tamil glyph)
  bool orphan_sign;  // utf8 begins with a combining sign that has no letter before it here
};

// Splits bytes of Tamil glyph codes into syllables, longest match first: a multi-byte
// syllable of up to 4 bytes, else the code read alone; bytes below 128 are ASCII, one each.
// A match that ends in F9 is cut back to a shorter one when the next byte is D9, DA or DB,
// because that F9 is the letter ள taking the sign (ஒளி = F6 F9 DA), not the length mark of ஔ.
// The syllables cover bytes[0..n) in order.
std::vector<Syllable> split_tamil(const unsigned char* bytes, int n);

// cp appended to s as UTF-8.
void append_utf8(std::string* s, char32_t cp);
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
