// SPDX-License-Identifier: MIT
// Which Unicode text a Tamil glyph code's cell shows, and for a lead or tail part which
// two-cell unit it is cut from: the knowledge that every renderer of the glyph codes from an
// outline font needs (the screen font's tamilrender, the printer fonts' printfont), kept once
// so that both fonts cut the same units in the same way.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "glyph_blocks.h"

namespace celltext {

// The two-cell unit a lead or tail part is cut from: the unit's bytes (a row of
// data/tamil-syllables.tsv); the part's cell is its place in them.
struct PartSource {
  unsigned char code;
  unsigned char unit[2];
};
// The part codes of the glyph table with their units, in code order; nullptr for a code
// that is no part.
const std::vector<PartSource>& part_sources();
const PartSource* find_part_source(int code);

// The vowel signs that join the letter before them (ா stands apart, as a letter does).
bool joins_left(int code);

// "U+0B95 U+0BC1" -> code points.
std::vector<std::uint32_t> parse_code_points(const std::string& s);

using SyllableTable = std::map<std::vector<unsigned char>, std::vector<std::uint32_t>>;
// data/tamil-syllables.tsv: bytes -> Unicode.
SyllableTable read_syllables(const std::string& path);

// What a code's cell is rendered from: text drawn over `cells` cells, of which the code's
// own is number `cell` (0 or 1).
struct CellText {
  std::vector<std::uint32_t> text;
  int cells = 1;
  int cell = 0;
  bool joins_left = false;  // drawn against the left edge, where it meets the letter before
};
// The cell text of a row of the glyph table: its own Unicode, or for a part the whole unit
// it belongs to. False (and error set) when a part's unit is missing from the syllables.
bool cell_text(const tamilfont::GlyphRow& row, const SyllableTable& syllables, CellText* out,
               std::string* error);

}  // namespace celltext
