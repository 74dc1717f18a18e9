// SPDX-License-Identifier: MIT
#include "param.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "core/options.h"
#include "layout.h"
#include "screen_grid.h"

namespace {

class ParamTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(path("data"));
    platform::mutable_config().data_dir = dir_ + "/data";
    // The density has to be set here because InitPrintParam leaves it alone when there is no
    // printer.sys, so a value from an earlier test would carry over.
    Resolution = 39;
  }
  void Write(const std::string& rel, const std::string& text) {
    // Binary mode keeps the \r\n of the cases as written, and the temporary stream closes at the
    // end of the statement, so the file is complete before anything reads it.
    std::ofstream(path(rel), std::ios::binary) << text;
  }
};

TEST_F(ParamTest, InitPrintParamPutsEverythingBack) {
  // Each field starts at a value other than its default, so a field the reset forgets fails its
  // check.
  Param = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  NoLines = 12;
  UndLineTog = 1;
  Numbering = 0;
  ItalicAdj = 9;
  EXPECT_EQ(InitPrintParam(), 0);
  EXPECT_EQ(Param.WordSpacing, 16);
  EXPECT_EQ(Param.CharSpacing, 2);
  EXPECT_EQ(Param.LineSpacing, 0);
  EXPECT_EQ(Param.ExtraDots, 0);
  // Lengths are in dots at 180 to the inch: 1260 is 7 inches, 1620 is 9, and the 180 of each edge
  // is 1.
  EXPECT_EQ(Param.PrnWid, 1260);
  EXPECT_EQ(Param.PrnLen, 1620);
  EXPECT_EQ(Param.NoCopies, 1);
  EXPECT_EQ(Param.TopEdge, 180);
  EXPECT_EQ(Param.BotEdge, 180);
  EXPECT_EQ(NoLines, 0);
  EXPECT_EQ(UndLineTog, 0);
  EXPECT_EQ(Numbering, 1);
  EXPECT_EQ(ItalicAdj, 3);
  EXPECT_EQ(Resolution, 39) << "no printer.sys";
  EXPECT_EQ(RetNoCopies(), 1);
  Param.NoCopies = 4;
  EXPECT_EQ(RetNoCopies(), 4);
}

TEST_F(ParamTest, PrintParametersIsNineSixteenBitFields) {
  // Nine fields of two bytes make 18, which leaves no room for padding or a wider field.
  EXPECT_EQ(sizeof(PrintParameters), 18u);
  EXPECT_EQ(sizeof Resolution, 2u);
}

TEST_F(ParamTest, PrinterSysGivesTheDensityByte) {
  struct Case {
    const char* text;  // printer.sys; nullptr: no file
    int resolution;    // from 40 before the read; 39 for a density the layout cannot print
  };
  const std::string long_name(60, 'N');
  const std::string long_case = long_name + " 33\n";
  // The most read is 4096 bytes: a larger file is no settings file and is not read on.
  const std::string full_case = "EpsonLQ" + std::string(4096 - 10, ' ') + "33\n";
  const std::string over_case = "EpsonLQ" + std::string(4096 - 9, ' ') + "33\n";
  const Case cases[] = {
      {nullptr, 40},
      {"EpsonLQ 33\n", 39},
      {"EpsonLQ\r\n39\r\n", 39},
      {"  LQ-1050\t\t38", 39},
      {long_case.c_str(), 39},  // a long name is still skipped whole
      {"EpsonLQ\n", 40},        // no number
      {"EpsonLQ abc\n", 40},
      {"", 40},
      {"EpsonLQ 300\n", 39},  // no byte
      {"EpsonLQ -1\n", 39},
      {"EpsonLQ 0\n", 39},
      {"EpsonLQ 255 trailing words\n", 39},
      {full_case.c_str(), 39},
      {over_case.c_str(), 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "no file" : std::string(c.text).substr(0, 40));
    std::filesystem::remove(path("printer.sys"));
    if (c.text != nullptr) Write("printer.sys", c.text);
    testing_support::start_headless("Esc");  // closes a refusal's box
    Resolution = 40;
    ReadSys();
    EXPECT_EQ(Resolution, c.resolution);
  }
}

TEST_F(ParamTest, PrinterSysIsLookedForHereThenInTheDataDirectory) {
  testing_support::start_headless("dump box.txt Esc");
  Write("data/printer.sys", "Shipped 39\n");
  Resolution = 40;
  EXPECT_EQ(InitPrintParam(), 0);
  EXPECT_EQ(Resolution, 39);
  Write("PRINTER.SYS", "Mine 33\n");
  EXPECT_EQ(InitPrintParam(), 0);
  std::ifstream shot(path("box.txt"));
  const std::string box{std::istreambuf_iterator<char>(shot), std::istreambuf_iterator<char>()};
  EXPECT_NE(box.find("printer.sys: 33"), std::string::npos)
      << "the current directory's own file wins";
}

// A printer.sys that is no file held the print: a FIFO in open(), a link to /dev/zero in
// reading its endless name. Each is passed over like a file that cannot be read, for the
// shipped one. ReadSys runs in a child that an alarm ends, so that a hang fails the test.
TEST_F(ParamTest, APrinterSysThatIsNoFileIsPassedOverAtOnce) {
  Write("data/printer.sys", "Shipped 39\n");
  const std::function<void()> makers[] = {
      [&] { ASSERT_EQ(::mkfifo(path("printer.sys").c_str(), 0644), 0); },
      [&] { ASSERT_EQ(::symlink("/dev/zero", path("printer.sys").c_str()), 0); },
  };
  for (const auto& make : makers) {
    make();
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(2);
      ReadSys();
      ::_exit(Resolution);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ReadSys hung";
    EXPECT_EQ(WEXITSTATUS(status), 39);
    std::filesystem::remove(path("printer.sys"));
  }
}

TEST_F(ParamTest, AnEarlierDensityStaysWhenTheFileGoes) {
  Write("printer.sys", "Mine 39\n");
  InitPrintParam();
  std::filesystem::remove(path("printer.sys"));
  Resolution = 38;  // as an earlier read would have left it
  InitPrintParam();
  EXPECT_EQ(Resolution, 38);
}

}  // namespace

namespace {

// --- The parameter dialog -------------------------------------------------------------------

std::string Enters(int n) {
  std::string keys;
  // Each key brings its own leading space, so the result can be joined to further keys.
  for (int i = 0; i < n; ++i) keys += " Enter";
  return keys;
}

TEST_F(ParamTest, TheDialogTakesEntriesInRangeAndKeepsTheRest) {
  struct Case {
    std::string keys;
    PrintParameters want;  // from the defaults
    int numbering;
  };
  // clang-format off
  const PrintParameters d = {16, 2, 0, 0, 1260, 1620, 1, 180, 180};
  auto with = [&](auto change) { PrintParameters p = d; change(p); return p; };
  const Case cases[] = {
      {Enters(9), d, 1},                            // an empty entry keeps every value shown
      {Enters(8) + " \"0\" Enter", d, 0},           // 0 typed: numbering off
      {"Esc", d, 1},
      {"\"16\" Enter Esc", d, 1},                   // the width stays below 16
      {"\"15.99\" Enter Esc", with([](PrintParameters& p) { p.PrnWid = 2878; }), 1},
      {"\"7.1\" Enter Esc", with([](PrintParameters& p) { p.PrnWid = 1277; }), 1},
      {"\"1.99\" Enter Esc", d, 1},
      {"\"abc\" Enter Esc", d, 1},
      // A page of half an inch and a bottom edge of nothing are refused.
      {Enters(1) + " \"0.5\" Enter \"2\" Enter \"0\" Enter Esc",
       with([](PrintParameters& p) { p.TopEdge = 360; }), 1},
      {Enters(4) + " \"0.05\" Enter \"0.25\" Enter \"0.1\" Enter Esc",
       with([](PrintParameters& p) { p.CharSpacing = 9; p.WordSpacing = 45; p.LineSpacing = 18; }), 1},
      {Enters(4) + " \"1\" Enter Esc", d, 1},       // character spacing below an inch
      {Enters(7) + " \"0.5\" Enter Esc", with([](PrintParameters& p) { p.NoCopies = 0; }), 1},
      {Enters(7) + " \"1.9\" Enter Esc", with([](PrintParameters& p) { p.NoCopies = 1; }), 1},
      {Enters(7) + " \"100\" Enter Esc", d, 1},
      {Enters(8) + " \"2\" Enter", d, 1},
      {Enters(8) + " \"1\" Enter", d, 1},
      {Enters(8) + " \"0.5\" Enter", d, 1},
      {"\"123456\" Enter Esc", d, 1},               // five bytes at most: 12345 is no width
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE("keys " + c.keys);
    testing_support::start_headless(c.keys);
    InitPrintParam();
    EXPECT_EQ(PrnParamBox(), 0);
    EXPECT_EQ(Param.WordSpacing, c.want.WordSpacing);
    EXPECT_EQ(Param.CharSpacing, c.want.CharSpacing);
    EXPECT_EQ(Param.LineSpacing, c.want.LineSpacing);
    EXPECT_EQ(Param.ExtraDots, 0);
    EXPECT_EQ(Param.PrnWid, c.want.PrnWid);
    EXPECT_EQ(Param.PrnLen, c.want.PrnLen);
    EXPECT_EQ(Param.NoCopies, c.want.NoCopies);
    EXPECT_EQ(Param.TopEdge, c.want.TopEdge);
    EXPECT_EQ(Param.BotEdge, c.want.BotEdge);
    EXPECT_EQ(Numbering, c.numbering);
  }
}

TEST_F(ParamTest, TheDialogPutsTheScreenBack) {
  testing_support::start_headless(
      "\"16\" Enter \"x\" Enter Enter Enter Enter Enter Enter \"2\" Enter Esc");
  testing_support::show_tamil_font();
  // The pattern gives the box something to cover, and the snapshot holds text and attributes, so a
  // wrong colour left behind fails too.
  testing_support::fill_pattern();
  const std::string before =
      testing_support::grid_text(0, 0, 79, 24) + "\n" + testing_support::grid_attr(0, 0, 79, 24);
  InitPrintParam();
  PrnParamBox();
  EXPECT_EQ(
      testing_support::grid_text(0, 0, 79, 24) + "\n" + testing_support::grid_attr(0, 0, 79, 24),
      before);
}

// What the box shows while the last field waits: every refused entry written back as the
// value it keeps, the accepted ones as typed. Read from a dump of the text page.
TEST_F(ParamTest, TheDialogShowsRefusedEntriesAsTheirOldValues) {
  // The first Enter ends the refused width and the next five pass length, both edges, character
  // and word spacing; 0.1 is then the line spacing and 100 the copies. The dump is taken while the
  // numbering field waits, before Esc closes the box.
  testing_support::start_headless(
      "\"16\" Enter Enter Enter Enter Enter Enter \"0.1\" Enter \"100\" Enter dump box.bin Esc");
  InitPrintParam();
  PrnParamBox();
  std::ifstream in(path("box.bin"), std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 80 columns by 25 rows at two bytes a cell.
  ASSERT_EQ(page.size(), 4000u);
  auto cells = [&](int row, int from, int to) {
    std::string out;
    // The even byte of a cell is its character; the attribute after it is left out.
    for (int c = from; c <= to; ++c) out += page[static_cast<std::size_t>((row * 80 + c) * 2)];
    return out;
  };
  struct Case {
    int row;             // on the screen: the box's inside starts at row 6, the fields at row 8
    std::string values;  // columns 18-27
  };
  // Spacings are shown in inches with two decimals: 2 dots are 2 / 180 = 0.01 and 16 dots are
  // 0.09.
  const Case cases[] = {
      {8, " 7.00 \"   "},  // 16 refused
      {9, " 9.00 \"   "},  // the empty entries refused
      {10, " 1.00 \"   "}, {11, " 1.00 \"   "}, {12, " 0.01 \"   "},
      {13, " 0.09 \"   "}, {14, " 0.10 \"   "},  // 0.1 typed over 0.00: 18 dots
      {15, " 1        "},                        // 100 copies refused, "1   " written back
      {16, " 1        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row);
    EXPECT_EQ(cells(c.row, 18, 27), c.values);
  }
  // Labels start in column 3, the title in column 10 of the box's first row.
  EXPECT_EQ(cells(6, 10, 12), "\xE6\xAC\x8E");
  EXPECT_EQ(cells(8, 3, 10), "\xE6\xAC\x8E \xE6\xEA\xEC\xB2");
  EXPECT_EQ(cells(19, 3, 8), "\xED\xF4\xDA\xB3\x87\xF0");
  EXPECT_EQ(cells(20, 3, 9), "ESC \x8F\x82\xA8");
  // The accepted entry reached the parameter as well as the screen: 0.1 x 180 = 18.
  EXPECT_EQ(Param.LineSpacing, 18);
}

}  // namespace
