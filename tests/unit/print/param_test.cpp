#include "param.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/options.h"
#include "screen_grid.h"

namespace {

class ParamTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(path("data"));
    platform::mutable_config().data_dir = dir_ + "/data";
    Resolution = 39;
  }
  void Write(const std::string& rel, const std::string& text) {
    std::ofstream(path(rel), std::ios::binary) << text;
  }
};

TEST_F(ParamTest, InitPrintParamPutsEverythingBack) {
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
  EXPECT_EQ(sizeof(PrintParameters), 18u);
  EXPECT_EQ(sizeof Resolution, 2u);
}

TEST_F(ParamTest, PrinterSysGivesTheDensityByte) {
  struct Case {
    const char* text;  // printer.sys; nullptr: no file
    int resolution;    // from 40 before the read
  };
  const std::string long_name(60, 'N');
  const std::string long_case = long_name + " 33\n";
  const Case cases[] = {
      {nullptr, 40},
      {"EpsonLQ 33\n", 33},
      {"EpsonLQ\r\n39\r\n", 39},
      {"  LQ-1050\t\t38", 38},
      {long_case.c_str(), 33},  // a long name is still skipped whole
      {"EpsonLQ\n", 40},        // no number
      {"EpsonLQ abc\n", 40},
      {"", 40},
      {"EpsonLQ 300\n", 40},    // no byte
      {"EpsonLQ -1\n", 40},
      {"EpsonLQ 0\n", 0},
      {"EpsonLQ 255 trailing words\n", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "no file" : c.text);
    std::filesystem::remove(path("printer.sys"));
    if (c.text != nullptr) Write("printer.sys", c.text);
    Resolution = 40;
    ReadSys();
    EXPECT_EQ(Resolution, c.resolution);
  }
}

TEST_F(ParamTest, PrinterSysIsLookedForHereThenInTheDataDirectory) {
  Write("data/printer.sys", "Shipped 38\n");
  EXPECT_EQ(InitPrintParam(), 0);
  EXPECT_EQ(Resolution, 38);
  Write("PRINTER.SYS", "Mine 33\n");
  EXPECT_EQ(InitPrintParam(), 0);
  EXPECT_EQ(Resolution, 33) << "the current directory's own file wins";
}

TEST_F(ParamTest, AnEarlierDensityStaysWhenTheFileGoes) {
  Write("printer.sys", "Mine 33\n");
  InitPrintParam();
  std::filesystem::remove(path("printer.sys"));
  InitPrintParam();
  EXPECT_EQ(Resolution, 33);
}

}  // namespace
