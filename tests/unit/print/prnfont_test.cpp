// SPDX-License-Identifier: MIT
#include "prnfont.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/options.h"
#include "layout.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

using Bitmap = unsigned char[48][50];

// A font whose every byte tells where it lies, so a record read into the wrong place, or
// a part of one left over, shows.
std::vector<unsigned char> PatternFont(unsigned char salt) {
  // Adding i / 251 breaks the 256-byte period of i * 7, and the next record does not look like
  // this one: with salt 0, byte 0 is 0 and byte 302, where record 1 begins, is 67. Two salts below
  // 256 differ in every byte of the font.
  std::vector<unsigned char> bytes(kFontBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<unsigned char>(i * 7 + i / 251 + salt);
  }
  return bytes;
}

// Opening the stream truncates an existing file, so a test can replace a font under the same name.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The pointer must lead to a full set of 256 records, because kFontBytes are copied whatever it
// points at.
std::vector<unsigned char> FontBytes(const PrnCharInfo* font) {
  const auto* p = reinterpret_cast<const unsigned char*>(font);
  return {p, p + kFontBytes};
}

TEST(PrnCharInfoTest, RecordLayoutIsTheFileLayout) {
  PrnCharInfo p{};
  const auto* base = reinterpret_cast<const unsigned char*>(&p);
  // One byte each for colcount and dir, then 2 bands of 3 byte rows of 50 columns: 2 + 300 = 302.
  // Padding anywhere would break the match with the file.
  EXPECT_EQ(sizeof p, 302u);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&p.colcount) - base, 0);
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&p.dir) - base, 1);
  // dotcol[b][r][c] at 2 + 150b + 50r + c.
  EXPECT_EQ(&p.dotcol[0][0][0] - base, 2);
  EXPECT_EQ(&p.dotcol[0][2][49] - base, 2 + 100 + 49);
  EXPECT_EQ(&p.dotcol[1][1][3] - base, 2 + 150 + 50 + 3);
  // 256 records of 302 bytes.
  EXPECT_EQ(kFontBytes, 77312u);
  EXPECT_EQ(sizeof Ch, 77312u);
}

// The order of bit-fields within a byte is up to the compiler, so it is pinned here. 0x42 has bits
// 1 and 6 set, which must read as two and seven.
TEST(PrnCharInfoTest, Pin8FieldsRunFromTheLowestBitUp) {
  struct Case {
    unsigned char byte;
    int one, two, three, four, five, six, seven, eight;
  };
  // clang-format off
  const Case cases[] = {
      {0x01, 1, 0, 0, 0, 0, 0, 0, 0},
      {0x80, 0, 0, 0, 0, 0, 0, 0, 1},
      {0x42, 0, 1, 0, 0, 0, 0, 1, 0},
      {0xF0, 0, 0, 0, 0, 1, 1, 1, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int{c.byte});
    Pin8 p;
    p.Byte = c.byte;
    EXPECT_EQ(p.B.one, c.one);
    EXPECT_EQ(p.B.two, c.two);
    EXPECT_EQ(p.B.three, c.three);
    EXPECT_EQ(p.B.four, c.four);
    EXPECT_EQ(p.B.five, c.five);
    EXPECT_EQ(p.B.six, c.six);
    EXPECT_EQ(p.B.seven, c.seven);
    EXPECT_EQ(p.B.eight, c.eight);
  }
}

// --- Bitmap to columns and back -------------------------------------------------------------

TEST(CalPrnDataTest, DotRowsLandInTheirBandByteRowAndBit) {
  // A band is 24 dot rows, a byte row 8 of them, the top row in the high bit. Row 30 is 6 rows
  // into band 1, so byte row 0 and 0x80 >> 6 = 0x02.
  struct Case {
    int row;
    int band, byte_row;
    unsigned char byte;
  };
  // clang-format off
  const Case cases[] = {
      {0,  0, 0, 0x80}, {7,  0, 0, 0x01}, {8,  0, 1, 0x80}, {23, 0, 2, 0x01},
      {24, 1, 0, 0x80}, {30, 1, 0, 0x02}, {40, 1, 2, 0x80}, {47, 1, 2, 0x01},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dot row " << c.row);
    Bitmap dots{};
    // The dot is in column 3 but is expected at position 0, since the blank columns before it are
    // dropped.
    dots[c.row][3] = 1;
    PrnCharInfo p;
    // The filler shows any position the conversion fails to clear; dir is set after it so that the
    // fill does not overwrite it.
    std::memset(&p, 0xAA, sizeof p);
    p.dir = -5;
    EXPECT_EQ(CalPrnData(&p, dots), 1);
    EXPECT_EQ(p.colcount, 1);
    EXPECT_EQ(p.dir, -5) << "dir is not the conversion's";
    for (int b = 0; b < 2; ++b) {
      for (int r = 0; r < 3; ++r) {
        const unsigned char want = (b == c.band && r == c.byte_row) ? c.byte : 0;
        EXPECT_EQ(p.dotcol[b][r][0], want) << "band " << b << " byte row " << r;
        for (int col = 1; col < 50; ++col) ASSERT_EQ(p.dotcol[b][r][col], 0) << col;
      }
    }
  }
}

TEST(CalPrnDataTest, BlankColumnsAreDroppedAnd26CountsAs27) {
  // The return value counts the dotted columns, while colcount is what the record stores. They
  // part only at 26, which is stored as 27.
  struct Case {
    const char* what;
    std::vector<int> columns;  // the dotted columns of the bitmap
    int returned, colcount;
  };
  const Case cases[] = {
      {"all blank", {}, 0, 0},
      {"columns 10-19", {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, 10, 10},
      {"a gap between two", {4, 6}, 2, 2},
      {"the last column alone", {49}, 1, 1},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (int n : {25, 26, 27, 50}) {
    std::vector<int> cols;
    // Spreads n columns over the 50 without repeating one, as 50 / n is at least 1. For n = 26
    // they run 0, 1, 3, 5 and so on to 48, so blanks lie between them.
    for (int i = 0; i < n; ++i) cols.push_back(i * 50 / n);
    all.push_back({"packed run", cols, n, n == 26 ? 27 : n});
  }
  for (const Case& c : all) {
    SCOPED_TRACE(testing::Message() << c.what << ", " << c.columns.size() << " columns");
    Bitmap dots{};
    // A different dot in each column, so the packing order shows.
    for (int col : c.columns) dots[col % 48][col] = 1;
    PrnCharInfo p;
    std::memset(&p, 0xFF, sizeof p);
    EXPECT_EQ(CalPrnData(&p, dots), c.returned);
    EXPECT_EQ(p.colcount, c.colcount);
    for (int i = 0; i < 50; ++i) {
      // Judged by the dotted columns and not by colcount: with 26 of them, position 26 is counted
      // in the stored 27 yet must be blank.
      const bool stored = i < static_cast<int>(c.columns.size());
      unsigned char column[6];
      for (int b = 0; b < 2; ++b) {
        for (int r = 0; r < 3; ++r) column[3 * b + r] = p.dotcol[b][r][i];
      }
      unsigned char want[6] = {};
      if (stored) {
        const int row = c.columns[static_cast<std::size_t>(i)] % 48;
        // The six bytes run down the column, band 0 first. Column 49 has its dot in row 49 % 48 =
        // 1, so byte 0 holds 0x40.
        want[row / 8] = static_cast<unsigned char>(0x80 >> (row % 8));
      }
      ASSERT_EQ(std::memcmp(column, want, 6), 0) << "position " << i;
    }
  }
}

TEST(RetrievePinInfoTest, UnpacksAllColumnsTopBitFirst) {
  static PrnCharInfo font[256];
  std::memset(font, 0, sizeof font);
  PrnCharInfo& p = font[200];
  p.colcount = 1;
  p.dotcol[0][0][0] = 0x81;   // rows 0 and 7
  // Band 1 starts at row 24, byte row 2 adds 16 and the second bit from the top adds 1: 41.
  p.dotcol[1][2][0] = 0x40;   // row 41
  p.dotcol[0][1][49] = 0x10;  // row 11, beyond colcount: still expanded
  Bitmap dots;
  // Neither 0 nor 1, so a cell that RetrievePinInfo leaves unwritten fails the comparison.
  std::memset(dots, 7, sizeof dots);
  RetrievePinInfo(200, font, dots);
  for (int r = 0; r < 48; ++r) {
    for (int c = 0; c < 50; ++c) {
      const bool set = (c == 0 && (r == 0 || r == 7 || r == 41)) || (c == 49 && r == 11);
      ASSERT_EQ(dots[r][c], set ? 1 : 0) << "row " << r << " column " << c;
    }
  }
}

TEST(RetrievePinInfoTest, PackedRecordsSurviveTheRoundTrip) {
  // colcounts 1, 25, 26 (stored 27), 27 and 50, with varied bytes in every column.
  for (int n : {1, 25, 26, 27, 50}) {
    SCOPED_TRACE(testing::Message() << n << " columns");
    static PrnCharInfo font[256];
    std::memset(font, 0, sizeof font);
    PrnCharInfo& p = font[65];
    p.dir = -3;
    for (int c = 0; c < n; ++c) {
      for (int b = 0; b < 2; ++b) {
        for (int r = 0; r < 3; ++r) {
          // The low bit is forced on so that no column is blank; CalPrnData would drop a blank one
          // and shift the rest.
          p.dotcol[b][r][c] = static_cast<unsigned char>((c * 37 + b * 11 + r * 5) | 1);
        }
      }
    }
    p.colcount = static_cast<unsigned char>(n == 26 ? 27 : n);
    Bitmap dots;
    RetrievePinInfo(65, font, dots);
    PrnCharInfo back;
    std::memset(&back, 0x55, sizeof back);
    // The whole record is compared below, and CalPrnData leaves dir alone, so it has to match
    // beforehand.
    back.dir = -3;
    EXPECT_EQ(CalPrnData(&back, dots), n);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
  }
}

// --- Font files -----------------------------------------------------------------------------

class FontFileTest : public testing_support::ScratchDirTest {
 protected:
  // The base goes first because dir_ is its member. Ch, PrevFont and Font are globals that outlive
  // a test, hence the reset. Files put straight into the scratch directory are the user's own,
  // those under data/ the shipped ones.
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(path("data"));
    platform::mutable_config().data_dir = dir_ + "/data";
    std::memset(Ch, 0, sizeof Ch);
    PrevFont = 1;
    Font = 1;
  }
  bool SaidCannotRead() {
    // The message stays on the screen until it is cleared, so a test that looks for it several
    // times calls clrscr() in between.
    return testing_support::grid_text(0, 0, 79, 24).find("Cannot read file") != std::string::npos;
  }
};

TEST_F(FontFileTest, ReadsAWholeFontByNumber) {
  const auto bytes = PatternFont(3);
  WriteBytes(path("Font7.TFN"), bytes);
  EXPECT_EQ(ReadCharInfo(7), 1);
  EXPECT_EQ(FontBytes(Ch), bytes);
  EXPECT_FALSE(SaidCannotRead());
}

TEST_F(FontFileTest, NamesAreMatchedWithoutRegardToCase) {
  const auto bytes = PatternFont(4);
  WriteBytes(path("font2.tfn"), bytes);
  EXPECT_EQ(ReadCharInfo(2), 1);
  EXPECT_EQ(FontBytes(Ch), bytes);
}

TEST_F(FontFileTest, TheCurrentDirectoryWinsOverTheDataDirectory) {
  const auto mine = PatternFont(1);
  const auto shipped = PatternFont(2);
  WriteBytes(path("data/Font1.TFN"), shipped);
  EXPECT_EQ(ReadCharInfo(1), 1);
  EXPECT_EQ(FontBytes(Ch), shipped) << "no font of the user's own: the one that ships";
  WriteBytes(path("Font1.TFN"), mine);
  // ReadCharInfo goes to the disk on each call, so the same number now finds the new file.
  EXPECT_EQ(ReadCharInfo(1), 1);
  EXPECT_EQ(FontBytes(Ch), mine);
}

TEST_F(FontFileTest, AFontThatCannotBeReadWholeLeavesChAsItWas) {
  struct Case {
    const char* what;
    std::size_t size;  // bytes of the file; 0: no file at all
  };
  const Case cases[] = {
      {"no file", 0},
      {"one byte", 1},
      {"one record", 302},
      {"a record cut short", 302 * 10 + 100},
      {"one byte short", kFontBytes - 1},
  };
  // Salt 9 against the file's salt 1 makes every byte differ, so a single byte copied into Ch
  // shows.
  const auto before = PatternFont(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clrscr();
    std::memcpy(static_cast<void*>(Ch), before.data(), kFontBytes);
    std::filesystem::remove(path("Font5.TFN"));
    if (c.size > 0) {
      auto bytes = PatternFont(1);
      bytes.resize(c.size);
      WriteBytes(path("Font5.TFN"), bytes);
    }
    EXPECT_EQ(ReadCharInfo(5), 0);
    EXPECT_EQ(FontBytes(Ch), before);
    EXPECT_TRUE(SaidCannotRead());
  }
}

// Font1.TFN in the current directory that is no file: a FIFO held the print in open() (here
// an alarm breaks that wait, so that the old fault fails the test instead of hanging it), a
// link to /dev/zero gave a font of blanks, and a directory let the shipped font print in
// place of the user's. Each is the user's own name, refused with the file message.
TEST_F(FontFileTest, AUsersFontNameThatIsNoFileIsRefusedNotPassedOver) {
  // A readable shipped font is in place, so passing over the user's name would return 1 and change
  // Ch.
  WriteBytes(path("data/Font1.TFN"), PatternFont(2));
  const auto before = PatternFont(9);
  struct sigaction quiet {
  }, saved{};
  // An empty handler is enough to interrupt the wait, but there must be one: by default SIGALRM
  // ends the process.
  quiet.sa_handler = [](int) {};
  sigemptyset(&quiet.sa_mask);  // no SA_RESTART: a waiting open() fails
  ::sigaction(SIGALRM, &quiet, &saved);
  // An ASSERT in a maker leaves only that lambda, not the test. The directory has a lower-case
  // name, so it must also be found without regard to case.
  const std::function<void()> makers[] = {
      [&] { ASSERT_EQ(::mkfifo(path("Font1.TFN").c_str(), 0644), 0); },
      [&] { ASSERT_EQ(::symlink("/dev/zero", path("Font1.TFN").c_str()), 0); },
      [&] { std::filesystem::create_directory(path("font1.tfn")); },
  };
  const char* what[] = {"a FIFO", "a link to /dev/zero", "a directory"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(what[k]);
    makers[k]();
    clrscr();
    std::memcpy(static_cast<void*>(Ch), before.data(), kFontBytes);
    ::alarm(2);
    EXPECT_EQ(ReadCharInfo(1), 0);
    ::alarm(0);
    EXPECT_EQ(FontBytes(Ch), before);
    EXPECT_TRUE(SaidCannotRead());
    // Makers use either spelling, so both are removed; a name that is absent is no error, and for
    // the link only the link goes. A leftover would make the next mkfifo or symlink fail.
    std::filesystem::remove(path("Font1.TFN"));
    std::filesystem::remove(path("font1.tfn"));
  }
  ::sigaction(SIGALRM, &saved, nullptr);
}

TEST_F(FontFileTest, ALongerFileGivesItsFirstFont) {
  auto bytes = PatternFont(6);
  auto longer = bytes;
  // The 40 extra bytes must be ignored, not taken as a damaged file.
  longer.resize(kFontBytes + 40, 0xEE);
  WriteBytes(path("Font4.TFN"), longer);
  EXPECT_EQ(ReadCharInfo(4), 1);
  EXPECT_EQ(FontBytes(Ch), bytes);
}

TEST_F(FontFileTest, WriteFontFileWritesTheRecordsInCodeOrder) {
  static PrnCharInfo font[256];
  const auto bytes = PatternFont(5);
  std::memcpy(static_cast<void*>(font), bytes.data(), kFontBytes);
  ASSERT_EQ(WriteFontFile("Italics.tfn", font), 1);
  std::ifstream in(path("Italics.tfn"), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<unsigned char> got((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
  EXPECT_EQ(got, bytes);
  static PrnCharInfo again[256];
  // Read back in another case, as ReadFontFile matches names the way ReadCharInfo does.
  ASSERT_EQ(ReadFontFile("ITALICS.TFN", again), 1);
  EXPECT_EQ(FontBytes(again), bytes);
  // The directory does not exist, so the file cannot be created.
  EXPECT_EQ(WriteFontFile("nodir/Font1.TFN", font), 0);
}

TEST_F(FontFileTest, CheckFontFileReadsOnlyANewNumber) {
  // Each read is seen by the file changing under it between selections.
  WriteBytes(path("Font3.TFN"), PatternFont(1));
  WriteBytes(path("Font1.TFN"), PatternFont(2));
  // SetUp left PrevFont at 1, so 3 counts as new and is read.
  EXPECT_EQ(CheckFontFile(3), 1);
  EXPECT_EQ(Font, 3);
  EXPECT_EQ(PrevFont, 3);
  EXPECT_EQ(FontBytes(Ch), PatternFont(1));
  WriteBytes(path("Font3.TFN"), PatternFont(7));
  EXPECT_EQ(CheckFontFile(3), 1);
  EXPECT_EQ(FontBytes(Ch), PatternFont(1)) << "the same number twice reads once";
  EXPECT_EQ(CheckFontFile(1), 1);
  EXPECT_EQ(FontBytes(Ch), PatternFont(2));
  EXPECT_EQ(CheckFontFile(3), 1);
  EXPECT_EQ(FontBytes(Ch), PatternFont(7)) << "3, 1, 3 reads font 3 again";
}

TEST_F(FontFileTest, CheckFontFileOfAMissingFontKeepsTheGlyphsButTakesTheNumber) {
  WriteBytes(path("Font1.TFN"), PatternFont(2));
  // Font is still 1 from SetUp; it is PrevFont that decides whether font 1 is read here.
  PrevFont = 0;
  ASSERT_EQ(CheckFontFile(1), 1);
  // Returns 1 where ReadCharInfo would give 0: a missing font does not stop the caller, and the
  // glyphs of font 1 stay in use.
  EXPECT_EQ(CheckFontFile(8), 1);
  EXPECT_EQ(Font, 8);
  EXPECT_EQ(PrevFont, 8);
  EXPECT_EQ(FontBytes(Ch), PatternFont(2));
  // Told in a box the user closes (its lines are the print engine's tests'), and only once.
  EXPECT_NE(MissingFonts & (1u << 8), 0u);
}

}  // namespace
