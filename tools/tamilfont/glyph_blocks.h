// SPDX-License-Identifier: MIT
// The text form of the Tamil screen font (data/tamil-font.txt) and of its reference renderings
// (data/tamil-font-reference.txt): one block per glyph code, a header line and 16 rows of 8
// pixels. Read by the build's generator (tamilfont) and by the developer tool that renders
// and previews the glyphs (tamilrender), so that both read the files the same way.
//
//   ; a comment line (';' first); blank lines between blocks are ignored
//   0xEA 234 KA (க)          header: the code in hex and in decimal, then its glyph name
//   ........                 16 rows, scan line 0 first, 8 pixels each, leftmost first:
//   ..####..                 '#' ink, '.' none; in a grey map also '1'...'8', coverage in
//   ...                      ninths of a pixel ('#' = 9)
//
// Trailing blanks after a row or header are ignored. Everything else is an error that names
// the file and line.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace tamilfont {

constexpr int kRows = 16;
constexpr int kColumns = 8;
constexpr int kFullInk = 9;  // the level of '#'

struct GlyphBlock {
  int code = 0;      // 0-255
  std::string name;  // the rest of the header line
  int line = 0;      // 1-based line of the header
  // levels[row][column]: 0 none ... kFullInk full ink.
  std::array<std::array<unsigned char, kColumns>, kRows> levels{};
};

// One row of the glyph table (data/tamil-glyphs.tsv) as far as the font needs it.
struct GlyphRow {
  int code = 0;
  std::string kind;
  std::string unicode;  // as in the table: "U+0B95 U+0BC1", empty for parts
  std::string name;
};

// Collects "file:line: message" lines; line 0 stands for the whole file.
class Errors {
 public:
  void add(const std::string& file, int line, const std::string& message);
  bool failed() const { return !messages_.empty(); }
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::vector<std::string> messages_;
};

// Reads the glyph table's rows (header "code_dec code_hex kind unicode name cells", '#'
// comments). The table itself is checked by tools/glyphtable; this reader only insists on
// the columns it uses.
std::vector<GlyphRow> read_glyph_table(const std::string& path, Errors* errors);

// Reads a block file. grey allows the levels '1'...'8' as well as '#' and '.'. The blocks
// come back in file order; duplicates are left for the caller to judge.
std::vector<GlyphBlock> read_blocks(const std::string& path, bool grey, Errors* errors);

// Checks blocks against the glyph table: every code of the table exactly once, no other
// code, each header's name the table's name, and no ink on scan line 0. Returns the blocks
// in the table's order when all is well.
std::vector<GlyphBlock> check_blocks(const std::string& path, const std::vector<GlyphBlock>& blocks,
                                     const std::vector<GlyphRow>& table, Errors* errors);

// The header line of a block: "0xEA 234 KA (க)".
std::string block_header(int code, const std::string& name);
// One row of a block as text, '#' and '.' (grey false: any level from half up is ink) or
// with the grey digits.
std::string block_row(const std::array<unsigned char, kColumns>& levels, bool grey);

}  // namespace tamilfont
