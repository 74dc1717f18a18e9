// SPDX-License-Identifier: MIT
// Storing the grid into the font, the italic and enlarged fonts fontedit writes as it ends
// (read back from their files), the files put in place only whole, and the test prints'
// bytes as the printer gets them.
#include "derived.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/options.h"
#include "core/printer.h"
#include "escp.h"
#include "ordinary_user.h"
#include "page.h"
#include "platform/dos.h"
#include "screen_grid.h"
#include "testprint.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Cell = std::pair<int, int>;  // (row, column)

std::string ReadHost(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteHost(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string FontBytes(const PrnCharInfo* font) {
  return {reinterpret_cast<const char*>(font), kFontBytes};
}

// The dots of glyph c of a font, unpacked as the editor shows them.
std::set<Cell> DotsOf(PrnCharInfo* font, unsigned char c) {
  unsigned char g[48][50];
  RetrievePinInfo(c, font, g);
  std::set<Cell> s;
  for (int r = 0; r < kDotRows; ++r) {
    for (int col = 0; col < kDotCols; ++col) {
      if (g[r][col] != 0) s.insert({r, col});
    }
  }
  return s;
}

// Ch with glyph c holding exactly these dots and that dir, the rest of the font empty.
void SetGlyph(unsigned char c, const std::set<Cell>& dots, signed char dir = 0) {
  std::memset(Dots, 0, sizeof Dots);
  for (auto [r, col] : dots) Dots[r][col] = 1;
  SaveImageArray(c);
  Ch[c].dir = dir;
}

class DerivedTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::memset(Ch, 0, sizeof Ch);
    std::memset(It, 0, sizeof It);
  }
  // The font a file holds, read back whole.
  std::vector<PrnCharInfo> FontIn(const std::string& name) {
    const std::string bytes = ReadHost(path(name));
    EXPECT_EQ(bytes.size(), kFontBytes) << name;
    std::vector<PrnCharInfo> font(256);
    if (bytes.size() == kFontBytes) std::memcpy(font.data(), bytes.data(), kFontBytes);
    return font;
  }
};

TEST_F(DerivedTest, SaveImageArrayPacksTheGridKeepingDirAnd26ColumnsCountAs27) {
  struct Case {
    int columns;  // non-blank columns from column 1, a blank one after every second
    int colcount;
  };
  for (Case c : {Case{25, 25}, Case{26, 27}, Case{24, 24}, Case{0, 0}}) {
    std::memset(Dots, 0, sizeof Dots);
    for (int k = 0; k < c.columns; ++k) Dots[k % 48][1 + k + k / 2] = 1;
    Ch[200].dir = -7;
    SaveImageArray(200);
    EXPECT_EQ(Ch[200].colcount, c.colcount) << c.columns << " columns";
    EXPECT_EQ(Ch[200].dir, -7) << c.columns << " columns";
    std::set<Cell> want;
    for (int k = 0; k < c.columns; ++k) want.insert({k % 48, k});  // packed from column 0
    EXPECT_EQ(DotsOf(Ch, 200), want) << c.columns << " columns";
  }
}

TEST_F(DerivedTest, SaveItalicsArrayPacksTheSecondGridIntoTheWorkFont) {
  InitItalicsArray();
  D[10][30] = 1;
  D[47][49] = 1;
  SaveItalicsArray(9);
  EXPECT_EQ(It[9].colcount, 2);
  EXPECT_EQ(DotsOf(It, 9), (std::set<Cell>{{10, 0}, {47, 1}}));
  InitItalicsArray();
  SaveItalicsArray(9);
  EXPECT_EQ(It[9].colcount, 0);
}

TEST_F(DerivedTest, TheItalicOfAColumn0GlyphSlantsOneColumnInFourRows) {
  std::set<Cell> column0;
  for (int r = 0; r < kDotRows; ++r) column0.insert({r, 0});
  SetGlyph(140, column0, -4);
  ASSERT_EQ(MakeItalics(), 1);
  std::vector<PrnCharInfo> it = FontIn("Italics.tfn");
  // Row 0 moves 12, rows 1-4 move 11, ... rows 41-44 move 1, rows 45-47 stay. Every column
  // 0-12 holds a dot, so packing keeps them where they are.
  std::set<Cell> want;
  for (int r = 0; r < kDotRows; ++r) want.insert({r, (48 - r) / 4});
  EXPECT_EQ(DotsOf(it.data(), 140), want);
  EXPECT_EQ(it[140].colcount, 13);
  EXPECT_EQ(it[140].dir, -4);
  EXPECT_EQ(it[141].colcount, 0);
}

TEST_F(DerivedTest, ASlantedGlyphStillStartsAtColumn0OfItsRecord) {
  SetGlyph(65, {{0, 0}, {47, 0}});  // row 0 moves 12 columns, row 47 none
  ASSERT_EQ(MakeItalics(), 1);
  std::vector<PrnCharInfo> it = FontIn("Italics.tfn");
  EXPECT_EQ(DotsOf(it.data(), 65), (std::set<Cell>{{47, 0}, {0, 1}}));
}

TEST_F(DerivedTest, TheEnlargementDoublesAboutRow37AndDropsRow17) {
  struct Case {
    std::set<Cell> dots;
    std::set<Cell> want;  // packed: blank columns dropped
    int colcount;
  };
  // The glyphs come from records, packed: a dot stands in column 5 only behind five
  // non-blank columns (here in row 16, which is not carried over).
  std::set<Cell> at_37_5 = {{37, 5}};
  std::set<Cell> outside = {{41, 0}, {30, 24}};
  for (int c = 0; c < 24; ++c) {
    if (c < 5) at_37_5.insert({16, c});
    outside.insert({16, c});
  }
  const Case cases[] = {
      {at_37_5, {{36, 0}, {37, 0}, {36, 1}, {37, 1}}, 2},
      {{{17, 3}}, {}, 0},
      {{{18, 3}}, {}, 0},  // its blocks fall above row 0 too
      {{{19, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2},
      {{{40, 23}}, {{42, 0}, {43, 0}, {42, 1}, {43, 1}}, 2},
      {outside, {}, 0},  // rows 16 and 41, column 24
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::memset(Ch, 0, sizeof Ch);
    SetGlyph(230, cases[i].dots, -9);
    ASSERT_EQ(EnlargeFont(), 1);
    std::vector<PrnCharInfo> big = FontIn("Enlarge.tfn");
    EXPECT_EQ(DotsOf(big.data(), 230), cases[i].want) << "case " << i;
    EXPECT_EQ(big[230].colcount, cases[i].colcount) << "case " << i;
    EXPECT_EQ(big[230].dir, -18) << "case " << i << ": the offset doubles with the glyph";
  }
}

TEST_F(DerivedTest, TheFontsAreWrittenByteForByteInPlaceOfTheOldFilesKeepingTheirMode) {
  for (int c = 0; c < 256; ++c) {
    SetGlyph(static_cast<unsigned char>(c), {{c % 48, c % 50}, {47 - c % 48, 20}},
             static_cast<signed char>(c % 7 - 3));
  }
  for (const char* name : {"MyFont.tfn", "Italics.tfn", "Enlarge.tfn"}) {
    WriteHost(path(name), "old");
    ASSERT_EQ(::chmod(path(name).c_str(), 0640), 0);
  }
  ASSERT_EQ(savecharinfo("MyFont.tfn"), 1);
  EXPECT_EQ(ReadHost(path("MyFont.tfn")), FontBytes(Ch));
  ASSERT_EQ(MakeItalics(), 1);
  EXPECT_EQ(ReadHost(path("Italics.tfn")), FontBytes(It));
  std::vector<PrnCharInfo> italic(It, It + 256);
  ASSERT_EQ(EnlargeFont(), 1);
  EXPECT_EQ(ReadHost(path("Enlarge.tfn")), FontBytes(It));
  // The italic file is the italic font still, though It now holds the enlarged one.
  EXPECT_EQ(ReadHost(path("Italics.tfn")), FontBytes(italic.data()));
  EXPECT_NE(FontBytes(italic.data()), FontBytes(It));
  for (const char* name : {"MyFont.tfn", "Italics.tfn", "Enlarge.tfn"}) {
    struct stat st {};
    ASSERT_EQ(::stat(path(name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
  }
}

TEST_F(DerivedTest, AFileThatCannotBeWrittenIsToldAndTheOldFileStays) {
  SetGlyph(66, {{5, 5}});
  // A directory in the way of each name.
  for (const char* name : {"MyFont.tfn", "Italics.tfn", "Enlarge.tfn"}) {
    ASSERT_EQ(::mkdir(path(name).c_str(), 0777), 0);
  }
  errno = 0;
  EXPECT_EQ(savecharinfo("MyFont.tfn"), 0);
  EXPECT_EQ(WriteFailureLine("MyFont.tfn", errno), "Cannot write MyFont.tfn: Is a directory");
  EXPECT_EQ(MakeItalics(), 0);
  EXPECT_EQ(EnlargeFont(), 0);
  EXPECT_EQ(savecharinfo(""), 0);
  for (const char* name : {"MyFont.tfn", "Italics.tfn", "Enlarge.tfn"}) {
    EXPECT_TRUE(std::filesystem::is_directory(path(name))) << name;
    EXPECT_TRUE(std::filesystem::is_empty(path(name))) << name;
  }
}

TEST_F(DerivedTest, AReadOnlyDirectoryKeepsTheOldFiles) {
  SetGlyph(66, {{5, 5}});
  for (const char* name : {"MyFont.tfn", "Italics.tfn", "Enlarge.tfn"})
    WriteHost(path(name), "old");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [] {
        errno = 0;
        if (savecharinfo("MyFont.tfn") != 0 || errno != EACCES) return 1;
        if (MakeItalics() != 0) return 2;
        if (EnlargeFont() != 0) return 3;
        return 0;
      },
      &why);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  if (failed == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed, 0) << "1: the font, 2: the italic font, 3: the enlarged font";
  for (const char* name : {"MyFont.tfn", "Italics.tfn", "Enlarge.tfn"}) {
    EXPECT_EQ(ReadHost(path(name)), "old") << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 3);
}

// --- Test printing ------------------------------------------------------------------------

// What the printer should get, in the words of its commands.
struct Want {
  Bytes b;
  Want& bytes(std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<unsigned char>(x));
    return *this;
  }
  Want& text(const std::string& s) {
    for (char c : s) b.push_back(static_cast<unsigned char>(c));
    return *this;
  }
  // ESC * 39 with colcount + 3 columns of one band, those past the record's 50 blank.
  Want& half(const PrnCharInfo& p, int band) {
    const int n = p.colcount + 3;
    bytes({27, 42, 39, n % 256, n / 256});
    for (int c = 0; c < n; ++c) {
      for (int r = 0; r < 3; ++r) b.push_back(c < 50 ? p.dotcol[band][r][c] : 0);
    }
    return *this;
  }
  // CR, band 0, CR ESC J 24, band 1.
  Want& glyph(const PrnCharInfo& p) {
    return bytes({13}).half(p, 0).bytes({13, 27, 74, 24}).half(p, 1);
  }
  Want& move(int n) { return bytes({27, 92, n & 0xFF, (n >> 8) & 0xFF}); }
};

std::string Numbers(const Bytes& b) {
  std::string s;
  for (unsigned char x : b) s += std::to_string(x) + " ";
  return s;
}

class TestPrintTest : public DerivedTest {
 protected:
  void SetUp() override {
    DerivedTest::SetUp();
    platform::mutable_config().printer = "file:out.prn";
    platform::printer_reset();
  }
  void TearDown() override {
    platform::printer_reset();
    DerivedTest::TearDown();
  }
  // What was sent since the last call.
  Bytes Sent() {
    platform::printer_flush_at_exit();
    const std::string all = ReadHost(path("out.prn"));
    Bytes b(all.begin() + static_cast<long>(taken_), all.end());
    taken_ = all.size();
    return b;
  }
  void ExpectSent(const Want& w, const std::string& what) {
    const Bytes got = Sent();
    EXPECT_TRUE(got == w.b) << what << "\nwant " << Numbers(w.b) << "\n got " << Numbers(got);
  }
  std::size_t taken_ = 0;
};

TEST_F(TestPrintTest, HeadMovesAreSixteenBitTwosComplementLowByteFirst) {
  for (int n : {300, -10, 0, 1, -1, 255, 256, -128}) {
    fontedit::prn_head_pos(n);
    ExpectSent(Want().move(n), std::to_string(n));
  }
  fontedit::prn_head_pos(300);
  ExpectSent(Want().bytes({27, 92, 44, 1}), "300");
}

TEST_F(TestPrintTest, OneGlyphWithItsNumber) {
  SetGlyph(65, {{0, 0}, {23, 1}, {24, 1}, {47, 2}});
  SetGlyph(200, {{10, 3}, {30, 9}}, -10);
  std::set<Cell> wide;
  for (int c = 0; c < 50; ++c) wide.insert({c % 48, c});
  SetGlyph(201, wide);          // 50 columns: the 3 after them are blank
  SetGlyph(202, {{5, 5}}, 12);  // a dir to the right moves nothing
  struct Case {
    unsigned char code;
    int move;  // 0: none
  };
  for (Case c : {Case{65, 0}, Case{200, -10}, Case{7, 0}, Case{201, 0}, Case{202, 0}}) {
    PrnTestChar(c.code);
    Want w;
    if (c.move != 0) w.move(c.move);
    w.glyph(Ch[c.code])
        .text(std::to_string(c.code) + " ")
        .bytes({27, 112, 1, 10, 13, 13, 27, 112, 0});
    ExpectSent(w, "glyph " + std::to_string(c.code));
    EXPECT_EQ(platform::printer_form_length_dots(), 0) << "the printout ended";
  }
  // An empty glyph still sends both bit images, of 3 blank columns each.
  PrnTestChar(7);
  const Bytes empty = Sent();
  const Bytes head = {13, 27, 42, 39, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_GE(empty.size(), head.size());
  EXPECT_TRUE(Bytes(empty.begin(), empty.begin() + static_cast<long>(head.size())) == head)
      << Numbers(empty);
}

// The sheet of the whole font as bytes: a blank top of 90 dots; per row of 16 codes the
// upper bands of its glyphs, each from its cell's left edge (ESC $ in 1/60 inch, a cell 78
// dots), CR ESC J 24, the lower bands the same way, CR ESC J 30, the 16 codes in hex from
// their cells, CR ESC J 42; then the rest of the 11-inch form (1980 - 90 - 16 x 96 = 354
// dots) and the page's end.
TEST_F(TestPrintTest, TheSheetPrintsRowsOfSixteenGlyphsOverTheirHexCodes) {
  std::set<Cell> wide;
  for (int c = 0; c < 50; ++c) wide.insert({c % 48, c});
  SetGlyph(0x00, {{0, 0}});
  SetGlyph(0x41, {{1, 1}, {40, 2}}, -10);  // its dir moves nothing on the sheet
  SetGlyph(0x4F, wide);                    // 50 columns, in the last cell of its row
  SetGlyph(0x33, {}, -3);                  // empty: its code alone, and no move
  SetGlyph(0xFF, {{47, 49}});
  Ch[0x80].colcount = 100;  // overstated by a font from elsewhere: 103 columns, past 50 blank
  Ch[0x80].dotcol[1][2][0] = 0x01;
  Ch[0x81].colcount = 1;

  // The cells' left edges in ESC $ units, as the command carries them (low byte first).
  const int kCell[16][2] = {{0, 0},   {26, 0},  {52, 0},  {78, 0},  {104, 0}, {130, 0},
                            {156, 0}, {182, 0}, {208, 0}, {234, 0}, {4, 1},   {30, 1},
                            {56, 1},  {82, 1},  {108, 1}, {134, 1}};
  // The codes whose glyphs strike, in order.
  const std::vector<int> glyphs = {0x00, 0x41, 0x4F, 0x80, 0x81, 0xFF};
  const char* const kHex = "0123456789ABCDEF";
  Want w;
  w.bytes({13, 27, 74, 90});
  for (int row = 0; row < 16; ++row) {
    for (int band = 0; band < 2; ++band) {
      for (int code : glyphs) {
        if (code / 16 != row) continue;
        w.bytes({27, 36, kCell[code % 16][0], kCell[code % 16][1]}).half(Ch[code], band);
      }
      w.bytes({13, 27, 74, band == 0 ? 24 : 30});
    }
    for (int cell = 0; cell < 16; ++cell) {
      w.bytes({27, 36, kCell[cell][0], kCell[cell][1]});
      w.text({kHex[row], kHex[cell]});
    }
    w.bytes({13, 27, 74, 42});
  }
  w.bytes({13, 27, 74, 255, 27, 74, 99});
  PrnCharSet();
  ExpectSent(w, "the sheet");
  EXPECT_EQ(platform::printer_page_ends(), 1) << "one page, ended where the form ends";
  EXPECT_EQ(platform::printer_form_length_dots(), 0) << "the printout ended";
}

// On the virtual printer the sheet is one page where nothing overprints: with every glyph
// a block of all 48 x 50 dots, the page holds each glyph's dots and each code's on dots of
// their own, none clipped.
TEST_F(TestPrintTest, TheSheetsGlyphsAndCodesNeverOverprint) {
  struct Sheet {
    long pages = 0;
    long dots = 0;
    long clipped = 0;
  };
  // The paper as the pdf: and png: printers set it: the head's column 0 3/4 inch in.
  const auto print = [this] {
    PrnCharSet();
    const Bytes b = Sent();
    Sheet s;
    vprinter::Paper paper;
    paper.left = vprinter::kUnitsPerInch * 3 / 4;
    vprinter::Interpreter printer(paper, [&s](const vprinter::Page& page) {
      ++s.pages;
      s.dots += page.dots();
    });
    printer.set_form_length(11 * vprinter::kUnitsPerInch);
    printer.write(b.data(), b.size());
    printer.finish();
    s.clipped = printer.stats().clipped_dots + printer.stats().clipped_chars;
    return s;
  };
  const Sheet codes = print();  // the font empty: the codes alone
  EXPECT_EQ(codes.pages, 1);
  EXPECT_GT(codes.dots, 0);
  std::set<Cell> block;
  for (int r = 0; r < 48; ++r) {
    for (int c = 0; c < 50; ++c) block.insert({r, c});
  }
  SetGlyph(0, block);
  for (int i = 1; i < 256; ++i) Ch[i] = Ch[0];
  const Sheet full = print();
  EXPECT_EQ(full.pages, 1);
  EXPECT_EQ(full.clipped, 0);
  EXPECT_EQ(full.dots, codes.dots + 256L * 48 * 50) << "dots struck twice overprint";
}

}  // namespace
