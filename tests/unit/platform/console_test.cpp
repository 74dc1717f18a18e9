// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ending.h"
#include "core/machine.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform/textpage.h"
#include "screen_grid.h"

namespace {

using testing_support::grid_attr;
using testing_support::grid_text;
using ConsoleTest = testing_support::MachineTest;

// Fills the whole screen with a pattern so that a test sees which cells an operation touched.
void fill_screen(char ch, unsigned char attr) {
  for (auto& c : platform::machine().page)
    c = static_cast<std::uint16_t>(static_cast<unsigned char>(ch) | attr << 8);
}

TEST_F(ConsoleTest, PowerOnState) {
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.wintop, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
  EXPECT_EQ(ti.attribute, 0x07);
  EXPECT_EQ(ti.screenwidth, 80);
  EXPECT_EQ(ti.screenheight, 25);
  EXPECT_EQ(ti.curx, 1);
  EXPECT_EQ(ti.cury, 1);
  EXPECT_EQ(text_page_cells()[0], 0x0720);
  EXPECT_EQ(text_page_bytes()[3999], 0x07);
}

TEST_F(ConsoleTest, WindowMovesCursorHomeAndIgnoresBadCorners) {
  window(10, 5, 20, 8);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  gotoxy(11, 4);
  EXPECT_EQ(wherex(), 11);
  EXPECT_EQ(wherey(), 4);
  gotoxy(12, 1);  // outside the window: ignored
  gotoxy(1, 5);
  gotoxy(0, 1);
  EXPECT_EQ(wherex(), 11);
  EXPECT_EQ(wherey(), 4);
  for (auto bad : std::vector<std::vector<int>>{
           {0, 1, 5, 5}, {1, 1, 81, 5}, {5, 5, 4, 6}, {1, 3, 5, 2}, {1, 1, 5, 26}}) {
    window(bad[0], bad[1], bad[2], bad[3]);
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.winleft, 10) << bad[0] << "," << bad[1] << "," << bad[2] << "," << bad[3];
    EXPECT_EQ(ti.winbottom, 8);
  }
}

TEST_F(ConsoleTest, OutputWrapsAtTheWindowsRightEdge) {
  fill_screen('.', 0x07);
  window(3, 2, 7, 4);
  textattr(0x1E);
  cputs("abcdefg");
  EXPECT_EQ(grid_text(0, 0, 8, 4),
            ".........\n"
            "..abcde..\n"
            "..fg.....\n"
            ".........\n"
            ".........");
  EXPECT_EQ(grid_attr(2, 1, 6, 2), "1E1E1E1E1E\n1E1E070707");
  EXPECT_EQ(wherex(), 3);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ConsoleTest, LineFeedOnTheLastRowScrollsOnlyTheWindow) {
  fill_screen('.', 0x07);
  window(3, 2, 6, 4);
  textattr(0x4F);
  cputs("1\r\n2\r\n3\r\n4");
  EXPECT_EQ(grid_text(0, 0, 7, 4),
            "........\n"
            "..2.....\n"
            "..3.....\n"
            "..4   ..\n"
            "........");
  // The row that scrolled in has the current attribute.
  EXPECT_EQ(grid_attr(2, 3, 6, 3), "4F4F4F4F07");
  EXPECT_EQ(wherey(), 3);
}

TEST_F(ConsoleTest, WritingTheLastCellOfTheWindowScrollsIt) {
  window(1, 1, 3, 2);
  cputs("abcdef");
  EXPECT_EQ(grid_text(0, 0, 2, 1), "def\n   ");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(ConsoleTest, ControlCharacters) {
  fill_screen('.', 0x07);
  window(5, 1, 15, 3);
  cputs("abc\b\bX");  // 8 moves left without erasing
  EXPECT_EQ(grid_text(4, 0, 8, 0), "aXc..");
  cputs("\b\b\b\b\bY");  // not past the window's left edge
  EXPECT_EQ(grid_text(4, 0, 8, 0), "YXc..");
  gotoxy(4, 1);
  cputs("\nZ");  // 10 keeps the column
  EXPECT_EQ(wherey(), 2);
  EXPECT_EQ(grid_text(4, 1, 8, 1), "...Z.");
  cputs("\rW");  // 13 goes to column 1
  EXPECT_EQ(grid_text(4, 1, 8, 1), "W..Z.");
  cputs(std::string("\x01\xDB", 2).c_str());  // every other byte is a character
  EXPECT_EQ(text_page_bytes()[(1 * 80 + 5) * 2], 0x01);
  EXPECT_EQ(text_page_bytes()[(1 * 80 + 6) * 2], 0xDB);
  putch(0);
  EXPECT_EQ(text_page_bytes()[(1 * 80 + 7) * 2], 0x00);
  EXPECT_EQ(wherex(), 5);
}

TEST_F(ConsoleTest, BellSoundsAShortTone) {
  testing_support::start_headless("");
  const auto before = clock_ms();
  putch(7);
  EXPECT_GT(clock_ms(), before);
  EXPECT_EQ(platform::machine().speaker.freq_hz, 0u);
  EXPECT_EQ(grid_text(0, 0, 0, 0), " ");
  EXPECT_EQ(wherex(), 1);
}

TEST_F(ConsoleTest, ClreolClearsToTheWindowEdgeOnly) {
  fill_screen('.', 0x07);
  window(3, 2, 8, 3);
  textattr(0x20);
  gotoxy(3, 2);
  clreol();
  EXPECT_EQ(grid_text(0, 2, 9, 2), "....    ..");
  EXPECT_EQ(grid_attr(3, 2, 8, 2), "072020202007");
  EXPECT_EQ(wherex(), 3);
}

TEST_F(ConsoleTest, InslineAndDellineMoveRowsInsideTheWindow) {
  fill_screen('.', 0x07);
  window(2, 1, 4, 4);
  cputs("aaabbbcccddd");  // scrolls once: the last cell of the window was written
  EXPECT_EQ(grid_text(0, 0, 4, 3), ".bbb.\n.ccc.\n.ddd.\n.   .");
  gotoxy(2, 2);
  textattr(0x30);
  insline();
  EXPECT_EQ(grid_text(0, 0, 4, 3), ".bbb.\n.   .\n.ccc.\n.ddd.");
  EXPECT_EQ(grid_attr(1, 1, 3, 1), "303030");
  gotoxy(1, 1);
  delline();
  EXPECT_EQ(grid_text(0, 0, 4, 3), ".   .\n.ccc.\n.ddd.\n.   .");
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ConsoleTest, ClrscrClearsTheWindowWithTheCurrentAttribute) {
  fill_screen('.', 0x07);
  window(2, 2, 3, 3);
  textcolor(YELLOW);
  textbackground(BLUE);
  clrscr();
  EXPECT_EQ(grid_text(0, 0, 3, 3), "....\n.  .\n.  .\n....");
  EXPECT_EQ(grid_attr(1, 1, 2, 2), "1E1E\n1E1E");
}

TEST_F(ConsoleTest, ColoursComposeIntoTheAttribute) {
  textattr(0);
  textcolor(LIGHTRED + BLINK);
  EXPECT_EQ(platform::machine().console.attr, 0x8C);
  textbackground(CYAN);
  EXPECT_EQ(platform::machine().console.attr, 0xBC);
  textbackground(LIGHTGRAY + 8);  // only three bits of background
  EXPECT_EQ(platform::machine().console.attr, 0xFC);
  textcolor(GREEN);
  EXPECT_EQ(platform::machine().console.attr, 0x72);
}

TEST_F(ConsoleTest, GettextPuttextRoundTrip) {
  for (int i = 0; i < 2000; ++i)
    text_page_cells()[i] = static_cast<std::uint16_t>((i * 7) & 0xFFFF);
  std::vector<unsigned char> saved(4 * 3 * 2);
  ASSERT_EQ(gettext(10, 5, 13, 7, saved.data()), 1);
  // Layout: row by row, character byte then attribute byte.
  EXPECT_EQ(saved[0], text_page_bytes()[(4 * 80 + 9) * 2]);
  EXPECT_EQ(saved[1], text_page_bytes()[(4 * 80 + 9) * 2 + 1]);
  EXPECT_EQ(saved[8], text_page_bytes()[(5 * 80 + 9) * 2]);
  const std::vector<std::uint16_t> before(text_page_cells(), text_page_cells() + 2000);
  window(1, 1, 80, 25);
  clrscr();
  ASSERT_EQ(puttext(30, 20, 33, 22, saved.data()), 1);
  EXPECT_EQ(text_page_cells()[19 * 80 + 29], before[4 * 80 + 9]);
  EXPECT_EQ(text_page_cells()[21 * 80 + 32], before[6 * 80 + 12]);
  EXPECT_EQ(text_page_cells()[21 * 80 + 33], 0x0720);
  // The whole screen round trips too.
  std::vector<unsigned char> all(4000);
  ASSERT_EQ(gettext(1, 1, 80, 25, all.data()), 1);
  EXPECT_EQ(std::memcmp(all.data(), text_page_bytes(), 4000), 0);
  // Rectangles outside the screen are refused and nothing is written.
  unsigned char guard[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(gettext(80, 25, 81, 25, guard), 0);
  EXPECT_EQ(guard[0], 1);
  EXPECT_EQ(puttext(0, 1, 1, 1, guard), 0);
  EXPECT_EQ(puttext(2, 2, 1, 2, guard), 0);
}

TEST_F(ConsoleTest, CursorTypesSetTheShape) {
  int start = 0, end = 0;
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 14);
  _setcursortype(_NOCURSOR);
  bios_get_cursor_shape(&start, &end);
  EXPECT_TRUE(start & 0x20);
  _setcursortype(_SOLIDCURSOR);
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 15);
  _setcursortype(_NORMALCURSOR);
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 14);
}

TEST_F(ConsoleTest, StandardOutputIsTeletypeOverTheWholeScreen) {
  fill_screen('.', 0x1F);
  window(10, 10, 20, 12);  // the console window does not hold standard output back
  gotoxy(1, 1);
  dos::printf("ab\ncd%d", 42);  // a newline is CR LF, CR the screen's first column
  EXPECT_EQ(grid_text(0, 9, 14, 10), ".........ab....\ncd42...........");
  EXPECT_EQ(grid_attr(9, 9, 10, 9), "1F1F");  // attributes are kept
  gotoxy(1, 1);
  dos::printf("xy\b\bZ");
  EXPECT_EQ(grid_text(9, 9, 11, 9), "Zy.");
  dos::puts("");
  EXPECT_EQ(platform::machine().video.cursor_x, 0);
  EXPECT_EQ(platform::machine().video.cursor_y, 10);
}

TEST_F(ConsoleTest, StandardOutputScrollsTheWholeScreenAtTheBottom) {
  fill_screen('.', 0x07);
  text_page_cells()[0] = 0x0741;  // 'A' on the top row goes away
  platform::machine().page[24 * 80 + 79] = 0x2E2E;
  platform::machine().video.cursor_x = 78;
  platform::machine().video.cursor_y = 24;
  dos::printf("xyz");  // wraps at column 80, scrolling
  EXPECT_EQ(grid_text(76, 23, 79, 24), "..xy\n    ");
  EXPECT_EQ(grid_text(0, 24, 1, 24), "z ");
  EXPECT_NE(text_page_bytes()[0], 'A');
  EXPECT_EQ(platform::machine().video.cursor_y, 24);
  EXPECT_EQ(platform::machine().video.cursor_x, 1);
}

TEST_F(ConsoleTest, GetsEchoesAndEditsALine) {
  testing_support::start_headless("\"abx\" Backspace \"c\" F1 \"d\" Enter");
  char buf[16];
  dos::gets(buf, sizeof buf);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(grid_text(0, 0, 5, 1), "abcd  \n      ");
  EXPECT_EQ(platform::machine().video.cursor_y, 1);
  EXPECT_EQ(platform::machine().video.cursor_x, 0);
}

TEST_F(ConsoleTest, GetsKeepsAtMostSizeMinusOneBytes) {
  testing_support::start_headless("\"abcdef\" Enter");
  char buf[4];
  dos::gets(buf, sizeof buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(grid_text(0, 0, 5, 0), "abc   ");
}

TEST_F(ConsoleTest, ScanfReadsThroughEmptyLines) {
  testing_support::start_headless("Enter \"  \" Enter \" -12 rest\" Enter");
  int n = 0;
  EXPECT_EQ(dos::scanf("%d", &n), 1);
  EXPECT_EQ(n, -12);
}

TEST_F(ConsoleTest, ScanfWithoutANumberConvertsNothing) {
  testing_support::start_headless("\"abc\" Enter");
  int n = 7;
  EXPECT_EQ(dos::scanf("%d", &n), 0);
  EXPECT_EQ(n, 7);
}

}  // namespace

namespace {

// A window's close comes as a request and an Esc. The request counts once that Esc has been
// read (a prompt took it and must cancel); taken, it drops its Esc if nothing read it yet, so
// that the question the program then asks waits for a real key, and keys typed before the
// close are kept.
TEST_F(ConsoleTest, AClosesEscTellsTheCloseOnceReadAndGoesWithTheRequest) {
  platform::deliver_key('x');
  platform::request_close();
  platform::deliver_key(27);
  platform::deliver_key('y');
  EXPECT_FALSE(platform::close_requested()) << "its Esc is not read yet";
  EXPECT_EQ(getch(), 'x');
  EXPECT_FALSE(platform::close_requested());
  platform::take_close_request();
  EXPECT_FALSE(platform::close_requested());
  EXPECT_EQ(getch(), 'y') << "the close's Esc went with the request, the key after it stays";

  platform::request_close();
  platform::deliver_key(27);
  EXPECT_EQ(getch(), 27);
  EXPECT_TRUE(platform::close_requested()) << "read: a prompt took it as its Esc";
  platform::deliver_key(27);  // an Esc the user typed is an Esc
  platform::take_close_request();
  EXPECT_FALSE(platform::close_requested());
  EXPECT_EQ(getch(), 27);
}

}  // namespace
