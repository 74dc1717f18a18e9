// SPDX-License-Identifier: MIT
// The glyph grid on the graphics surface: its lines, the cells and the preview painted from
// the bitmap, the mouse putting the pen or the eraser into cells and picking tools, and the
// strokes undone and redone.
#include "grid.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/machine.h"
#include "fontedit_state.h"
#include "platform/graphics.h"

namespace {

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::reset_machine();
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    ASSERT_EQ(graphresult(), grOk);
    bufput = buf = SaveImage(1, 1, 7, 7, 15);
    bufdel = SaveImage(9, 1, 15, 7, 0);
    cleardevice();
    std::memset(Dots, 0, sizeof Dots);
    G.DrawRect(160, 50, 50, 48, 7);
    G.LoadImage();
    Colors(10, 300, 100, 400, 15);
    Colors(10, 400, 100, 479, 0);
  }
  void TearDown() override {
    closegraph();
    std::free(bufput);
    std::free(bufdel);
  }
  // One poll with the mouse at (x, y) and those buttons.
  int poll(int x, int y, int buttons) {
    platform::deliver_mouse(x, y, buttons);
    return G.Mark();
  }
  // Every inside pixel of cell (c, r) in colour, and the preview pixel with it.
  static bool cell_is(int c, int r, unsigned colour) {
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        if (getpixel(161 + 8 * c + x, 51 + 8 * r + y) != colour) return false;
    return getpixel(590 + c, 300 + r) == colour;
  }
};

TEST_F(GridTest, GeometryAndLinesWithTheLongTicks) {
  EXPECT_EQ(G.Right, 560);
  EXPECT_EQ(G.Bottom, 434);
  // The frame's corners, and the grid lines of the cell pitch.
  for (auto [x, y] : {std::pair{160, 50}, {560, 50}, {160, 434}, {560, 434}, {168, 300}, {400, 58}})
    EXPECT_EQ(getpixel(x, y), 15u) << x << "," << y;
  // Every 10th vertical line runs 10 pixels on below (x 240 is line 10), the others stop.
  EXPECT_EQ(getpixel(240, 444), 15u);
  EXPECT_EQ(getpixel(240, 445), 0u);
  EXPECT_EQ(getpixel(232, 435), 0u);
  // Every 8th horizontal line starts 8 pixels further left (y 114 is line 8).
  EXPECT_EQ(getpixel(152, 114), 15u);
  EXPECT_EQ(getpixel(151, 114), 0u);
  EXPECT_EQ(getpixel(159, 106), 0u);
  // The last lines before the frame's own sides: k = 49 and k = 47 exist, k = 50 is the frame.
  EXPECT_EQ(getpixel(552, 100), 15u);
  EXPECT_EQ(getpixel(560, 440), 0u);
  EXPECT_EQ(getpixel(300, 426), 15u);
}

TEST_F(GridTest, LoadImagePaintsCellsAndPreviewFromDots) {
  Dots[0][0] = 1;
  Dots[47][49] = 1;
  Dots[23][7] = 1;
  G.LoadImage();
  EXPECT_TRUE(cell_is(0, 0, 15));
  EXPECT_TRUE(cell_is(49, 47, 15));
  EXPECT_TRUE(cell_is(7, 23, 15));
  EXPECT_TRUE(cell_is(8, 23, 0));
  // The lines around a painted cell stay.
  EXPECT_EQ(getpixel(160, 51), 15u);
  EXPECT_EQ(getpixel(168, 51), 15u);
  EXPECT_EQ(getpixel(161, 58), 15u);
}

TEST_F(GridTest, LeftButtonPutsTheToolIntoTheCell) {
  struct Case {
    int x, y, col, row;
  };
  // A click 5 pixels left of the grid still reaches column 0, as does one just above it.
  for (const Case& k :
       {Case{155, 60, 0, 1}, Case{165, 45, 0, 0}, Case{559, 433, 49, 47}, Case{300, 200, 17, 18}}) {
    SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
    EXPECT_EQ(poll(k.x, k.y, 1), 1);
    poll(k.x, k.y, 0);  // a click: each ends its stroke
    EXPECT_EQ(Dots[k.row][k.col], 1);
    EXPECT_TRUE(cell_is(k.col, k.row, 15));
  }
  // Right of and below the grid nothing is set.
  std::memset(Dots, 0, sizeof Dots);
  poll(561 + 8, 100, 1);
  poll(561 + 8, 100, 0);
  poll(300, 434 + 8, 1);
  unsigned char none[48][50] = {};
  EXPECT_EQ(std::memcmp(Dots, none, sizeof Dots), 0);
}

TEST_F(GridTest, AQuickStrokePaintsEveryCellItCrossed) {
  // Samples of one stroke far apart: across row 18 in three polls, the pen and then the
  // eraser back over it; then a diagonal from cell (0, 0) to (47, 47) in two.
  poll(164, 200, 1);
  poll(400, 200, 1);
  poll(556, 200, 1);
  poll(556, 200, 0);
  for (int c = 0; c < 50; ++c) {
    EXPECT_EQ(Dots[18][c], 1) << c;
    EXPECT_TRUE(cell_is(c, 18, 15)) << c;
  }
  poll(50, 450, 1);  // the eraser
  poll(50, 450, 0);
  poll(556, 200, 1);
  poll(164, 200, 1);
  poll(164, 200, 0);
  for (int c = 0; c < 50; ++c) {
    EXPECT_EQ(Dots[18][c], 0) << c;
    EXPECT_TRUE(cell_is(c, 18, 0)) << c;
  }
  poll(50, 350, 1);  // the pen again
  poll(50, 350, 0);
  poll(164, 54, 1);
  poll(164 + 47 * 8, 54 + 47 * 8, 1);
  poll(0, 0, 0);
  int set = 0;
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 50; ++c) set += Dots[r][c];
  EXPECT_EQ(set, 48);
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 50; ++c)
      if (Dots[r][c] && r != c) ADD_FAILURE() << r << "," << c;
  for (int k = 0; k < 48; ++k) EXPECT_EQ(Dots[k][k], 1) << k;
}

TEST_F(GridTest, StrokesAreJoinedOnlyWhileTheButtonStaysDownOnTheGridSide) {
  struct Case {
    const char* what;
    int between[3];  // a poll between the two presses: x, y, buttons
  };
  for (const Case& k : {Case{"released", {300, 54, 0}}, Case{"the right button", {300, 54, 2}},
                        Case{"over the palette", {50, 350, 1}}}) {
    SCOPED_TRACE(k.what);
    std::memset(Dots, 0, sizeof Dots);
    poll(164, 54, 1);
    poll(k.between[0], k.between[1], k.between[2]);
    poll(556, 54, 1);
    poll(556, 54, 0);
    int set = 0;
    for (int c = 0; c < 50; ++c) set += Dots[0][c];
    EXPECT_EQ(set, 2);
    EXPECT_EQ(Dots[0][0], 1);
    EXPECT_EQ(Dots[0][49], 1);
  }
  // A stroke that leaves the grid and comes back paints the cells of the grid on its way.
  std::memset(Dots, 0, sizeof Dots);
  poll(164, 200, 1);
  poll(700, 200, 1);
  poll(556, 100, 1);
  poll(556, 100, 0);
  for (int c = 0; c < 50; ++c) EXPECT_EQ(Dots[18][c], 1) << c;
  EXPECT_EQ(Dots[6][49], 1);
}

TEST_F(GridTest, OnlyTheLeftButtonAloneEdits) {
  EXPECT_EQ(poll(300, 200, 3), 3);
  EXPECT_EQ(poll(300, 200, 2), 2);
  EXPECT_EQ(poll(300, 200, 0), 0);
  EXPECT_EQ(Dots[18][17], 0);
  EXPECT_TRUE(cell_is(17, 18, 0));
}

TEST_F(GridTest, ThePaletteSwitchesTools) {
  poll(300, 200, 1);
  // Black below the white box takes the eraser: the dot goes.
  poll(50, 450, 1);
  EXPECT_EQ(buf, bufdel);
  poll(300, 200, 1);
  EXPECT_EQ(Dots[18][17], 0);
  EXPECT_TRUE(cell_is(17, 18, 0));
  // Both buttons or the right one over the palette pick nothing; the white box picks the pen.
  poll(50, 350, 3);
  poll(50, 350, 2);
  EXPECT_EQ(buf, bufdel);
  poll(50, 350, 1);
  EXPECT_EQ(buf, bufput);
  // A left click on the palette never edits, even where a cell's column would be computed.
  poll(50, 60, 1);
  EXPECT_EQ(Dots[1][0], 0);
}

TEST_F(GridTest, StrokesUndoAndRedoWhole) {
  StrokeHistory h;
  h.Start();
  auto stroke = [&](int y) {
    for (int x = 161; x < 200; x += 8) h.Follow(poll(x, y, 1));
    h.Follow(poll(200, y, 0));
  };
  stroke(51);  // row 0, columns 0-4
  stroke(59);  // row 1, columns 0-4
  // A press that changes nothing (on the palette) is no stroke.
  h.Follow(poll(50, 350, 1));
  h.Follow(poll(50, 350, 0));
  EXPECT_TRUE(h.Undo());
  EXPECT_EQ(Dots[1][0], 0);
  EXPECT_EQ(Dots[0][4], 1);
  EXPECT_TRUE(h.Undo());
  EXPECT_EQ(Dots[0][0], 0);
  EXPECT_FALSE(h.Undo());
  EXPECT_TRUE(h.Redo());
  EXPECT_EQ(Dots[0][4], 1);
  EXPECT_EQ(Dots[1][4], 0);
  // A new stroke drops what could be redone.
  stroke(67);
  EXPECT_FALSE(h.Redo());
  EXPECT_TRUE(h.Undo());
  EXPECT_EQ(Dots[2][0], 0);
  EXPECT_EQ(Dots[0][0], 1);
  // A new glyph forgets the strokes of the last.
  h.Start();
  EXPECT_FALSE(h.Undo());
}

TEST_F(GridTest, UndoWhileTheButtonIsStillDownEndsThatStroke) {
  StrokeHistory h;
  h.Start();
  h.Follow(poll(161, 51, 1));
  EXPECT_TRUE(h.Undo());
  EXPECT_EQ(Dots[0][0], 0);
  EXPECT_TRUE(h.Redo());
  EXPECT_EQ(Dots[0][0], 1);
}

}  // namespace
