// SPDX-License-Identifier: MIT
#include "scroll.h"

#include <gtest/gtest.h>

#include "core/machine.h"
#include "highlite.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

using testing_support::grid_attr;

TEST(TextInfo, StartsAsConstructedWithPagesOf46) {
  TextInfo t(1, 1, 1);
  EXPECT_EQ(t.RetLineNo(), 1);
  EXPECT_EQ(t.RetTotalLines(), 1);
  EXPECT_EQ(t.RetPageNo(), 1);
  struct Case {
    int line, total, step;
    int changed, line_after, total_after, page_after;
  };
  const Case cases[] = {
      {45, 45, 1, 1, 46, 46, 2},    // line 45 -> 46 opens page 2
      {44, 44, 1, 0, 45, 45, 1},    // line 44 -> 45 stays on page 1
      {91, 100, 1, 1, 92, 101, 3},  // page 2 is lines 46-91
      {46, 46, 0, 1, 46, 46, 2},    // a refresh alone recomputes the page
  };
  for (const auto& c : cases) {
    TextInfo ti(c.line, c.total, 1);
    EXPECT_EQ(ti.IsPageInc(c.step), c.changed) << "line " << c.line;
    EXPECT_EQ(ti.RetLineNo(), c.line_after) << "line " << c.line;
    EXPECT_EQ(ti.RetTotalLines(), c.total_after) << "line " << c.line;
    EXPECT_EQ(ti.RetPageNo(), c.page_after) << "line " << c.line;
  }
}

TEST(TextInfo, LineMovesStopAtTheEnds) {
  TextInfo t(1, 3, 1);
  EXPECT_EQ(t.IsLineDec(-1), 0);
  EXPECT_EQ(t.RetLineNo(), 1);
  EXPECT_EQ(t.IsLineInc(1), 1);
  EXPECT_EQ(t.IsLineInc(1), 1);
  EXPECT_EQ(t.IsLineInc(1), 0);  // on the last line
  EXPECT_EQ(t.RetLineNo(), 3);
  EXPECT_EQ(t.IsLineDec(-1), 1);
  EXPECT_EQ(t.RetLineNo(), 2);
}

TEST(TextInfo, TotalsAndResets) {
  TextInfo t(1, 1, 1);
  t.EnterTotLine(40);
  t.IncTotLine(1);
  t.DecTotLine(-1);
  t.DecTotLine(-1);
  EXPECT_EQ(t.RetTotalLines(), 39);
  t.ResetCurLine(7);
  EXPECT_EQ(t.RetLineNo(), 7);
  t.IsPageInc(50);
  t.ResetLineInfo();
  EXPECT_EQ(t.RetLineNo(), 1);
  EXPECT_EQ(t.RetTotalLines(), 1);
  EXPECT_EQ(t.RetPageNo(), 1);
}

class HighLiteTest : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    // The editor's screen: a blue text window of 78 x 19 from screen row 4.
    for (auto& c : platform::machine().page) c = 0x1E41;
    window(2, 5, 79, 23);
  }
  // The background nibble of screen column 1 on each window row 1-19, as one string.
  static std::string window_rows_background() {
    std::string s;
    for (int row = 4; row <= 22; ++row) s += grid_attr(1, row, 1, row)[0];
    return s;
  }
};

TEST_F(HighLiteTest, MarksWholeLinesFromBeginToBeforeTheEnd) {
  HighLite h;
  EXPECT_EQ(h.RetBBlock(), 0);
  EXPECT_EQ(h.RetEBlock(), 0);
  h.BeginBlock(3, 5);
  gotoxy(1, 10);
  h.EndBlock(1, 8);
  h.PaintBack(7);
  EXPECT_EQ(window_rows_background(), "1111117771111111111");  // window rows 7, 8 and 9
  EXPECT_EQ(grid_attr(0, 12, 0, 12), "1E");                    // the frame column stays
  EXPECT_EQ(grid_attr(1, 12, 1, 12), "7E");                    // foreground kept
  EXPECT_EQ(grid_attr(78, 12, 79, 12), "7E1E");                // columns 1-78 only
  EXPECT_EQ(testing_support::grid_text(1, 12, 3, 12), "AAA");
  EXPECT_EQ(h.RetBBlock(), 5);
  EXPECT_EQ(h.RetEBlock(), 8);
  h.PaintBack(1);  // removing the highlight keeps the marks
  EXPECT_EQ(window_rows_background(), "1111111111111111111");
  EXPECT_EQ(h.RetEBlock(), 8);
}

TEST_F(HighLiteTest, NoBlockPaintsNothing) {
  for (int end : {5, 4}) {
    HighLite h;
    h.BeginBlock(1, 5);
    gotoxy(1, 10);
    h.EndBlock(1, end);
    h.PaintBack(7);
    EXPECT_EQ(window_rows_background(), "1111111111111111111") << "end on line " << end;
  }
}

TEST_F(HighLiteTest, PaintingStopsAtTheWindowsTopRow) {
  HighLite h;
  h.BeginBlock(1, 1);
  gotoxy(1, 10);
  h.EndBlock(1, 26);
  h.PaintBack(7);
  EXPECT_EQ(window_rows_background(), "7777777771111111111");
  EXPECT_EQ(grid_attr(1, 3, 1, 3), "1E");  // the row above the window is not touched
}

}  // namespace
