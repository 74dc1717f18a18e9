// SPDX-License-Identifier: MIT
// The bytes the print engine sends for lines of text and their embedded commands, checked
// against the printer's command set byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/options.h"
#include "core/printer.h"
#include "layout.h"
#include "param.h"
#include "printer_stream.h"
#include "prncmd.h"
#include "prnfont.h"
#include "prnhead.h"
#include "prnout.h"
#include "screen_grid.h"

namespace {

using print_testing::Bytes;

// A glyph of n columns whose every pin byte tells its code, band and column; the third byte
// of the lower band keeps bits 6 and 7 clear, so that underline pins show.
PrnCharInfo Glyph(unsigned char code, int n, signed char dir = 0) {
  PrnCharInfo p{};
  p.colcount = static_cast<unsigned char>(n);
  p.dir = dir;
  for (int c = 0; c < n; ++c) {
    for (int r = 0; r < 3; ++r) {
      // Glyph a is code 97, so its first upper column is 98, 99, 100 and the next 101, 102, 103; a
      // swapped row or column therefore changes the bytes.
      p.dotcol[0][r][c] = static_cast<unsigned char>(code + 3 * c + r + 1);
      p.dotcol[1][r][c] = static_cast<unsigned char>((code + 5 * c + r) & 0x3F);
    }
  }
  return p;
}

// What the printer should get, built up in the words of its commands.
struct Want {
  // The bytes expected so far; each method appends to them and returns the object, so an
  // expectation reads in the order the printer receives it.
  Bytes b;
  Want& bytes(std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<unsigned char>(x));
    return *this;
  }
  // ESC * 39 with the columns of band `band` of p (underline pins in the lower band).
  Want& glyph(const PrnCharInfo& p, int band, bool underline = false, int res = 39) {
    // The column count goes out low byte first, and the high byte can be 0 because colcount is a
    // single byte.
    bytes({27, 42, res, p.colcount, 0});
    for (int c = 0; c < p.colcount; ++c) {
      for (int r = 0; r < 3; ++r) {
        int v = p.dotcol[band][r][c];
        // Underlining sets the two lowest pins of the column, which are bits 6 and 7 of the third
        // byte of the lower band.
        if (band == 1 && r == 2 && underline) v |= 0xC0;
        b.push_back(static_cast<unsigned char>(v));
      }
    }
    return *this;
  }
  Want& blank(int n, bool underline = false, int res = 39) {
    // A run may exceed 255 columns: 540 is sent as 28, 2, since 2 x 256 + 28 = 540.
    bytes({27, 42, res, n % 256, n / 256});
    for (int c = 0; c < n; ++c) bytes({0, 0, underline ? 0xC0 : 0});
    return *this;
  }
  // The move is a signed 16-bit number, low byte first: -3 becomes 253, 255 and 300 becomes 44, 1.
  Want& move(int n) { return bytes({27, 92, n & 0xFF, (n >> 8) & 0xFF}); }
  Want& feed(int n) { return bytes({27, 74, n}); }
  Want& line_start() { return bytes({27, 112, 1}); }
  // The feed of 24 dots brings the paper to the lower half of the glyphs. With the 12 of line_end
  // a line takes 36 dots, the figure the page tests count with.
  Want& between() { return bytes({13, 27, 74, 24}); }
  // The feed is one byte, so a large spacing wraps: 250 + 12 = 262 is sent as 6.
  Want& line_end(int spacing = 0) { return bytes({13, 27, 74, (spacing + 12) & 0xFF, 27, 112, 0}); }
};

std::string Hex(const Bytes& b) {
  std::string s;
  char buf[8];
  for (unsigned char x : b) {
    // Decimal, to match the way the expected bytes are written in the tests.
    std::snprintf(buf, sizeof buf, "%d ", x);
    s += buf;
  }
  return s;
}

// A byte as an index into a font, so that no char indexes an array.
constexpr unsigned char C(char c) { return static_cast<unsigned char>(c); }

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

class PrintLineTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(path("data"));
    platform::mutable_config().data_dir = dir_ + "/data";
    platform::mutable_config().printer = "file:out.prn";
    platform::mutable_config().printer_status = platform::PrinterStatusForce::from_sink;
    platform::printer_reset();
    Resolution = 39;
    InitPrintParam();
    InitNoLines();
    NoLines = 1;  // not the first line of a page unless a test says so
    PageDepth = 36;
    PageDots = 180 + 36;
    DownPrint = 0;
    EDots = 0;
    std::memset(Ch, 0, sizeof Ch);
    for (unsigned char c : std::string("abcdefxyz0123456789")) Ch[c] = Glyph(c, 20);
  }
  void TearDown() override {
    platform::printer_reset();
    ScratchDirTest::TearDown();
  }
  // What was sent since the last call.
  Bytes Sent() {
    Bytes b = print_testing::SinkBytes(path("out.prn"), taken_);
    taken_ += b.size();
    return b;
  }
  void ExpectSent(const Want& w) {
    const Bytes got = Sent();
    EXPECT_TRUE(got == w.b) << "want " << Hex(w.b) << "\n got " << Hex(got);
  }
  void WriteFont(int n, const PrnCharInfo* font) {
    std::ofstream out(path("Font" + std::to_string(n) + ".TFN"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(font), static_cast<std::streamsize>(kFontBytes));
  }
  std::string Console() { return testing_support::grid_text(0, 0, 79, 24); }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (std::size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
    return n;
  }

  // How many bytes of the sink file earlier calls have returned; it grows only in Sent.
  std::size_t taken_ = 0;
};

TEST_F(PrintLineTest, TwoGlyphsPrintInTwoPassesWithTheGapBetween) {
  prn_line(U("ab"));
  Want w;
  w.line_start()
      .glyph(Ch[C('a')], 0)
      .bytes({27, 42, 39, 2, 0, 0, 0, 0, 0, 0, 0})
      .glyph(Ch[C('b')], 0);
  w.between().glyph(Ch[C('a')], 1).blank(2).glyph(Ch[C('b')], 1).line_end();
  ExpectSent(w);
  EXPECT_EQ(NoLines, 2);
  // The flag is left at 1 after the line, which is why tests of single moves set it themselves.
  EXPECT_EQ(DownPrint, 1);
}

TEST_F(PrintLineTest, TheFirstLineOfAPageFeedsTheTopEdgeFirst) {
  NoLines = 0;
  prn_line(U("a"));
  Want w;
  w.feed(180)
      .bytes({13})
      .line_start()
      .glyph(Ch[C('a')], 0)
      .between()
      .glyph(Ch[C('a')], 1)
      .line_end();
  ExpectSent(w);
}

// Both glyphs are followed by a space, so neither ends the line and both get the 2-column gap
// before the 16 columns of the space: 3 + 2 + 16 twice makes 42 columns a pass.
TEST_F(PrintLineTest, SpacesAreWordGapsAndAGlyphThatEndsTheLineHasNoGap) {
  Ch[C('a')] = Glyph('a', 3);
  prn_line(U("a a "));
  Want w;
  w.line_start().glyph(Ch[C('a')], 0).blank(2).blank(16).glyph(Ch[C('a')], 0).blank(2).blank(16);
  w.between().glyph(Ch[C('a')], 1).blank(2).blank(16).glyph(Ch[C('a')], 1).blank(2).blank(16);
  w.line_end();
  ExpectSent(w);
}

TEST_F(PrintLineTest, ALineOfSpacesMovesThePaperOneLine) {
  prn_line(U("   "));
  Want w;
  w.line_start().blank(16).blank(16).blank(16).between().blank(16).blank(16).blank(16).line_end();
  ExpectSent(w);
}

TEST_F(PrintLineTest, AnEmptyLineAndGlyphlessBytesPrintNothingButTheFeeds) {
  // An empty line still goes through both passes and takes its 36 dots of paper.
  prn_line(U(""));
  prn_line(U("\x01\x7F\xC8"));  // codes without glyphs: no image and no gap
  Want w;
  w.line_start().between().line_end().line_start().between().line_end();
  ExpectSent(w);
}

TEST_F(PrintLineTest, ItalicFontsOverlapEveryGlyphByThreeColumns) {
  struct Case {
    int font;
    bool overlap;
  };
  for (const Case c : {Case{2, true}, Case{4, true}, Case{6, true}, Case{0, false}, Case{8, false},
                       Case{3, false}}) {
    SCOPED_TRACE("font " + std::to_string(c.font));
    Font = PrevFont = c.font;
    prn_line(U("ab"));
    Want w;
    w.line_start();
    if (c.font == 3) w.feed(12).bytes({13});  // a line of enlarged glyphs is fed down first
    w.glyph(Ch[C('a')], 0).blank(2);
    if (c.overlap) w.move(-3);
    w.glyph(Ch[C('b')], 0);
    if (c.overlap) w.move(-3);
    w.between().glyph(Ch[C('a')], 1).blank(2);
    if (c.overlap) w.bytes({27, 92, 253, 255});
    w.glyph(Ch[C('b')], 1);
    if (c.overlap) w.move(-3);
    w.line_end();
    ExpectSent(w);
  }
}

TEST_F(PrintLineTest, UnderliningDrawsUnderGlyphsGapsAndSpacesOfTheLowerPassOnly) {
  UndLineTog = 1;
  prn_line(U("a b"));
  Want w;
  w.line_start().glyph(Ch[C('a')], 0).blank(2).blank(16).glyph(Ch[C('b')], 0);
  // The gap and the space carry underline pins as well; without them the line under the text would
  // break between glyphs.
  w.between().glyph(Ch[C('a')], 1, true).blank(2, true).blank(16, true).glyph(Ch[C('b')], 1, true);
  w.line_end();
  ExpectSent(w);
}

// The command acts where it stands, so the gap after a is still plain and b is underlined. It must
// switch in one pass only, since a toggle carried out in both would cancel itself.
TEST_F(PrintLineTest, CaretUSwitchesUnderliningInTheLowerPassAndItLastsAcrossLines) {
  prn_line(U("a^ub"));
  Want w;
  w.line_start().glyph(Ch[C('a')], 0).blank(2).glyph(Ch[C('b')], 0);
  w.between().glyph(Ch[C('a')], 1).blank(2).glyph(Ch[C('b')], 1, true).line_end();
  ExpectSent(w);
  EXPECT_EQ(UndLineTog, 1);
  prn_line(U("^ua"));
  EXPECT_EQ(UndLineTog, 0);
}

// The feed command takes one byte, so longer feeds are split: 600 is 255 + 255 + 90. Zero and
// negative distances send no feed but still return the carriage.
TEST_F(PrintLineTest, VerticalFeedsComeIn255DotStepsAndEndWithACarriageReturn) {
  struct Case {
    int dots;
    Bytes want;
  };
  const Case cases[] = {
      {600, {27, 74, 255, 27, 74, 255, 27, 74, 90, 13}},
      {255, {27, 74, 255, 13}},
      {256, {27, 74, 255, 27, 74, 1, 13}},
      {1, {27, 74, 1, 13}},
      {0, {13}},
      {-40, {13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dots);
    VerFeed(c.dots);
    const Bytes got = Sent();
    EXPECT_TRUE(got == c.want) << Hex(got);
  }
}

TEST_F(PrintLineTest, TheLineFeedByteWrapsWithLargeLineSpacing) {
  Param.LineSpacing = 250;
  prn_line(U(""));
  const Bytes got = Sent();
  // The last seven bytes are the whole line end: one for the carriage return and three each for
  // the feed and ESC p 0.
  const Bytes tail(got.end() - 7, got.end());
  EXPECT_TRUE(tail == (Bytes{13, 27, 74, 6, 27, 112, 0})) << Hex(got);
}

TEST_F(PrintLineTest, HeadMovesAreTwosComplementAndUnderlinedRightwardInTheLowerPass) {
  prn_head_pos(-3);
  prn_head_pos(300);
  prn_head_pos(0);
  DownPrint = 1;
  UndLineTog = 1;
  // With underlining on in the lower pass, a move to the right becomes blank columns with
  // underline pins, so the line under the text has no hole; a move to the left would draw over
  // printed text and stays a move.
  prn_head_pos(4);
  prn_head_pos(-4);
  // A run of zero still sends a bit image command that announces no columns.
  MoveHead(0);
  Want w;
  w.bytes({27, 92, 253, 255, 27, 92, 44, 1, 27, 92, 0, 0}).blank(4, true).move(-4).blank(0);
  ExpectSent(w);
}

// A negative length must not reach the column count: -20 as 16 bits is 65516, and the printer
// would take the bytes that follow as image data. Underlining makes no difference to the left.
TEST_F(PrintLineTest, ANegativeBlankRunMovesTheHeadLeftAndAnnouncesNoColumns) {
  MoveHead(-20);
  DownPrint = 1;
  UndLineTog = 1;
  MoveHead(-1);
  Want w;
  w.move(-20).move(-1);
  ExpectSent(w);
}

TEST_F(PrintLineTest, ADensityTheLayoutCannotPrintIsRefusedInABoxAndPrintsAt39) {
  for (const char* value : {"0", "1", "33", "40", "72", "255", "300", "-5"}) {
    SCOPED_TRACE(value);
    std::ofstream(path("printer.sys")) << "LQ " << value << "\n";
    std::filesystem::remove(path("box.txt"));
    testing_support::start_headless("dump box.txt Esc");
    Resolution = 33;
    InitPrintParam();
    EXPECT_EQ(Resolution, 39);
    std::ifstream shot(path("box.txt"));
    const std::string box{std::istreambuf_iterator<char>(shot), std::istreambuf_iterator<char>()};
    EXPECT_NE(box.find(std::string("printer.sys: ") + value), std::string::npos) << box;
    NoLines = 1;
    PageDepth = 36;
    UndLineTog = 1;
    prn_line(U("a ^m1b"));
    long columns = 0;
    EXPECT_EQ(print_testing::WalkStream(Sent(), 39, &columns), "");
    EXPECT_EQ(columns, 2 * (20 + 2 + 16 + 180 + 20));
  }
  // 39 is taken without a word (the key script has no key for a box).
  std::ofstream(path("printer.sys")) << "LQ 39\n";
  testing_support::start_headless("");
  InitPrintParam();
  EXPECT_EQ(Resolution, 39);
}

// A record holds 50 columns, so a larger count has to be cut when printing and when measuring, or
// the columns past the array would be read. Two passes of 50 make the 100.
TEST_F(PrintLineTest, AGlyphRecordClaimingMoreThan50ColumnsPrintsItsFifty) {
  Ch[C('a')].colcount = 200;
  prn_line(U("a"));
  const Bytes got = Sent();
  long columns = 0;
  EXPECT_EQ(print_testing::WalkStream(got, 39, &columns), "");
  EXPECT_EQ(columns, 100);
  EXPECT_EQ(LineCounting(U("a")), 50);
}

// --- The attaching signs ------------------------------------------------------------------

TEST_F(PrintLineTest, AttachingSignsMoveTheHeadByTheirDirFirstEvenWithoutAGlyph) {
  for (unsigned char sign : {0x9D, 0xD7, 0xD8, 0xDA, 0xDB}) {
    SCOPED_TRACE(static_cast<int>(sign));
    // The order is gap, move, glyph: the sign first goes back over its neighbour and is then
    // drawn.
    Ch[sign] = Glyph(sign, 6, -9);
    Ch[0xB0] = Glyph(0xB0, 20, -9);  // another code's dir moves nothing
    const unsigned char line[] = {0xB0, sign, 0};
    prn_line(line);
    Want w;
    w.line_start().glyph(Ch[0xB0], 0).blank(2).move(-9).glyph(Ch[sign], 0);
    w.between().glyph(Ch[0xB0], 1).blank(2).move(-9).glyph(Ch[sign], 1).line_end();
    ExpectSent(w);
    Ch[sign] = PrnCharInfo{};
    // Without columns the sign sends no image and no gap, but its move still goes out, to the
    // right this time.
    Ch[sign].dir = 5;
    prn_line(line);
    Want empty;
    empty.line_start().glyph(Ch[0xB0], 0).blank(2).move(5).between().glyph(Ch[0xB0], 1).blank(2);
    empty.move(5).line_end();
    ExpectSent(empty);
  }
}

// --- Measuring ------------------------------------------------------------------------------

TEST_F(PrintLineTest, MeasuringCountsGlyphsDirSpacesAndItalicOverlap) {
  Ch[C('x')] = Glyph('x', 10, -4);
  struct Case {
    const char* text;
    int font;
    int width, dots, chars, spaces;
  };
  // clang-format off
  const Case cases[] = {
      {"",        1,  -2,  0, 0, 0},   // an empty line measures -CharSpacing
      {"^^",      1,  -2,  0, 0, 0},   // nothing but carets: not walked
      {"a",       1,  20, 20, 1, 0},
      {"ab",      1,  42, 40, 2, 0},
      {"a b",     1,  44, 40, 2, 1},   // a space counts CharSpacing here
      {"x",       1,   6,  6, 1, 0},   // colcount + dir
      {"ab",      2,  36, 34, 2, 0},   // italic: 3 less a glyph
      {"a\x01",   1,  20, 20, 1, 0},   // no glyph: nothing
      {"^baa",    1,  20, 20, 1, 0},   // the design byte is passed over
      {"^m",      1,  -2,  0, 0, 0},   // cut off: nothing read past the end
      {"a^",      1,  20, 20, 1, 0},
      {"  ",      1,   2,  0, 0, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Font decides whether the italic overlap is taken off, so it is set for every case.
    Font = PrevFont = c.font;
    EXPECT_EQ(LineCounting(U(c.text)), c.width);
    EXPECT_EQ(LineCount.TotDots, c.dots);
    EXPECT_EQ(LineCount.TotChars, c.chars);
    EXPECT_EQ(LineCount.TotSpace, c.spaces);
    EXPECT_EQ(LineCount.ExtraDots, 0);
  }
  EXPECT_EQ(StringLen(U("^ua^^b")), 3);
}

TEST_F(PrintLineTest, ALineWiderThanThePrintWidthIsRefusedWithAMessageAndStillCounts) {
  testing_support::start_headless("\"k\"");
  Param.PrnWid = 60;  // three glyphs and two gaps measure 64
  NoLines = 4;        // the fifth line of its page, the 51st of the document
  DocLine = 50;
  prn_line(U("abc"));
  Want w;
  w.line_start().line_end();
  ExpectSent(w);
  EXPECT_EQ(NoLines, 5);
  const std::string console = Console();
  EXPECT_NE(console.find("Line 51 Too Long."), std::string::npos) << console;
  EXPECT_NE(console.find("Sorry, unable print"), std::string::npos);
  EXPECT_NE(console.find("Shorten line or use smaller font!"), std::string::npos);
  EXPECT_NE(console.find("Press any key to continue"), std::string::npos);
  Param.PrnWid = 64;
  prn_line(U("abc"));
  EXPECT_GT(Sent().size(), 200u) << "a line that fits prints";
}

TEST_F(PrintLineTest, TheDialogsCharacterSpacingTestsOnlyTheFirstLineEvenWhenItIsRefused) {
  testing_support::start_headless("\"k\"");
  Param.CharSpacing = 20;            // 0.11 inch in the dialog
  const std::string sixty(60, 'a');  // 1200 + 59 x 20 = 2380 wide; 1318 at 2 apart
  // With 19 columns a glyph the first line measures 1140 + 59 x 20 = 2320, over the 1260 allowed,
  // and the second 1140 + 118 = 1258, just under it.
  Ch[C('a')] = Glyph('a', 19);       // 60 x 19 + 59 x 2 = 1258
  prn_line(U(sixty.c_str()));
  EXPECT_EQ(Sent().size(), 10u) << "refused: ESC p 1, then the line's end";
  // The refusal itself has put the spacing back to normal, so the typed spacing does not reach the
  // next line.
  EXPECT_EQ(Param.CharSpacing, 2);
  prn_line(U(sixty.c_str()));
  EXPECT_GT(Sent().size(), 1000u) << "the next line is measured at 2 apart and prints";
}

// --- Fonts ----------------------------------------------------------------------------------

class FontCommandTest : public PrintLineTest {
 protected:
  void SetUp() override {
    PrintLineTest::SetUp();
    for (int n : {1, 2}) {
      for (int c = 0; c < 256; ++c) {
        // Letters are 11 columns wide in font 1 and 12 in font 2, and their pin bytes differ too,
        // so the stream tells which font was used.
        font_[n][c] =
            c >= 'a' && c <= 'z' ? Glyph(static_cast<unsigned char>(c + n), 10 + n) : PrnCharInfo{};
      }
      for (int c = '0'; c <= '9'; ++c) font_[n][c] = Glyph(static_cast<unsigned char>(c * n), 8);
      WriteFont(n, font_[n]);
    }
    // Font 1 is put in memory directly, so a test that prints font 2 has to have read it from the
    // file.
    std::memcpy(static_cast<void*>(Ch), font_[1], kFontBytes);
  }
  // Indexed by font number, so font_[1] holds the records written to Font1.TFN.
  PrnCharInfo font_[3][256];
};

// The whole line is searched for a font command before the first pass, which is why abc^2 prints
// in font 2 although the command comes last.
TEST_F(FontCommandTest, AFontCommandAnywhereInTheLineSelectsTheFontForTheWholeLine) {
  for (const char* line : {"^2abc", "abc^2"}) {
    SCOPED_TRACE(line);
    // The round before has left font 2 in memory and in Font, so both are set back, or the second
    // line would pass without reading anything.
    std::memcpy(static_cast<void*>(Ch), font_[1], kFontBytes);
    Font = PrevFont = 1;
    prn_line(U(line));
    const PrnCharInfo* f2 = font_[2];
    Want w;
    w.line_start().glyph(f2[C('a')], 0).blank(2).move(-3).glyph(f2[C('b')], 0).blank(2).move(-3);
    w.glyph(f2[C('c')], 0);
    // The gap depends on the glyph being the last byte of the line, and here the command bytes
    // follow it.
    if (line[0] != '^') w.blank(2);  // c is not the last byte of abc^2
    w.move(-3).between();
    w.glyph(f2[C('a')], 1)
        .blank(2)
        .move(-3)
        .glyph(f2[C('b')], 1)
        .blank(2)
        .move(-3)
        .glyph(f2[C('c')], 1);
    if (line[0] != '^') w.blank(2);
    w.move(-3).line_end();
    ExpectSent(w);
    EXPECT_EQ(Font, 2);
  }
}

// A font command takes one digit; the 2 after it is text. Starting with font 2 in memory shows
// that font 1 is really read.
TEST_F(FontCommandTest, CaretOneTwoIsFontOneAndTheDigitTwo) {
  Font = PrevFont = 2;
  std::memcpy(static_cast<void*>(Ch), font_[2], kFontBytes);
  prn_line(U("^12"));
  Want w;
  w.line_start().glyph(font_[1][C('2')], 0).between().glyph(font_[1][C('2')], 1).line_end();
  ExpectSent(w);
  EXPECT_EQ(Font, 1);
}

TEST_F(FontCommandTest, AMissingFontIsToldOnceInABoxAndTheGlyphsInMemoryPrint) {
  testing_support::start_headless("dump box.txt Esc");
  const std::string before = Console();
  prn_line(U("^7a"));
  Want w;
  w.line_start().glyph(font_[1][C('a')], 0).between().glyph(font_[1][C('a')], 1).line_end();
  ExpectSent(w);
  std::ifstream shot(path("box.txt"));
  const std::string box{std::istreambuf_iterator<char>(shot), std::istreambuf_iterator<char>()};
  EXPECT_NE(box.find("Cannot read file Font7.TFN"), std::string::npos) << box;
  EXPECT_NE(box.find("Font7.TFN, \\oruvel\\Font7.TFN"), std::string::npos) << "where looked";
  EXPECT_NE(box.find("Esc"), std::string::npos);
  EXPECT_EQ(Console(), before) << "the box closed with Esc and put the screen back";
  // Asked for again, on a later line: no second box (the key script has no key left for one).
  prn_line(U("^1b^7a"));
  EXPECT_EQ(MissingFonts, 1u << 7);
}

TEST_F(FontCommandTest, APrintoutWhoseFirstFontCannotBeReadIsRefusedInABox) {
  std::filesystem::remove(path("Font1.TFN"));
  testing_support::start_headless("dump box.txt \"k\" Esc");
  EXPECT_EQ(LoadFirstFont(), 0);
  std::ifstream shot(path("box.txt"));
  const std::string box{std::istreambuf_iterator<char>(shot), std::istreambuf_iterator<char>()};
  EXPECT_NE(box.find("Cannot read file Font1.TFN"), std::string::npos) << box;
  EXPECT_NE(box.find("Font1.TFN, \\oruvel\\Font1.TFN"), std::string::npos) << box;
  EXPECT_TRUE(Sent().empty()) << "nothing reaches the printer";
  // Found, it is read and starts the copy in font 1.
  WriteFont(1, font_[2]);
  Font = PrevFont = 4;
  EXPECT_EQ(LoadFirstFont(), 1);
  EXPECT_EQ(Font, 1);
  EXPECT_EQ(std::memcmp(Ch, font_[2], kFontBytes), 0);
}

// --- Commands -------------------------------------------------------------------------------

TEST_F(PrintLineTest, MarginReturnsTheCarriageAndIndentsByWholeInches) {
  prn_line(U("^m3a"));
  // Three inches are 3 x 180 = 540 blank columns, sent after a carriage return so that they count
  // from the left edge, in each pass.
  Want w;
  w.line_start().bytes({13}).blank(540).glyph(Ch[C('a')], 0);
  w.between().bytes({13}).blank(540).glyph(Ch[C('a')], 1).line_end();
  ExpectSent(w);
}

TEST_F(PrintLineTest, BordersRepeatAcrossThePrintWidth) {
  Ch[5] = Glyph(5, 25);
  // A copy is started as long as its start lies below the width: 50 is below 60, so the third runs
  // to 75, and a fourth at 75 is not begun. The copies join without gaps.
  Param.PrnWid = 60;  // 0, 25, 50: three copies, the last past the width
  prn_line(U("^b5"));
  Want w;
  w.line_start().glyph(Ch[5], 0).glyph(Ch[5], 0).glyph(Ch[5], 0);
  w.between().glyph(Ch[5], 1).glyph(Ch[5], 1).glyph(Ch[5], 1).line_end();
  ExpectSent(w);
  UndLineTog = 1;
  prn_line(U("^b5"));
  Want u;
  u.line_start().glyph(Ch[5], 0).glyph(Ch[5], 0).glyph(Ch[5], 0);
  u.between().glyph(Ch[5], 1, true).glyph(Ch[5], 1, true).glyph(Ch[5], 1, true).line_end();
  ExpectSent(u);
}

TEST_F(PrintLineTest, ABorderWithoutItsGlyphPrintsNothingAndSaysSoInEachPass) {
  prn_line(U("^b5"));
  Want w;
  w.line_start().between().line_end();
  ExpectSent(w);
  // The missing glyph is found out while printing, so the message comes once for the upper and
  // once for the lower pass.
  EXPECT_EQ(Count(Console(), "No Border Found"), 2);
}

TEST_F(PrintLineTest, CommandsCutOffOrWithoutTheirDigitNeverReadPastTheLine) {
  // m needs a glyph so that a command letter printed as text would show; b and x already have
  // theirs.
  Ch[C('m')] = Glyph('m', 4);
  struct Case {
    const char* line;
    const char* prints;  // the glyph bytes printed, in order
    bool last_gap;       // the last glyph is not the line's last byte: its gap follows
    int no_border;       // "No Border Found" messages
  };
  // clang-format off
  const Case cases[] = {
      {"a^",    "a", true,  0},  // a final caret: normal spacing, then the line's end
      {"a^b",   "a", true,  0},  // a border cut off: nothing
      {"a^m",   "a", true,  0},  // a margin cut off: no carriage return
      {"^bxa",  "a", false, 2},  // no design x: x is the design byte, "a" still prints
      {"^mxa",  "a", false, 0},  // no inches: no margin, and x is passed over
      {"^m",    "",  false, 0},
  };
  // clang-format on
  int messages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    prn_line(U(c.line));
    Want w;
    w.line_start();
    for (int band = 0; band < 2; ++band) {
      for (const char* g = c.prints; *g != 0; ++g) {
        w.glyph(Ch[static_cast<unsigned char>(*g)], band);
        // A gap goes between glyphs, and after the last one only when command bytes follow it on
        // the line.
        if (g[1] != 0 || c.last_gap) w.blank(2);
      }
      if (band == 0) w.between();
    }
    ExpectSent(w.line_end());
    messages += c.no_border;
    EXPECT_EQ(Count(Console(), "No Border Found"), messages);
  }
}

// The room is the width less the glyphs and the gaps between them, divided by the number of
// spaces; a remainder goes out one dot at a time from the first space on.
TEST_F(PrintLineTest, JustificationSharesTheRoomAmongTheSpaces) {
  Param.PrnWid = 100;
  // a b c: glyphs 60 + gaps 4 = 64; 36 left for two spaces: 18 each, nothing over.
  prn_line(U("^ja b c"));
  Want w;
  w.line_start().glyph(Ch[C('a')], 0).blank(2).blank(18).glyph(Ch[C('b')], 0).blank(2).blank(18);
  w.glyph(Ch[C('c')], 0).between();
  w.glyph(Ch[C('a')], 1)
      .blank(2)
      .blank(18)
      .glyph(Ch[C('b')], 1)
      .blank(2)
      .blank(18)
      .glyph(Ch[C('c')], 1);
  ExpectSent(w.line_end());
  // 37 left: the first space gets the extra dot, in each pass.
  Param.PrnWid = 101;
  prn_line(U("^ja b c"));
  // The extra dot must fall on the same space in both passes, or the lower half of b would stand
  // one dot away from its upper half.
  Want x;
  x.line_start().glyph(Ch[C('a')], 0).blank(2).blank(19).glyph(Ch[C('b')], 0).blank(2).blank(18);
  x.glyph(Ch[C('c')], 0).between();
  x.glyph(Ch[C('a')], 1)
      .blank(2)
      .blank(19)
      .glyph(Ch[C('b')], 1)
      .blank(2)
      .blank(18)
      .glyph(Ch[C('c')], 1);
  ExpectSent(x.line_end());
  EXPECT_EQ(Param.WordSpacing, 18);
  EXPECT_EQ(Param.ExtraDots, 1);
}

// Without spaces there is nothing to share the room among, so the normal 16 is used. The 7 left
// over from before must be cleared, or it would widen spaces in later lines.
TEST_F(PrintLineTest, AJustifiedLineWithoutSpacesKeepsTheNormalSpacing) {
  Param.ExtraDots = 7;
  prn_line(U("^jab"));
  Want w;
  w.line_start().glyph(Ch[C('a')], 0).blank(2).glyph(Ch[C('b')], 0);
  w.between().glyph(Ch[C('a')], 1).blank(2).glyph(Ch[C('b')], 1).line_end();
  ExpectSent(w);
  EXPECT_EQ(Param.WordSpacing, 16);
  EXPECT_EQ(Param.ExtraDots, 0);
  EXPECT_EQ(Justify(&Param, U("ab")), 1);
}

// Text whose glyphs alone are wider than the width gives negative spaces, which MoveHead
// sends as moves to the left.
TEST_F(PrintLineTest, JustifyingTextWiderThanTheWidthGivesNegativeSpacing) {
  Param.PrnWid = 50;
  EXPECT_EQ(Justify(&Param, U("a b c")), 1);  // 50 - 64 = -14 over two spaces: -7, 0 left
  EXPECT_EQ(Param.WordSpacing, -7);
  EXPECT_EQ(Param.ExtraDots, 0);
  Param.PrnWid = 51;
  // Division cuts toward zero, so -35 / 3 is -11 and the remainder -2 keeps its sign. In these two
  // calls the result is 1 when the room divides evenly and 0 when something is left.
  EXPECT_EQ(Justify(&Param, U("a b c d")), 0);  // 51 - 86 = -35 over 3: -11, remainder -2
  EXPECT_EQ(Param.WordSpacing, -11);
  EXPECT_EQ(Param.ExtraDots, -2);
}

// The line is measured in two ways. The test for fitting counts a space as 2 dots, while centring
// counts the 16 it prints with, so a line can fit and still be wider than the width when printed.
TEST_F(PrintLineTest, CentringMovesTheHeadByHalfWhatIsLeftEvenToTheLeft) {
  Param.PrnWid = 100;
  prn_line(U("^ca b"));  // 20 + 2 + 16 + 20 = 58 (spaces 16 here): (100 - 58) / 2 = 21
  Want w;
  w.line_start().move(21).glyph(Ch[C('a')], 0).blank(2).blank(16).glyph(Ch[C('b')], 0);
  w.between().move(21).glyph(Ch[C('a')], 1).blank(2).blank(16).glyph(Ch[C('b')], 1).line_end();
  ExpectSent(w);
  Param.PrnWid = 92;  // a b c d measures 92 and fits; centred with 16-dot spaces it is 134
  // Fitting: 80 + 6 x 2 = 92, which is not more than 92. Centring: 80 + 3 x 2 + 3 x 16 = 134, so
  // the start lies 21 dots left of the edge.
  prn_line(U("^ca b c d"));
  const Bytes got = Sent();
  const Bytes left = {27, 112, 1, 27, 92, 235, 255};  // (92 - 134) / 2 = -21
  EXPECT_TRUE(Bytes(got.begin(), got.begin() + 7) == left) << Hex(got);
}

TEST_F(PrintLineTest, CaretNAndUnknownCommandsRestoreTheSpacing) {
  for (const char* cmd : {"^n", "^q", "^\xB0"}) {
    SCOPED_TRACE(cmd);
    Param.WordSpacing = 40;
    Param.CharSpacing = 9;
    Param.ExtraDots = 3;
    EDots = 3;
    EXPECT_EQ(CheckControl(&Param, U(cmd), 1), 1);
    EXPECT_EQ(Param.WordSpacing, 16);
    EXPECT_EQ(Param.CharSpacing, 2);
    // EDots is not part of the restored spacing and must come through unchanged.
    EXPECT_EQ(EDots, 3);
  }
}

// --- The command table ----------------------------------------------------------------------

// The bit images of a well-formed stream that print a glyph's pins: not blank runs, nor the
// underline's (the two lowest pins of each column's third byte).
int GlyphImages(const Bytes& b) {
  int n = 0;
  for (std::size_t i = 0; i < b.size();) {
    if (b[i] != 27) {
      ++i;  // CR
    } else if (b[i + 1] == 42) {
      const std::size_t columns = b[i + 3] + 256u * b[i + 4];
      bool pins = false;
      for (std::size_t k = 0; k < 3 * columns; ++k) {
        pins = pins || (b[i + 5 + k] & (k % 3 == 2 ? 0x3F : 0xFF)) != 0;
      }
      n += pins ? 1 : 0;
      i += 5 + 3 * columns;
    } else {
      i += b[i + 1] == 92 ? 4 : 3;  // ESC \ n1 n2, or ESC J n and ESC p n
    }
  }
  return n;
}

TEST(PrnCommandTest, NoTwoCommandsShareANameAndNoneReadsPastTheLine) {
  for (int name = 1; name < 256; ++name) {
    const auto names = [name](const PrnCommand& c) { return name >= c.first && name <= c.last; };
    EXPECT_LE(std::count_if(PrnCommands().begin(), PrnCommands().end(), names), 1) << name;
    const PrnCommand& c = FindPrnCommand(static_cast<unsigned char>(name));
    // Cut off after the name, after one argument byte, and whole with text after it.
    const unsigned char cut[] = {'^', static_cast<unsigned char>(name), 0};
    const unsigned char one[] = {'^', static_cast<unsigned char>(name), '5', 0};
    EXPECT_EQ(PrnCommandLength(cut), 1) << name;
    EXPECT_EQ(PrnCommandLength(one), c.arguments > 0 ? 2 : 1) << name;
  }
  EXPECT_EQ(PrnCommandLength(U("^")), 0);
  EXPECT_EQ(FindPrnCommand('q').action, PrnAction::kNormal);
  EXPECT_EQ(FindPrnCommand('7').action, PrnAction::kFont);
}

// Whatever byte follows a '^', the line is measured over the bytes that print: the glyphs
// measured are the glyphs printed in each pass, so a command's argument byte is either
// measured and printed or neither.
TEST_F(PrintLineTest, EveryCommandIsMeasuredOverTheBytesThatPrint) {
  // The fonts 0 and 2-9 are missing: each is told once, in a box closed with Esc.
  testing_support::start_headless("Esc Esc Esc Esc Esc Esc Esc Esc Esc");
  for (int name = 1; name < 256; ++name) {
    SCOPED_TRACE(name);
    Font = PrevFont = 1;
    NoLines = 1;  // no page ends, whose number would print
    PageDepth = 36;
    UndLineTog = 0;
    Param = PrintParameters{16, 2, 0, 0, 1260, 1620, 1, 180, 180};
    const unsigned char line[] = {'^', static_cast<unsigned char>(name), '5', 'a', 'b', 0};
    LineCounting(line);
    const int measured = LineCount.TotChars;
    // '5' is a glyph of the fixture's, and no border design (code 5 has no glyph).
    EXPECT_EQ(measured, FindPrnCommand(static_cast<unsigned char>(name)).arguments > 0 ? 2 : 3);
    Font = PrevFont = 1;
    prn_line(line);
    const Bytes got = Sent();
    ASSERT_EQ(print_testing::WalkStream(got, 39), "");
    EXPECT_EQ(GlyphImages(got), 2 * measured) << Hex(got);
  }
}

// --- Pages ----------------------------------------------------------------------------------

// Where every bit image of a stream stands down the paper: the dots fed before it.
std::vector<long> ImageRows(const Bytes& b) {
  std::vector<long> rows;
  long fed = 0;
  for (std::size_t i = 0; i < b.size();) {
    if (b[i] == 13) {
      ++i;
    } else if (b[i + 1] == 42) {
      rows.push_back(fed);
      i += 5 + 3 * static_cast<std::size_t>(b[i + 3] + 256 * b[i + 4]);
    } else if (b[i + 1] == 92) {
      i += 4;
    } else {
      if (b[i + 1] == 74) fed += b[i + 2];
      i += 3;
    }
  }
  rows.push_back(fed);  // the last entry: all that was fed
  return rows;
}

TEST_F(PrintLineTest, APageEndsAfterTheLineThatGoesPastThePageLength) {
  InitPrintParam();  // NoLines 0, numbering on
  Numbering = 0;
  for (int i = 0; i < 45; ++i) prn_line(U("a"));
  EXPECT_EQ(NoLines, 45);
  Sent();
  EXPECT_EQ(platform::printer_page_ends(), 0);
  prn_line(U("a"));  // 36 x 46 = 1656 > 1620
  EXPECT_EQ(NoLines, 0);
  EXPECT_EQ(platform::printer_page_ends(), 1) << "told apart from the bytes";
  const Bytes got = Sent();
  // The bottom edge feeds what is left of the form, 1980 - (180 + 45 x 36 + 24), in place of
  // the line's own feed.
  Want end;
  end.feed(156).bytes({13}).bytes({27, 112, 0});
  EXPECT_TRUE(Bytes(got.end() - static_cast<long>(end.b.size()), got.end()) == end.b) << Hex(got);
  EXPECT_EQ(PgNum, 1) << "no numbering, no number";
}

// Documents of a number of lines, printed in copies as the print command does, with the
// default parameters: every page, the last of each copy too, feeds the form length of 1980
// dots exactly; the page number stands at one height on every page, the first line too; a
// copy whose last page is full prints no empty page after it.
TEST_F(PrintLineTest, EveryPageFeedsTheFormLengthAndNumbersAtOneHeight) {
  struct Case {
    int lines;
    int copies;
    int numbering;
    int pages;  // sheets in all
  };
  // clang-format off
  const Case cases[] = {
      {46, 1, 1, 1},   // a full page
      {46, 1, 0, 1},   // a full page, unnumbered
      {33, 1, 1, 1},   // a short last page
      {79, 1, 1, 2},   // a full page and a short one
      {92, 1, 1, 2},   // the last page exactly full: no empty page
      {92, 1, 0, 2},
      {50, 2, 1, 4},   // two copies of two pages
      {50, 2, 0, 4},
      {1, 2, 1, 2},    // two copies of one line
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("lines " + std::to_string(c.lines) + " copies " + std::to_string(c.copies) +
                 " numbering " + std::to_string(c.numbering));
    platform::printer_reset();
    taken_ = 0;
    std::filesystem::remove(path("out.prn"));
    InitPrintParam();
    Numbering = static_cast<unsigned char>(c.numbering);
    for (int copy = 0; copy < c.copies; ++copy) {
      for (int i = 0; i < c.lines; ++i) prn_line(U("a"));
      EndOfPage();
      InitNoLines();
    }
    const std::vector<long> rows = ImageRows(Sent());
    const long form = 1980;
    EXPECT_EQ(rows.back(), c.pages * form) << "the paper fed";
    EXPECT_EQ(platform::printer_page_ends(), c.pages);
    // The images of each sheet: the lines' two bands, then, numbered, the number's two.
    for (int sheet = 0; sheet < c.pages; ++sheet) {
      std::vector<long> on;
      for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i] / form == sheet) on.push_back(rows[i] % form);
      }
      ASSERT_GE(on.size(), 2u) << "sheet " << sheet;
      EXPECT_EQ(on.front(), 180) << "sheet " << sheet << ": the first line below the top edge";
      if (c.numbering != 0) {
        EXPECT_EQ(on[on.size() - 2], 1914) << "sheet " << sheet << ": the number's upper band";
        EXPECT_EQ(on.back(), 1938) << "sheet " << sheet << ": its lower band";
      } else {
        EXPECT_LT(on.back(), 1800 + 48) << "sheet " << sheet << ": no number below the text";
      }
    }
  }
}

// Enlarged glyphs (font 3) reach the top of their 48 rows and 6 below the lower band: a line
// holding them is fed 12 dots down first, clear of the line above, and the next enlarged line
// 48 on, clear of it; the page counts the deeper pitch.
TEST_F(PrintLineTest, ALineOfEnlargedGlyphsIsFedClearOfTheLinesAroundIt) {
  WriteFont(1, Ch);
  WriteFont(3, Ch);
  InitPrintParam();
  Font = PrevFont = 1;
  for (const char* line : {"a", "^3a", "^3b", "^1a", "a"}) prn_line(U(line));
  const std::vector<long> rows = ImageRows(Sent());
  // Each line's upper band (its first image) and lower band (its second).
  const std::vector<long> want = {180,      180 + 24, 228,      228 + 24, 276,
                                  276 + 24, 312,      312 + 24, 348,      348 + 24};
  EXPECT_EQ(std::vector<long>(rows.begin(), rows.end() - 1), want);
  EXPECT_EQ(PageDepth, 3 * 36 + 2 * 48);

  // A page of enlarged lines holds 34 (34 x 48 = 1632 > 1620) and still feeds its form.
  InitPrintParam();
  Font = PrevFont = 3;
  for (int i = 0; i < 33; ++i) prn_line(U("a"));
  EXPECT_EQ(NoLines, 33);
  prn_line(U("a"));
  EXPECT_EQ(NoLines, 0);
  EXPECT_EQ(ImageRows(Sent()).back(), 1980);
}

TEST_F(PrintLineTest, APageNumberStandsAtOneRowInTheBottomEdgeAtHalfTheWidth) {
  PgNum = 7;
  Sent();
  NumberPage();  // the paper at 216 of 1980: the number's row is 180 + 1620 + 24 + 90
  Want w;
  w.feed(255).feed(255).feed(255).feed(255).feed(255).feed(255).feed(168).bytes({13}).move(630);
  w.glyph(Ch[C('7')], 0).between().move(630).glyph(Ch[C('7')], 1);
  w.feed(42).bytes({13});  // to 1980
  ExpectSent(w);
  EXPECT_EQ(PgNum, 8);
}

TEST_F(PrintLineTest, PageNumbersKeepAllTheirDigitsAndUnderlineTheMoves) {
  PgNum = 12345;
  DownPrint = 1;
  UndLineTog = 1;
  PageDots = 1914 - 90;
  NumberPage();
  Want w;
  w.feed(90).bytes({13}).blank(630, true);
  for (char d : std::string("12345")) w.glyph(Ch[static_cast<unsigned char>(d)], 0);
  w.between().blank(630, true);
  for (char d : std::string("12345")) w.glyph(Ch[static_cast<unsigned char>(d)], 1, false);
  w.feed(42).bytes({13});
  ExpectSent(w);
}

TEST_F(PrintLineTest, ABottomEdgeTooSmallForTheNumberKeepsItOnTheSheet) {
  // 0.4 inch: half of it below the deepest line's lower band would end past the form; the
  // number stands as low as the sheet holds it whole, 48 rows above the form's end.
  Param.BotEdge = 72;
  PageDots = 1800 + 24;  // a last line at the page length, its lower band printed
  NumberPage();
  Want w;
  w.bytes({13}).move(630).glyph(Ch[C('1')], 0).between().move(630).glyph(Ch[C('1')], 1);
  w.feed(24).bytes({13});  // 1800 + 72 - 1848
  ExpectSent(w);
}

TEST_F(PrintLineTest, EndOfPageFeedsWhatIsLeftOfTheFormLength) {
  InitPrintParam();
  Numbering = 0;
  Param.LineSpacing = 4;
  for (int i = 0; i < 3; ++i) prn_line(U("a"));
  Sent();
  EndOfPage();  // 1980 - 180 - 3 x 40 = 1680: six feeds of 255, one of 150
  Want w;
  w.feed(255).feed(255).feed(255).feed(255).feed(255).feed(255).feed(150).bytes({13});
  ExpectSent(w);
  EXPECT_EQ(platform::printer_page_ends(), 1);
  EndOfPage();
  EXPECT_TRUE(Sent().empty()) << "an ended page is not ended again";
  InitNoLines();
  EXPECT_EQ(PgNum, 1);
  EXPECT_EQ(Font, 1);
  EXPECT_EQ(PrevFont, 1);
}

}  // namespace
