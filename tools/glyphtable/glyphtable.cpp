// SPDX-License-Identifier: MIT
// glyphtable: turns the project's two Tamil glyph tables into C++ tables for the platform.
//
//   glyphtable GLYPHS.tsv SYLLABLES.tsv OUT.inc
//
// GLYPHS.tsv (data/tamil-glyphs.tsv) says, for each glyph code 128-255 that the Tamil screen
// font redefines, what the cell shows when read alone: its kind and its Unicode (empty for the
// lead and tail parts of two-cell units). SYLLABLES.tsv (data/tamil-syllables.tsv) lists every
// byte sequence of two to four codes that the keyboard composes into one syllable, with its
// Unicode in NFC. The output is included by platform/core/screen_text.cpp, which declares the
// types it fills (GlyphKind, TamilGlyph, TamilSyllable).
//
// The tables are checked as they are read: any malformed or inconsistent row stops the build
// with the file and line, because a wrong row would silently show or export the wrong letter.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "c_literal.h"

namespace {

// The kinds the glyph table may name; each is written out as the platform's GlyphKind
// enumerator of the same name.
constexpr std::array<std::string_view, 11> kKinds = {
    "part",    "vowel",      "vowel_sign",  "consonant_a", "consonant_pulli",
    "grantha", "syllable_i", "syllable_ii", "syllable_u",  "syllable_uu",
    "other"};

constexpr int kMaxSyllableBytes = 4;

struct Glyph {
  bool listed = false;
  std::string kind;
  std::vector<char32_t> unicode;
  std::string name;
};

struct Syllable {
  std::vector<unsigned char> bytes;
  std::vector<char32_t> unicode;
  std::string keys;
  std::string text;
};

// Reports "file:line: message" and remembers that the run failed.
class Errors {
 public:
  void add(const std::string& file, int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    failed_ = true;
  }
  bool failed() const { return failed_; }

 private:
  bool failed_ = false;
};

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

std::vector<std::string> split_spaces(const std::string& s) {
  std::vector<std::string> words;
  std::istringstream in(s);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

bool parse_hex(std::string_view s, unsigned long max, unsigned long* value) {
  if (s.empty() || s.size() > 8) return false;
  unsigned long v = 0;
  for (char c : s) {
    int d = 0;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else {
      return false;
    }
    v = v * 16 + static_cast<unsigned long>(d);
  }
  if (v > max) return false;
  *value = v;
  return true;
}

bool parse_decimal(std::string_view s, unsigned long* value) {
  if (s.empty() || s.size() > 6) return false;
  unsigned long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned long>(c - '0');
  }
  *value = v;
  return true;
}

// "U+0BB5 U+0BCB" -> code points; an empty string gives an empty list.
bool parse_code_points(const std::string& s, std::vector<char32_t>* out) {
  out->clear();
  for (const std::string& w : split_spaces(s)) {
    unsigned long v = 0;
    if (w.size() < 3 || w[0] != 'U' || w[1] != '+' ||
        !parse_hex(std::string_view(w).substr(2), 0x10FFFF, &v) || (v >= 0xD800 && v <= 0xDFFF)) {
      return false;
    }
    out->push_back(static_cast<char32_t>(v));
  }
  return true;
}

std::string utf8(const std::vector<char32_t>& cps) {
  std::string s;
  for (char32_t cp : cps) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return s;
}

// The Tamil block's combining marks (categories Mn and Mc).
bool is_tamil_combining(char32_t cp) {
  return cp == 0x0B82 || (cp >= 0x0BBE && cp <= 0x0BCD) || cp == 0x0BD7;
}

// The canonical compositions of the Tamil block: a text holding one of these pairs is not NFC.
bool has_decomposed_pair(const std::vector<char32_t>& cps) {
  for (std::size_t i = 0; i + 1 < cps.size(); ++i) {
    const char32_t a = cps[i];
    const char32_t b = cps[i + 1];
    if ((a == 0x0B92 && b == 0x0BD7) || (a == 0x0BC6 && b == 0x0BBE) ||
        (a == 0x0BC7 && b == 0x0BBE) || (a == 0x0BC6 && b == 0x0BD7)) {
      return true;
    }
  }
  return false;
}

std::string literal(const std::string& s) { return tools::c_literal(s); }

// Text for a // comment: the name as it is, without anything that could end the line.
std::string comment_text(const std::string& s) {
  std::string out;
  for (char ch : s) out += (ch == '\n' || ch == '\r' || ch == '\\') ? ' ' : ch;
  return out;
}

bool read_lines(const std::string& path, std::vector<std::string>* lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return true;
}

// Reads the glyph table: header "code_dec code_hex kind unicode name cells", '#' comments.
void read_glyphs(const std::string& path, std::array<Glyph, 128>* glyphs, Errors* errors) {
  std::vector<std::string> lines;
  if (!read_lines(path, &lines)) {
    errors->add(path, 0, "cannot read the file");
    return;
  }
  bool header_seen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split_tabs(line);
    if (!header_seen) {
      header_seen = true;
      if (f.size() < 6 || f[0] != "code_dec" || f[1] != "code_hex" || f[2] != "kind" ||
          f[3] != "unicode" || f[4] != "name" || f[5] != "cells") {
        errors->add(path, line_no, "expected the header code_dec code_hex kind unicode name cells");
        return;
      }
      continue;
    }
    if (f.size() != 6) {
      errors->add(path, line_no, "expected 6 tab-separated columns");
      continue;
    }
    unsigned long code = 0;
    unsigned long code_hex = 0;
    if (!parse_decimal(f[0], &code) || code < 128 || code > 255) {
      errors->add(path, line_no, "code_dec must be a number 128-255: \"" + f[0] + "\"");
      continue;
    }
    if (!parse_hex(f[1], 0xFF, &code_hex) || code_hex != code) {
      errors->add(path, line_no, "code_hex \"" + f[1] + "\" is not code_dec " + f[0]);
      continue;
    }
    Glyph& g = (*glyphs)[code - 128];
    if (g.listed) {
      errors->add(path, line_no, "code " + f[0] + " is listed twice");
      continue;
    }
    if (std::find(kKinds.begin(), kKinds.end(), f[2]) == kKinds.end()) {
      errors->add(path, line_no, "unknown kind \"" + f[2] + "\"");
      continue;
    }
    if (!parse_code_points(f[3], &g.unicode)) {
      errors->add(path, line_no, "bad unicode \"" + f[3] + "\" (want U+XXXX separated by spaces)");
      continue;
    }
    // Only the parts of two-cell units lack a Unicode reading of their own.
    if (g.unicode.empty() != (f[2] == "part")) {
      errors->add(path, line_no, "kind part, and only it, must have an empty unicode column");
      continue;
    }
    if (has_decomposed_pair(g.unicode)) {
      errors->add(path, line_no, "unicode is not in NFC");
      continue;
    }
    // The screen shows a sign read alone on a dotted circle, telling signs by their first
    // code point; the kind column must agree.
    if ((!g.unicode.empty() && is_tamil_combining(g.unicode[0])) != (f[2] == "vowel_sign")) {
      errors->add(path, line_no, "kind vowel_sign, and only it, must begin with a combining mark");
      continue;
    }
    g.listed = true;
    g.kind = f[2];
    g.name = f[4];
  }
  if (!header_seen) errors->add(path, 0, "no header line");
}

// Reads the syllable table: header "bytes keys unicode text", '#' comments.
void read_syllables(const std::string& path, const std::array<Glyph, 128>& glyphs,
                    std::vector<Syllable>* syllables, Errors* errors) {
  std::vector<std::string> lines;
  if (!read_lines(path, &lines)) {
    errors->add(path, 0, "cannot read the file");
    return;
  }
  bool header_seen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line_no = static_cast<int>(i) + 1;
    const std::string& line = lines[i];
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = split_tabs(line);
    if (!header_seen) {
      header_seen = true;
      if (f.size() < 4 || f[0] != "bytes" || f[1] != "keys" || f[2] != "unicode" ||
          f[3] != "text") {
        errors->add(path, line_no, "expected the header bytes keys unicode text");
        return;
      }
      continue;
    }
    if (f.size() != 4) {
      errors->add(path, line_no, "expected 4 tab-separated columns");
      continue;
    }
    Syllable s;
    bool ok = true;
    for (const std::string& w : split_spaces(f[0])) {
      unsigned long b = 0;
      if (w.size() != 2 || !parse_hex(w, 0xFF, &b)) {
        errors->add(path, line_no, "bad byte \"" + w + "\" (want two hex digits)");
        ok = false;
        break;
      }
      if (b < 128 || !glyphs[b - 128].listed) {
        errors->add(path, line_no, "byte " + w + " is not a Tamil glyph code of the glyph table");
        ok = false;
        break;
      }
      s.bytes.push_back(static_cast<unsigned char>(b));
    }
    if (!ok) continue;
    if (s.bytes.size() < 2 || s.bytes.size() > kMaxSyllableBytes) {
      errors->add(path, line_no, "a syllable has 2 to 4 bytes: \"" + f[0] + "\"");
      continue;
    }
    if (!parse_code_points(f[2], &s.unicode) || s.unicode.empty()) {
      errors->add(path, line_no, "bad unicode \"" + f[2] + "\" (want U+XXXX separated by spaces)");
      continue;
    }
    if (has_decomposed_pair(s.unicode)) {
      errors->add(path, line_no, "unicode is not in NFC");
      continue;
    }
    if (is_tamil_combining(s.unicode[0])) {
      errors->add(path, line_no, "a syllable must begin with a letter, not a sign");
      continue;
    }
    if (utf8(s.unicode) != f[3]) {
      errors->add(path, line_no, "the text column \"" + f[3] + "\" is not the unicode column");
      continue;
    }
    for (const Syllable& other : *syllables) {
      if (other.bytes == s.bytes) {
        errors->add(path, line_no, "bytes \"" + f[0] + "\" are listed twice");
        ok = false;
        break;
      }
    }
    if (!ok) continue;
    s.keys = f[1];
    s.text = f[3];
    syllables->push_back(s);
  }
  if (!header_seen) errors->add(path, 0, "no header line");
  if (syllables->empty() && !errors->failed()) errors->add(path, 0, "no syllables");
}

std::string hex_byte(unsigned c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", c);
  return buf;
}

std::string base_name(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string generate(const std::string& glyphs_path, const std::string& syllables_path,
                     const std::array<Glyph, 128>& glyphs, std::vector<Syllable> syllables) {
  // Sorted by bytes (shorter sequences padded with 0, which no glyph code is) so that the
  // splitter can binary-search a prefix.
  std::sort(syllables.begin(), syllables.end(),
            [](const Syllable& a, const Syllable& b) { return a.bytes < b.bytes; });

  std::ostringstream o;
  o << "// Generated by tools/glyphtable from data/" << base_name(glyphs_path)
    << ", what each glyph code\n"
       "// 128-255 of the Tamil screen font shows when read alone, and from data/"
    << base_name(syllables_path)
    << ",\n"
       "// every multi-byte keystroke syllable with its Unicode in NFC. Do not edit: change the\n"
       "// tables and rebuild.\n"
       "// clang-format off\n\n"
       "// Index: code - 128. Kind none: the code keeps its standard shape in the Tamil font.\n"
       "constexpr TamilGlyph kTamilGlyphs[128] = {\n";
  for (unsigned i = 0; i < 128; ++i) {
    const Glyph& g = glyphs[i];
    o << "  /* " << hex_byte(128 + i) << " */ {GlyphKind::" << (g.listed ? g.kind : "none") << ", "
      << literal(utf8(g.unicode)) << "},";
    if (g.listed) o << "  // " << comment_text(g.name);
    o << "\n";
  }
  o << "};\n\n"
       "// Sorted by bytes; unused bytes are 0.\n"
       "constexpr TamilSyllable kTamilSyllables["
    << syllables.size() << "] = {\n";
  for (const Syllable& s : syllables) {
    o << "  {{";
    for (int i = 0; i < kMaxSyllableBytes; ++i) {
      if (i > 0) o << ", ";
      o << hex_byte(i < static_cast<int>(s.bytes.size()) ? s.bytes[static_cast<std::size_t>(i)]
                                                         : 0);
    }
    o << "}, " << s.bytes.size() << ", " << literal(s.text) << "},  // " << comment_text(s.text)
      << "  keys " << comment_text(s.keys) << "\n";
  }
  o << "};\n\n// clang-format on\n";
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: glyphtable GLYPHS.tsv SYLLABLES.tsv OUT.inc\n");
    return 2;
  }
  const std::string glyphs_path = argv[1];
  const std::string syllables_path = argv[2];
  const std::string out_path = argv[3];

  Errors errors;
  std::array<Glyph, 128> glyphs;
  read_glyphs(glyphs_path, &glyphs, &errors);
  std::vector<Syllable> syllables;
  if (!errors.failed()) read_syllables(syllables_path, glyphs, &syllables, &errors);
  if (errors.failed()) return 1;

  // Written only when everything checked out, so a failed run leaves no half table behind
  // for the next build to take as up to date.
  const std::string text = generate(glyphs_path, syllables_path, glyphs, syllables);
  const std::string tmp_path = out_path + ".tmp";
  {
    std::ofstream out(tmp_path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      std::fprintf(stderr, "glyphtable: cannot write %s\n", tmp_path.c_str());
      std::remove(tmp_path.c_str());
      return 1;
    }
  }
  if (std::rename(tmp_path.c_str(), out_path.c_str()) != 0) {
    std::fprintf(stderr, "glyphtable: cannot rename %s to %s\n", tmp_path.c_str(),
                 out_path.c_str());
    std::remove(tmp_path.c_str());
    return 1;
  }
  return 0;
}
