// SPDX-License-Identifier: MIT
#include "editline.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/conio.h"
#include "platform/textpage.h"
#include "probes.h"
#include "screen_grid.h"

namespace {

using P = EnterLineProbe;
using testing_support::start_headless;

// The editor's text window; the line under test lies on its row 3 from column 1, so that
// Buffer[i] is shown in screen column 1 + i (0-based) of screen row 6.
constexpr int kWinRow = 3;
constexpr int kScreenRow = 6;
constexpr int kShown = 12;  // the screen columns 0 ... 11 of that row that cases spell out

// Cells are told apart by attribute: the background '.' has 0x07, the text drawn before the
// operation 0x70, and everything the operation writes through the console 0x1E.
constexpr unsigned char kBackAttr = 0x07;
constexpr unsigned char kTextAttr = 0x70;
constexpr unsigned char kEchoAttr = 0x1E;

using Page = std::array<std::uint16_t, kTextColumns * kTextRows>;

unsigned char char_at(int x, int y) { return text_page_bytes()[(y * kTextColumns + x) * 2]; }
unsigned char attr_at(int x, int y) { return text_page_bytes()[(y * kTextColumns + x) * 2 + 1]; }

// A byte as a case spells it: printable ASCII as itself, the zero byte as '~' (a deleted
// line's old terminator echoed into a cell), anything else as {XX}.
std::string spell(unsigned char b) {
  if (b == 0) return "~";
  if (b >= 0x20 && b < 0x7F) return std::string(1, static_cast<char>(b));
  char hex[8];
  std::snprintf(hex, sizeof hex, "{%02X}", b);
  return hex;
}

std::string spell(const std::string& s) {
  std::string out;
  for (char c : s) out += spell(static_cast<unsigned char>(c));
  return out;
}

// Screen columns 0 ... kShown - 1 of the line's row.
std::string cells() {
  std::string out;
  for (int x = 0; x < kShown; ++x) out += spell(char_at(x, kScreenRow));
  return out;
}

// '#' under each of those cells that was written through the console, '.' elsewhere.
std::string written() {
  std::string out;
  for (int x = 0; x < kShown; ++x) out += attr_at(x, kScreenRow) == kEchoAttr ? '#' : '.';
  return out;
}

// n cells from (x, y) as hex bytes.
std::string hex_cells(int x, int y, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%s%02X", i ? " " : "", char_at(x + i, y));
    out += hex;
  }
  return out;
}

// The first cell outside the spelled-out columns that differs from `before`, or "" when
// there is none. With `cleared`, the rest of the line's row up to the window's right edge
// (screen column 78) must hold blanks written by clreol.
std::string changes_elsewhere(const Page& before, bool cleared) {
  const auto& page = platform::machine().page;
  for (int y = 0; y < kTextRows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      if (y == kScreenRow && x < kShown) continue;
      const auto i = static_cast<std::size_t>(y * kTextColumns + x);
      std::uint16_t want = before[i];
      if (cleared && y == kScreenRow && x <= 78)
        want = static_cast<std::uint16_t>(' ' | kEchoAttr << 8);
      if (page[i] != want) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "cell (%d, %d) is %04X, expected %04X", x, y, page[i], want);
        return msg;
      }
    }
  }
  return "";
}

Page snapshot() { return platform::machine().page; }

// A page of '.' and the editor's text window, with the echo attribute current.
void prepare_screen() {
  for (auto& c : platform::machine().page) c = static_cast<std::uint16_t>('.' | kBackAttr << 8);
  window(2, 5, 79, 23);
  textattr(kEchoAttr);
}

// Loads text into l with the cursor at pos, draws it on the line's row as the editor would
// have, and puts the console cursor on the cell of Buffer[pos].
void show(EnterLine& l, const std::string& text, int pos, int insert = 1) {
  for (std::size_t i = 0; i < text.size(); ++i)
    platform::machine().page[static_cast<std::size_t>(kScreenRow * kTextColumns) + 1 + i] =
        static_cast<std::uint16_t>(static_cast<unsigned char>(text[i]) | kTextAttr << 8);
  l.NewLine(pos, const_cast<char*>(text.c_str()));
  P::SetMode(l, insert);
  gotoxy(1 + pos, kWinRow);
}

class EditLine : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    prepare_screen();
  }
};

// One operation on a line shown on the screen, and everything it must leave behind.
struct Case {
  const char* what;  // the operation, printed on failure
  int capacity;      // of the EnterLine
  const char* text;  // the line before
  int pos;           // its cursor
  int insert;        // the mode: 1 insert, 0 overwrite
  std::function<int(EnterLine&)> op;
  int result;
  const char* after;    // the line afterwards
  int cur;              // its cursor afterwards
  const char* cells;    // screen columns 0 ... 11 of the line's row afterwards
  const char* written;  // '#' under each of them that the operation wrote
  bool cleared;         // the rest of the row was cleared to the window's edge
};

void run_case(const Case& c) {
  SCOPED_TRACE(std::string(c.what) + " on \"" + spell(c.text) + "\" at " + std::to_string(c.pos) +
               (c.insert ? ", insert mode" : ", overwrite mode") + ", capacity " +
               std::to_string(c.capacity));
  prepare_screen();
  EnterLine l(c.capacity);
  show(l, c.text, c.pos, c.insert);
  const Page before = snapshot();
  EXPECT_EQ(c.op(l), c.result);
  EXPECT_EQ(spell(l.RetBufLine()), spell(c.after));
  EXPECT_EQ(P::CurBufPos(l), c.cur);
  EXPECT_EQ(P::MaxTextInput(l), static_cast<int>(std::strlen(c.after)));
  // The console cursor stays on the cell of Buffer[CurBufPos].
  EXPECT_EQ(wherex(), 1 + c.cur);
  EXPECT_EQ(wherey(), kWinRow);
  EXPECT_EQ(cells(), c.cells);
  EXPECT_EQ(written(), c.written);
  EXPECT_EQ(changes_elsewhere(before, c.cleared), "");
}

// The operations as table entries.
std::function<int(EnterLine&)> insert_char(char ch) {
  return [ch](EnterLine& l) { return l.InsertChar(ch); };
}
std::function<int(EnterLine&)> write_char(char ch) {
  return [ch](EnterLine& l) { return l.WriteChar(ch); };
}
std::function<int(EnterLine&)> append_tamil(const char* txt, int sta) {
  return [s = std::string(txt), sta](EnterLine& l) mutable {
    return l.AppendTamilChar(s.data(), sta);
  };
}
std::function<int(EnterLine&)> insert_tamil(const char* txt, int sta) {
  return [s = std::string(txt), sta](EnterLine& l) mutable {
    return l.InsertTamilChar(s.data(), sta);
  };
}
std::function<int(EnterLine&)> overwrite_tamil(const char* txt, int sta) {
  return [s = std::string(txt), sta](EnterLine& l) mutable {
    return l.OverWriteTamilChar(s.data(), sta);
  };
}
std::function<int(EnterLine&)> write_tamil(const char* txt, int sta) {
  return
      [s = std::string(txt), sta](EnterLine& l) mutable { return l.WriteTamilChar(s.data(), sta); };
}
// One key through FillBuffer; 1 when it returned the buffer, as it always must.
std::function<int(EnterLine&)> fill(int ch, int edit_type, const char* buf = "", int sta = 0,
                                    int tamil_on = 0) {
  return [=, s = std::string(buf)](EnterLine& l) mutable {
    return l.FillBuffer(s.data(), ch, edit_type, sta, tamil_on) == l.RetBufLine() ? 1 : -1;
  };
}
const auto del_prev = [](EnterLine& l) { return l.DelPrevChar(); };
const auto del_cur = [](EnterLine& l) { return l.DelCurChar(); };
const auto del_word = [](EnterLine& l) { return l.DelWord(); };
const auto find_space = [](EnterLine& l) { return l.FindSpace(); };

constexpr int kHome = 71, kLeft = 75, kRight = 77, kEnd = 79, kIns = 82, kDel = 83, kUp = 72;

// clang-format off
TEST_F(EditLine, InsertAndOverwritePlainBytes) {
  const Case cases[] = {
    // The new byte and the tail are redrawn one cell right.
    {"WriteChar X",         77, "abcde", 2, 1, write_char('X'),  1, "abXcde", 3, ".abXcde.....", "...####.....", false},
    {"WriteChar X",         77, "abcde", 0, 1, write_char('X'),  1, "Xabcde", 1, ".Xabcde.....", ".######.....", false},
    {"WriteChar X",         77, "abcde", 4, 1, write_char('X'),  1, "abcdXe", 5, ".abcdXe.....", ".....##.....", false},
    {"InsertChar glyph",    77, "ab",    1, 1, insert_char('\xEA'), 1, "a\xEA" "b", 2, ".a{EA}b........", "..##........", false},
    // At the end inserting is AppendChar's work: done, nothing changed.
    {"InsertChar X",        77, "abcde", 5, 1, insert_char('X'), 1, "abcde",  5, ".abcde......", "............", false},
    {"InsertChar X",         6, "abcde", 2, 1, insert_char('X'), 1, "abXcde", 3, ".abXcde.....", "...####.....", false},
    {"InsertChar X (full)",  5, "abcde", 2, 1, insert_char('X'), 0, "abcde",  2, ".abcde......", "............", false},
    // Overwrite: one cell; WriteChar returns the mode.
    {"WriteChar X",         77, "abcde", 2, 0, write_char('X'),  0, "abXde",  3, ".abXde......", "...#........", false},
    {"WriteChar X",         77, "abcde", 4, 0, write_char('X'),  0, "abcdX",  5, ".abcdX......", ".....#......", false},
    {"WriteChar X (full)",   5, "abcde", 0, 0, write_char('X'),  0, "Xbcde",  1, ".Xbcde......", ".#..........", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, Backspace) {
  const Case cases[] = {
    // At the end: one cell blanked.
    {"DelPrevChar", 77, "abcde", 5, 1, del_prev, 1, "abcd", 4, ".abcd ......", ".....#......", false},
    {"DelPrevChar", 77, "a",     1, 1, del_prev, 1, "",     0, ". ..........", ".#..........", false},
    // Inside: the tail and the old terminator drawn one cell left, then one more blank.
    {"DelPrevChar", 77, "abcde", 2, 1, del_prev, 1, "acde", 1, ".acde~ .....", "..#####.....", false},
    {"DelPrevChar", 77, "abcde", 1, 0, del_prev, 1, "bcde", 0, ".bcde~ .....", ".######.....", false},
    // Refused at the start and on an empty line.
    {"DelPrevChar", 77, "abcde", 0, 1, del_prev, 0, "abcde", 0, ".abcde......", "............", false},
    {"DelPrevChar", 77, "",      0, 1, del_prev, 0, "",      0, "............", "............", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, Delete) {
  const Case cases[] = {
    {"DelCurChar",     77, "abcde", 2, 1, del_cur, 1, "abde",  2, ".abde~ .....", "...####.....", false},
    {"DelCurChar",     77, "abcde", 0, 1, del_cur, 1, "bcde",  0, ".bcde~ .....", ".######.....", false},
    {"DelCurChar",     77, "abcde", 4, 1, del_cur, 1, "abcd",  4, ".abcd~ .....", ".....##.....", false},
    // At the end: done, nothing changed; on an empty line: 0.
    {"DelCurChar",     77, "abcde", 5, 1, del_cur, 1, "abcde", 5, ".abcde......", "............", false},
    {"DelCurChar",     77, "",      0, 1, del_cur, 0, "",      0, "............", "............", false},
    {"FillBuffer Del", 77, "abcde", 2, 0, fill(kDel, 0), 1, "abde", 2, ".abde~ .....", "...####.....", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, DelWordTakesTheWordAndTheSpaceAfterIt) {
  const Case cases[] = {
    // Two words, cursor on the first letter: only the second word is left.
    {"DelWord", 77, "ab cd",   0, 1, del_word, 0, "cd",  0, ".cd~   .....", ".######.....", false},
    // On a space: the space, the next word and its trailing space.
    {"DelWord", 77, "x ab cd", 1, 1, del_word, 0, "xcd", 1, ".xcd~    ...", "..#######...", false},
    // The last word: up to the end, no space to take.
    {"DelWord", 77, "ab cd",   3, 1, del_word, 0, "ab ", 3, ".ab ~  .....", "....###.....", false},
    {"DelWord", 77, "abc",     0, 1, del_word, 0, "",    0, ".~   .......", ".####.......", false},
    {"DelWord", 77, "abc",     3, 1, del_word, 0, "abc", 3, ".abc........", "............", false},
    {"DelWord", 77, "",        0, 1, del_word, 0, "",    0, "............", "............", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, FindSpaceMovesLeftToASpace) {
  const Case cases[] = {
    {"FindSpace", 77, "ab cd", 5, 1, find_space, 1, "ab cd", 2, ".ab cd......", "............", false},
    {"FindSpace", 77, "ab cd", 2, 1, find_space, 1, "ab cd", 2, ".ab cd......", "............", false},
    // No space: it ends at index 0 and says so; a space at index 0 does not count.
    {"FindSpace", 77, "abcde", 5, 1, find_space, 0, "abcde", 0, ".abcde......", "............", false},
    {"FindSpace", 77, " abc",  3, 1, find_space, 0, " abc",  0, ". abc.......", "............", false},
    {"FindSpace", 77, "ab cd", 0, 1, find_space, 0, "ab cd", 0, ".ab cd......", "............", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, CursorKeysMoveBufferAndConsoleCursorTogether) {
  const auto eoln = [](EnterLine& l) { return l.EoLn(); };
  const auto boln = [](EnterLine& l) { return l.BoLn(); };
  const auto right = [](int n) {
    return [n](EnterLine& l) { l.MoveCursorRight(n); return 1; };
  };
  const Case cases[] = {
    {"FillBuffer Home",  77, "abcde", 3, 1, fill(kHome, 0),  1, "abcde", 0, ".abcde......", "............", false},
    {"FillBuffer End",   77, "abcde", 1, 1, fill(kEnd, 0),   1, "abcde", 5, ".abcde......", "............", false},
    {"FillBuffer Left",  77, "abcde", 3, 1, fill(kLeft, 0),  1, "abcde", 2, ".abcde......", "............", false},
    {"FillBuffer Left",  77, "abcde", 0, 1, fill(kLeft, 0),  1, "abcde", 0, ".abcde......", "............", false},
    {"FillBuffer Right", 77, "abcde", 2, 1, fill(kRight, 0), 1, "abcde", 3, ".abcde......", "............", false},
    {"FillBuffer Right", 77, "abcde", 5, 1, fill(kRight, 0), 1, "abcde", 5, ".abcde......", "............", false},
    {"FillBuffer Up",    77, "abcde", 2, 1, fill(kUp, 0),    1, "abcde", 2, ".abcde......", "............", false},
    {"EoLn",             77, "abcde", 2, 1, eoln,            1, "abcde", 5, ".abcde......", "............", false},
    {"BoLn",             77, "abcde", 4, 1, boln,            1, "abcde", 0, ".abcde......", "............", false},
    {"MoveCursorRight 2", 77, "abcde", 1, 1, right(2),       1, "abcde", 3, ".abcde......", "............", false},
    {"MoveCursorRight 9", 77, "abcde", 1, 1, right(9),       1, "abcde", 5, ".abcde......", "............", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, OrdinaryKeysThroughFillBuffer) {
  const Case cases[] = {
    // Plain keys: appended at the end, written by the mode inside.
    {"FillBuffer x",      77, "abc", 3, 1, fill('x', 1), 1, "abcx", 4, ".abcx.......", "....#.......", false},
    {"FillBuffer x",      77, "abc", 1, 1, fill('x', 1), 1, "axbc", 2, ".axbc.......", "..###.......", false},
    {"FillBuffer x",      77, "abc", 1, 0, fill('x', 1), 1, "axc",  2, ".axc........", "..#.........", false},
    {"FillBuffer x",       3, "abc", 3, 1, fill('x', 1), 1, "abc",  3, ".abc........", "............", false},
    // The editor's own keys and Enter in English do nothing here.
    {"FillBuffer Ctrl-F", 77, "abc", 1, 1, fill(6, 1),   1, "abc",  1, ".abc........", "............", false},
    {"FillBuffer BS",     77, "abc", 1, 1, fill(8, 1, "\xEA", 0, 1), 1, "abc", 1, ".abc........", "............", false},
    {"FillBuffer Ctrl-Y", 77, "abc", 1, 1, fill(25, 1),  1, "abc",  1, ".abc........", "............", false},
    {"FillBuffer Enter",  77, "abc", 1, 1, fill(13, 1),  1, "abc",  1, ".abc........", "............", false},
    // Tamil: the composition result, appended at the end, written by the mode inside.
    {"FillBuffer Tamil",  77, "\xBD", 1, 1, fill('e', 1, "\x85\xBD", -1, 1), 1, "\x85\xBD", 2,
     ".{85}{BD}.........", ".##.........", false},
    {"FillBuffer Tamil",  77, "a\xBD" "c", 2, 0, fill('e', 1, "\x85\xBD", -1, 1), 1, "a\x85\xBD", 3,
     ".a{85}{BD}........", "..##........", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, TabWritesThreeSpacesInEitherMode) {
  const Case cases[] = {
    // Insert mode: the spaces, the tail after them, the rest of the row cleared.
    {"Tab",          77, "abcde", 2, 1, fill(9, 1),            1, "ab   cde", 5, ".ab   cde   ", "...#########", true},
    {"Tab in Tamil", 77, "abcde", 2, 1, fill(9, 1, "\xEA", 0, 1), 1, "ab   cde", 5, ".ab   cde   ", "...#########", true},
    {"Tab",          77, "abcde", 5, 1, fill(9, 1),            1, "abcde   ", 8, ".abcde      ", "......######", true},
    // The text after the write must stay shorter than the capacity.
    {"Tab",           9, "abcde", 5, 1, fill(9, 1),            1, "abcde   ", 8, ".abcde      ", "......######", true},
    {"Tab",           8, "abcde", 5, 1, fill(9, 1),            1, "abcde",    5, ".abcde......", "............", false},
    // Overwrite mode: three bytes replaced, the text lengthened where they run past its end.
    {"Tab",          77, "abcde", 1, 0, fill(9, 1),            1, "a   e",    4, ".a   e......", "..###.......", false},
    {"Tab",          77, "abcde", 3, 0, fill(9, 1),            1, "abc   ",   6, ".abc   .....", "....###.....", false},
    {"Tab",          77, "abcde", 5, 0, fill(9, 1),            1, "abcde   ", 8, ".abcde   ...", "......###...", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, AppendTamilCharStepsBackOverTheConsonant) {
  const Case cases[] = {
    // Shift 0: JA alone.
    {"AppendTamilChar", 77, "",             0, 1, append_tamil("\xBD", 0),          1, "\xBD", 1,
     ".{BD}..........", ".#..........", false},
    // JA then e: the prefix sign goes before it; the line grows by one byte.
    {"AppendTamilChar", 77, "\xBD",         1, 1, append_tamil("\x85\xBD", -1),     1, "\x85\xBD", 2,
     ".{85}{BD}.........", ".##.........", false},
    {"AppendTamilChar", 77, "ab\xBD",       3, 1, append_tamil("\x85\xBD", -1),     1, "ab\x85\xBD", 4,
     ".ab{85}{BD}.......", "...##.......", false},
    // Shift -2: the two-cell NNA then e.
    {"AppendTamilChar", 77, "\xD0\xE2",     2, 1, append_tamil("\x85\xD0\xE2", -2), 1, "\x85\xD0\xE2", 3,
     ".{85}{D0}{E2}........", ".###........", false},
    // A shift reaching before the start (the cursor was moved after the consonant).
    {"AppendTamilChar", 77, "",             0, 1, append_tamil("\x85\xBD", -1),     0, "", 0,
     "............", "............", false},
    {"AppendTamilChar", 77, "\xBD",         1, 1, append_tamil("\x85\xD0\xE2", -2), 0, "\xBD", 1,
     ".{BD}..........", "............", false},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, InsertTamilCharShiftsTheTailByTheGrowth) {
  const Case cases[] = {
    // Growth 0 (KA + pulli): one cell changes, the tail is redrawn where it was.
    {"InsertTamilChar", 77, "a\xEA" "cd", 2, 1, insert_tamil("\xA8", -1),         1, "a\xA8" "cd", 2,
     ".a{A8}cd       ", "..##########", true},
    // Growth 2 (JA + o): the tail moves two cells right.
    {"InsertTamilChar", 77, "a\xBD" "cd", 2, 1, insert_tamil("\x86\xBD\xD9", -1), 1, "a\x86\xBD\xD9" "cd", 4,
     ".a{86}{BD}{D9}cd     ", "..##########", true},
    // Growth 1 at the start of the line (KA + aa).
    {"InsertTamilChar", 77, "\xEA" "cd",  1, 1, insert_tamil("\xEA\xD9", -1),     1, "\xEA\xD9" "cd", 2,
     ".{EA}{D9}cd       ", ".###########", true},
    {"InsertTamilChar", 77, "abc",        1, 1, insert_tamil("\xEA", 0),          1, "a\xEA" "bc", 2,
     ".a{EA}bc       ", "..##########", true},
    {"WriteTamilChar",  77, "abc",        1, 1, write_tamil("\xEA", 0),           1, "a\xEA" "bc", 2,
     ".a{EA}bc       ", "..##########", true},
    // Refused: before the start; the text would reach the capacity (growth 0 included).
    {"InsertTamilChar", 77, "abc",   0, 1, insert_tamil("\x85\xBD", -1), 0, "abc",   0, ".abc........", "............", false},
    {"InsertTamilChar",  6, "abcde", 2, 1, insert_tamil("XY", 0),        0, "abcde", 2, ".abcde......", "............", false},
    {"InsertTamilChar",  5, "abcde", 2, 1, insert_tamil("X", -1),        0, "abcde", 2, ".abcde......", "............", false},
    {"InsertTamilChar",  6, "abcde", 2, 1, insert_tamil("X", -1),        1, "aXcde", 2, ".aXcde      ", "..##########", true},
  };
  for (const auto& c : cases) run_case(c);
}

TEST_F(EditLine, OverWriteTamilCharReplacesTheFollowingBytes) {
  const Case cases[] = {
    // Longer than the glyph it replaces: the next bytes of the line are overwritten.
    {"OverWriteTamilChar", 77, "a\xBD" "cde", 2, 0, overwrite_tamil("\x86\xBD\xD9", -1), 1, "a\x86\xBD\xD9" "e", 4,
     ".a{86}{BD}{D9}e......", "..###.......", false},
    {"OverWriteTamilChar", 77, "ab\xD0\xE2" "c", 4, 0, overwrite_tamil("\x85\xD0\xE2", -2), 1, "ab\x85\xD0\xE2", 5,
     ".ab{85}{D0}{E2}......", "...###......", false},
    // At the end of the line it lengthens the text.
    {"OverWriteTamilChar", 77, "ab\xBD",      3, 0, overwrite_tamil("\x85\xBD", -1),     1, "ab\x85\xBD", 4,
     ".ab{85}{BD}.......", "...##.......", false},
    {"OverWriteTamilChar", 77, "abc",         2, 0, overwrite_tamil("XYZ", 0),           1, "abXYZ", 5,
     ".abXYZ......", "...###......", false},
    {"WriteTamilChar",     77, "abc",         2, 0, write_tamil("XYZ", 0),               0, "abXYZ", 5,
     ".abXYZ......", "...###......", false},
    // Refused: before the start; at the capacity.
    {"OverWriteTamilChar", 77, "abc",   1, 0, overwrite_tamil("XYZ", -2), 0, "abc",   1, ".abc........", "............", false},
    {"OverWriteTamilChar",  6, "abcde", 4, 0, overwrite_tamil("XYZ", 0),  0, "abcde", 4, ".abcde......", "............", false},
    {"OverWriteTamilChar",  6, "abcde", 3, 0, overwrite_tamil("XY", 0),   1, "abcXY", 5, ".abcXY......", "....##......", false},
  };
  for (const auto& c : cases) run_case(c);
}
// clang-format on

TEST_F(EditLine, InsTogglesTheModeAndItsIndicator) {
  EnterLine l(77);
  show(l, "abcde", 2);
  const Page before = snapshot();
  char none[] = "";

  l.FillBuffer(none, kIns, 0, 0, 1);
  EXPECT_EQ(P::InsOwriteTog(l), 0);
  EXPECT_EQ(hex_cells(kModeIndicatorColumn, kModeIndicatorRow, 6), "86 ED A6 20 20 20");
  for (int x = 74; x < 80; ++x) EXPECT_EQ(attr_at(x, 0), kBackAttr) << "column " << x;
  EXPECT_EQ(char_at(73, 0), '.');
  EXPECT_EQ(wherex(), 3);
  EXPECT_EQ(wherey(), kWinRow);
  EXPECT_EQ(cells(), ".abcde......");
  EXPECT_EQ(l.WriteChar('X'), 0);
  EXPECT_EQ(std::string(l.RetBufLine()), "abXde");

  l.FillBuffer(none, kIns, 0, 0, 0);
  EXPECT_EQ(P::InsOwriteTog(l), 1);
  EXPECT_EQ(hex_cells(kModeIndicatorColumn, kModeIndicatorRow, 6), "86 E8 AB B1 F4 A6");
  EXPECT_EQ(l.WriteChar('Y'), 1);
  EXPECT_EQ(std::string(l.RetBufLine()), "abXYde");
  EXPECT_EQ(wherex(), 5);
  // Nothing else on the screen but the line's row and the indicator cells.
  for (int y = 0; y < kTextRows; ++y)
    for (int x = 0; x < kTextColumns; ++x) {
      if (y == kScreenRow || (y == 0 && x >= 74)) continue;
      const auto i = static_cast<std::size_t>(y * kTextColumns + x);
      ASSERT_EQ(platform::machine().page[i], before[i]) << "cell " << x << ", " << y;
    }
  // The mode survives a new line.
  l.FillBuffer(none, kIns, 0, 0, 0);
  l.NewLine(0, none);
  EXPECT_EQ(P::InsOwriteTog(l), 0);
}

TEST_F(EditLine, AppendCharFillsTheCapacityAndTamilStopsOneShort) {
  EnterLine l(77);
  show(l, "", 0);
  std::string typed;
  for (int i = 0; i < 77; ++i) {
    const char ch = static_cast<char>('A' + i % 26);
    ASSERT_EQ(l.AppendChar(ch), 1) << "byte " << i;
    typed += ch;
    ASSERT_EQ(wherex(), 2 + i) << "byte " << i;
  }
  EXPECT_EQ(std::string(l.RetBufLine()), typed);
  EXPECT_EQ(P::MaxTextInput(l), 77);
  EXPECT_EQ(l.IsLineBufferFull(), 1);
  for (int i = 0; i < 77; ++i)
    EXPECT_EQ(char_at(1 + i, kScreenRow), typed[static_cast<std::size_t>(i)]);
  // The 78th byte is refused and shows nothing.
  Page before = snapshot();
  EXPECT_EQ(l.AppendChar('x'), 0);
  char key[] = "x";
  l.FillBuffer(key, 'x', 1, 0, 0);
  EXPECT_EQ(std::string(l.RetBufLine()), typed);
  EXPECT_EQ(wherex(), 78);
  EXPECT_EQ(changes_elsewhere(before, false), "");

  // A Tamil write is refused once it would make the text 77 bytes long.
  struct TamilCase {
    int length;  // of the line, cursor at its end
    const char* txt;
    int sta;
    int result;
  };
  const TamilCase tamil[] = {
      {76, "\xEA", 0, 0}, {76, "\x85\xBD", -1, 0}, {76, "\xA8", -1, 1},
      {75, "\xEA", 0, 1}, {75, "\x85\xBD", -1, 1}, {75, "\x86\xBD\xD9", -1, 0},
  };
  for (const auto& c : tamil) {
    SCOPED_TRACE("length " + std::to_string(c.length) + ", \"" + spell(c.txt) + "\" shift " +
                 std::to_string(c.sta));
    prepare_screen();
    std::string text = typed.substr(0, static_cast<std::size_t>(c.length - 1)) + "\xBD";
    show(l, text, c.length);
    before = snapshot();
    std::string txt = c.txt;
    EXPECT_EQ(l.AppendTamilChar(txt.data(), c.sta), c.result);
    const int length = c.result ? c.length + static_cast<int>(txt.size()) + c.sta : c.length;
    EXPECT_EQ(P::MaxTextInput(l), length);
    EXPECT_EQ(P::CurBufPos(l), length);
    EXPECT_EQ(wherex(), 1 + length);
    if (!c.result) {
      EXPECT_EQ(std::string(l.RetBufLine()), text);
      EXPECT_EQ(changes_elsewhere(before, false), "");
      EXPECT_EQ(cells(), spell(std::string(".") + text.substr(0, kShown - 1)));
    } else {
      EXPECT_EQ(spell(l.RetBufLine()),
                spell(text.substr(0, text.size() - static_cast<std::size_t>(-c.sta)) + txt));
      // The cells from the one stepped back to are the composed glyphs, and nothing else
      // on the screen changed.
      for (int i = c.length + c.sta; i < length; ++i) {
        EXPECT_EQ(char_at(1 + i, kScreenRow), static_cast<unsigned char>(l.RetBufLine()[i]));
        EXPECT_EQ(attr_at(1 + i, kScreenRow), kEchoAttr);
        platform::machine().page[static_cast<std::size_t>(kScreenRow * kTextColumns + 1 + i)] =
            before[static_cast<std::size_t>(kScreenRow * kTextColumns + 1 + i)];
      }
      EXPECT_EQ(platform::machine().page, before);
    }
  }
}

TEST_F(EditLine, PredicatesAndCapacity) {
  struct PredCase {
    const char* text;
    int pos;
    int eoln, boln, full;
  };
  const std::string s74(74, 'a'), s75(75, 'a'), s76(76, 'a'), s77(77, 'a');
  const PredCase cases[] = {
      {"", 0, 1, 1, 0},          {"abc", 0, 0, 1, 0},        {"abc", 3, 1, 0, 0},
      {"abc", 1, 0, 0, 0},       {s74.c_str(), 74, 1, 0, 0}, {s75.c_str(), 75, 1, 0, 0},
      {s76.c_str(), 0, 0, 1, 1}, {s77.c_str(), 77, 1, 0, 1},
  };
  EnterLine l(77);
  EXPECT_EQ(P::BufLen(l), 77);
  for (const auto& c : cases) {
    SCOPED_TRACE("length " + std::to_string(std::strlen(c.text)) + " at " + std::to_string(c.pos));
    l.NewLine(c.pos, const_cast<char*>(c.text));
    EXPECT_EQ(l.IsEOLN(), c.eoln);
    EXPECT_EQ(l.IsBOLN(), c.boln);
    EXPECT_EQ(l.IsLineBufferFull(), c.full);
  }
}

TEST_F(EditLine, ConstructedEmptyInInsertMode) {
  EnterLine l(5);
  EXPECT_EQ(std::string(l.RetBufLine()), "");
  EXPECT_EQ(P::BufLen(l), 5);
  EXPECT_EQ(P::CurBufPos(l), 0);
  EXPECT_EQ(P::MaxTextInput(l), 0);
  EXPECT_EQ(P::InsOwriteTog(l), 1);
  EXPECT_EQ(l.RetLastChar(), 0);
}

TEST_F(EditLine, MakeGapInBufferMovesTheTailAndTheTerminator) {
  struct GapCase {
    int pos, shift;
    int result;
    const char* bytes;  // the first 8 bytes of the buffer afterwards
  };
  // The line is "abcde" in a buffer of 12, the bytes after its terminator '#'.
  // clang-format off
  const GapCase cases[] = {
      {2,  2, 1, "abcdcde~"},
      {0,  1, 1, "aabcde~#"},
      {5,  1, 1, "abcde~~#"},  // at the end only the terminator moves
      {2,  0, 0, "abcde~##"},
      {2, -1, 0, "abcde~##"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE("gap at " + std::to_string(c.pos) + " of " + std::to_string(c.shift));
    prepare_screen();
    EnterLine l(12);
    show(l, "abcde", 1);
    std::memset(l.RetBufLine() + 6, '#', 6);
    const Page before = snapshot();
    EXPECT_EQ(l.MakeGapInBuffer(c.pos, c.shift), c.result);
    EXPECT_EQ(spell(std::string(l.RetBufLine(), 8)), c.bytes);
    EXPECT_EQ(P::CurBufPos(l), 1);
    EXPECT_EQ(P::MaxTextInput(l), 5);
    EXPECT_EQ(changes_elsewhere(before, false), "");
    EXPECT_EQ(cells(), ".abcde......");
  }
}

TEST_F(EditLine, BreakBufferAtTheEndLeavesTheTextWhole) {
  EnterLine l(77);
  char text[] = "abc";
  show(l, text, 3);
  const Page before = snapshot();
  char* tail = l.BreakBuffer();
  EXPECT_EQ(tail, l.RetBufLine() + 3);
  EXPECT_EQ(std::string(tail), "");
  EXPECT_EQ(std::string(l.RetBufLine()), "abc");
  EXPECT_EQ(P::CurBufPos(l), 3);
  EXPECT_EQ(P::MaxTextInput(l), 3);
  EXPECT_EQ(wherex(), 4);
  EXPECT_EQ(changes_elsewhere(before, false), "");
  EXPECT_EQ(written(), "............");
}

TEST_F(EditLine, BreakBufferInsideSplitsAtTheCursor) {
  EnterLine l(77);
  show(l, "abcde", 2);
  const Page before = snapshot();
  char* tail = l.BreakBuffer();
  EXPECT_EQ(std::string(l.RetBufLine()), "ab");
  EXPECT_EQ(tail, l.RetBufLine() + 3);
  EXPECT_EQ(std::string(tail), "cde");
  // The zero byte and the tail are counted until the next NewLine.
  EXPECT_EQ(P::CurBufPos(l), 3);
  EXPECT_EQ(P::MaxTextInput(l), 6);
  EXPECT_EQ(wherex(), 4);
  EXPECT_EQ(cells(), ".ab~cde.....");
  EXPECT_EQ(written(), "...####.....");
  EXPECT_EQ(changes_elsewhere(before, false), "");
  // The tail can be loaded straight from the buffer it lies in.
  EXPECT_EQ(l.NewLine(0, tail), 3);
  EXPECT_EQ(std::string(l.RetBufLine()), "cde");
  EXPECT_EQ(P::CurBufPos(l), 0);
  EXPECT_EQ(P::MaxTextInput(l), 3);
}

TEST_F(EditLine, BreakBufferSplitsAFullLineToo) {
  // A full line has no room for the split byte: the buffer grows by that byte rather than
  // hand back the whole line as the part before the cursor, which would double the tail.
  EnterLine l(5);
  show(l, "abcde", 2);
  char* tail = l.BreakBuffer();
  EXPECT_EQ(std::string(l.RetBufLine()), "ab");
  EXPECT_EQ(std::string(tail), "cde");
  EXPECT_EQ(P::CurBufPos(l), 3);
  l.NewLine(0, tail);  // the caller reloads the buffer with the tail, as the editor does
  EXPECT_EQ(std::string(l.RetBufLine()), "cde");
}

TEST_F(EditLine, NewLineLoadsWithoutDrawing) {
  struct LoadCase {
    const char* text;
    int pos;
    int result, cur;
  };
  const LoadCase cases[] = {
      {"", 0, 0, 0}, {"", 3, 0, 0}, {"hello", 2, 5, 2}, {"hello", 5, 5, 5}, {"\x85\xBD", 0, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + spell(c.text) + "\" at " + std::to_string(c.pos));
    // A line that was edited, ended with Esc, in overwrite mode.
    start_headless("\"xyz\" Esc");
    prepare_screen();
    EnterLine l(77);
    l.FillBuffer(nullptr, kIns, 0, 0, 0);
    ASSERT_EQ(l.EditLineBuffer(), nullptr);
    ASSERT_EQ(l.RetLastChar(), 27);
    gotoxy(10, 2);
    const Page before = snapshot();
    std::string text = c.text;
    EXPECT_EQ(l.NewLine(c.pos, text.data()), c.result);
    EXPECT_EQ(spell(l.RetBufLine()), spell(text));
    EXPECT_NE(static_cast<const void*>(l.RetBufLine()), static_cast<const void*>(text.data()));
    EXPECT_EQ(P::CurBufPos(l), c.cur);
    EXPECT_EQ(P::MaxTextInput(l), c.result);
    EXPECT_EQ(P::InsOwriteTog(l), 0);  // the mode is kept
    EXPECT_EQ(l.RetLastChar(), 0);
    EXPECT_EQ(platform::machine().page, before);
    EXPECT_EQ(wherex(), 10);
    EXPECT_EQ(wherey(), 2);
  }
}

TEST_F(EditLine, ALineLongerThanTheCapacityIsKeptWhole) {
  EnterLine l(77);
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  EXPECT_EQ(l.NewLine(100, text.data()), 100);
  EXPECT_EQ(std::string(l.RetBufLine()), text);
  EXPECT_EQ(P::MaxTextInput(l), 100);
  EXPECT_EQ(P::BufLen(l), 77);
  EXPECT_EQ(l.IsLineBufferFull(), 1);

  // Writes that would lengthen it are refused, at the end and inside, in both languages.
  gotoxy(40, kWinRow);
  Page before = snapshot();
  char key[] = "x";
  char tamil[] = "\x85\xBD";
  l.FillBuffer(key, 'x', 1, 0, 0);
  EXPECT_EQ(l.AppendChar('x'), 0);
  EXPECT_EQ(l.AppendTamilChar(tamil, -1), 0);
  l.FillBuffer(key, 9, 1, 0, 0);
  l.NewLine(50, l.RetBufLine());
  EXPECT_EQ(l.InsertChar('x'), 0);
  EXPECT_EQ(l.InsertTamilChar(tamil, -1), 0);
  l.FillBuffer(key, 'x', 1, 0, 0);
  EXPECT_EQ(std::string(l.RetBufLine()), text);
  EXPECT_EQ(P::CurBufPos(l), 50);
  EXPECT_EQ(wherex(), 40);
  EXPECT_EQ(platform::machine().page, before);

  // Deletes and moves work.
  l.NewLine(100, l.RetBufLine());
  EXPECT_EQ(l.DelPrevChar(), 1);
  EXPECT_EQ(std::string(l.RetBufLine()), text.substr(0, 99));
  EXPECT_EQ(P::CurBufPos(l), 99);
  EXPECT_EQ(wherex(), 39);
  EXPECT_EQ(char_at(39, kScreenRow), ' ');
  l.FillBuffer(key, kHome, 0, 0, 0);
  EXPECT_EQ(P::CurBufPos(l), 0);
  EXPECT_EQ(l.DelCurChar(), 1);
  EXPECT_EQ(std::string(l.RetBufLine()), text.substr(1, 98));

  // Once below the capacity it takes bytes again.
  std::string shorter = text.substr(0, 76);
  l.NewLine(76, shorter.data());
  gotoxy(77, kWinRow);
  EXPECT_EQ(l.AppendChar('!'), 1);
  EXPECT_EQ(std::string(l.RetBufLine()), shorter + "!");
  // And a longer line still fits after a shorter one.
  std::string longer = text + text;
  EXPECT_EQ(l.NewLine(0, longer.data()), 200);
  EXPECT_EQ(std::string(l.RetBufLine()), longer);
}

// The plain input loop, driven by key scripts.
TEST_F(EditLine, EditLineBufferReadsUntilEnterOrEsc) {
  struct KeyCase {
    const char* script;
    int capacity;
    bool returns_text;  // the buffer, else a null pointer
    int last;
    const char* text;
    int cur;
    const char* cells;
  };
  // clang-format off
  const KeyCase cases[] = {
    {"Esc",                  77, false, 27, "",    0, "............"},
    {"Enter",                77, false, 13, "",    0, "............"},
    {"\"abc\" Esc",          77, false, 27, "abc", 3, ".abc........"},
    {"\"abc\" Enter",        77, true,  13, "abc", 3, ".abc........"},
    {"\"abc\" Home Del Del Del Enter", 77, false, 13, "", 0, ".~   ......."},
    {"\"abcd\" Left Left \"X\" Backspace Home Del End \"Z\" Enter",
                             77, true,  13, "bcdZ", 4, ".bcdZ  ....."},
    {"\"abc\" Left Backspace Enter", 77, true, 13, "ac", 1, ".ac~ ......."},
    // Ins switches the mode without an indicator.
    {"\"abc\" Home Ins \"XY\" Enter",         77, true, 13, "XYc",  2, ".XYc........"},
    {"\"abc\" Home Ins \"X\" Ins \"Y\" Enter", 77, true, 13, "XYbc", 2, ".XYbc......."},
    // Control bytes are text here; Tab is one byte.
    {"\"a\" Tab Ctrl-B \"b\" Enter", 77, true, 13, "a\t\x02" "b", 4, ".a{09}{02}b......."},
    // Other extended keys are ignored, even those whose scan code is 13 or 27.
    {"\"ab\" F1 Up PgDn Scan-13 Scan-27 \"c\" Enter", 77, true, 13, "abc", 3, ".abc........"},
    {"Backspace Del Left Right Home End \"a\" Enter", 77, true, 13, "a", 1, ".a.........."},
    {"\"abcd\" Enter",            3, true, 13, "abc", 3, ".abc........"},
    {"\"abc\" Home \"d\" Enter",  3, true, 13, "abc", 0, ".abc........"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("keys ") + c.script + ", capacity " + std::to_string(c.capacity));
    start_headless(c.script);
    prepare_screen();
    EnterLine l(c.capacity);
    show(l, "", 0);
    const Page before = snapshot();
    char* result = l.EditLineBuffer();
    EXPECT_EQ(result, c.returns_text ? l.RetBufLine() : nullptr);
    EXPECT_EQ(l.RetLastChar(), c.last);
    EXPECT_EQ(spell(l.RetBufLine()), spell(c.text));
    EXPECT_EQ(P::CurBufPos(l), c.cur);
    EXPECT_EQ(wherex(), 1 + c.cur);
    EXPECT_EQ(wherey(), kWinRow);
    EXPECT_EQ(cells(), c.cells);
    EXPECT_EQ(changes_elsewhere(before, false), "");  // no indicator, nothing off the row
  }
}

}  // namespace

namespace {

// Deleting inside a full 77-byte line on the window's bottom row: the blank that closes the
// shortened line falls in the window's last column, where the console would wrap and scroll
// the window. The cell is written and the window stays where it is.
TEST_F(EditLine, DeletingInAFullLineOnTheBottomRowDoesNotScroll) {
  // Each window row is told apart by a letter in its first column.
  for (int row = 4; row <= 22; ++row)
    text_page_bytes()[(row * kTextColumns + 1) * 2] = static_cast<unsigned char>('a' + row - 4);
  const std::string text(77, 'x');
  for (int key : {83, 8}) {  // Del at index 10, Backspace after index 10
    EnterLine l(77);
    l.NewLine(10, const_cast<char*>(text.c_str()));
    gotoxy(11, 19);
    if (key == 83)
      l.DelCurChar();
    else
      l.DelPrevChar();
    EXPECT_EQ(std::strlen(l.RetBufLine()), 76u) << key;
    EXPECT_EQ(char_at(1, 4), 'a') << key;  // the window did not scroll
    EXPECT_EQ(char_at(1, 21), 'r') << key;
    EXPECT_EQ(char_at(78, 22), ' ') << key;  // the last column holds the closing blank
    EXPECT_EQ(wherey(), 19) << key;
    EXPECT_EQ(wherex(), key == 83 ? 11 : 10) << key;
  }
}

}  // namespace

namespace {

TEST_F(EditLine, EditLineBufferEndsLikeEscWhenNoKeyboardIsLeft) {
  platform::set_backend(nullptr);  // getch reports the end of input
  EnterLine l(10);
  EXPECT_EQ(l.EditLineBuffer(), nullptr);
  EXPECT_EQ(l.RetLastChar(), 27);
}

}  // namespace
