// SPDX-License-Identifier: MIT
// Pictures of the Tamil screen font for whoever judges its glyphs: the whole character set
// as the screen shows it while the font is loaded (docs/tamil-font.png), and real words and
// every consonant with every vowel sign on the screen (docs/tamil-font-words.png), and every
// syllable of the code space and a few lines of words, the font beside the outline font it
// was drawn from squeezed into the same cells (docs/tamil-font-compare.png). Drawn
// through the platform's own text-page rendering, so that they show exactly what a user
// sees. The tamil_font_sheet program writes them; the font's tests check that the committed
// pictures still show the current font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace font_sheet {

// Unicode text (UTF-8, NFC) as glyph codes, the way the keyboard composes it: longest match
// first against the multi-byte syllables and the single glyphs, ASCII as it is. Returns
// false, naming the first character it cannot write, when the text needs a character the
// code space lacks.
bool to_glyph_codes(std::string_view utf8, std::string* codes, std::string* error);

// A picture as 0xAARRGGBB pixels, row-major.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// The pictures, each built on a fresh machine with the Tamil font loaded. False, with a
// message, when a text of the pictures cannot be written in glyph codes.
bool charset_picture(Picture* out, std::string* error);
bool words_picture(Picture* out, std::string* error);
bool compare_picture(Picture* out, std::string* error);

// Loads the outline font's renderings of the Tamil codes over the font (ink where a pixel is
// at least half covered), as the comparison shows them beside the font; the standard shapes
// the font keeps stay.
void load_reference_font();

// The file names under docs/ and the scale they are drawn at (pixels per screen pixel).
constexpr const char* kCharsetFile = "tamil-font.png";
constexpr const char* kWordsFile = "tamil-font-words.png";
constexpr const char* kCompareFile = "tamil-font-compare.png";
constexpr int kScale = 2;

}  // namespace font_sheet
