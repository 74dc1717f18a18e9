// SPDX-License-Identifier: MIT
#include "menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/machine.h"
#include "dirscr.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

using testing_support::Page;
using testing_support::show_tamil_font;

using testing_support::grid_attr;
using testing_support::grid_text;

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// The main menu's colours: black on light grey, red hot letters, a green bar.
constexpr unsigned char kFore = 0, kBack = 7, kHilite = 4, kSelBar = 2;
const char* const kFileEdit = "~File|~Edit";
const char* const kFileEditHelp = "~File|~Edit|~Help";

MenuBar main_bar(const char* caption, int row = 2, int first = 3) {
  return MenuBar(row, first, kFore, kBack, kHilite, kSelBar, u(caption));
}

class MenuBarKeysTest : public testing_support::MachineTest {
 protected:
  // A fresh machine playing script and then a byte 1, which the code under test must leave
  // unread (see keys_used_up). Draw the bar after this: it resets the machine.
  void keys(std::string_view script) {
    testing_support::start_headless(std::string(script) + " 0x01");
  }
  static bool keys_used_up() { return getch() == 1; }
};

// --- Drawing and the bar -----------------------------------------------------------------------

using MenuBarDraw = testing_support::MachineTest;

TEST_F(MenuBarDraw, FileAndEditOnRowTwoFromColumnThree) {
  MenuBar bar = main_bar(kFileEdit);
  EXPECT_EQ(bar.MaxEntries(), 2);
  // F in column 4, ile in 5-7, E in 10: the '|' took columns 8 and 9 and left them blank.
  EXPECT_EQ(grid_text(0, 2, 16, 2), "    File  Edit   ");
  const std::string row = grid_attr(0, 2, 79, 2);
  EXPECT_EQ(row.substr(0, 34), "7777777774707070777774707070777777");
  EXPECT_EQ(row.substr(34), std::string(126, '7'));           // the whole row takes the background
  EXPECT_EQ(grid_attr(0, 1, 79, 1), grid_attr(0, 3, 79, 3));  // rows around it stay
  EXPECT_EQ(grid_attr(0, 1, 1, 1), "0707");

  // Entry 0's bar covers columns 3-8, entry 1's (from Pos 9) columns 9-14.
  bar.BouncingBar(0);
  EXPECT_EQ(grid_attr(2, 2, 15, 2), "7727242020202777747070707777");
  bar.ResetBar(0);
  EXPECT_EQ(grid_attr(0, 2, 79, 2), row);
  bar.BouncingBar(1);
  EXPECT_EQ(grid_attr(2, 2, 15, 2), "7777747070707727242020202777");
  bar.ResetBar(1);
  EXPECT_EQ(grid_attr(0, 2, 79, 2), row);
  EXPECT_EQ(grid_text(0, 2, 16, 2), "    File  Edit   ");  // characters never change
}

TEST_F(MenuBarDraw, HotLetterMarksCountAndColour) {
  struct Case {
    const char* caption;
    int entries;        // MaxEntries
    const char* text;   // row 24 from column 0
    const char* cells;  // per cell: '^' a hot letter, '.' caption, ' ' not written
  };
  const Case cases[] = {
      {"Tamil Word Processor", 0, "    Tamil Word Processor", "    ...................."},
      {"~Tamil ~Word ~Processor", 3, "    Tamil Word Processor", "    ^.....^....^........"},
      // Two marks in one entry, as on the function-key row: both coloured, both counted.
      {"~F1 Help ~F7 Save", 2, "    F1 Help F7 Save", "    ^.......^......"},
      {"~X~Y|~Z", 3, "    XY  Z", "    ^^  ^"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    platform::reset_machine();
    MenuBar bar(24, 3, 14, 1, 4, 5, u(c.caption));
    EXPECT_EQ(bar.MaxEntries(), c.entries);
    const int n = static_cast<int>(std::strlen(c.text));
    EXPECT_EQ(grid_text(0, 24, n - 1, 24), c.text);
    std::string want_attr;
    for (int x = 0; x < n; ++x)
      want_attr += c.cells[x] == '^' ? "14" : c.cells[x] == '.' ? "1E" : "17";
    EXPECT_EQ(grid_attr(0, 24, n - 1, 24), want_attr);
  }
}

TEST_F(MenuBarDraw, TamilCaptionsAreDrawnByTheirBytes) {
  // கோப்பு (file) with hot letter க after its prefix sign, and திருத்து (edit).
  show_tamil_font();
  MenuBar bar = main_bar("\x86~\xEA\xD9\xB3\x90|~\xF4\xDA\x89\xB1\x8C");
  EXPECT_EQ(bar.MaxEntries(), 2);
  EXPECT_EQ(grid_text(3, 2, 17, 2), " கோ  ப்பு  தி ருத்து  ");
  EXPECT_EQ(grid_attr(4, 2, 15, 2), "707470707077777470707070");
  bar.BouncingBar(1);  // from Pos 10
  EXPECT_EQ(grid_attr(9, 2, 17, 2), "772724202020202777");
}

TEST_F(MenuBarDraw, TheBarNeverLeavesItsRow) {
  // A caption that runs to column 79 with no blank after it.
  platform::machine().page[6 * 80] = static_cast<std::uint16_t>('x' | 0x07 << 8);
  MenuBar bar = main_bar("~abcdefghi", 5, 70);
  bar.BouncingBar(0);
  EXPECT_EQ(grid_attr(68, 5, 79, 5), "777727242020202020202020");
  EXPECT_EQ(grid_attr(0, 6, 1, 6), "0707");
  bar.ResetBar(0);
  EXPECT_EQ(grid_attr(68, 5, 79, 5), "777777747070707070707070");
}

TEST_F(MenuBarDraw, MoreThanTenEntriesAreDrawnButOnlyTenKept) {
  std::string caption;
  for (char letter = 'a'; letter <= 'x'; ++letter) {  // 24 entries, one letter each
    if (letter != 'a') caption += '|';
    caption += '~';
    caption += letter;
  }
  // The object in a fenced buffer: any write past its last field shows in the fence.
  alignas(MenuBar) unsigned char store[sizeof(MenuBar) + 32];
  std::memset(store, 0xA5, sizeof store);
  auto* bar = new (store) MenuBar(0, 0, kFore, kBack, kHilite, kSelBar, u(caption.c_str()));
  for (std::size_t i = sizeof(MenuBar); i < sizeof store; ++i)
    ASSERT_EQ(store[i], 0xA5) << "byte " << i - sizeof(MenuBar) << " past the object";
  EXPECT_EQ(bar->MaxEntries(), 24);
  EXPECT_EQ(grid_text(0, 0, 71, 0),
            " a  b  c  d  e  f  g  h  i  j  k  l  m  n  o  p  q  r  s  t  u  v  w  x ");
  // The colours behind Pos are intact: the tenth entry's bar is where and what it should be.
  bar->BouncingBar(9);
  EXPECT_EQ(grid_attr(26, 0, 30, 0), "7727242777");
  bar->ResetBar(9);
  // Entries past the tenth have no bar.
  const std::string row = grid_attr(0, 0, 79, 0);
  bar->BouncingBar(10);
  bar->BouncingBar(23);
  EXPECT_EQ(grid_attr(0, 0, 79, 0), row);

  struct Case {
    const char* name;
    std::string keys;
    int want;
  };
  const Case cases[] = {
      {"the tenth hot letter", "j\r", 9},
      {"the eleventh is not kept", "k\r", 0},
      {"Left wraps over every mark", std::string("\0K\r", 3), 23},
  };
  for (const auto& c : cases) {
    for (char k : c.keys) platform::deliver_key(static_cast<unsigned char>(k));
    EXPECT_EQ(bar->Selection(0), c.want) << c.name;
    EXPECT_TRUE(platform::machine().keyboard.queue.empty()) << c.name;
  }
  bar->~MenuBar();
}

TEST_F(MenuBarDraw, SelectionWithNoKeyboardLeftActsAsEsc) {
  MenuBar bar = main_bar(kFileEdit);
  platform::deliver_key(0, 77, true);
  EXPECT_EQ(bar.Selection(0), -1);
}

// --- Selection ---------------------------------------------------------------------------------

TEST_F(MenuBarKeysTest, SelectionKeys) {
  struct Case {
    const char* caption;
    int start;
    const char* script;
    int want;
  };
  const Case cases[] = {
      {kFileEdit, 0, "Enter", 0},
      {kFileEdit, 0, "Right Enter", 1},
      {kFileEdit, 1, "Right Enter", 0},  // Right on the last selects entry 0
      {kFileEdit, 0, "Left Enter", 1},   // Left on entry 0 selects the last
      {kFileEditHelp, 0, "Left Left Enter", 1},
      {kFileEditHelp, 0, "Esc", -1},
      {kFileEditHelp, 2, "Left Esc", -1},
      {kFileEditHelp, 0, "\"K\" Enter", 2},  // capital K and M are Left and Right
      {kFileEditHelp, 0, "\"M\" Enter", 1},
      {kFileEditHelp, 0, "\"E\" Enter", 1},
      {kFileEditHelp, 0, "\"e\" Enter", 0},  // compared exactly: e is no hot letter
      {kFileEditHelp, 2, "\"f\" Enter", 2},
      {kFileEditHelp, 2, "\"F\" Enter", 0},
      {kFileEditHelp, 0, "Up Enter", 2},            // Up's scan code 72 is 'H'
      {kFileEditHelp, 1, "Down Enter", 1},          // Down's 80 is 'P': nothing
      {"~Alpha|~Beta|~Apex", 0, "\"A\" Enter", 2},  // the last entry with the letter wins
      {"~X~Y|~Z", 1, "\"X\" Enter", 1},             // the later mark of an entry is its hot letter
      {"~X~Y|~Z", 1, "\"Y\" Enter", 0},
      {"\x86~\xEA\xD9\xB3\x90|~\xF4\xDA\x89\xB1\x8C", 0, "\"\\xF4\" Enter", 1},
      {"\x86~\xEA\xD9\xB3\x90|~\xF4\xDA\x89\xB1\x8C", 1, "\"\\xEA\" Enter", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.caption << " from " << c.start << ": " << c.script);
    keys(c.script);
    MenuBar bar = main_bar(c.caption);
    const std::string row = grid_attr(0, 2, 79, 2);
    EXPECT_EQ(bar.Selection(c.start), c.want);
    EXPECT_TRUE(keys_used_up()) << "the selection stopped before its last key";
    EXPECT_EQ(grid_attr(0, 2, 79, 2), row) << "the bar was left on";
  }
}

// Passed by value, as the editor passes its main menu bar.
int choose_from(MenuBar bar, int item) { return bar.Selection(item); }

TEST_F(MenuBarKeysTest, ACopyHighlightsAndSelectsLikeItsOriginal) {
  static_assert(std::is_trivially_copyable_v<MenuBar>);
  platform::reset_machine();
  const MenuBar original = main_bar(kFileEditHelp);
  const auto drawn = platform::machine().page;
  MenuBar copy = original;
  MenuBar assigned = main_bar("~Other|~Captions|~Elsewhere", 10, 0);
  assigned = original;

  auto& page = platform::machine().page;
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(testing::Message() << "entry " << entry);
    page = drawn;
    MenuBar reference = original;
    reference.BouncingBar(entry);
    const auto want = page;
    ASSERT_FALSE(want == drawn);
    for (MenuBar* bar : {&copy, &assigned}) {
      page = drawn;
      bar->BouncingBar(entry);
      EXPECT_TRUE(page == want) << grid_attr(0, 2, 79, 2);
      bar->ResetBar(entry);
      EXPECT_TRUE(page == drawn) << grid_attr(0, 2, 79, 2);
    }
  }

  struct Case {
    const char* script;
    int start, want;
  };
  const Case cases[] = {{"Right Right Enter", 0, 2}, {"Left \"E\" Enter", 0, 1}, {"Esc", 1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    keys(c.script);
    page = drawn;
    EXPECT_EQ(copy.Selection(c.start), c.want);
    EXPECT_TRUE(keys_used_up());
    keys(c.script);
    page = drawn;
    EXPECT_EQ(assigned.Selection(c.start), c.want);
    EXPECT_TRUE(keys_used_up());
    keys(c.script);
    page = drawn;
    EXPECT_EQ(choose_from(original, c.start), c.want);
    EXPECT_TRUE(keys_used_up());
  }
}

}  // namespace
