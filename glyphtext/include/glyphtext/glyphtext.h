// SPDX-License-Identifier: MIT
// The Tamil glyph codes 128-255 as Unicode, kept in one place: the screen text files and the
// terminal back end read the screen with it, and tamilconv converts documents with it. The
// tables are generated from data/tamil-glyphs.tsv and data/tamil-syllables.tsv.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace glyphtext {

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

constexpr int kMaxSyllableBytes = 4;

// The generated tables (from data/tamil-glyphs.tsv and data/tamil-syllables.tsv).
const TamilGlyph& tamil_glyph(unsigned char code);  // code 128-255
std::span<const TamilSyllable> tamil_syllables();   // sorted by bytes

// The unit that starts at bytes[0] of bytes[0..n), n >= 1: longest match first, a multi-byte
// syllable of up to 4 bytes, else the code read alone; a byte below 128 is ASCII, one alone.
// A match that ends in F9 is cut back to a shorter one when the next byte is D9, DA or DB,
// because that F9 is the letter ள taking the sign (ஒளி = F6 F9 DA), not the length mark of ஔ.
struct Match {
  int length;        // bytes covered, 1-4
  const char* utf8;  // its Unicode in NFC (an ASCII byte: null, the byte itself is its text);
                     // "" when it has none (an orphan part, a code that is no Tamil glyph)
};
Match match_tamil(const unsigned char* bytes, int n);

// One unit of a split byte string.
struct Syllable {
  int first;         // index of its first byte in the string
  int length;        // how many bytes (screen cells) it covers, 1-4
  std::string utf8;  // its Unicode in NFC; "" when it has none (an orphan lead or tail part,
                     // a code 128-255 that is not a Tamil glyph)
  bool orphan_sign;  // utf8 begins with a combining sign that has no letter before it here
};

// Splits bytes into the units of match_tamil, in order; they cover bytes[0..n).
std::vector<Syllable> split_tamil(const unsigned char* bytes, int n);

// The Tamil block's combining marks (Unicode categories Mn and Mc): anusvara, the dependent
// vowel signs, the pulli and the AU length mark.
bool is_tamil_combining(char32_t cp);

// cp appended to s as UTF-8.
void append_utf8(std::string* s, char32_t cp);

}  // namespace glyphtext
