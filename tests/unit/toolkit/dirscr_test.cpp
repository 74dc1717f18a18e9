// SPDX-License-Identifier: MIT
#include "dirscr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/machine.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

using testing_support::grid_attr;
using testing_support::grid_text;
using DirScr = testing_support::MachineTest;

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

void fill_screen(char ch, unsigned char attr) {
  for (auto& c : platform::machine().page)
    c = static_cast<std::uint16_t>(static_cast<unsigned char>(ch) | attr << 8);
}

TEST_F(DirScr, PointersAddressTheTextPage) {
  dwrite(3, 2, 'Q', 0x0F, 0x01);
  EXPECT_EQ(farptr[2 * 80 + 3], 0x1F51);
  EXPECT_EQ(farptrchar[(2 * 80 + 3) * 2], 'Q');
  EXPECT_EQ(farptrchar[(2 * 80 + 3) * 2 + 1], 0x1F);
}

TEST_F(DirScr, DwriteComposesAndTruncatesTheAttribute) {
  dwrite(0, 0, 0x1C9, 0x0E, 0x35);  // background 0x35 << 4: only its low nibble survives
  EXPECT_EQ(grid_attr(0, 0, 0, 0), "5E");
  EXPECT_EQ(farptrchar[0], 0xC9);
  dwrite(79, 0, 'x', 0x07, 0);  // column 79 is the row's last cell
  dwrite(80, 0, 'y', 0x07, 0);  // column 80 is linear: the next row's first cell
  EXPECT_EQ(grid_text(79, 0, 79, 0), "x");
  EXPECT_EQ(grid_text(0, 1, 0, 1), "y");
}

TEST_F(DirScr, StringWritersKeepOrSetAttributes) {
  fill_screen('.', 0x17);
  dwritestr(1, 1, u("abc"));
  EXPECT_EQ(grid_text(0, 1, 4, 1), ".abc.");
  EXPECT_EQ(grid_attr(0, 1, 4, 1), "1717171717");
  dwritecolorstr(1, 2, u("ab"));
  EXPECT_EQ(grid_attr(0, 2, 3, 2), "170E0E17");
  struct Case {
    const char* str;
    const char* shown;  // the six cells from x = 10
  };
  const Case cases[] = {{"7", "7   .."}, {"", "    .."}, {"12345", "12345."}, {"1234", "1234.."}};
  for (const auto& c : cases) {
    fill_screen('.', 0x17);
    dwriteintstr(10, 3, u(c.str));
    EXPECT_EQ(grid_text(10, 3, 15, 3), c.shown) << '"' << c.str << '"';
    EXPECT_EQ(grid_attr(10, 3, 15, 3), "171717171717") << '"' << c.str << '"';
  }
}

TEST_F(DirScr, SetBackChangesOnlyTheBackgroundAndReturnsTheNextCharacter) {
  fill_screen('.', 0x4E);
  dwritestr(78, 5, u("ab"));
  dwritestr(0, 6, u("c"));
  EXPECT_EQ(set_back(5, 78, 0x35), 'b');  // only the low nibble of back counts
  EXPECT_EQ(grid_attr(78, 5, 78, 5), "5E");
  EXPECT_EQ(set_back(5, 79, 2), 'c');  // column 79 returns column 0 of the next row
  EXPECT_EQ(grid_text(78, 5, 79, 5), "ab");
  EXPECT_EQ(set_back(24, 79, 1), 0);  // past the page: nothing to return
  horiz_back(2, 4, 7, 6);
  EXPECT_EQ(grid_attr(1, 7, 5, 7), "4E6E6E6E4E");
  EXPECT_EQ(grid_text(1, 7, 5, 7), ".....");
}

TEST_F(DirScr, ShadowsReplaceAttributesOnly) {
  fill_screen('.', 0x71);
  horiz_shadow(2, 4, 3);
  EXPECT_EQ(grid_attr(1, 3, 5, 3), "710E0E0E71");
  vert_shadow(5, 8, 10);  // rows 5-7, two columns
  EXPECT_EQ(grid_attr(9, 4, 12, 8),
            "71717171\n"
            "710E0E71\n"
            "710E0E71\n"
            "710E0E71\n"
            "71717171");
  EXPECT_EQ(grid_text(9, 4, 12, 8), "....\n....\n....\n....\n....");
}

TEST_F(DirScr, BoxDrawsOnlyTheFrame) {
  fill_screen('.', 0x07);
  Box(2, 1, 6, 4, 1, 14);
  EXPECT_EQ(grid_text(1, 0, 7, 5),
            ".......\n"
            ".╔═══╗.\n"
            ".║...║.\n"
            ".║...║.\n"
            ".╚═══╝.\n"
            ".......");
  EXPECT_EQ(grid_attr(2, 1, 6, 2), "1E1E1E1E1E\n1E0707071E");
}

TEST_F(DirScr, AdjacentCornersLeaveOutTheEdges) {
  fill_screen('.', 0x07);
  Box(0, 0, 1, 1, 0, 7);
  EXPECT_EQ(grid_text(0, 0, 2, 2), "╔╗.\n╚╝.\n...");
}

TEST_F(DirScr, ShadowBoxLeavesAClearedWindowInsideTheFrame) {
  fill_screen('.', 0x07);
  shadow_box(3, 3, 13, 8, 1, 2, 0, 14);
  EXPECT_EQ(grid_text(2, 2, 16, 10),
            "...............\n"
            ".╔═════════╗...\n"
            ".║         ║...\n"
            ".║         ║...\n"
            ".║         ║...\n"
            ".║         ║...\n"
            ".╚═════════╝...\n"
            "...............\n"
            "...............");
  // The shadow: two columns right of the frame from the row below its top, and the row
  // under it from two columns right of its left edge; characters stay.
  EXPECT_EQ(grid_attr(13, 3, 15, 9), "120707\n120E0E\n120E0E\n120E0E\n120E0E\n120E0E\n0E0E0E");
  EXPECT_EQ(grid_attr(12, 3, 15, 4), "12120707\n0E120E0E");
  EXPECT_EQ(grid_attr(4, 9, 6, 9), "070E0E");
  EXPECT_EQ(grid_attr(4, 4, 5, 4), "0E0E");  // inside: yellow on black
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 5);
  EXPECT_EQ(ti.wintop, 5);
  EXPECT_EQ(ti.winright, 13);
  EXPECT_EQ(ti.winbottom, 8);
  EXPECT_EQ(ti.attribute, 0x0E);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(DirScr, AFullWidthFrameNeverWritesPastThePage) {
  fill_screen('.', 0x07);
  shadow_box(0, 3, 79, 23, 1, 2, 0, 14);
  // The right shadow falls on the first two cells of the following rows, where the frame
  // and the cleared inside cover it again, except on row 24 under the frame.
  EXPECT_EQ(grid_attr(0, 5, 1, 5), "120E");
  EXPECT_EQ(grid_attr(0, 24, 1, 24), "0E0E");
  // The bottom shadow runs along row 24 and stops at the end of the page.
  EXPECT_EQ(grid_attr(2, 24, 3, 24), "0E0E");
  EXPECT_EQ(grid_attr(79, 24, 79, 24), "0E");
  EXPECT_EQ(grid_text(0, 24, 2, 24), "...");
  // Writers aimed past the last cell write nothing: the state after the page is intact.
  window(1, 1, 80, 25);
  const auto console_before = platform::machine().console;
  horiz_shadow(70, 120, 24);
  vert_shadow(24, 30, 79);
  dwrite(80, 24, 'z', 7, 7);
  dwritestr(78, 24, u("abcdef"));
  EXPECT_EQ(std::memcmp(&platform::machine().console, &console_before, sizeof console_before), 0);
  EXPECT_EQ(grid_text(78, 24, 79, 24), "ab");
}

TEST_F(DirScr, PutglyphShowsControlCodesAsCharacters) {
  window(3, 2, 6, 3);
  textattr(0x1E);
  putglyphs(
      "a\x07\x08\x0A\x0D"
      "b\x01");  // seven bytes in a window four cells wide
  EXPECT_EQ(grid_text(2, 1, 5, 2), "a•◘◙\n♪b☺ ");
  EXPECT_EQ(grid_attr(2, 1, 5, 1), "1E1E1E1E");
  EXPECT_EQ(wherex(), 4);
  EXPECT_EQ(wherey(), 2);
  // From the window's last cell the window scrolls, as it does for any character.
  gotoxy(4, 2);
  putglyph(10);
  EXPECT_EQ(grid_text(2, 1, 5, 2), "♪b☺◙\n    ");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(DirScr, CursorSetsTheBiosShape) {
  cursor(0x20, 0);
  int start = 0, end = 0;
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 0x20);
  cursor(3, 4);
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
}

}  // namespace
