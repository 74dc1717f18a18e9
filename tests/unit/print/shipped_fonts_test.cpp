// SPDX-License-Identifier: MIT
// The printer fonts that ship (data/shipped/Font1.TFN, Font2.TFN, Font3.TFN), read from the
// source tree as they are committed: whole, every code of the code space drawn, the italic
// and enlarged fonts the library's own derivation of the regular one, letters clear of the
// underline on one baseline, two-cell letters whole in one record, borders that tile.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "derive.h"
#include "prnfont.h"

namespace {

constexpr int kRows = 48;
constexpr int kCols = 50;

// This file lies in tests/unit/print/ of the source tree.
std::string SourceDir() {
  std::string here = __FILE__;
  return here.substr(0, here.rfind("/tests/unit/print/"));
}

std::vector<PrnCharInfo> ReadFont(int n) {
  const std::string path = SourceDir() + "/data/shipped/Font" + std::to_string(n) + ".TFN";
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<PrnCharInfo> font(256);
  if (bytes.size() == kFontBytes) std::memcpy(font.data(), bytes.data(), kFontBytes);
  return font;
}

std::size_t FileSize(int n) {
  const std::string path = SourceDir() + "/data/shipped/Font" + std::to_string(n) + ".TFN";
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

bool Dot(const PrnCharInfo& p, int r, int c) {
  return ((p.dotcol[r / 24][(r % 24) / 8][c] >> (7 - r % 8)) & 1) != 0;
}

// The rows inked in one column.
std::set<int> ColumnRows(const PrnCharInfo& p, int c) {
  std::set<int> rows;
  for (int r = 0; r < kRows; ++r) {
    if (Dot(p, r, c)) rows.insert(r);
  }
  return rows;
}

bool Overlap(const std::set<int>& a, const std::set<int>& b) {
  for (int r : a) {
    if (b.count(r) != 0) return true;
  }
  return false;
}

// The lowest inked row of a glyph, -1 if none.
int LowestRow(const PrnCharInfo& p) {
  for (int r = kRows - 1; r >= 0; --r) {
    for (int c = 0; c < kCols; ++c) {
      if (Dot(p, r, c)) return r;
    }
  }
  return -1;
}

// The printed columns of a glyph: a colcount of 27 stands for 26 and a blank column.
int Columns(const PrnCharInfo& p) { return p.colcount == 27 ? 26 : p.colcount; }

struct GlyphRow {
  int code;
  std::string kind;
  std::string cells;
};

std::vector<GlyphRow> GlyphTable() {
  std::vector<GlyphRow> rows;
  std::ifstream in(SourceDir() + "/data/tamil-glyphs.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) f.push_back(field);
    if (f.size() < 6 || f[0] == "code_dec") continue;
    rows.push_back({std::stoi(f[0]), f[2], f[5]});
  }
  return rows;
}

// Every two-byte run of the syllable table, as glyph codes.
std::vector<std::vector<int>> SyllableBytes() {
  std::vector<std::vector<int>> out;
  std::ifstream in(SourceDir() + "/data/tamil-syllables.tsv");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("bytes\t", 0) == 0) continue;
    std::istringstream hex(line.substr(0, line.find('\t')));
    std::vector<int> bytes;
    std::string w;
    while (hex >> w) bytes.push_back(std::stoi(w, nullptr, 16));
    out.push_back(bytes);
  }
  return out;
}

class ShippedFontsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (int n = 1; n <= 3; ++n) fonts_[n - 1] = ReadFont(n);
    table_ = GlyphTable();
  }
  static const std::vector<PrnCharInfo>& font(int n) { return fonts_[n - 1]; }
  static std::vector<PrnCharInfo> fonts_[3];
  static std::vector<GlyphRow> table_;
};
std::vector<PrnCharInfo> ShippedFontsTest::fonts_[3];
std::vector<GlyphRow> ShippedFontsTest::table_;

TEST_F(ShippedFontsTest, EachFileIsAWholeFont) {
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "Font" << n << ".TFN");
    EXPECT_EQ(FileSize(n), kFontBytes);
  }
}

TEST_F(ShippedFontsTest, EveryCodeOfTheCodeSpaceHasAGlyph) {
  ASSERT_EQ(table_.size(), 110u) << "the glyph table was not read";
  // The parts of two-cell letters are checked by the units below: one of each unit's two
  // records is empty by design.
  std::vector<int> codes;
  for (int c = 0; c <= 9; ++c) codes.push_back(c);
  for (int c = 33; c <= 126; ++c) codes.push_back(c);
  for (const GlyphRow& r : table_) {
    if (r.kind != "part") codes.push_back(r.code);
  }
  for (int code : codes) {
    const PrnCharInfo& p = font(1)[static_cast<std::size_t>(code)];
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
    EXPECT_GT(p.colcount, 0);
    EXPECT_LE(p.colcount, 50);
    for (int c = p.colcount; c < kCols; ++c) EXPECT_TRUE(ColumnRows(p, c).empty()) << c;
  }
  // The space is a gap, never a glyph.
  EXPECT_EQ(font(1)[' '].colcount, 0);
}

TEST_F(ShippedFontsTest, ItalicAndEnlargedAreTheLibrarysDerivations) {
  std::vector<PrnCharInfo> regular = font(1);
  std::vector<PrnCharInfo> derived(256);
  DeriveItalics(regular.data(), derived.data());
  EXPECT_EQ(std::memcmp(derived.data(), font(2).data(), kFontBytes), 0) << "Font2";
  DeriveEnlarged(regular.data(), derived.data());
  EXPECT_EQ(std::memcmp(derived.data(), font(3).data(), kFontBytes), 0) << "Font3";
}

TEST_F(ShippedFontsTest, LettersStayClearOfTheUnderlineAndInsideTheEnlargedPart) {
  std::vector<int> codes;
  for (int c = 33; c <= 126; ++c) codes.push_back(c);
  for (const GlyphRow& r : table_) codes.push_back(r.code);
  for (int code : codes) {
    const PrnCharInfo& p = font(1)[static_cast<std::size_t>(code)];
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
    // Rows 40-47: the underline and what the next line prints over.
    EXPECT_LE(LowestRow(p), 39);
    // Rows 19-40 and columns 0-23 are what the enlargement keeps.
    for (int r = 0; r < 19; ++r) {
      for (int c = 0; c < kCols; ++c) EXPECT_FALSE(Dot(p, r, c)) << "row " << r;
    }
    EXPECT_LE(Columns(p), 24);
  }
}

TEST_F(ShippedFontsTest, LatinAndTamilShareOneBaseline) {
  // Letters that sit on the baseline and reach no lower: H x (Latin), and the Tamil
  // consonants ப ம வ ட ய.
  const int codes[] = {'H', 'x', 'E', 'm', 0xF0, 0xED, 0xA7, 0xE7, 0xE9};
  const int baseline = LowestRow(font(1)['H']);
  EXPECT_GE(baseline, 30);
  for (int code : codes) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
    EXPECT_EQ(LowestRow(font(1)[static_cast<std::size_t>(code)]), baseline);
  }
  // And the descenders do go below it.
  EXPECT_GT(LowestRow(font(1)['p']), baseline);
}

// The printer puts two blank columns after every glyph it prints and none after an empty
// one: a letter of two cells prints without a gap through it only when one of its two
// records holds it whole and the other is empty.
TEST_F(ShippedFontsTest, EachTwoCellLetterIsWholeInOneRecordTheOtherEmpty) {
  std::set<int> leads, tails;
  for (const GlyphRow& r : table_) {
    if (r.cells == "lead of 2") leads.insert(r.code);
    if (r.cells == "tail of 2") tails.insert(r.code);
  }
  ASSERT_FALSE(leads.empty());
  std::set<std::pair<int, int>> units;
  for (const std::vector<int>& bytes : SyllableBytes()) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
      if (leads.count(bytes[i]) != 0 && tails.count(bytes[i + 1]) != 0) {
        units.insert({bytes[i], bytes[i + 1]});
      }
    }
  }
  EXPECT_EQ(units.size(), 16u);
  for (int n = 1; n <= 3; ++n) {
    for (const auto& [l, t] : units) {
      const PrnCharInfo& lead = font(n)[static_cast<std::size_t>(l)];
      const PrnCharInfo& tail = font(n)[static_cast<std::size_t>(t)];
      SCOPED_TRACE(testing::Message()
                   << "Font" << n << " lead 0x" << std::hex << l << " tail 0x" << t);
      EXPECT_TRUE((lead.colcount == 0) != (tail.colcount == 0))
          << "lead " << int{lead.colcount} << " and tail " << int{tail.colcount} << " columns";
    }
  }
}

// ணு, ழு and ழூ share the lead D3: drawn as part of one letter, it made the others read as
// that letter. D3 prints nothing, and each tail holds its letter whole: ணு at least as wide
// as ண, the ழ forms at least as wide as ழ, no two alike.
TEST_F(ShippedFontsTest, TheSharedLeadD3PrintsNothingEachTailIsItsWholeLetter) {
  const std::size_t holder_of_nna = 0xD0, holder_of_llla = 0xC2;
  struct Case {
    std::size_t tail, letter;
    const char* what;
  };
  const Case cases[] = {
      {0x96, holder_of_nna, "NNU, and NNUU with the UU tail mark"},
      {0x95, holder_of_llla, "LLLU"},
      {0xA5, holder_of_llla, "LLLUU"},
  };
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(testing::Message() << "Font" << n);
    EXPECT_EQ(font(n)[0xD3].colcount, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      const PrnCharInfo& p = font(n)[c.tail];
      EXPECT_GE(Columns(p), Columns(font(n)[c.letter]));
      for (const Case& other : cases) {
        if (other.tail == c.tail) continue;
        EXPECT_NE(std::memcmp(&p, &font(n)[other.tail], sizeof p), 0) << std::hex << other.tail;
      }
    }
  }
}

TEST_F(ShippedFontsTest, BordersTileWithoutASeam) {
  for (int n : {1, 3}) {
    for (int code = 0; code <= 9; ++code) {
      const PrnCharInfo& p = font(n)[static_cast<std::size_t>(code)];
      SCOPED_TRACE(testing::Message() << "Font" << n << " border " << code);
      ASSERT_GT(p.colcount, 0);
      // Copies abut: a 27 would add a blank column between them.
      EXPECT_NE(p.colcount, 27);
      EXPECT_TRUE(Overlap(ColumnRows(p, p.colcount - 1), ColumnRows(p, 0)));
    }
  }
}

TEST_F(ShippedFontsTest, AttachingSignsMoveBackOverTheGapOthersStayPut) {
  // ி ீ and the separate ு ூ overlap the letter before them; the UU tail mark at least
  // closes the spacing gap after the U-form it follows.
  for (int code : {0xDA, 0xDB, 0xD7, 0xD8, 0x9D}) {
    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code);
    EXPECT_LE(font(1)[static_cast<std::size_t>(code)].dir, -2);
    EXPECT_GT(font(1)[static_cast<std::size_t>(code)].dir, -24);
    // The enlarged letters are twice as wide: so is the way back over them.
    EXPECT_EQ(font(3)[static_cast<std::size_t>(code)].dir,
              2 * font(1)[static_cast<std::size_t>(code)].dir);
  }
  for (int code = 0; code < 256; ++code) {
    if (code == 0xDA || code == 0xDB || code == 0xD7 || code == 0xD8 || code == 0x9D) continue;
    EXPECT_EQ(font(1)[static_cast<std::size_t>(code)].dir, 0) << "code " << code;
  }
}

}  // namespace
