// SPDX-License-Identifier: MIT
// The text page as Unicode: code page 437 cells, Tamil runs split into syllables, and the
// `.txt` screen file text.
#include "core/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/machine.h"
#include "hex.h"
#include "screen_grid.h"

namespace {

using platform::CellText;
using platform::row_cells;

using testing_support::hex;

// The user_glyph flags as the Tamil screen font sets them: every code the glyph table lists.
struct TamilFontFlags {
  bool flags[256] = {};
  TamilFontFlags() {
    for (int c = 128; c < 256; ++c) {
      flags[c] =
          platform::tamil_glyph(static_cast<unsigned char>(c)).kind != platform::GlyphKind::none;
    }
  }
};

// A row holding `bytes` from column `at`, blanks (0x20) elsewhere.
struct Row {
  unsigned char chars[kTextColumns];
  Row(const std::vector<unsigned char>& bytes, int at = 0) {
    for (unsigned char& c : chars) c = ' ';
    for (std::size_t i = 0; i < bytes.size() && at + static_cast<int>(i) < kTextColumns; ++i) {
      chars[static_cast<std::size_t>(at) + i] = bytes[i];
    }
  }
};

// Cells from..to-1 as "text|text|..." with a continuation cell written "+", so that a
// failure shows the split at a glance.
std::string cells_text(const CellText* cells, int from, int to) {
  std::string s;
  for (int x = from; x < to; ++x) {
    if (x > from) s += '|';
    if (cells[x].continuation) {
      s += cells[x].utf8 == " " ? "+" : "+?" + cells[x].utf8;
    } else {
      s += cells[x].utf8;
    }
  }
  return s;
}

std::string row_text(const std::vector<unsigned char>& bytes, const bool flags[256], int at = 0,
                     int width = -1) {
  Row row(bytes, at);
  CellText out[kTextColumns];
  row_cells(row.chars, flags, out);
  const int to = width < 0 ? at + static_cast<int>(bytes.size()) : at + width;
  return cells_text(out, at, to);
}

std::string utf8_of(const std::string& code_points) {
  // "U+0BB5 U+0BCB" -> UTF-8
  std::string s;
  std::size_t i = 0;
  while ((i = code_points.find("U+", i)) != std::string::npos) {
    const unsigned long cp = std::stoul(code_points.substr(i + 2), nullptr, 16);
    i += 2;
    platform::append_utf8(&s, static_cast<char32_t>(cp));
  }
  return s;
}

// --- Code page 437 cells -------------------------------------------------------------------

TEST(ScreenTextRow, AsciiRowIsItsCharacters) {
  const bool none[256] = {};
  const std::string line = "Hello, World! 0123 ~{}";
  Row row(std::vector<unsigned char>(line.begin(), line.end()));
  row.chars[79] = 0;  // code 0 is a blank on the PC
  CellText out[kTextColumns];
  row_cells(row.chars, none, out);
  std::string all;
  for (const CellText& c : out) {
    EXPECT_FALSE(c.continuation);
    all += c.utf8;
  }
  EXPECT_EQ(all, line + std::string(kTextColumns - line.size(), ' '));
}

struct Cp437Case {
  unsigned char code;
  const char* text;
};

TEST(ScreenTextRow, UnloadedCodesShowCodePage437) {
  const bool none[256] = {};
  // clang-format off
  const Cp437Case cases[] = {
    {0xC9, "╔"}, {0xCD, "═"}, {0xBB, "╗"}, {0xBA, "║"}, {0xC8, "╚"}, {0xBC, "╝"},
    {0xDB, "█"}, {0xC4, "─"}, {0xB3, "│"}, {0x80, "Ç"}, {0xE1, "ß"}, {0x01, "☺"},
    {0x00, " "}, {0x7F, "⌂"},
  };
  // clang-format on
  for (const Cp437Case& c : cases) {
    SCOPED_TRACE("code " + hex({c.code}));
    EXPECT_EQ(row_text({c.code}, none), c.text);
  }
}

TEST(ScreenTextRow, LoadedCodesUseTheTamilTableNotCodePage437) {
  bool all[256];
  for (bool& f : all) f = true;
  // clang-format off
  const Cp437Case cases[] = {
    // Frame codes the Tamil font keeps: loaded anyway, they are no Tamil glyph.
    {0xC9, "·"}, {0xCD, "·"}, {0xBB, "·"}, {0xBA, "·"}, {0xC8, "·"}, {0xBC, "·"},
    {0xDB, "◌ீ"},  // the Tamil sign II, with no letter before it
    {0x80, "·"},   // tail of ஹ
    {0xEA, "க"}, {0xE1, "ஆ"},
    {0x41, "A"}, {0x01, "☺"}, {0x00, " "},  // below 128 the text stays code page 437
  };
  // clang-format on
  for (const Cp437Case& c : cases) {
    SCOPED_TRACE("code " + hex({c.code}));
    EXPECT_EQ(row_text({c.code}, all), c.text);
  }
}

TEST(ScreenTextRow, FramesKeepTheirShapeWhileTheTamilFontIsLoaded) {
  const TamilFontFlags font;
  const std::vector<unsigned char> bytes = {0xC9, 0xCD, 0xBB, 0xBA, 0x85, 0xEA,
                                            0xD9, 0xBA, 0xC8, 0xCD, 0xBC, 0xDB};
  // DB is in the font (the sign ீ), so it is no block while the font is loaded.
  EXPECT_EQ(row_text(bytes, font.flags), "╔|═|╗|║|கொ|+|+|║|╚|═|╝|◌ீ");
}

// --- Tamil syllables ---------------------------------------------------------------------

TEST(ScreenTextTamil, EveryGeneratedSyllableFillsItsCells) {
  const TamilFontFlags font;
  ASSERT_EQ(platform::tamil_syllables().size(), 238u);
  for (const platform::TamilSyllable& s : platform::tamil_syllables()) {
    const std::vector<unsigned char> bytes(s.bytes, s.bytes + s.length);
    SCOPED_TRACE("bytes " + hex(bytes));
    for (const int at : {0, 5, kTextColumns - s.length}) {
      Row row(bytes, at);
      CellText out[kTextColumns];
      row_cells(row.chars, font.flags, out);
      EXPECT_EQ(out[at].utf8, s.utf8) << "at column " << at;
      EXPECT_FALSE(out[at].continuation);
      for (int k = 1; k < s.length; ++k) {
        EXPECT_TRUE(out[at + k].continuation) << "cell " << k << " at column " << at;
        EXPECT_EQ(out[at + k].utf8, " ");
      }
      if (at + s.length < kTextColumns) {
        EXPECT_FALSE(out[at + s.length].continuation);
        EXPECT_EQ(out[at + s.length].utf8, " ");
      }
      if (at > 0) {
        EXPECT_EQ(out[at - 1].utf8, " ");
      }
    }
  }
}

// The generated table against the data file it is made from, row for row, so that a
// generator that drops, reorders or mis-encodes rows fails here.
TEST(ScreenTextTamil, EverySyllableOfTheDataFileReadsAsItsUnicode) {
  std::string path = __FILE__;
  const std::string here = "tests/unit/platform/screen_text_test.cpp";
  ASSERT_GE(path.size(), here.size());
  ASSERT_EQ(path.substr(path.size() - here.size()), here) << "source path unknown: " << path;
  path = path.substr(0, path.size() - here.size()) + "data/tamil-syllables.tsv";
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;

  const TamilFontFlags font;
  std::string line;
  int rows = 0;
  bool header = true;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (header) {
      EXPECT_EQ(line, "bytes\tkeys\tunicode\ttext");
      header = false;
      continue;
    }
    ++rows;
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = line.find('\t', t1 + 1);
    const std::size_t t3 = line.find('\t', t2 + 1);
    ASSERT_NE(t3, std::string::npos) << line;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < t1; i += 3) {
      bytes.push_back(static_cast<unsigned char>(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    const std::string unicode = utf8_of(line.substr(t2 + 1, t3 - t2 - 1));
    SCOPED_TRACE(line);
    EXPECT_EQ(unicode, line.substr(t3 + 1));
    std::string expected = unicode;
    for (std::size_t k = 1; k < bytes.size(); ++k) expected += "|+";
    EXPECT_EQ(row_text(bytes, font.flags), expected);
  }
  EXPECT_EQ(rows, 238);
}

struct SplitCase {
  std::vector<unsigned char> bytes;
  const char* cells;  // cell texts joined by '|', continuation cells "+"
};

TEST(ScreenTextTamil, RunsSplitLongestMatchFirst) {
  const TamilFontFlags font;
  // clang-format off
  const SplitCase cases[] = {
    {{0x85, 0xEA, 0xD9},             "கொ|+|+"},        // prefix sign, consonant, ா
    {{0xD3, 0x96, 0x9D},             "ணூ|+|+"},        // lead, tail and the UU tail
    {{0xD3, 0x96},                   "ணு|+"},
    {{0xD3, 0x95},                   "ழு|+"},
    {{0xD3, 0xA5},                   "ழூ|+"},
    {{0x85, 0xD0, 0xE2, 0xD9},       "ணொ|+|+|+"},      // four cells
    {{0x86, 0xDC, 0x80, 0xD9},       "ஹோ|+|+|+"},
    {{0xC0, 0x83},                   "ஸ்ரீ|+"},
    {{0x88, 0x9D},                   "னூ|+"},
    {{0x88},                         "னு"},
    {{0xBD, 0xD7},                   "ஜு|+"},
    {{0xF6, 0xF9},                   "ஔ|+"},           // ஒ + ௗ
    {{0x85, 0xEA, 0xF9},             "கௌ|+|+"},
    {{0x85, 0xF9, 0xF9},             "ளௌ|+|+"},
    // AU back-off: an F9 before ா ி ீ is the letter ள.
    {{0xF6, 0xF9, 0xDA},             "ஒ|ளி|+"},
    {{0xF6, 0xF9, 0xD9},             "ஒ|ளா|+"},
    {{0xF6, 0xF9, 0xDB},             "ஒ|ளீ|+"},
    {{0x85, 0xF4, 0xF9, 0xDA, 0x97}, "தெ|+|ளி|+|வு"},  // தெளிவு
    {{0x85, 0xF9, 0xF9, 0xD9},       "ளெ|+|ளா|+"},
    {{0xF6, 0xF9, 0xD7},             "ஔ|+|◌ு"},        // ு is no reason to back off
    // One code alone.
    {{0x82},                         "டி"},
    {{0xA8},                         "க்"},
    {{0xFA},                         "ஃ"},
    {{0xF9},                         "ள"},
    {{0xEA, 0xA8},                   "க|க்"},
    // Orphans: Backspace deletes one byte at a time.
    {{0x85},                         "◌ெ"},
    {{0xD9},                         "◌ா"},
    {{0xE6, 0xD9},                   "அ|◌ா"},          // a vowel takes no sign
    {{0x85, 0x86},                   "◌ெ|◌ே"},
    {{0x80},                         "·"},
    {{0xD0},                         "·"},
    {{0xD0, 0xD9},                   "·|◌ா"},
    {{0xD3, 0x9D},                   "·|·"},
    {{0xE2, 0xD0},                   "·|·"},           // tail before lead
    {{0x85, 0x85, 0xEA},             "◌ெ|கெ|+"},
  };
  // clang-format on
  for (const SplitCase& c : cases) {
    SCOPED_TRACE("bytes " + hex(c.bytes));
    EXPECT_EQ(row_text(c.bytes, font.flags), c.cells);
  }
}

TEST(ScreenTextTamil, UnloadedCodeEndsTheRun) {
  const TamilFontFlags font;
  // ║ (BA) is not in the Tamil font: க and ா are read apart.
  EXPECT_EQ(row_text({0xEA, 0xBA, 0xD9}, font.flags), "க|║|◌ா");
  // The same bytes with EA's neighbour unloaded only for this test.
  bool flags[256];
  std::copy(std::begin(font.flags), std::end(font.flags), flags);
  flags[0xD9] = false;
  EXPECT_EQ(row_text({0xEA, 0xD9}, flags), "க|┘");
}

TEST(ScreenTextTamil, LoadedCodeWithoutEntryIsADot) {
  bool flags[256] = {};
  flags[0xC5] = true;
  flags[0xEA] = true;
  EXPECT_EQ(row_text({0xEA, 0xC5, 0xEA}, flags), "க|·|க");
}

TEST(ScreenTextTamil, MixedAsciiAndTamil) {
  const TamilFontFlags font;
  // "Name: கொடு ok" with ASCII space between.
  const std::vector<unsigned char> bytes = {'N',  'a',  'm',  'e', ':', ' ', 0x85,
                                            0xEA, 0xD9, 0x8A, ' ', 'o', 'k'};
  std::string expected = "N|a|m|e|:| |கொ|+|+|டு| |o|k";
  for (int x = static_cast<int>(bytes.size()); x < kTextColumns; ++x) expected += "| ";
  EXPECT_EQ(row_text(bytes, font.flags, 0, kTextColumns), expected);
  // The split starts afresh after ASCII: a sign right after a space is an orphan.
  EXPECT_EQ(row_text({'x', 0xD9, 0xEA, 0xD9}, font.flags), "x|◌ா|கா|+");
}

TEST(ScreenTextTamil, RowEndCutsASyllable) {
  const TamilFontFlags font;
  // கொ begun in column 78: its ா would be on the next row, so the row shows கெ.
  EXPECT_EQ(row_text({0x85, 0xEA, 0xD9}, font.flags, 78, 2), "கெ|+");
  // ண begun in column 79: the lead alone.
  EXPECT_EQ(row_text({0xD0, 0xE2}, font.flags, 79, 1), "·");
  // A prefix sign in the last column.
  EXPECT_EQ(row_text({0x85, 0xEA}, font.flags, 79, 1), "◌ெ");
  // ணொ ending exactly in the last column is whole.
  EXPECT_EQ(row_text({0x85, 0xD0, 0xE2, 0xD9}, font.flags, 76, 4), "ணொ|+|+|+");
}

TEST(ScreenTextSplit, CoversTheStringInOrder) {
  const unsigned char bytes[] = {'a', 0x85, 0xEA, 0xD9, 0xF6, 0xF9, 0xDA, 0xD0, 0xC5, 'z'};
  const std::vector<platform::Syllable> s = platform::split_tamil(bytes, sizeof bytes);
  // clang-format off
  const struct { int first; int length; const char* utf8; bool orphan_sign; } want[] = {
    {0, 1, "a",  false},
    {1, 3, "கொ", false},
    {4, 1, "ஒ",  false},
    {5, 2, "ளி", false},
    {7, 1, "",   false},  // lone lead: no Unicode, the caller chooses a placeholder
    {8, 1, "",   false},  // no Tamil glyph
    {9, 1, "z",  false},
  };
  // clang-format on
  ASSERT_EQ(s.size(), std::size(want));
  for (std::size_t i = 0; i < s.size(); ++i) {
    SCOPED_TRACE("syllable " + std::to_string(i));
    EXPECT_EQ(s[i].first, want[i].first);
    EXPECT_EQ(s[i].length, want[i].length);
    EXPECT_EQ(s[i].utf8, want[i].utf8);
    EXPECT_EQ(s[i].orphan_sign, want[i].orphan_sign);
  }
  const std::vector<platform::Syllable> sign = platform::split_tamil(bytes + 3, 1);
  ASSERT_EQ(sign.size(), 1u);
  EXPECT_EQ(sign[0].utf8, "ா");  // the bare sign; the dotted circle is for display only
  EXPECT_TRUE(sign[0].orphan_sign);
  EXPECT_TRUE(platform::split_tamil(bytes, 0).empty());
}

// --- The whole page ----------------------------------------------------------------------

class ScreenTextPage : public testing_support::MachineTest {};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t nl;
  while ((nl = text.find('\n', start)) != std::string::npos) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  EXPECT_EQ(start, text.size()) << "text after the last newline";
  return lines;
}

int code_points(const std::string& s) {
  int n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

void put(int x, int y, const std::vector<unsigned char>& bytes, unsigned char attr = 0x07) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    platform::machine().page[static_cast<std::size_t>(y * kTextColumns + x) + i] =
        static_cast<std::uint16_t>(attr << 8 | bytes[i]);
  }
}

TEST_F(ScreenTextPage, BlankPageIs25LinesOf80Spaces) {
  const std::vector<std::string> lines = lines_of(platform::screen_text());
  ASSERT_EQ(lines.size(), 25u);
  for (const std::string& l : lines) EXPECT_EQ(l, std::string(80, ' '));
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(ScreenTextPage, EveryLineHas80Cells) {
  // A frame round the page and every code 0-255 across rows 2-5, with no glyph loaded.
  put(0, 0, {0xC9});
  put(79, 0, {0xBB});
  put(0, 24, {0xC8});
  put(79, 24, {0xBC});
  for (int x = 1; x < 79; ++x) {
    put(x, 0, {0xCD});
    put(x, 24, {0xCD});
  }
  for (int c = 0; c < 256; ++c) put(1 + c % 64, 2 + c / 64, {static_cast<unsigned char>(c)}, 0x1F);

  const std::vector<std::string> lines = lines_of(platform::screen_text());
  ASSERT_EQ(lines.size(), 25u);
  for (std::size_t y = 0; y < lines.size(); ++y) {
    SCOPED_TRACE("line " + std::to_string(y) + ": " + lines[y]);
    EXPECT_EQ(code_points(lines[y]), 80);
  }
  EXPECT_EQ(lines[0], "╔" + repeat("═", 78) + "╗");
  EXPECT_EQ(lines[24], "╚" + repeat("═", 78) + "╝");
  EXPECT_EQ(lines[2].substr(0, 8), "  ☺☻");  // column 0, then codes 0, 1, 2
}

TEST_F(ScreenTextPage, TamilLinesAreTheirRowsCells) {
  const TamilFontFlags font;
  std::copy(std::begin(font.flags), std::end(font.flags), platform::machine().video.user_glyph);
  put(0, 10, {0xBA});
  put(3, 10, {0x85, 0xF4, 0xF9, 0xDA, 0x97, ' ', 0xD3, 0x96, 0x9D});
  put(79, 10, {0xBA});
  put(76, 11, {0x85, 0xD0, 0xE2, 0xD9});
  put(0, 12, {0x85});  // the line below 11 starts afresh

  const std::vector<std::string> lines = lines_of(platform::screen_text());
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[10], "║  தெ ளி வு ணூ" + std::string(69, ' ') + "║");
  EXPECT_EQ(lines[11], std::string(76, ' ') + "ணொ   ");
  EXPECT_EQ(lines[12], "◌ெ" + std::string(79, ' '));
  for (std::size_t y = 0; y < lines.size(); ++y) {
    if (y < 10 || y > 12) {
      EXPECT_EQ(lines[y], std::string(80, ' ')) << "line " << y;
    }
  }
}

TEST_F(ScreenTextPage, AttributeByteIsNotText) {
  put(0, 0, {'A'}, 0x4E);
  put(1, 0, {0x00}, 0xFF);
  EXPECT_EQ(lines_of(platform::screen_text())[0], "A" + std::string(79, ' '));
}

}  // namespace
