// SPDX-License-Identifier: MIT
// The help screens: the Help menu, the keyboard chart, the list of print commands and the
// contact screen.
//
// The keyboard chart is checked three ways: each key cap on the screen holds exactly what
// write_tamil_chars gives for that key, and that reads as the letter the keyboard layout puts
// on the key (written here from the layout, not from the engine). The Tamil texts are read
// back as Unicode and compared with the Tamil they were written from.
#include "help.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/machine.h"
#include "core/screen_text.h"
#include "help_texts.h"
#include "hex.h"
#include "platform/conio.h"
#include "platform/sound.h"
#include "platform/textpage.h"
#include "popup.h"
#include "screen_grid.h"
#include "write.h"

namespace {

using testing_support::fill_pattern;
using testing_support::Page;
using testing_support::page_diff;
using testing_support::show_tamil_font;

using testing_support::grid_attr;
using testing_support::grid_text;
using Bytes = std::vector<unsigned char>;

Page& page() { return platform::machine().page; }

unsigned char cell_char(int x, int y) {
  return static_cast<unsigned char>(page()[static_cast<std::size_t>(y * kTextColumns + x)]);
}
unsigned char cell_attr(int x, int y) {
  return static_cast<unsigned char>(page()[static_cast<std::size_t>(y * kTextColumns + x)] >> 8);
}

using testing_support::hex;

Bytes bytes_of(const unsigned char* s) {
  return Bytes(s, s + std::strlen(reinterpret_cast<const char*>(s)));
}

std::string unicode(const Bytes& b) { return testing_support::tamil_reading(b.data(), b.size()); }

// The character bytes of cells left ... right (inclusive) of row y.
Bytes cells(int left, int right, int y) {
  Bytes out;
  for (int x = left; x <= right; ++x) out.push_back(cell_char(x, y));
  return out;
}

// Cells left ... right of row y read as text, trailing blanks dropped. Only for cells
// without frame pieces: it reads every code 128-255 as a Tamil glyph.
std::string read(int left, int right, int y) {
  std::string s = unicode(cells(left, right, y));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// What keys type from the start of a syllable, as the line buffer holds it afterwards.
Bytes type(std::string_view keys) {
  ResetComposition();
  Bytes line;
  for (unsigned char k : keys) {
    int shift = 0;
    const unsigned char* r = write_tamil_chars(k, shift);
    line.resize(line.size() - static_cast<std::size_t>(-shift));
    for (; *r != 0; ++r) line.push_back(*r);
  }
  return line;
}

// After a menu the status row (row 1) holds the idle text that Selection leaves there: blanks
// from column 2, then the 26 bytes of kIdleStatusMessage from kIdleStatusColumn, where the
// title row has them. "" when it does and the rest of the page is as it was before the menu,
// else what differs.
std::string menu_closed(const Page& before) {
  Page want = before;
  for (int x = 0; x < kTextColumns; ++x)
    want[static_cast<std::size_t>(kTextColumns + x)] =
        page()[static_cast<std::size_t>(kTextColumns + x)];
  constexpr std::size_t kBlanks = kIdleStatusColumn - 2;
  Bytes idle(kBlanks + 26, ' ');
  for (std::size_t i = 0; i < 26; ++i) idle[kBlanks + i] = kIdleStatusMessage[i];
  std::string out = page_diff(want, page());
  if (cells(2, kIdleStatusColumn + 25, 1) != idle)
    out += " status row: " + hex(cells(2, kIdleStatusColumn + 25, 1));
  return out;
}

class HelpTest : public testing_support::ScratchDirTest {
 protected:
  // A fresh machine playing script and then a byte 1, which the code under test must leave
  // unread (see keys_used_up). Set the screen up after this: it resets the machine.
  void keys(std::string_view script) {
    testing_support::start_headless(std::string(script) + " 0x01");
    show_tamil_font();
  }
  static bool keys_used_up() { return getch() == 1; }
};

// The page that a `dump NAME` item of the script wrote, shown on the machine while the
// object lives, so that the readers above see it.
class DumpedPage {
 public:
  explicit DumpedPage(const std::string& path) : saved_(page()) {
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(text_page_bytes()), kTextPageBytes);
    EXPECT_EQ(in.gcount(), kTextPageBytes) << path;
  }
  DumpedPage(const DumpedPage&) = delete;
  DumpedPage& operator=(const DumpedPage&) = delete;
  ~DumpedPage() { page() = saved_; }

 private:
  Page saved_;
};

// --- The texts -------------------------------------------------------------------------------

// The codes the keyboard produces: a text made of anything else could not have been typed.
bool typeable(unsigned char c) {
  return c <= 185 || (c >= 189 && c <= 194) || (c >= 208 && c <= 223) || (c >= 225 && c <= 254);
}

TEST(HelpTexts, AreWholeSyllablesOfCodesTheKeyboardTypes) {
  struct Case {
    const char* name;
    const unsigned char* text;
  };
  const Case cases[] = {
      {"menu", kHelpMenuCaption},
      {"board title", kBoardTitle},
      {"key heading", kKeyColumnHeading},
      {"alone heading", kAloneColumnHeading},
      {"sample heading", kSampleColumnHeading},
      {"shift heading", kShiftColumnHeading},
      {"commands title", kCommandsTitle},
      {"command", kCommandWord},
      {"explanation", kExplanationWord},
      {"^j", kJustifyText},
      {"^n", kNormalText},
      {"^c", kCentreText},
      {"^u", kUnderlineText},
      {"^b design", kBorderDesignText},
      {"^b width", kBorderWidthText},
      {"font", kFontWord},
      {"font 1", kFirstFontRemark},
      {"italic", kItalicFontRemark},
      {"^10", kTwoDigitsText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes b = bytes_of(c.text);
    for (const auto& syl : platform::split_tamil(b.data(), static_cast<int>(b.size()))) {
      EXPECT_FALSE(syl.utf8.empty()) << "a glyph part with no letter at byte " << syl.first;
      EXPECT_FALSE(syl.orphan_sign) << "a sign with no letter at byte " << syl.first;
    }
    for (unsigned char code : b) EXPECT_TRUE(typeable(code)) << "code " << int{code};
  }
}

TEST(HelpTexts, ContactIsTenPlainLinesAboutTheProject) {
  int lines = 0;
  std::string all;
  while (kContactLines[lines][0] != '\0') {
    for (const char* p = kContactLines[lines]; *p != 0; ++p)
      EXPECT_LT(static_cast<unsigned char>(*p), 128) << "line " << lines << ": not plain";
    all += kContactLines[lines];
    all += '\n';
    ++lines;
  }
  EXPECT_EQ(lines, 10);
  EXPECT_STREQ(kContactLines[9], "Press ESC to go to DOS prompt");
  EXPECT_NE(all.find("Oruvel"), std::string::npos);
  EXPECT_NE(all.find("free software"), std::string::npos);
  EXPECT_NE(all.find("issue tracker"), std::string::npos);
}

// --- The Help menu ---------------------------------------------------------------------------

// The menu: frame (18, 3)-(33, 6), both entries 12 cells wide.
void expect_menu(const char* when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(grid_text(18, 3, 33, 3), "╔══════════════╗");
  EXPECT_EQ(grid_text(18, 6, 33, 6), "╚══════════════╝");
  EXPECT_EQ(read(20, 31, 4), "விசைப்பலகை F1");
  EXPECT_EQ(read(20, 31, 5), "அச்சுக் கட்டளைகள்");
}

TEST_F(HelpTest, MenuShowsItsEntriesWithTheirStatusLines) {
  keys("dump m0.bin Down dump m1.bin Esc");
  fill_pattern();
  const Page before = page();
  EXPECT_EQ(Help(), -1);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(menu_closed(before), "");
  {
    DumpedPage shown(path("m0.bin"));
    expect_menu("entry 0");
    EXPECT_EQ(grid_text(2, 1, 28, 1), "To Display Keyboard Layout ");
    EXPECT_EQ(cell_attr(19, 4) >> 4, 2) << "the bar on entry 0";
  }
  {
    DumpedPage shown(path("m1.bin"));
    expect_menu("entry 1");
    EXPECT_EQ(grid_text(2, 1, 35, 1), "To display all commands available ");
    EXPECT_EQ(cell_attr(19, 5) >> 4, 2) << "the bar on entry 1";
  }
}

TEST_F(HelpTest, MenuClosesAndOpensTheChosenScreen) {
  struct Case {
    const char* script;
    int result;
    int frame_x, frame_y;  // the screen's top-left frame corner
  };
  const Case cases[] = {
      {"Enter dump s.bin \"x\"", 0, 6, 4},     // the keyboard chart, closed by any key
      {"Down Enter dump s.bin Esc", 1, 0, 2},  // the print commands, closed by Esc
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    keys(c.script);
    fill_pattern();
    const Page before = page();
    EXPECT_EQ(Help(), c.result);
    EXPECT_TRUE(keys_used_up());
    EXPECT_EQ(menu_closed(before), "") << "the menu and the screen closed";
    DumpedPage shown(path("s.bin"));
    EXPECT_EQ(grid_text(c.frame_x, c.frame_y, c.frame_x, c.frame_y), "╔");
    // The menu closed before the screen opened: its top row, above the chart, shows the
    // pattern again (the commands window covers the menu's place altogether).
    if (c.result == 0) {
      for (int x = 18; x <= 35; ++x)
        EXPECT_EQ(page()[static_cast<std::size_t>(3 * kTextColumns + x)],
                  before[static_cast<std::size_t>(3 * kTextColumns + x)])
            << "the menu closed first: column " << x;
    }
  }
}

TEST_F(HelpTest, LeftAndRightLeaveTheMenuWithoutAScreen) {
  struct Case {
    const char* script;
    int result;
  };
  const Case cases[] = {{"Left", 100}, {"Right", 101}, {"Down Left", 100}, {"Esc", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    keys(c.script);
    fill_pattern();
    const Page before = page();
    // A screen would wait for a key of its own and take the 1 that follows the script.
    EXPECT_EQ(Help(), c.result);
    EXPECT_TRUE(keys_used_up());
    EXPECT_EQ(menu_closed(before), "");
  }
}

// --- The keyboard chart ----------------------------------------------------------------------

// The chart window: frame (6, 4)-(71, 20), its inside from screen column 7 and row 5.
constexpr int kBoardLeft = 7, kBoardTop = 5;

// The keys of each keyboard row, the row's indent, and the letter each key carries in the
// keyboard layout (one entry a key).
struct ChartRow {
  std::string_view keys;
  int indent;
  std::vector<std::string> letters;
};
const ChartRow kChartRows[4] = {
    {"`1234567890-=\\", 0, {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=", "\\"}},
    {"qwertyuiop[]", 5, {"ஈ", "ஏ", "எ", "ஐ", "த", "ள", "ங", "ய", "ழ", "ப", "ற", "ஞ"}},
    {"asdfghjkl;'", 6, {"ஆ", "இ", "உ", "அ", "ட", "ச", "க", "ன", "ல", "ர", "வ"}},
    {"zxcvbnm,./", 7, {"ஔ", "ஊ", "ஓ", "ஒ", "ண", "ந", "ம", ",", ".", "/"}},
};

TEST_F(HelpTest, ChartKeysShowWhatEachKeyTypes) {
  keys("dump b.bin \"x\"");
  PrintBoard();
  DumpedPage shown(path("b.bin"));
  for (int r = 0; r < 4; ++r) {
    const ChartRow& row = kChartRows[r];
    const int y = kBoardTop + 1 + r;
    ASSERT_EQ(row.keys.size(), row.letters.size());
    for (std::size_t j = 0; j < row.keys.size(); ++j) {
      const char key = row.keys[j];
      SCOPED_TRACE(testing::Message() << "row " << r << " key " << key);
      // Slot j: window column (j + 1) * 4 + indent: a blank, one or two glyph cells, a blank
      // after a one-cell glyph, then a gap. Every slot starts four columns after the last,
      // whatever the width of the glyph before.
      const int x = kBoardLeft + (static_cast<int>(j) + 1) * 4 + row.indent - 1;
      const Bytes typed = type(std::string(1, key));
      ASSERT_GE(typed.size(), 1u);
      ASSERT_LE(typed.size(), 2u);
      Bytes want = {' '};
      want.insert(want.end(), typed.begin(), typed.end());
      if (typed.size() == 1) want.push_back(' ');
      EXPECT_EQ(hex(cells(x, x + 2, y)), hex(want)) << "the engine types " << hex(typed);
      EXPECT_EQ(unicode(typed), row.letters[j]);
      EXPECT_EQ(grid_attr(x, y, x + 3, y), "3F3F3F0F") << "a cyan cap and a gap";
    }
  }
}

TEST_F(HelpTest, ChartTwoCellLettersStayInsideTheirSlot) {
  // o types the two-cell ழ: C2 and EF stand side by side, and p still starts its slot four
  // columns on. z types ஔ, F6 F9, though F6 is no lead of a two-cell unit.
  keys("dump b.bin \"x\"");
  PrintBoard();
  DumpedPage shown(path("b.bin"));
  // Row 1 (screen row 7), indent 5: o is key 8, at window column 41 = screen column 47.
  EXPECT_EQ(hex(cells(47, 51, 7)), "20 C2 EF 20 20");
  EXPECT_EQ(hex(cells(51, 53, 7)), "20 F0 20");
  // Row 3 (screen row 9), indent 7: z is key 0, at window column 11 = screen column 17.
  EXPECT_EQ(hex(cells(17, 22, 9)), "20 F6 F9 20 20 D1");
}

TEST_F(HelpTest, KeyRowOfAnyKeys) {
  // A row as a caller may pass it: a vowel, a letter that types nothing (B: the engine would
  // show its Caps Lock warning for a second, which a chart must not) and a digit. The row
  // ends on the next line with the key colour still set, for the space bar.
  keys("");
  window(1, 1, 80, 25);
  textattr(0x0F);
  clrscr();
  const auto start_ms = clock_ms();
  EXPECT_EQ(PrintKeys(reinterpret_cast<const unsigned char*>("aB1"), 2), 0);
  EXPECT_EQ(clock_ms(), start_ms) << "no warning was shown";
  EXPECT_EQ(hex(cells(5, 16, 0)), "20 E1 20 20 20 20 20 20 20 31 20 20");
  EXPECT_EQ(grid_attr(4, 0, 16, 0), "0F3F3F3F0F3F3F3F0F3F3F3F0F");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.attribute, 0x3F);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(HelpTest, ChartLayout) {
  keys("dump b.bin \"x\"");
  fill_pattern();
  const Page before = page();
  PrintBoard();
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(page_diff(before, page()), "");
  DumpedPage shown(path("b.bin"));
  // The frame: yellow on red.
  EXPECT_EQ(grid_text(6, 4, 6, 4), "╔");
  EXPECT_EQ(grid_text(71, 20, 71, 20), "╝");
  EXPECT_EQ(cell_attr(6, 4), 0x4E);
  // The title, white on black after 13 blanks.
  EXPECT_EQ(hex(cells(kBoardLeft, kBoardLeft + 12, kBoardTop)), hex(Bytes(13, ' ')));
  EXPECT_EQ(read(kBoardLeft, 70, kBoardTop),
            "             விசைப்பலகை அமைப்பு (மெய்யின் பின் f = புள்ளி)");
  EXPECT_EQ(cell_attr(kBoardLeft + 13, kBoardTop), 0x0F);
  // The space bar: window columns 18-43 in the key colour, on the row under the keys.
  const int bar_y = kBoardTop + 5;
  std::string bar = "0F";
  for (int i = 0; i < 26; ++i) bar += "3F";
  EXPECT_EQ(grid_attr(kBoardLeft + 16, bar_y, kBoardLeft + 43, bar_y), bar + "0F");
  EXPECT_EQ(read(kBoardLeft, 70, bar_y), "");
  // The heading over the key table's columns, yellow on black.
  const int head_y = kBoardTop + 6;
  EXPECT_EQ(read(kBoardLeft, kBoardLeft + 6, head_y), "விசை");
  EXPECT_EQ(read(kBoardLeft + 7, kBoardLeft + 19, head_y), "தனியே");
  EXPECT_EQ(read(kBoardLeft + 20, kBoardLeft + 42, head_y), "மெய் + உயிர் = உயிர்மெய்");
  EXPECT_EQ(read(kBoardLeft + 43, 70, head_y), "(Shift: உயிர் தனியே)");
  EXPECT_EQ(cell_attr(kBoardLeft, head_y), 0x0E);
  // Nothing below the key table.
  EXPECT_EQ(read(kBoardLeft, 70, kBoardTop + 14), "");
}

TEST_F(HelpTest, ChartKeyTableShowsTheSpecialKeysAndTrueSamples) {
  struct Line {
    char key;
    const char* alone;
    const char* middle;  // as read on the screen
    const char* right;
    const char* middle_keys;
    const char* right_keys;
  };
  const Line lines[] = {
      {'J', "ஜ", "க + ஆ  = கா", "க + ஐ  = கை", "ja", "jr"},
      {'K', "ஷ", "க + இ  = கி", "க + ஒ  = கொ", "js", "jv"},
      {'L', "ஸ", "க + ஈ  = கீ", "க + ஓ  = கோ", "jq", "jc"},
      {'U', "ஹ", "க + உ  = கு", "க + ஔ = கௌ", "jd", "jz"},
      {'I', "க்ஷ", "க + ஊ = கூ", "க + அ  = க்", "jx", "jf"},
      {'O', "ஸ்ரீ", "க + எ  = கெ", "க + Shift அ = கஅ", "je", "jF"},
      {'Z', "ஃ", "க + ஏ  = கே", "அ + Shift உ = அஉ", "jw", "fD"},
  };
  keys("dump b.bin \"x\"");
  PrintBoard();
  DumpedPage shown(path("b.bin"));
  for (int i = 0; i < 7; ++i) {
    const Line& l = lines[i];
    SCOPED_TRACE(testing::Message() << "key " << l.key);
    const int y = kBoardTop + 7 + i;
    EXPECT_EQ(read(kBoardLeft, kBoardLeft + 6, y), std::string("  ") + l.key + "  =");
    EXPECT_EQ(read(kBoardLeft + 7, kBoardLeft + 19, y), l.alone);
    const Bytes alone = type(std::string(1, l.key));
    EXPECT_EQ(hex(cells(kBoardLeft + 7, kBoardLeft + 6 + static_cast<int>(alone.size()), y)),
              hex(alone));
    EXPECT_EQ(read(kBoardLeft + 20, kBoardLeft + 42, y), l.middle);
    EXPECT_EQ(read(kBoardLeft + 43, 70, y), l.right);
    EXPECT_EQ(cell_attr(kBoardLeft + 2, y), 0x0E);
    // Each sample's glyphs are what its keys type: the first key, the vowel key alone, and
    // the two together, which is what the line holds after them.
    const struct {
      int left, right;
      const char* keys;
    } samples[2] = {{kBoardLeft + 20, kBoardLeft + 42, l.middle_keys},
                    {kBoardLeft + 43, 70, l.right_keys}};
    for (const auto& s : samples) {
      SCOPED_TRACE(s.keys);
      const Bytes b = cells(s.left, s.right, y);
      const std::string t(b.begin(), b.end());
      const auto plus = t.find(" + ");
      const auto equals = t.find("= ");
      ASSERT_NE(plus, std::string::npos);
      ASSERT_NE(equals, std::string::npos);
      std::string vowel = t.substr(plus + 3, equals - plus - 3);
      if (vowel.rfind("Shift ", 0) == 0) vowel.erase(0, 6);
      while (!vowel.empty() && vowel.back() == ' ') vowel.pop_back();
      std::string result = t.substr(equals + 2);
      while (!result.empty() && result.back() == ' ') result.pop_back();
      auto as_bytes = [](const std::string& s2) { return Bytes(s2.begin(), s2.end()); };
      EXPECT_EQ(hex(as_bytes(t.substr(0, plus))), hex(type(std::string(1, s.keys[0]))));
      EXPECT_EQ(hex(as_bytes(vowel)), hex(type(std::string(1, s.keys[1]))));
      EXPECT_EQ(hex(as_bytes(result)), hex(type(s.keys)));
    }
  }
}

TEST_F(HelpTest, ChartClosesOnAnyKeyAndReadsItWhole) {
  // An extended key is read with its scan code: F2's 60 must not be left for the editor to
  // read as the key '<'.
  const char* const scripts[] = {"\"x\"", "Enter", "Esc", "\" \"", "F2", "Left", "\"Z\""};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    keys(script);
    fill_pattern();
    const Page before = page();
    EXPECT_EQ(PrintBoard(), 0);
    EXPECT_TRUE(keys_used_up());
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(HelpTest, ChartLeavesAPendingSyllableAsItWas) {
  // F1 between a consonant and its vowel: the vowel must still combine once the chart is
  // gone, so the chart's own questions to the engine may not leave a trace.
  keys("\"x\"");
  ResetComposition();
  int shift = 0;
  write_tamil_chars('j', shift);
  const Bytes pending(tamilchars, tamilchars + sizeof tamilchars);
  const Bytes previous(prevtamilchars, prevtamilchars + sizeof prevtamilchars);
  const int prev_key = prevchar, prev_type = prevchartype;
  PrintBoard();
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(hex(Bytes(tamilchars, tamilchars + sizeof tamilchars)), hex(pending));
  EXPECT_EQ(hex(Bytes(prevtamilchars, prevtamilchars + sizeof prevtamilchars)), hex(previous));
  EXPECT_EQ(prevchar, prev_key);
  EXPECT_EQ(prevchartype, prev_type);
  const unsigned char* r = write_tamil_chars('a', shift);
  EXPECT_EQ(hex(bytes_of(r)), "D9") << "j then a: the sign of கா appended";
  EXPECT_EQ(shift, 0);
}

// --- The print commands ----------------------------------------------------------------------

TEST_F(HelpTest, CommandListShowsEveryCommandWithItsMeaning) {
  keys("dump c.bin Esc");
  fill_pattern();
  const Page before = page();
  EXPECT_EQ(ListPrintCommands(), 0);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(page_diff(before, page()), "");
  DumpedPage shown(path("c.bin"));
  EXPECT_EQ(grid_text(0, 2, 0, 2), "╔");
  EXPECT_EQ(grid_text(64, 23, 64, 23), "╝");
  EXPECT_EQ(cell_attr(0, 2), 0x4E);
  // The window's twenty rows, filled exactly: the title still on the first row shows that
  // the last line did not scroll it away.
  const char* const rows[20] = {
      "அச்சுக் கட்டளைகள் (உரையில் ^ குறியுடன் எழுதுக)",
      "",
      "கட்டளை   : விளக்கம்",
      "^j      : வரியின் மீதியை இரு ஓரங்களுக்கும் நீட்டும்",
      "^n      : இயல்பான இடைவெளி (^ பின் வேறு எழுத்தும் இதுவே)",
      "^c      : வரியின் மீதியை நடுவில் அமைக்கும்",
      "^u      : அடிக்கோடு இடத் தொடங்கும் அல்லது நிறுத்தும்",
      "^m1..^m9: Margin setting (1-9inches)",
      "^b0..^b9: அலங்காரக் கரை 0-9 & அச்சு அகலம் முழுவதும்",
      "^0      : எழுத்துரு 0 (Font0.TFN)",
      "^1      : எழுத்துரு 1 (Font1.TFN), அச்சின் தொடக்க எழுத்துரு",
      "^2      : எழுத்துரு 2 (Font2.TFN), சாய்வு எழுத்து",
      "^3      : எழுத்துரு 3 (Font3.TFN)",
      "^4      : எழுத்துரு 4 (Font4.TFN), சாய்வு எழுத்து",
      "^5      : எழுத்துரு 5 (Font5.TFN)",
      "^6      : எழுத்துரு 6 (Font6.TFN), சாய்வு எழுத்து",
      "^7      : எழுத்துரு 7 (Font7.TFN)",
      "^8      : எழுத்துரு 8 (Font8.TFN)",
      "^9      : எழுத்துரு 9 (Font9.TFN)",
      "^10..^99 : முதல் இலக்கமே எழுத்துரு; அடுத்த இலக்கம் உரையாக அச்சாகும்",
  };
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_EQ(read(1, 63, 3 + i), rows[i]);
    // The title white on black, the rest yellow on black.
    if (rows[i][0] != '\0') {
      EXPECT_EQ(cell_attr(1, 3 + i), i == 0 ? 0x0F : 0x0E);
    }
  }
}

TEST_F(HelpTest, CommandListClosesOnEscOnly) {
  // Scan-27 is an extended key whose scan code is the value of Esc: not Esc.
  keys("\"x\" Enter F1 Scan-27 Left \" \" Esc");
  EXPECT_EQ(ListPrintCommands(), 0);
  EXPECT_TRUE(keys_used_up());
}

// --- The contact screen ----------------------------------------------------------------------

TEST_F(HelpTest, ContactIsACentredBoxClosedWithEsc) {
  keys("dump k.bin \"x\" Enter F1 Esc");
  // It runs after the standard character set is back: no Tamil glyphs.
  for (bool& loaded : platform::machine().video.user_glyph) loaded = false;
  fill_pattern();
  const Page before = page();
  EXPECT_EQ(Contact(), 0);
  EXPECT_TRUE(keys_used_up());
  EXPECT_EQ(page_diff(before, page()), "");
  DumpedPage shown(path("k.bin"));
  // Ten lines, the longest of 55 bytes: frame (10, 5)-(68, 16); each line after a blank.
  std::size_t longest = 0;
  for (int i = 0; i < 10; ++i) longest = std::max(longest, std::strlen(kContactLines[i]));
  ASSERT_EQ(longest, 55u) << "the box's place below follows from this";
  EXPECT_EQ(grid_text(10, 5, 10, 5), "╔");
  EXPECT_EQ(grid_text(68, 16, 68, 16), "╝");
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i);
    std::string want = std::string(" ") + kContactLines[i];
    want.resize(57, ' ');
    EXPECT_EQ(grid_text(11, 6 + i, 67, 6 + i), want);
  }
}

}  // namespace
