// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine.h"
#include "editor_fixture.h"
#include "platform/conio.h"
#include "probes.h"
#include "screen_grid.h"
#include "tamil.h"
#include "texts.h"
#include "write.h"

namespace {

using testing_support::document_lines;
using testing_support::editor_invariants;
using testing_support::grid_attr;
using testing_support::grid_text;
using testing_support::start_editor;
using testing_support::type;
using Lines = std::vector<std::string>;

// Each line carries its own number, so the text on a window row tells which document line is shown
// there.
Lines numbered(int n, const std::string& stem = "line ") {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

// Window row 1 is screen row 4 counted from 0, hence the + 3, and the text fills screen columns 1
// to 78. On a blank row find_last_not_of returns npos, npos + 1 wraps to 0, and the result is an
// empty string.
std::string row_text(int row) {  // text window row 1-19, trailing blanks cut
  std::string s = grid_text(1, row + 3, 78, row + 3);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

class Editor : public testing_support::MachineTest {};

// One line operation: a document, keys, and the document, current line and cursor after.
struct Case {
  const char* name;
  Lines before;
  std::string keys;  // key-script syntax; "F7" first types English
  Lines after;
  int line;  // current line number after
  // Both count from 1 inside the text window, so x is one more than the index of the byte at the
  // cursor: x 4 is index 3.
  int x, y;  // console cursor after
};

TEST_F(Editor, LineOperations) {
  // The lengths sit around the 76 bytes of a full line: a40 and a37 join to 77 bytes, one too
  // many, and a37 less one byte joins to exactly 76. a37 holds b's, so the seam can be seen in the
  // joined line.
  const std::string a70(70, 'a'), a76(76, 'a'), a75(75, 'a'), a40(40, 'a'), a37(37, 'b');
  std::string with_b = a76;
  // Marks the byte at index 40, where the cursor stands after Home and forty Rights, so losing or
  // moving that byte shows up in the result.
  with_b[40] = 'b';
  // The wrap case starts with 70 + 6 = 76 bytes. The X breaks the line at the space at index 70,
  // the space is dropped, and "bcdef" moves down with the X behind it, leaving the cursor at
  // column 7. In the control code case the expected literal is split before "b" because "\x0Ab"
  // would be read as one longer hex escape.
  const Case cases[] = {
      {"Enter in a six-byte line on its fourth byte",
       {"abcdef"},
       "Right Right Right Enter",
       {"abc", "def"},
       2,
       1,
       2},
      {"Enter at the end of a line", {"abc", "xyz"}, "End Enter", {"abc", "", "xyz"}, 2, 1, 2},
      {"Enter at column 1 opens an empty line above", {"abc"}, "Enter", {"", "abc"}, 2, 1, 2},
      {"Enter on an empty document", {}, "Enter", {"", ""}, 2, 1, 2},
      {"a full line wraps at its last space",
       {a70 + " bcdef"},
       "F7 End \"X\"",
       {a70, "bcdefX"},
       2,
       7,
       2},
      {"a full line without a space stays whole", {a76}, "F7 End \"X\"", {a76, "X"}, 2, 2, 2},
      {"a space only at index 0 is no break",
       {" " + a75},
       "F7 End \"X\"",
       {" " + a75, "X"},
       2,
       2,
       2},
      {"a key inside a full line keeps the byte at the cursor",
       {with_b},
       "F7 Home " +
           [] {
             // Forty Rights from column 1 reach column 41, which is index 40.
             std::string s;
             for (int i = 0; i < 40; ++i) s += "Right ";
             return s;
           }() +
           "\"X\"",
       {a40, "Xb" + std::string(35, 'a')},
       2,
       2,
       2},
      {"a key at the start of a full line goes into a new line above",
       {a76},
       "F7 \"X\"",
       {"X", a76},
       1,
       2,
       1},
      {"Backspace at column 1 joins to the line before",
       {"abc", "def"},
       "Down Backspace",
       {"abcdef"},
       1,
       4,
       1},
      {"a join of 77 bytes is refused", {a40, a37}, "Down Backspace", {a40, a37}, 2, 1, 2},
      {"a join of 76 bytes is made",
       {a40, a37.substr(1)},
       "Down Backspace",
       {a40 + a37.substr(1)},
       1,
       41,
       1},
      {"Backspace on the second-to-last line leaves the last alone",
       {"a", "b", "c"},
       "Down Backspace",
       {"ab", "c"},
       1,
       2,
       1},
      {"Backspace at the start of the first line does nothing",
       {"a", "b"},
       "Backspace",
       {"a", "b"},
       1,
       1,
       1},
      {"Backspace inside a line deletes a byte", {"abc"}, "End Backspace", {"ab"}, 1, 3, 1},
      {"Ctrl-Y on the last line moves up a row",
       {"a", "b", "c"},
       "Down Down Ctrl-Y",
       {"a", "b"},
       2,
       1,
       2},
      {"Ctrl-Y on another line stays on the row", {"a", "b", "c"}, "Ctrl-Y", {"b", "c"}, 1, 1, 1},
      {"Ctrl-Y on the only line empties the document", {"a"}, "Ctrl-Y", {}, 1, 1, 1},
      {"Ctrl-Y on an empty document", {}, "Ctrl-Y Ctrl-Y", {}, 1, 1, 1},
      {"Up on the first line and Down on the last do nothing",
       {"a", "b"},
       "Up Down Down",
       {"a", "b"},
       2,
       1,
       2},
      {"Ctrl-F deletes a word and the space after it", {"one two"}, "Ctrl-F", {"two"}, 1, 1, 1},
      {"control codes typed in English take one cell each",
       {},
       "F7 \"a\" Ctrl-G Ctrl-J \"b\"",
       {"a\x07\x0A"
        "b"},
       1,
       5,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBar M = start_editor(c.before);
    type(M, c.keys);
    // An empty document is compared as no lines at all, although its current line number is still
    // 1.
    EXPECT_EQ(document_lines(), c.after);
    EXPECT_EQ(T.RetLineNo(), c.line);
    EXPECT_EQ(wherex(), c.x);
    EXPECT_EQ(wherey(), c.y);
  }
}

TEST_F(Editor, EnterOnTheBottomRowScrollsTheWindow) {
  MenuBar M = start_editor(numbered(19));
  for (int i = 0; i < 18; ++i) type(M, "Down");
  type(M, "End Enter");
  EXPECT_EQ(T.RetLineNo(), 20);
  EXPECT_EQ(T.RetTotalLines(), 20);
  EXPECT_EQ(wherey(), 19);
  EXPECT_EQ(row_text(1), "line 2");
  EXPECT_EQ(row_text(18), "line 19");
  EXPECT_EQ(row_text(19), "");
}

TEST_F(Editor, UpAndDownScrollAtTheWindowsEdges) {
  MenuBar M = start_editor(numbered(30));
  for (int i = 0; i < 20; ++i) type(M, "Down");
  EXPECT_EQ(wherey(), 19);
  EXPECT_EQ(row_text(1), "line 3");
  EXPECT_EQ(row_text(19), "line 21");
  for (int i = 0; i < 19; ++i) type(M, "Up");
  EXPECT_EQ(T.RetLineNo(), 2);
  EXPECT_EQ(wherey(), 1);
  EXPECT_EQ(row_text(1), "line 2");
  EXPECT_EQ(row_text(19), "line 20");
}

TEST_F(Editor, CtrlYRefillsTheBottomRow) {
  MenuBar M = start_editor(numbered(25));
  type(M, "Ctrl-Y");
  EXPECT_EQ(row_text(1), "line 2");
  EXPECT_EQ(row_text(19), "line 20");
}

TEST_F(Editor, DeletingTheLastLineOnTheBottomRowLeavesNoCopyBehind) {
  MenuBar M = start_editor(numbered(20));
  for (int i = 0; i < 18; ++i) type(M, "Down");  // line 19 on row 19
  type(M, "Down");                               // line 20, the last, on row 19
  type(M, "Ctrl-Y");
  EXPECT_EQ(wherey(), 18);
  EXPECT_EQ(row_text(18), "line 19");
  EXPECT_EQ(row_text(19), "");
  type(M, "End Enter F7 \"x\"");
  EXPECT_EQ(row_text(19), "x");
}

TEST_F(Editor, DeletingTheLastLineOnTheFirstRowScrollsItIntoView) {
  MenuBar M = start_editor(numbered(21));
  for (int i = 0; i < 20; ++i) type(M, "Down");
  for (int i = 0; i < 18; ++i) type(M, "Up");      // line 3 on row 1
  for (int i = 0; i < 18; ++i) type(M, "Ctrl-Y");  // line 21, the last, now on row 1
  // Stops the test if the setup went wrong, since the checks below mean something only with the
  // last line on row 1.
  ASSERT_EQ(document_lines(), (Lines{"line 1", "line 2", "line 21"}));
  ASSERT_EQ(wherey(), 1);
  type(M, "Ctrl-Y");
  EXPECT_EQ(document_lines(), (Lines{"line 1", "line 2"}));
  EXPECT_EQ(T.RetLineNo(), 2);
  EXPECT_EQ(wherey(), 1);
  EXPECT_EQ(row_text(1), "line 2");
}

TEST_F(Editor, PagingMovesByAWindowAndKeepsTheRow) {
  struct PageCase {
    int lines;
    std::string keys;
    int line_after, row_after;
  };
  const PageCase cases[] = {
      {60, "PgDn", 20, 1},  // 41 lines below the window: 19 lines down
      {24, "PgDn", 6, 1},   // 5 lines below: 5 lines
      {19, "PgDn", 1, 1},   // nothing below: nothing
      {60, "Down Down PgDn", 22, 3},
      {60, "PgDn PgDn PgUp", 20, 1},
      {60, "PgUp", 1, 1},            // nothing above: nothing
      {60, "PgDn Down PgUp", 2, 2},  // 19 lines above the window: all of them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines, " + c.keys);
    MenuBar M = start_editor(numbered(c.lines));
    type(M, c.keys);
    EXPECT_EQ(T.RetLineNo(), c.line_after);
    EXPECT_EQ(wherey(), c.row_after);
  }
}

TEST_F(Editor, PagingKeepsTheColumnOnlyOnALongerLine) {
  MenuBar M = start_editor(Lines(60, "abcdefgh"));
  type(M, "Right Right Right Right PgDn");
  EXPECT_EQ(wherex(), 5);
  // The buffer index has to follow the screen cursor: column 5 is index 4.
  EXPECT_EQ(EnterLineProbe::CurBufPos(L), 4);
  MenuBar M2 = start_editor(Lines(60, "abcd"));
  // End on a four-byte line stands at column 5, past the last byte. The line reached is no longer
  // than that, so the cursor goes to column 1.
  type(M2, "End PgDn");
  EXPECT_EQ(wherex(), 1);
}

TEST_F(Editor, KeysThatSkipTheCompositionEndASyllable) {
  MenuBar M = start_editor({});
  type(M, "\"k\" Left Right \"e\"");  // the e does not reach back over the moved cursor
  EXPECT_EQ(document_lines(), (Lines{"\xEB\xE5"}));
  MenuBar M2 = start_editor({});
  // Typed straight after k, the e becomes code 85 in front of EB; in the first document, after the
  // cursor moved, it stayed E5 behind it.
  type(M2, "\"ke\"");
  EXPECT_EQ(document_lines(), (Lines{"\x85\xEB"}));
}

TEST_F(Editor, F7SwitchesTheLanguageAndItsLabel) {
  MenuBar M = start_editor({});
  // A cell takes two bytes, character first, so offset 4 is the character at column 2 of the
  // status row.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text_page_bytes()) + 4, 1), "\xF4");
  type(M, "F7");
  EXPECT_EQ(grid_text(1, 0, 7, 0), "English");
  type(M, "\"ke\" F7");
  EXPECT_EQ(document_lines(), (Lines{"ke"}));
  // The Tamil label is glyph codes, so it is compared as raw bytes and not through grid_text.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(text_page_bytes()[(1 + i) * 2], kTamilLabel[i]) << i;
  type(M, "\"k\"");
  EXPECT_EQ(document_lines(), (Lines{"ke\xEB"}));
}

TEST_F(Editor, EveryKeyRewritesTheStatusNumbers) {
  MenuBar M = start_editor(numbered(3));
  // Spoils the first cell of each number field. F11 edits nothing, so correct numbers afterwards
  // prove that the key itself rewrote them.
  for (int x : {13, 28, 38, 47}) text_page_bytes()[x * 2] = '#';
  type(M, "F11");
  EXPECT_EQ(grid_text(13, 0, 16, 0), "1   ");
  EXPECT_EQ(grid_text(28, 0, 31, 0), "3   ");
  EXPECT_EQ(grid_text(38, 0, 41, 0), "1   ");
  EXPECT_EQ(grid_text(47, 0, 50, 0), "1   ");
  type(M, "Down End");
  EXPECT_EQ(grid_text(13, 0, 16, 0), "2   ");
  EXPECT_EQ(grid_text(38, 0, 41, 0), "7   ");
}

TEST_F(Editor, F11AndF12ChangeNothing) {
  MenuBar M = start_editor({"abc"});
  type(M, "Right");
  // A copy of the whole page, taken with the cursor at column 2, so a changed cell, colour or
  // status number would show.
  const auto before = platform::machine().page;
  type(M, "F11 F12");
  EXPECT_EQ(document_lines(), (Lines{"abc"}));
  EXPECT_EQ(platform::machine().page, before);
}

// Whatever the menu bar draws while it is open must be put back cell for cell when Esc leaves it.
TEST_F(Editor, F10AndEscInTheBarChangeNothing) {
  MenuBar M = start_editor({"abc"});
  const auto before = platform::machine().page;
  type(M, "F10 Esc");
  EXPECT_EQ(platform::machine().page, before);
}

TEST_F(Editor, BlockMarksPaintTheirRows) {
  MenuBar M = start_editor(numbered(10));
  type(M, "Down Down F3 Down Down Down F4");  // lines 3, 4 and 5
  EXPECT_EQ(HLite.RetBBlock(), 3);
  EXPECT_EQ(HLite.RetEBlock(), 6);
  EXPECT_EQ(grid_attr(1, 3 + 3, 1, 3 + 5), "7E\n7E\n7E");
  EXPECT_EQ(grid_attr(1, 3 + 6, 1, 3 + 6), "1E");
  type(M, "Alt-F4");
  EXPECT_EQ(grid_attr(1, 3 + 3, 1, 3 + 5), "1E\n1E\n1E");
  // Alt-F4 takes the paint off the rows but leaves the end mark at 6.
  EXPECT_EQ(HLite.RetEBlock(), 6);
}

TEST_F(Editor, TheScreenLayout) {
  start_editor({});
  EXPECT_EQ(grid_attr(2, 0, 2, 0), "4F");    // status row white on red
  EXPECT_EQ(grid_attr(26, 1, 26, 1), "0E");  // title yellow on black
  EXPECT_EQ(grid_attr(5, 2, 5, 2), "70");    // menu bar black on light grey
  EXPECT_EQ(grid_text(0, 3, 0, 3), "╔");
  EXPECT_EQ(grid_attr(0, 3, 0, 3), "2F");  // frame white on green
  EXPECT_EQ(grid_text(0, 23, 2, 23), "╚══");
  EXPECT_EQ(grid_attr(1, 4, 1, 4), "1E");  // text window yellow on blue
  text_info ti;
  gettextinfo(&ti);
  // gettextinfo counts from 1 and the grid helpers from 0, so left 2 and top 5 are the cell (1, 4)
  // checked above. The window is 78 columns by 19 rows.
  EXPECT_EQ(ti.winleft, 2);
  EXPECT_EQ(ti.wintop, 5);
  EXPECT_EQ(ti.winright, 79);
  EXPECT_EQ(ti.winbottom, 23);
  EXPECT_EQ(grid_text(4, 24, 5, 24), "F1");
  EXPECT_EQ(grid_attr(4, 24, 4, 24), "74");  // key names red on light grey
  for (int i = 0; i < 6; ++i) EXPECT_EQ(text_page_bytes()[(74 + i) * 2], kInsertIndicator[i]) << i;
}

}  // namespace
