// SPDX-License-Identifier: MIT
#include "popup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/machine.h"
#include "core/screen_text.h"
#include "dirscr.h"
#include "menu.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

using testing_support::fill_pattern;
using testing_support::Page;
using testing_support::page_diff;
using testing_support::show_tamil_font;

using testing_support::grid_attr;
using testing_support::grid_text;

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// The wordproc menus' colours: yellow on black, a green frame on blue, white hot letters and
// a green bar.
constexpr unsigned char kFore = 14, kBack = 0, kBFore = 2, kBBack = 1, kHilite = 15, kSelBar = 2;
const char* const kFourEntries = "~Open|~Save|Save ~As|~Quit";

PopUp* open_menu(int x, int y, const char* caption) {
  return new PopUp(x, y, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(caption));
}

Page& page() { return platform::machine().page; }

void fill_screen(char ch, unsigned char attr) {
  for (auto& c : page()) c = static_cast<std::uint16_t>(static_cast<unsigned char>(ch) | attr << 8);
}

// Attribute rows as grid_attr writes them, from tokens "XX" or "XX*n" (n cells of XX).
std::string attr_rows(std::initializer_list<std::string_view> rows) {
  std::string out;
  for (std::string_view row : rows) {
    if (!out.empty()) out += '\n';
    while (!row.empty()) {
      const auto end = row.find(' ');
      const std::string_view tok = row.substr(0, end);
      row = end == std::string_view::npos ? std::string_view{} : row.substr(end + 1);
      const int n = tok.size() > 3 ? std::atoi(std::string(tok.substr(3)).c_str()) : 1;
      for (int i = 0; i < n; ++i) out += tok.substr(0, 2);
    }
  }
  return out;
}

// What of the console a pop-up must put back.
struct Console {
  text_info ti;
  int cursor_start, cursor_end;
};
Console console_now() {
  Console c{};
  gettextinfo(&c.ti);
  bios_get_cursor_shape(&c.cursor_start, &c.cursor_end);
  return c;
}
void expect_window(int left, int top, int right, int bottom, const char* when) {
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, left) << when;
  EXPECT_EQ(ti.wintop, top) << when;
  EXPECT_EQ(ti.winright, right) << when;
  EXPECT_EQ(ti.winbottom, bottom) << when;
}
void expect_console(const Console& want, const char* when) {
  const Console got = console_now();
  expect_window(want.ti.winleft, want.ti.wintop, want.ti.winright, want.ti.winbottom, when);
  EXPECT_EQ(got.ti.attribute, want.ti.attribute) << when;
  EXPECT_EQ(got.ti.curx, want.ti.curx) << when;
  EXPECT_EQ(got.ti.cury, want.ti.cury) << when;
}
bool cursor_hidden() { return console_now().cursor_start & 0x20; }

// --- Key scripts -----------------------------------------------------------------------------

class PopUpKeysTest : public testing_support::ScratchDirTest {
 protected:
  // A fresh machine playing script and then a byte 1, which the code under test must leave
  // unread (see keys_used_up). Set the screen up after this: it resets the machine.
  void keys(std::string_view script) {
    testing_support::start_headless(std::string(script) + " 0x01");
  }
  static bool keys_used_up() { return getch() == 1; }
};

// The page that a `dump NAME` item of the script wrote, shown on the machine while the object
// lives, so that grid_text and grid_attr read it.
class DumpedPage {
 public:
  explicit DumpedPage(const std::string& path) : saved_(page()) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(text_page_bytes()), kTextPageBytes);
    EXPECT_EQ(in.gcount(), kTextPageBytes) << path;
  }
  ~DumpedPage() { page() = saved_; }

 private:
  Page saved_;
};

// Keys for the platform without a back end: each byte an ordinary key, except that 0x80 | scan
// stands for the extended key of that scan code. When they are used up, getch reports the end
// of input.
void deliver(const std::vector<int>& keys) {
  for (int k : keys) {
    if (k >= 0x100)
      platform::deliver_key(0, static_cast<unsigned char>(k - 0x100), true);
    else
      platform::deliver_key(static_cast<unsigned char>(k));
  }
}
constexpr int kUp = 0x100 + 72, kDown = 0x100 + 80;

// --- Construction, drawing and restoring -------------------------------------------------------

using PopUpMenu = testing_support::MachineTest;

TEST_F(PopUpMenu, FourEntriesAtThreeThreeMakeAnElevenBySixFrame) {
  fill_screen('.', 0x07);
  PopUp* m = open_menu(3, 3, kFourEntries);
  EXPECT_EQ(grid_text(2, 2, 16, 10),
            "...............\n"
            ".╔═════════╗...\n"
            ".║ Open    ║...\n"
            ".║ Save    ║...\n"
            ".║ Save As ║...\n"
            ".║ Quit    ║...\n"
            ".╚═════════╝...\n"
            "...............\n"
            "...............");
  // Frame 12 (green on blue), text 0E, hot letters 0F; the shadow 0E keeps its characters.
  EXPECT_EQ(grid_attr(2, 3, 16, 9), attr_rows({
                                        "07 12*11 07*3",
                                        "07 12 0E 0F 0E*7 12 0E*2 07",
                                        "07 12 0E 0F 0E*7 12 0E*2 07",
                                        "07 12 0E*6 0F 0E*2 12 0E*2 07",
                                        "07 12 0E 0F 0E*7 12 0E*2 07",
                                        "07 12*11 0E*2 07",
                                        "07*3 0E*11 07",
                                    }));
  EXPECT_TRUE(cursor_hidden());
  // The console window is the inside of the frame, in the box's colours.
  expect_window(5, 5, 13, 8, "while open");
  EXPECT_EQ(console_now().ti.attribute, 0x0E);
  delete m;
  EXPECT_FALSE(cursor_hidden());
}

TEST_F(PopUpMenu, SavesExactlyColumnsThreeToFifteenOfRowsThreeToNine) {
  fill_pattern();
  const Page before = page();
  PopUp* m = open_menu(3, 3, kFourEntries);
  fill_pattern(37);  // everything changes while the menu is open
  const Page meanwhile = page();
  delete m;
  Page want = meanwhile;
  for (int y = 3; y <= 9; ++y)
    for (int x = 3; x <= 15; ++x)
      want[static_cast<std::size_t>(y * 80 + x)] = before[static_cast<std::size_t>(y * 80 + x)];
  EXPECT_EQ(page_diff(want, page()), "");
}

TEST_F(PopUpMenu, NestedPopUpsCloseBackToTheStateEachOneOpenedOn) {
  fill_pattern();
  window(2, 2, 70, 20);
  textattr(0x3A);
  gotoxy(5, 6);
  const Page screen0 = page();
  const Console console0 = console_now();

  PopUp* outer = open_menu(3, 3, kFourEntries);
  outer->BouncingBar(2);
  const Page screen1 = page();
  const Console console1 = console_now();

  PopUp* middle = open_menu(8, 5, "~One|~Two|~Three");  // over the outer menu's bar
  middle->BouncingBar(1);
  gotoxy(2, 3);
  const Page screen2 = page();
  const Console console2 = console_now();

  PopUp* inner = new PopUp(6, 4, 40, 12, 1, 15, 4, 14);
  cputs("over both");
  EXPECT_NE(page_diff(screen2, page()), "");

  delete inner;
  EXPECT_EQ(page_diff(screen2, page()), "") << "inner closed";
  expect_console(console2, "inner closed");
  delete middle;
  EXPECT_EQ(page_diff(screen1, page()), "") << "middle closed";
  expect_console(console1, "middle closed");
  delete outer;
  EXPECT_EQ(page_diff(screen0, page()), "") << "outer closed";
  expect_console(console0, "outer closed");
}

TEST_F(PopUpMenu, OddCaptionsStayInsideTheirBox) {
  // Captions no caller writes: '~' and '|' that do not pair up. The box follows the count
  // of '~' and the widest entry; what does not fit is not drawn outside it.
  struct Case {
    const char* caption;
    int x2, y2;  // the frame's far corner, opened at (5, 5)
  };
  const Case cases[] = {
      {"~Open|~", 12, 8},  // a '~' with nothing after it
      {"a|b|~c", 9, 7},    // entries without '~': more rows than the box has
      {"~|x", 9, 7},       // a '|' taken as a hot letter
      {"~~", 8, 8},        // a '~' taken as a hot letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    fill_pattern();
    const Page before = page();
    PopUp* m = open_menu(5, 5, c.caption);
    std::string bottom = "╚";
    for (int x = 6; x < c.x2; ++x) bottom += "═";
    bottom += "╝";
    EXPECT_EQ(grid_text(5, c.y2, c.x2, c.y2), bottom);
    EXPECT_EQ(grid_text(5, 5, 5, 5), "╔");
    Page outside = page();
    for (int y = 5; y <= c.y2 + 1; ++y)
      for (int x = 5; x <= c.x2 + 2; ++x)
        outside[static_cast<std::size_t>(y * 80 + x)] =
            before[static_cast<std::size_t>(y * 80 + x)];
    EXPECT_EQ(page_diff(before, outside), "") << "written outside the box";
    delete m;
    EXPECT_EQ(page_diff(before, page()), "") << "after closing";
  }
}

TEST_F(PopUpMenu, BoxesAtTheScreenEdgeComeBackWhole) {
  // Their shadows reach past the right edge (where the direct writer lands on the next row's
  // first cells) or below the last row (where nothing is written).
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{60, 20, 79, 24}, {0, 22, 10, 24}, {70, 0, 78, 5}, {50, 3, 77, 23}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    fill_pattern();
    const Page before = page();
    PopUp* w = new PopUp(c.x1, c.y1, c.x2, c.y2, 1, 15, 4, 14);
    EXPECT_EQ(grid_text(c.x2, c.y2, c.x2, c.y2), "╝");
    delete w;
    EXPECT_EQ(page_diff(before, page()), "");
  }
  fill_pattern();
  const Page before = page();
  PopUp* m = open_menu(70, 20, "~Top|~Bottom");  // frame (70, 20)-(79, 23), shadow past both
  EXPECT_EQ(grid_text(70, 23, 79, 23), "╚════════╝");
  delete m;
  EXPECT_EQ(page_diff(before, page()), "");
}

TEST_F(PopUpMenu, MoreThanTenHotLettersAreDrawnButOnlyTenKept) {
  std::string caption;
  for (char letter = 'A'; letter <= 'T'; ++letter) {
    if (letter != 'A') caption += '|';
    caption += '~';
    caption += letter;
  }
  // The object in a fenced buffer: any write past its last field shows in the fence.
  alignas(PopUp) unsigned char store[sizeof(PopUp) + 32];
  std::memset(store, 0xA5, sizeof store);
  auto fence_intact = [&] {
    for (std::size_t i = sizeof(PopUp); i < sizeof store; ++i)
      if (store[i] != 0xA5) return false;
    return true;
  };
  PopUp* m =
      new (store) PopUp(0, 0, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(caption.c_str()));
  EXPECT_TRUE(fence_intact());
  EXPECT_EQ(grid_text(2, 1, 2, 20), "A\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK\nL\nM\nN\nO\nP\nQ\nR\nS\nT");
  EXPECT_EQ(grid_attr(2, 20, 2, 20), "0F");
  EXPECT_EQ(grid_text(0, 21, 4, 21), "╚═══╝");  // twenty entries, twenty rows

  struct Case {
    const char* name;
    std::vector<int> keys;
    int want;
  };
  const Case cases[] = {
      {"the tenth hot letter", {'j', '\r'}, 9},
      {"the eleventh is not kept", {'k', '\r'}, 0},
      {"the last is not kept", {'t', '\r'}, 0},
      {"Up wraps over all twenty", {kUp, '\r'}, 19},
      {"Down reaches the last row",
       {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown,
        kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, '\r'},
       19},
  };
  for (const auto& c : cases) {
    deliver(c.keys);
    EXPECT_EQ(m->Selection(0, nullptr, 3, 25), c.want) << c.name;
    EXPECT_TRUE(platform::machine().keyboard.queue.empty()) << c.name;
  }
  m->~PopUp();
  EXPECT_TRUE(fence_intact());
}

TEST_F(PopUpMenu, SelectionWithNoKeyboardLeftActsAsEsc) {
  // Without a back end the key queue is all there is; reading past it must not hang.
  PopUp* m = open_menu(3, 3, kFourEntries);
  deliver({kDown});
  EXPECT_EQ(m->Selection(0, nullptr, 3, 2), -1);
  delete m;
}

TEST(PopUpType, IsNotCopyable) {
  static_assert(!std::is_copy_constructible_v<PopUp>);
  static_assert(!std::is_copy_assignable_v<PopUp>);
}

using PopUpWindow = testing_support::MachineTest;

TEST_F(PopUpWindow, ClearsItsInsideForConsoleOutputAndPutsEverythingBack) {
  fill_pattern();
  window(2, 2, 70, 20);
  textattr(0x3A);
  gotoxy(5, 6);
  cursor(13, 14);
  const Page before = page();
  const Console console_before = console_now();

  // Background 1 and foreground 15 inside, a yellow frame on red.
  PopUp* w = new PopUp(10, 5, 30, 12, 1, 15, 4, 14);
  EXPECT_EQ(grid_text(10, 5, 12, 6), "╔══\n║  ");
  EXPECT_EQ(grid_text(28, 11, 30, 12), "  ║\n══╝");
  EXPECT_EQ(grid_attr(10, 5, 12, 6), "4E4E4E\n4E1F1F");
  EXPECT_EQ(grid_attr(29, 11, 32, 13), "1F4E0E0E\n4E4E0E0E\n0E0E0E0E");
  EXPECT_TRUE(cursor_hidden());
  expect_window(12, 7, 30, 12, "while open");
  EXPECT_EQ(console_now().ti.attribute, 0x1F);
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  cputs("Hi");
  EXPECT_EQ(grid_text(11, 6, 13, 6), "Hi ");
  EXPECT_EQ(grid_attr(11, 6, 12, 6), "1F1F");

  delete w;
  EXPECT_EQ(page_diff(before, page()), "");
  expect_console(console_before, "after closing");
  int start = 0, end = 0;
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
}

// --- Selection ---------------------------------------------------------------------------------

TEST_F(PopUpKeysTest, SelectionKeys) {
  struct Case {
    const char* caption;
    int start;
    const char* script;
    int want;
  };
  const Case cases[] = {
      {kFourEntries, 0, "Enter", 0},
      {kFourEntries, 2, "Enter", 2},
      {kFourEntries, 0, "Up Enter", 3},    // Up on the first entry goes to the last
      {kFourEntries, 3, "Down Enter", 0},  // Down on the last goes to the first
      {kFourEntries, 0, "Down Down Up Down Down Enter", 3},
      {kFourEntries, 0, "\"a\" Enter", 2},  // a lower-case hot letter moves the bar only
      {kFourEntries, 0, "\"A\" Enter", 2},
      {kFourEntries, 0, "\"o\" \"q\" Enter", 3},
      {kFourEntries, 3, "\"x\" Enter", 3},  // no such hot letter
      {kFourEntries, 0, "F1 Enter", 0},     // scan code 59 is ';', no hot letter either
      {kFourEntries, 1, "\"K\"", 100},      // capital K is the Left arrow's value
      {kFourEntries, 1, "Left", 100},
      {kFourEntries, 1, "\"M\"", 101},
      {kFourEntries, 1, "Right", 101},
      {kFourEntries, 0, "\"H\" Enter", 3},  // capital H is Up
      {kFourEntries, 0, "\"P\" Enter", 1},  // capital P is Down
      {kFourEntries, 2, "Esc", -1},
      {kFourEntries, 0, "\"q\" Esc", -1},
      {"~Keep|~Print|~Help", 2, "\"k\" Enter", 0},  // H K M P are reached in lower case
      {"~Keep|~Print|~Help", 0, "\"p\" Enter", 1},
      {"~Keep|~Print|~Help", 0, "\"h\" Enter", 2},
      {"~Alpha|~Beta|~Also", 0, "\"a\" Enter", 2},  // the last entry with the letter wins
      {"~Go|~Stop", 1, "Home Enter", 0},            // scan code 71 is 'G'
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caption << " from " << c.start << ": " << c.script);
    keys(c.script);
    fill_screen('.', 0x07);
    PopUp m(3, 3, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(c.caption));
    const std::string box = grid_attr(0, 3, 40, 12);
    EXPECT_EQ(m.Selection(c.start, nullptr, 3, 2), c.want);
    EXPECT_TRUE(keys_used_up()) << "the selection stopped before its last key";
    EXPECT_EQ(grid_attr(0, 3, 40, 12), box) << "the bar was left on";
  }
}

// The status row from column 0 as Selection leaves it: the cells before x that were there,
// then blanks up to column 26, where the title row has the idle message, the message, and
// blanks to the end of the row, all in the box's colours.
void expect_idle_status(int x, int y, char kept, unsigned char kept_attr) {
  const unsigned char* row = farptrchar + y * 160;
  const int m = x > 26 ? x : 26;
  for (int c = 0; c < kTextColumns; ++c) {
    const unsigned char want_char = c < x                  ? static_cast<unsigned char>(kept)
                                    : c >= m && c < m + 26 ? kIdleStatusMessage[c - m]
                                                           : ' ';
    EXPECT_EQ(row[c * 2], want_char) << "column " << c;
    EXPECT_EQ(row[c * 2 + 1], c < x ? kept_attr : 0x0E) << "column " << c;
  }
}

TEST_F(PopUpKeysTest, StatusLineDescribesTheEntryUnderTheBar) {
  keys("dump s0.bin Down dump s1.bin \"a\" dump s2.bin Up dump s3.bin Enter");
  fill_screen('.', 0x71);
  const unsigned char* const status[] = {u("Open a file"), u("Save the file"),
                                         u("Save it under a new name"), u("Leave")};
  PopUp m(3, 3, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(kFourEntries));
  EXPECT_EQ(m.Selection(0, status, 3, 2), 1);
  EXPECT_TRUE(keys_used_up());
  expect_idle_status(2, 1, '.', 0x71);
  EXPECT_EQ(grid_text(0, 0, 79, 0), std::string(80, '.'));  // the row above stays

  struct Dump {
    const char* file;
    int entry;
  };
  const Dump dumps[] = {{"s0.bin", 0}, {"s1.bin", 1}, {"s2.bin", 2}, {"s3.bin", 1}};
  for (const auto& d : dumps) {
    SCOPED_TRACE(d.file);
    DumpedPage shown(path(d.file));
    // The text at (3, 2), 1-based, in the console's colours, and cleared to the row's end
    // (s3 after the longer s2).
    std::string text = reinterpret_cast<const char*>(status[d.entry]);
    EXPECT_EQ(grid_text(0, 1, 79, 1), ".." + text + std::string(78 - text.size(), ' '));
    EXPECT_EQ(grid_attr(0, 1, 79, 1), attr_rows({"71*2 0E*78"}));
    // The bar: the entry's row inside the frame takes background 2; text colours stay.
    for (int e = 0; e < 4; ++e) {
      const std::string row = grid_attr(3, 4 + e, 13, 4 + e);
      EXPECT_EQ(row.substr(0, 2), "12") << "entry " << e;
      EXPECT_EQ(row.substr(20, 2), "12") << "entry " << e;
      for (std::size_t i = 2; i < 20; i += 2)
        EXPECT_EQ(row[i], e == d.entry ? '2' : '0') << "entry " << e << ": " << row;
    }
  }
  DumpedPage s1(path("s1.bin"));
  EXPECT_EQ(grid_attr(4, 5, 12, 5), "2E2F2E2E2E2E2E2E2E");
}

TEST_F(PopUpKeysTest, NullStatusArrayWritesNoEntryTextsButTheIdleText) {
  keys("dump n0.bin Down dump n1.bin Enter");
  fill_screen('.', 0x71);
  PopUp m(3, 3, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(kFourEntries));
  EXPECT_EQ(m.Selection(0, nullptr, 10, 20), 1);
  EXPECT_TRUE(keys_used_up());
  for (const char* file : {"n0.bin", "n1.bin"}) {
    DumpedPage shown(path(file));
    EXPECT_EQ(grid_text(0, 19, 79, 19), std::string(80, '.')) << file;
    EXPECT_EQ(grid_attr(0, 19, 79, 19), attr_rows({"71*80"})) << file;
  }
  expect_idle_status(9, 19, '.', 0x71);
}

// The editor's menus write their status lines on its title row: closing one must leave the
// title in the cells and colours where the title row's bar drew it, also after a status line
// that ran past it.
TEST_F(PopUpKeysTest, TheIdleTextStandsWhereTheTitleRowHasIt) {
  keys("Enter");
  fill_screen(' ', 0x47);
  MenuBar(1, 25, 14, 0, 4, 53, kIdleStatusMessage);  // the editor's title row
  const std::string title_text = grid_text(0, 1, 79, 1);
  const std::string title_attr = grid_attr(26, 1, 51, 1);
  const unsigned char* const status[] = {u("a status line of forty-nine cells, past the title"),
                                         u("b"), u("c"), u("d")};
  PopUp m(3, 3, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(kFourEntries));
  EXPECT_EQ(m.Selection(0, status, 3, 2), 0);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(grid_text(0, 1, 79, 1), title_text);
  EXPECT_EQ(grid_attr(26, 1, 51, 1), title_attr);
}

// A status position right of the title's column: the idle text starts there, no blanks before.
TEST_F(PopUpKeysTest, AStatusPositionPastTheTitleColumnTakesTheIdleTextAtOnce) {
  keys("Enter");
  fill_screen('.', 0x71);
  PopUp m(3, 3, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(kFourEntries));
  EXPECT_EQ(m.Selection(0, nullptr, 41, 2), 0);
  EXPECT_TRUE(keys_used_up());
  expect_idle_status(40, 1, '.', 0x71);
}

TEST_F(PopUpKeysTest, SelectionLeavesTheFrameCornersAsWindowAndClosingRestoresTheConsole) {
  keys("Down Enter");
  fill_pattern();
  window(2, 2, 70, 20);
  textattr(0x3A);
  gotoxy(5, 6);
  cursor(13, 14);
  Page before = page();
  const Console console_before = console_now();
  {
    PopUp m(3, 3, kFore, kBack, kBFore, kBBack, kHilite, kSelBar, u(kFourEntries));
    EXPECT_EQ(m.Selection(0, nullptr, 3, 2), 1);
    EXPECT_TRUE(keys_used_up());
    // The corners (x1, y1) and (x2, y2) taken as 1-based, not the inside of the frame.
    expect_window(3, 3, 13, 8, "after Selection");
    EXPECT_EQ(console_now().ti.attribute, 0x0E);
    EXPECT_TRUE(cursor_hidden());
  }
  expect_console(console_before, "after closing");
  int start = 0, end = 0;
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 4);
  // Everything comes back but the status row, which lies outside the box.
  for (int x = 0; x < kTextColumns; ++x)
    before[static_cast<std::size_t>(80 + x)] = page()[static_cast<std::size_t>(80 + x)];
  EXPECT_EQ(page_diff(before, page()), "");
}

// --- The idle message --------------------------------------------------------------------------

TEST(PopUpIdleMessage, IsTamilEnglishWordProcessorInTwentySixGlyphBytes) {
  ASSERT_EQ(std::strlen(reinterpret_cast<const char*>(kIdleStatusMessage)), 26u);
  std::string text;
  for (const auto& syllable : platform::split_tamil(kIdleStatusMessage, 26)) {
    EXPECT_NE(syllable.utf8, "") << "byte " << syllable.first;
    EXPECT_FALSE(syllable.orphan_sign) << "byte " << syllable.first;
    text += syllable.utf8;
  }
  EXPECT_EQ(text, "தமிழ் ஆங்கிலச் சொல் செயலாக்கி");
  for (int i = 0; i < 26; ++i) {
    const unsigned char b = kIdleStatusMessage[i];
    if (b >= 128)
      EXPECT_NE(platform::tamil_glyph(b).kind, platform::GlyphKind::none) << "byte " << i;
    else
      EXPECT_EQ(b, ' ') << "byte " << i;
  }
}

TEST_F(PopUpMenu, TamilCaptionsAreMeasuredAndDrawnByTheirBytes) {
  // கோப்பு (file, 5 bytes) and திற (open, 3 bytes), hot letters க and த.
  show_tamil_font();
  PopUp* m = open_menu(3, 3, "\x86~\xEA\xD9\xB3\x90|~\xF4\xDA\xB8");
  EXPECT_EQ(grid_text(3, 3, 11, 6),
            "╔═══════╗\n"
            "║ கோ  ப்பு ║\n"
            "║ தி ற   ║\n"
            "╚═══════╝");
  EXPECT_EQ(grid_attr(5, 4, 9, 5), "0E0F0E0E0E\n0F0E0E0E0E");
  delete m;
}

}  // namespace
