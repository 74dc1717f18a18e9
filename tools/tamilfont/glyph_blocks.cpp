// SPDX-License-Identifier: MIT
#include "glyph_blocks.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>

namespace tamilfont {

namespace {

// Turns the text files of the glyph table and the glyph blocks into structures, and levels back
// into text. Both readers load a whole file as lines without trailing blanks and walk it by index,
// so index + 1 is the line number in a message. Problems go into the caller's Errors and reading
// goes on where it can, so a returned list may be partial until failed() has been asked.
// check_blocks then takes what the two readers return and matches blocks to table rows by code.
// block_header writes the same layout that parse_header reads.
bool read_lines(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.pop_back();
    }
    lines->push_back(line);
  }
  return true;
}

// Empty fields are kept, so columns hold their positions: "a", two tabs and "b" give three fields.
// An empty line gives one empty field.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type tab = line.find('\t', start);
    if (tab == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A number of 1 to 3 decimal digits, else -1.
int parse_decimal(std::string_view s) {
  // The limit of three digits keeps v at 999 or less, so it can't overflow. Callers still have to
  // check for 255.
  if (s.empty() || s.size() > 3) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The level of a pixel character, or -1 when it is none.
int pixel_level(char c, bool grey) {
  if (c == '.') return 0;
  if (c == '#') return kFullInk;
  // '0' and '9' are refused even in a grey map: those levels are written '.' and '#', so each
  // level has one spelling.
  if (grey && c >= '1' && c <= '8') return c - '0';
  return -1;
}

bool is_comment_or_blank(const std::string& line) { return line.empty() || line[0] == ';'; }

// "0xEA 234 name": sets code and name, or returns an explanation of what is wrong.
std::string parse_header(const std::string& line, int* code, std::string* name) {
  // The length test comes first because line[0] to line[3] are read without further checks.
  if (line.size() < 4 || line[0] != '0' || line[1] != 'x') {
    return "expected a block header \"0xHH DDD name\" (code in hex and decimal, then the name)";
  }
  const int hi = hex_digit(line[2]);
  const int lo = hex_digit(line[3]);
  if (hi < 0 || lo < 0 || (line.size() > 4 && line[4] != ' ')) {
    return "the code after 0x must be two hex digits";
  }
  // In "0xEA 234 KA" the decimal starts at index 5 and this finds the space at 8, so substr(5, 3)
  // is "234". The size test below is needed because substr throws when its start lies beyond the
  // end, as it would for a bare "0xEA".
  const std::string::size_type space = line.find(' ', 5);
  const std::string decimal =
      line.size() > 5 ? line.substr(5, space == std::string::npos ? std::string::npos : space - 5)
                      : std::string();
  const int dec = parse_decimal(decimal);
  if (dec < 0) return "the hex code must be followed by the code in decimal";
  // The two spellings check each other: 0xEA is 14 * 16 + 10 = 234.
  if (dec != hi * 16 + lo) {
    return "the decimal code " + decimal + " is not 0x" + line.substr(2, 2);
  }
  // The outputs are set only after this last test, so a failed header leaves them as they were.
  // The name is all that follows the space, further spaces included.
  if (space == std::string::npos || space + 1 >= line.size()) {
    return "the header must end with the glyph's name";
  }
  *code = dec;
  *name = line.substr(space + 1);
  return "";
}

}  // namespace

void Errors::add(const std::string& file, int line, const std::string& message) {
  messages_.push_back(file + ":" + std::to_string(line) + ": " + message);
}

std::vector<GlyphRow> read_glyph_table(const std::string& path, Errors* errors) {
  std::vector<GlyphRow> rows;
  std::vector<std::string> lines;
  if (!read_lines(path, &lines)) {
    errors->add(path, 0, "cannot read the file");
    return rows;
  }
  bool header_seen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    // Comments start with '#' here but with ';' in block files, where '#' is a pixel.
    if (lines[i].empty() || lines[i][0] == '#') continue;
    const std::vector<std::string> f = split_tabs(lines[i]);
    // The first line that is neither empty nor a comment must be the header. A wrong one ends the
    // reading, since no column after it could be relied on.
    if (!header_seen) {
      header_seen = true;
      if (f.size() < 5 || f[0] != "code_dec" || f[2] != "kind" || f[3] != "unicode" ||
          f[4] != "name") {
        errors->add(path, line_no, "expected the header code_dec code_hex kind unicode name cells");
        return rows;
      }
      continue;
    }
    const int code = f.empty() ? -1 : parse_decimal(f[0]);
    // One bad row is reported and skipped, and the rows after it are still read.
    if (f.size() < 5 || code < 0 || code > 255) {
      errors->add(path, line_no, "expected a code 0-255 and the kind, unicode and name columns");
      continue;
    }
    rows.push_back(GlyphRow{code, f[2], f[3], f[4]});
  }
  if (rows.empty()) errors->add(path, 0, "no glyph rows");
  return rows;
}

std::vector<GlyphBlock> read_blocks(const std::string& path, bool grey, Errors* errors) {
  std::vector<GlyphBlock> blocks;
  std::vector<std::string> lines;
  if (!read_lines(path, &lines)) {
    errors->add(path, 0, "cannot read the file");
    return blocks;
  }
  std::size_t i = 0;
  while (i < lines.size()) {
    if (is_comment_or_blank(lines[i])) {
      ++i;
      continue;
    }
    GlyphBlock block;
    block.line = static_cast<int>(i) + 1;
    const std::string problem = parse_header(lines[i], &block.code, &block.name);
    if (!problem.empty()) {
      errors->add(path, block.line, problem);
      // Skip to the next line that could be a header, so that one bad block gives one error.
      ++i;
      // The bad line has to be stepped over before this loop: it may itself start with "0x", and
      // the scan would then stop on it again and again. rfind with position 0 tests only the start
      // of the line.
      while (i < lines.size() && !is_comment_or_blank(lines[i]) && lines[i].rfind("0x", 0) != 0) {
        ++i;
      }
      continue;
    }
    ++i;
    // Once false, the block is still read on for further errors but is not returned.
    bool ok = true;
    int row = 0;
    // row and i advance together, also through the continue below, so a row of the wrong length
    // still counts as one of the 16.
    for (; row < kRows; ++row, ++i) {
      const int line_no = static_cast<int>(i) + 1;
      // The end of the file is tested first, as it guards lines[i]. On a blank, a comment or the
      // next header, i stays put, so the outer loop reads that header as a block of its own.
      if (i >= lines.size() || is_comment_or_blank(lines[i]) || lines[i].rfind("0x", 0) == 0) {
        errors->add(path, i >= lines.size() ? static_cast<int>(lines.size()) : line_no,
                    "block " + block_header(block.code, block.name) + " has " +
                        std::to_string(row) + (row == 1 ? " row" : " rows") + "; a glyph has 16");
        ok = false;
        break;
      }
      const std::string& text = lines[i];
      // The size is counted in bytes, and it must be right before the columns are indexed below.
      if (text.size() != kColumns) {
        errors->add(
            path, line_no,
            "a row has 8 pixels, this one " + std::to_string(text.size()) + ": \"" + text + "\"");
        ok = false;
        continue;
      }
      for (int col = 0; col < kColumns; ++col) {
        const int level = pixel_level(text[static_cast<std::size_t>(col)], grey);
        if (level < 0) {
          errors->add(path, line_no,
                      std::string("pixel '") + text[static_cast<std::size_t>(col)] +
                          "' in column " + std::to_string(col) + " is neither '#' nor '.'" +
                          (grey ? " nor a grey level 1-8" : ""));
          ok = false;
          break;
        }
        block.levels[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] =
            static_cast<unsigned char>(level);
      }
    }
    // After 16 good rows i stands on the line behind the block. A new header may follow at once,
    // but a 17th row is an error, reported once for all the surplus lines.
    if (ok && i < lines.size() && !is_comment_or_blank(lines[i]) && lines[i].rfind("0x", 0) != 0) {
      errors->add(path, static_cast<int>(i) + 1,
                  "block " + block_header(block.code, block.name) +
                      " has more than 16 rows; end a block with a blank line");
      ok = false;
      while (i < lines.size() && !is_comment_or_blank(lines[i]) && lines[i].rfind("0x", 0) != 0) {
        ++i;
      }
    }
    if (ok) blocks.push_back(block);
  }
  return blocks;
}

std::vector<GlyphBlock> check_blocks(const std::string& path, const std::vector<GlyphBlock>& blocks,
                                     const std::vector<GlyphRow>& table, Errors* errors) {
  // Both maps hold pointers into the caller's vectors, which must stay unchanged during the call.
  std::map<int, const GlyphRow*> rows;
  for (const GlyphRow& r : table) rows[r.code] = &r;
  std::map<int, const GlyphBlock*> seen;
  for (const GlyphBlock& b : blocks) {
    const auto row = rows.find(b.code);
    if (row == rows.end()) {
      errors->add(path, b.line,
                  "code " + block_header(b.code, "") +
                      " is not a glyph of the Tamil font (not in the glyph table)");
      continue;
    }
    // The first drawing of a code counts. Later ones are reported and not checked further.
    const auto earlier = seen.find(b.code);
    if (earlier != seen.end()) {
      errors->add(path, b.line,
                  "code " + std::to_string(b.code) + " is drawn twice (first at line " +
                      std::to_string(earlier->second->line) + ")");
      continue;
    }
    seen[b.code] = &b;
    if (b.name != row->second->name) {
      errors->add(path, b.line,
                  "the name must be the glyph table's: \"" + row->second->name + "\"");
    }
    for (int col = 0; col < kColumns; ++col) {
      if (b.levels[0][static_cast<std::size_t>(col)] != 0) {
        errors->add(path, b.line + 1,
                    "ink on scan line 0 of code " + std::to_string(b.code) +
                        "; glyphs use scan lines 1-15");
        break;
      }
    }
  }
  std::vector<GlyphBlock> ordered;
  // Walking the table rather than the blocks gives the table's order and finds the codes nobody
  // drew.
  for (const GlyphRow& r : table) {
    const auto b = seen.find(r.code);
    if (b == seen.end()) {
      errors->add(path, 0, "no block for " + block_header(r.code, r.name));
    } else {
      ordered.push_back(*b->second);
    }
  }
  // This looks at everything in errors, so a message left there by an earlier reader empties the
  // result too.
  if (errors->failed()) ordered.clear();
  return ordered;
}

std::string block_header(int code, const std::string& name) {
  char buf[16];
  // The mask keeps the hex part at two digits.
  std::snprintf(buf, sizeof buf, "0x%02X %d", code & 0xFF, code);
  return name.empty() ? std::string(buf) : std::string(buf) + " " + name;
}

std::string block_row(const std::array<unsigned char, kColumns>& levels, bool grey) {
  std::string row;
  for (unsigned char level : levels) {
    if (level == 0) {
      row += '.';
    } else if (level >= kFullInk) {
      row += '#';
    } else if (grey) {
      row += static_cast<char>('0' + level);
    } else {
      // With full ink at 9, level 5 is drawn (10 >= 9) and level 4 is not (8 < 9).
      row += level * 2 >= kFullInk ? '#' : '.';
    }
  }
  return row;
}

}  // namespace tamilfont
