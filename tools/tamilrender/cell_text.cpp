// SPDX-License-Identifier: MIT
#include "cell_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace celltext {

namespace {

// Finds the Unicode text from which a glyph code's cell is rendered. cell_text brings the pieces
// together: an ordinary row uses its own code points, while a part goes through the part list to
// the two bytes of its unit, and those bytes are the key into the table that read_syllables has
// built beforehand. Both kinds of text pass through parse_code_points.
bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so pointers from
// find_part_source stay valid. Each code must be one of its unit's two bytes, because cell_text
// derives the cell from that.
const std::vector<PartSource>& part_sources() {
  // clang-format off
  // From the glyph table's part rows and the syllable table's two-cell units. A part shared
  // by several units (E2, 80, 81, 92, D3) is rendered from the first of them.
  static const std::vector<PartSource> kPartSources = {
    {0x80, {0xDC, 0x80}},  // ஹ
    {0x81, {0xDD, 0x81}},  // க்ஷ
    {0x83, {0xC0, 0x83}},  // ஸ்ரீ
    {0x92, {0xC1, 0x92}},  // ளு
    {0x95, {0xD3, 0x95}},  // ழு
    {0x96, {0xD3, 0x96}},  // ணு
    {0x9A, {0xD4, 0x9A}},  // கூ
    {0x9D, {0x8C, 0x9D}},  // தூ
    {0xA5, {0xD3, 0xA5}},  // ழூ
    {0xC0, {0xC0, 0x83}},  // ஸ்ரீ
    {0xC1, {0xC1, 0x92}},  // ளு
    {0xC2, {0xC2, 0xEF}},  // ழ
    {0xD0, {0xD0, 0xE2}},  // ண
    {0xD1, {0xD1, 0xF8}},  // ஊ
    {0xD2, {0xD2, 0x92}},  // ளூ
    {0xD3, {0xD3, 0x96}},  // ணு
    {0xD4, {0xD4, 0x9A}},  // கூ
    {0xD5, {0xD5, 0xFE}},  // ழ்
    {0xD6, {0xD6, 0xE2}},  // ண்
    {0xDC, {0xDC, 0x80}},  // ஹ
    {0xDD, {0xDD, 0x81}},  // க்ஷ
    {0xDE, {0xDE, 0x80}},  // ஹ்
    {0xDF, {0xDF, 0x81}},  // க்ஷ்
    {0xE2, {0xD0, 0xE2}},  // ண
    {0xEF, {0xC2, 0xEF}},  // ழ
    {0xF8, {0xD1, 0xF8}},  // ஊ
    {0xFE, {0xD5, 0xFE}},  // ழ்
  };
  // clang-format on
  return kPartSources;
}

const PartSource* find_part_source(int code) {
  for (const PartSource& p : part_sources()) {
    if (p.code == code) return &p;
  }
  return nullptr;
}

bool joins_left(int code) { return code == 0xD7 || code == 0xD8 || code == 0xDA || code == 0xDB; }

std::vector<std::uint32_t> parse_code_points(const std::string& s) {
  std::vector<std::uint32_t> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) {
    // Words without "U+" are passed over, so an empty column gives an empty list.
    if (w.size() > 2 && w[0] == 'U' && w[1] == '+') {
      out.push_back(static_cast<std::uint32_t>(std::strtoul(w.c_str() + 2, nullptr, 16)));
    }
  }
  return out;
}

// A file that can't be opened gives an empty table and no message; it shows later, when cell_text
// finds no unit for a part.
SyllableTable read_syllables(const std::string& path) {
  SyllableTable out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || starts_with(line, "bytes\t")) continue;
    const std::string::size_type t1 = line.find('\t');
    // A missing tab carries npos on to t3, so one test covers all three. The text wanted lies
    // between the second and third tabs.
    const std::string::size_type t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    const std::string::size_type t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
    if (t3 == std::string::npos) continue;
    std::vector<unsigned char> bytes;
    std::istringstream hex(line.substr(0, t1));
    std::string w;
    while (hex >> w)
      bytes.push_back(static_cast<unsigned char>(std::strtoul(w.c_str(), nullptr, 16)));
    // A first column "DC 80" becomes the key {0xDC, 0x80}. If the bytes occur twice, the later
    // line wins.
    out[bytes] = parse_code_points(line.substr(t2 + 1, t3 - t2 - 1));
  }
  return out;
}

bool cell_text(const tamilfont::GlyphRow& row, const SyllableTable& syllables, CellText* out,
               std::string* error) {
  *out = CellText{};
  if (row.kind != "part") {
    out->text = parse_code_points(row.unicode);
    out->joins_left = joins_left(row.code);
    return true;
  }
  const PartSource* src = find_part_source(row.code);
  // A code without a source and a unit without a syllable row both end up as end(), so one error
  // path serves both.
  const auto unit = src == nullptr ? syllables.end() : syllables.find({src->unit[0], src->unit[1]});
  if (unit == syllables.end()) {
    char message[64];
    std::snprintf(message, sizeof message, "no two-cell unit for part 0x%02X", row.code);
    *error = message;
    return false;
  }
  out->text = unit->second;
  out->cells = 2;
  // The unit {0xD0, 0xE2} gives cell 0 for code 0xD0 and cell 1 for 0xE2.
  out->cell = src->unit[0] == row.code ? 0 : 1;
  return true;
}

}  // namespace celltext
