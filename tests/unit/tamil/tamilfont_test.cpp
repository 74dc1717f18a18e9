// SPDX-License-Identifier: MIT
// The reader of the Tamil screen font's text form (tools/tamilfont/glyph_blocks), which the
// build's generator uses: a good drawing comes back in the glyph table's order, and every
// kind of slip stops it with the file and line that hold it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "glyph_blocks.h"
#include "screen_grid.h"

namespace {

// Each test hands errors_of() a whole font as text. It writes that to a scratch file, runs the
// real reader and checker against a table of two codes, 234 and 235, and returns the messages to
// compare; a font that passes leaves its blocks in checked_.
class TamilFontReaderTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    write("glyphs.tsv",
          "code_dec\tcode_hex\tkind\tunicode\tname\tcells\n"
          "234\tEA\tconsonant_a\tU+0B95\tKA (க)\t1\n"
          "235\tEB\tconsonant_a\tU+0BA9\tNNNA (ன)\t1\n");
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // reader opens it. Binary mode keeps the carriage returns and line ends exactly as the test
    // wrote them.
    std::ofstream(path(name), std::ios::binary) << text;
  }
  // Reads and checks font.txt against the two-code table; the messages, one a line.
  std::string errors_of(const std::string& font, bool grey = false) {
    write("font.txt", font);
    tamilfont::Errors errors;
    const auto table = tamilfont::read_glyph_table(path("glyphs.tsv"), &errors);
    const auto blocks = tamilfont::read_blocks(path("font.txt"), grey, &errors);
    // The check runs only when both reads were clean, so after a reading error the result holds
    // the reading messages alone and checked_ keeps its earlier value.
    if (!errors.failed())
      checked_ = tamilfont::check_blocks(path("font.txt"), blocks, table, &errors);
    std::string out;
    for (const std::string& m : errors.messages()) {
      // Without the scratch directory, so that the expectations read as the file name.
      out += m.substr(m.find("font.txt")) + "\n";
    }
    return out;
  }
  // Filled by the last font that read without error; look at it only after errors_of() has
  // returned "".
  std::vector<tamilfont::GlyphBlock> checked_;
};

// A block: the header and 16 rows, row 0 empty unless ink_on_row0.
std::string block(const std::string& header, int rows = 16, bool ink_on_row0 = false) {
  std::string b = header + "\n";
  // Row 0 stays blank by default because ink there is itself an error. The first inked row is thus
  // row 1, two lines below the header.
  for (int r = 0; r < rows; ++r) b += (r == 0 && !ink_on_row0) ? "........\n" : "..##..#.\n";
  return b;
}

const std::string kKa = block("0xEA 234 KA (க)");
const std::string kNnna = block("0xEB 235 NNNA (ன)");

TEST_F(TamilFontReaderTest, AGoodDrawingComesBackInTheTablesOrder) {
  EXPECT_EQ(errors_of("; a comment\n\n" + kNnna + "\n; between blocks\n" + kKa), "");
  ASSERT_EQ(checked_.size(), 2u);
  // The font draws 0xEB first, yet 0xEA comes back first, as in the table.
  EXPECT_EQ(checked_[0].code, 0xEA);
  EXPECT_EQ(checked_[1].code, 0xEB);
  EXPECT_EQ(checked_[0].levels[0][2], 0);
  EXPECT_EQ(checked_[0].levels[1][2], tamilfont::kFullInk);
  EXPECT_EQ(checked_[0].levels[1][4], 0);
  // The line of the block's header: two lines before the first block, its 17, then a blank line
  // and a comment put KA at 22.
  EXPECT_EQ(checked_[0].line, 22);
}

TEST_F(TamilFontReaderTest, TrailingBlanksAndCarriageReturnsAreForgiven) {
  std::string ka = kKa;
  std::string::size_type nl = 0;
  while ((nl = ka.find('\n', nl)) != std::string::npos) {
    ka.replace(nl, 1, "  \r\n");
    // Steps over the four characters just written; otherwise the search would find the same
    // newline again and never end.
    nl += 4;
  }
  EXPECT_EQ(errors_of(ka + kNnna), "");
}

TEST_F(TamilFontReaderTest, EverySlipIsReportedWithItsLine) {
  struct Case {
    const char* what;
    std::string font;
    std::string expected;
  };
  const std::string rows15 = block("0xEB 235 NNNA (ன)", 15);
  const std::string rows17 = block("0xEB 235 NNNA (ன)", 17);
  std::string short_row = kNnna;
  short_row.replace(short_row.find("..##..#.\n"), 9, "..##..#\n");
  std::string bad_pixel = kNnna;
  bad_pixel.replace(bad_pixel.find("..##..#.\n"), 9, "..#x..#.\n");
  std::string grey_pixel = kNnna;
  grey_pixel.replace(grey_pixel.find("..##..#.\n"), 9, "..#5..#.\n");
  const Case cases[] = {
      {"no header", "..##..#.\n" + kKa + kNnna,
       "font.txt:1: expected a block header \"0xHH DDD name\" (code in hex and decimal, then "
       "the name)\n"},
      {"hex and decimal differ", kKa + block("0xEB 236 NNNA (ன)"),
       "font.txt:18: the decimal code 236 is not 0xEB\n"},
      {"header without a name", kKa + block("0xEB 235"),
       "font.txt:18: the header must end with the glyph's name\n"},
      {"a short row", kKa + short_row,
       "font.txt:20: a row has 8 pixels, this one 7: \"..##..#\"\n"},
      {"a stray pixel", kKa + bad_pixel,
       "font.txt:20: pixel 'x' in column 3 is neither '#' nor '.'\n"},
      {"a grey level in the font", kKa + grey_pixel,
       "font.txt:20: pixel '5' in column 3 is neither '#' nor '.'\n"},
      {"15 rows", kKa + rows15 + "\n",
       "font.txt:34: block 0xEB 235 NNNA (ன) has 15 rows; a glyph has 16\n"},
      {"15 rows at the end", kKa + rows15,
       "font.txt:33: block 0xEB 235 NNNA (ன) has 15 rows; a glyph has 16\n"},
      {"17 rows", kKa + rows17,
       "font.txt:35: block 0xEB 235 NNNA (ன) has more than 16 rows; end a block with a blank "
       "line\n"},
      {"ink on scan line 0", kKa + block("0xEB 235 NNNA (ன)", 16, true),
       "font.txt:19: ink on scan line 0 of code 235; glyphs use scan lines 1-15\n"},
      {"a code twice", kKa + kNnna + kKa,
       "font.txt:35: code 234 is drawn twice (first at line 1)\n"},
      {"a code missing", kKa, "font.txt:0: no block for 0xEB 235 NNNA (ன)\n"},
      {"the wrong name", kKa + block("0xEB 235 NNA (ண)"),
       "font.txt:18: the name must be the glyph table's: \"NNNA (ன)\"\n"},
      {"a code the font does not draw", kKa + kNnna + block("0xBA 186 frame"),
       "font.txt:35: code 0xBA 186 is not a glyph of the Tamil font (not in the glyph table)\n"},
  };
  for (const Case& c : cases) {
    // The whole text is compared, so a slip that also sets off a second message fails the case.
    EXPECT_EQ(errors_of(c.font), c.expected) << c.what;
  }
}

TEST_F(TamilFontReaderTest, TheReferenceRenderingsMayHoldGreyLevels) {
  std::string grey = kNnna;
  grey.replace(grey.find("..##..#.\n"), 9, "..#5..#.\n");
  EXPECT_EQ(errors_of(kKa + grey, true), "");
  ASSERT_EQ(checked_.size(), 2u);
  EXPECT_EQ(checked_[1].levels[1][3], 5);
  // With grey on, the level is written back as its digit; with grey off, level 5 comes out as
  // plain ink.
  EXPECT_EQ(tamilfont::block_row(checked_[1].levels[1], true), "..#5..#.");
  EXPECT_EQ(tamilfont::block_row(checked_[1].levels[1], false), "..##..#.");
}

}  // namespace
