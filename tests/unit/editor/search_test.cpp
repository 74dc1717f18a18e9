// SPDX-License-Identifier: MIT
// Search, replace and block copy, driven as the user drives them: the keys of the entries and
// of every stop come from a script, and after each command the document, the counters, the
// cursor and the text window are checked together (editor_invariants), with the screen as it
// stood at each stop.
#include "search.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "core/machine.h"
#include "editor_fixture.h"
#include "editor_keys.h"
#include "file_texts.h"
#include "lineops.h"
#include "platform/conio.h"
#include "probes.h"
#include "screen_grid.h"
#include "tamil.h"

namespace {

using testing_support::document_lines;
using testing_support::editor_invariants;
using testing_support::KeyRun;
using testing_support::run_keys;
using testing_support::ScreenShot;
using testing_support::start_editor;
using testing_support::type;
using Lines = std::vector<std::string>;

constexpr unsigned kHighBeepFirstHz = 1152;  // BeepToHigh starts there; nothing else does

Lines numbered(int n, const std::string& stem = "line ") {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

std::string repeat(const std::string& key, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += key + " ";
  return out;
}

// Where the console cursor stands and what the counters say, in one comparable value.
struct Where {
  int line, total, x, y;
  bool operator==(const Where&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Where& w) {
  return os << "line " << w.line << " of " << w.total << " at (" << w.x << ", " << w.y << ")";
}
Where where() { return {T.RetLineNo(), T.RetTotalLines(), wherex(), wherey()}; }

// A stop as the screen showed it: console column and row of the hardware cursor, and whether
// exactly the match's cells (and no cell beside them) were black.
struct Stop {
  int x, y;  // console column and row
  bool operator==(const Stop&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stop& s) {
  return os << "(" << s.x << ", " << s.y << ")";
}

// The stops of a run: the reads after the first `entry_keys` (the entries' keys), each with
// the cursor where it stood. Fails when the black cells are not exactly the match's.
std::vector<Stop> stops_of(const KeyRun& run, std::size_t entry_keys, int match_bytes) {
  std::vector<Stop> out;
  for (std::size_t k = entry_keys; k < run.at_read.size(); ++k) {
    const ScreenShot& s = run.at_read[k];
    const Stop stop{s.cursor_x, s.cursor_y - 3};
    for (int x = 1; x <= 78; ++x) {
      const bool in_match = x >= stop.x && x < stop.x + match_bytes;
      EXPECT_EQ(s.attr(x, s.cursor_y) >> 4, in_match ? 0 : 1)
          << "stop " << stop << ", column " << x;
    }
    out.push_back(stop);
  }
  return out;
}

std::string frame_top() {  // the 29 cells the search label may take, as bytes
  std::string s;
  for (int x = 3; x < 32; ++x)
    s += static_cast<char>(platform::machine().page[static_cast<std::size_t>(3 * 80 + x)]);
  return s;
}
const std::string kFrameEdge(29, '\xCD');

class Search : public testing_support::MachineTest {};

// One scan: the document, where the cursor is put first (editor keys), the keys of the
// command, and what follows.
struct FindCase {
  const char* name;
  Lines doc;
  std::string before;      // editor keys before the command
  std::string keys;        // the entry's keys and one key per stop
  std::size_t entry_keys;  // how many of `keys` the entry reads
  int match_bytes;
  std::vector<Stop> stops;
  Where after;
};

TEST_F(Search, FindText) {
  // clang-format off
  const FindCase cases[] = {
      {"two stops in line 2, left first; a key goes on to line 3", {"a", "x12y12", "z"}, "",
       "\"12\" Enter \" \" \" \"", 3, 2, {{2, 2}, {5, 2}}, {3, 3, 1, 3}},
      {"Esc at the first of two matches ends there", {"a", "x12y12", "z"}, "",
       "\"12\" Enter Esc", 3, 2, {{2, 2}}, {2, 3, 2, 2}},
      {"Esc at the second match ends on it", {"a", "x12y12", "z"}, "",
       "\"12\" Enter \"k\" Esc", 3, 2, {{2, 2}, {5, 2}}, {2, 3, 5, 2}},
      // On the last line there is no line to go down to: the cursor stays after the last match.
      {"a self-overlapping text stops twice in four bytes", {"1111"}, "", "\"11\" Enter \"x\" \"x\"", 3,
       2, {{1, 1}, {3, 1}}, {1, 1, 5, 1}},
      {"no match: the cursor ends on the last line", {"abc", "def", "ghi"}, "Down",
       "\"7\" Enter", 2, 1, {}, {3, 3, 1, 3}},
      {"a text longer than any line never stops", {"1234", "12345678"}, "",
       "\"1234567890123456789\" Enter", 20, 19, {}, {2, 2, 1, 2}},
      {"Esc in the entry keeps what was typed", {"x5"}, "", "\"5\" Esc Esc", 2, 1, {{2, 1}},
       {1, 1, 2, 1}},
      {"an extended key at a stop goes on and is taken whole", {"5", "5"}, "", "\"5\" Enter Down F7",
       2, 1, {{1, 1}, {1, 2}}, {2, 2, 2, 2}},
      {"Tamil text matches its glyph codes only", {"\xEA\xF4 jt \xEA\xF4"}, "", "\"jt\" Enter \"x\" \"x\"", 3,
       2, {{1, 1}, {7, 1}}, {1, 1, 9, 1}},
      {"a match past the window's first screen scrolls to it", numbered(25, ""), "",
       "\"25\" Enter Esc", 3, 2, {{1, 19}}, {25, 25, 1, 19}},
      {"starting further down, the scan begins at line 1", numbered(30, ""), "PgDn PgDn Down",
       "\"2\" Enter Esc", 2, 1, {{1, 2}}, {2, 30, 1, 2}},
      // Line 10 on row 3: the window's top row holds line 8, not line 1, though the line
      // number is below 20.
      {"line 1 is brought back to the top row", numbered(30, ""), repeat("Down", 25) + repeat("Up", 16),
       "\"3\" Enter Esc", 2, 1, {{1, 3}}, {3, 30, 1, 3}},
      {"an empty document", {}, "", "\"1\" Enter", 2, 1, {}, {1, 1, 1, 1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBar M = start_editor(c.doc);
    type(M, c.before);
    const KeyRun run = run_keys(c.keys, [] { FindText(); });
    EXPECT_EQ(run.over_reads, 0);
    EXPECT_EQ(run.keys_left, 0);
    EXPECT_EQ(stops_of(run, c.entry_keys, c.match_bytes), c.stops);
    EXPECT_EQ(run.count_tone(kHighBeepFirstHz), static_cast<int>(c.stops.size()));
    EXPECT_EQ(where(), c.after);
    EXPECT_EQ(document_lines(), c.doc);
    EXPECT_EQ(editor_invariants(), "");
    EXPECT_EQ(frame_top(), kFrameEdge);
  }
}

TEST_F(Search, TheLabelShowsTheSearchTextWhileTheScanRuns) {
  start_editor({"a5", "5"});
  const KeyRun run = run_keys("\"5\" Enter \"x\" \"x\"", [] { FindText(); });
  ASSERT_EQ(run.at_read.size(), 4u);
  for (std::size_t k : {2u, 3u}) {
    EXPECT_EQ(run.at_read[k].bytes(3, 3, 11), std::string(kSearchLabel) + "5");
    EXPECT_EQ(run.at_read[k].bytes(14, 3, 18), std::string(18, '\xCD'));  // the rest stays
  }
  EXPECT_EQ(frame_top(), kFrameEdge);
}

TEST_F(Search, AnEmptyEntryOnlyRestoresTheFrame) {
  for (const char* keys : {"Enter", "Esc", "\"1\" Backspace Enter"}) {
    SCOPED_TRACE(keys);
    MenuBar M = start_editor(numbered(5));
    type(M, "Down Down Right");
    const Where before = where();
    const KeyRun run = run_keys(keys, [] { FindText(); });
    EXPECT_EQ(run.over_reads + run.keys_left, 0);
    EXPECT_EQ(run.count_tone(kHighBeepFirstHz), 0);
    EXPECT_EQ(where(), before);
    EXPECT_EQ(frame_top(), kFrameEdge);
    EXPECT_EQ(editor_invariants(), "");
  }
}

// The editing loop goes on normally after a scan: the line buffer holds the line the scan
// stopped on, at the stop.
TEST_F(Search, TypingAfterAStopGoesIntoTheMatch) {
  MenuBar M = start_editor({"abc", "x12y"});
  run_keys("\"12\" Enter Esc", [] { FindText(); });
  type(M, "F7 \"Z\"");
  EXPECT_EQ(document_lines(), (Lines{"abc", "xZ12y"}));
}

struct ReplaceCase {
  const char* name;
  Lines doc;
  std::string before;  // editor keys first
  std::string keys;
  Lines after;
  Where where;
};

TEST_F(Search, FindReplace) {
  const std::string a74(74, 'a');
  // clang-format off
  const ReplaceCase cases[] = {
      {"an empty replacement deletes the first match of every line", {"a12b", "12 12", "none"},
       "", "\"12\" Enter Enter \"x\" \"x\"", {"ab", " 12", "none"}, {3, 3, 1, 3}},
      {"only the first of two matches in a line is replaced", {"a12b12"}, "",
       "\"12\" Enter \"9\" Enter \"x\"", {"a9b12"}, {1, 1, 3, 1}},
      {"Esc replaces that match and ends on its line", {"12", "12"}, "",
       "\"12\" Enter \"9\" Enter Esc", {"9", "12"}, {1, 2, 2, 1}},
      {"a longer replacement", {"x1y"}, "", "\"1\" Enter \"345\" Enter \"x\"", {"x345y"},
       {1, 1, 5, 1}},
      {"a Tamil replacement", {"ab 7"}, "", "\"7\" Enter \"jt\" Enter \"x\"",
       {"ab \xEA\xF4"}, {1, 1, 6, 1}},
      {"a Tamil search text", {"\xEA\xF4 5 \xEA\xF4"}, "", "\"jt\" Enter \"5\" Enter \"x\"",
       {"5 5 \xEA\xF4"}, {1, 1, 2, 1}},
      // 75 bytes: 1 for 2 gives 76 and fits; 1 for 3 would give 77 and the line stays whole,
      // while the next line is still replaced.
      {"a replacement that just fits", {a74 + "1"}, "", "\"1\" Enter \"99\" Enter \"x\"",
       {a74 + "99"}, {1, 1, 77, 1}},
      // ... and the message box that says so waits for its Esc.
      {"a replacement that does not fit leaves its line whole", {a74 + "1", "1"}, "",
       "\"1\" Enter \"999\" Enter \"x\" \"x\" Esc", {a74 + "1", "999"}, {2, 2, 4, 2}},
      {"overwrite mode still inserts the replacement", {"x1yz"}, "Ins",
       "\"1\" Enter \"34\" Enter \"x\"", {"x34yz"}, {1, 1, 4, 1}},
      {"an empty search entry does nothing", {"1", "1"}, "Down", "Enter", {"1", "1"},
       {2, 2, 1, 2}},
      {"no match changes nothing and ends on the last line", {"1", "2", "3"}, "",
       "\"4\" Enter \"5\" Enter", {"1", "2", "3"}, {3, 3, 1, 3}},
      {"the scan scrolls with the replacements", Lines(21, "7"), "",
       "\"7\" Enter \"8\" Enter " + repeat("\"x\"", 21), Lines(21, "8"), {21, 21, 2, 19}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBar M = start_editor(c.doc);
    type(M, c.before);
    const KeyRun run = run_keys(c.keys, [] { FindReplace(); });
    EXPECT_EQ(run.over_reads, 0);
    EXPECT_EQ(run.keys_left, 0);
    EXPECT_EQ(document_lines(), c.after);
    EXPECT_EQ(where(), c.where);
    EXPECT_EQ(editor_invariants(), "");
    EXPECT_EQ(frame_top(), kFrameEdge);
  }
}

TEST_F(Search, AReplacementStopShowsTheMatchBlackWithTheBeep) {
  start_editor({"x", "ab12", "12"});
  const KeyRun run = run_keys("\"12\" Enter Enter \"x\" Esc", [] { FindReplace(); });
  // Two entries: "1", "2", Enter, then Enter on the empty replacement entry.
  EXPECT_EQ(stops_of(run, 4, 2), (std::vector<Stop>{{3, 2}, {1, 3}}));
  EXPECT_EQ(run.count_tone(kHighBeepFirstHz), 2);
  EXPECT_EQ(document_lines(), (Lines{"x", "ab", ""}));
  EXPECT_EQ(editor_invariants(), "");
}

// The status row's line and column fields (columns 13 and 38 of row 0) as a stop shows them.
struct Shown {
  int line, column;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "line " << s.line << " column " << s.column;
}
int number_at(const ScreenShot& s, int x) {
  std::string digits = s.bytes(x, 0, 5);
  return std::atoi(digits.c_str());
}
std::vector<Shown> shown_at_stops(const KeyRun& run, std::size_t entry_keys) {
  std::vector<Shown> out;
  for (std::size_t k = entry_keys; k < run.at_read.size(); ++k)
    out.push_back({number_at(run.at_read[k], 13), number_at(run.at_read[k], 38)});
  return out;
}

// While a stop waits for its key, the status row tells the match's line and column, not
// those of the cursor before the command or of the line before.
TEST_F(Search, TheStatusRowShowsEachStopsLineAndColumn) {
  struct Case {
    const char* name;
    Lines doc;
    std::string before;
    bool replace;
    std::string keys;
    std::size_t entry_keys;
    std::vector<Shown> stops;
  };
  // clang-format off
  const Case cases[] = {
      {"find: two stops on line 2, one on line 3", {"a", "x12y12", "z12"}, "Down Down End", false,
       "\"12\" Enter \" \" \" \" Esc", 3, {{2, 2}, {2, 5}, {3, 2}}},
      {"find: a match past the first screen", numbered(25, ""), "", false,
       "\"25\" Enter Esc", 3, {{25, 1}}},
      {"replace: the first match of lines 1 and 3", {"ab12", "none", "x12"}, "Down Down End", true,
       "\"12\" Enter Enter \"x\" \"x\"", 4, {{1, 3}, {3, 2}}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBar M = start_editor(c.doc);
    type(M, c.before);
    const KeyRun run = run_keys(c.keys, [&] { c.replace ? FindReplace() : FindText(); });
    EXPECT_EQ(run.over_reads + run.keys_left, 0);
    EXPECT_EQ(shown_at_stops(run, c.entry_keys), c.stops);
    EXPECT_EQ(editor_invariants(), "");
  }
}

// Matches left as they were because their replacement would not fit are counted, and the
// count is told in a message box at the end; a replacement that left none shows no box.
TEST_F(Search, AReplacementSaysHowManyMatchesItLeftForWantOfRoom) {
  const std::string a74(74, 'a');
  struct Case {
    const char* name;
    Lines doc;
    std::string keys;  // without the Esc that closes the box
    int left;          // 0: no box
    Lines after;
  };
  // clang-format off
  const Case cases[] = {
      {"two lines too long, one replaced", {a74 + "1", "1", "b" + a74 + "1"},
       "\"1\" Enter \"999\" Enter \"x\" \"x\" \"x\"", 2, {a74 + "1", "999", "b" + a74 + "1"}},
      {"Esc at a match that does not fit still counts it", {a74 + "1", "1"},
       "\"1\" Enter \"999\" Enter Esc", 1, {a74 + "1", "1"}},
      {"a line of 77 bytes and a replacement as long as the match", {a74 + "aa1"},
       "\"1\" Enter \"2\" Enter \"x\"", 1, {a74 + "aa1"}},
      {"an empty replacement always fits", {a74 + "aa1"}, "\"1\" Enter Enter \"x\"", 0,
       {a74 + "aa"}},
      {"every replacement fits", {"1", "1"}, "\"1\" Enter \"999\" Enter \"x\" \"x\"", 0,
       {"999", "999"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_editor(c.doc);
    const KeyRun run = run_keys(c.keys + (c.left > 0 ? " Esc" : ""), [] { FindReplace(); });
    EXPECT_EQ(run.over_reads, 0);
    EXPECT_EQ(run.keys_left, 0);
    EXPECT_EQ(document_lines(), c.after);
    const std::string count = std::string(kNotReplacedLine) + std::to_string(c.left);
    EXPECT_EQ(run.at_read.back().shows(count), c.left > 0);
    EXPECT_EQ(run.at_read.back().shows(kPressEscLine), c.left > 0);
    EXPECT_EQ(run.at_read.back().bytes(3, 3, 29), kFrameEdge) << "the frame is restored first";
    EXPECT_EQ(frame_top(), kFrameEdge);
    EXPECT_EQ(editor_invariants(), "");
  }
}

struct BlockCase {
  const char* name;
  Lines doc;
  std::string keys;  // marking the block and moving the cursor
  Lines after;
  int line;  // the current line after the copy
};

TEST_F(Search, CopyBlock) {
  // clang-format off
  const BlockCase cases[] = {
      {"F3 on 2, F4 on 4, copied on line 6", numbered(8, ""), "Down F3 Down Down F4 Down Down",
       {"1", "2", "3", "4", "5", "2", "3", "6", "7", "8"}, 6},
      {"the same block copied on line 1", numbered(8, ""), "Down F3 Down Down F4 Up Up Up",
       {"2", "3", "1", "2", "3", "4", "5", "6", "7", "8"}, 1},
      {"the same block copied inside itself, on line 3", numbered(8, ""),
       "Down F3 Down Down F4 Up", {"1", "2", "2", "3", "3", "4", "5", "6", "7", "8"}, 3},
      {"copied on the end mark's line, right after the block", numbered(4, ""), "Down F3 Down Down F4",
       {"1", "2", "3", "2", "3", "4"}, 4},
      {"the end marked above the beginning: no block", numbered(4, ""), "Down Down F3 Up F4",
       {"1", "2", "3", "4"}, 2},
      {"the end marked on the beginning's line: no block", numbered(4, ""), "Down F3 F4",
       {"1", "2", "3", "4"}, 2},
      {"nothing marked", numbered(3, ""), "Down", {"1", "2", "3"}, 2},
      // Marked on 2 ... 4, then lines 4 and 5 deleted: only lines 2 and 3 are left to copy.
      {"lines past the end are left out", numbered(5, ""),
       "Down F3 Down Down Down F4 Up Ctrl-Y Ctrl-Y", {"1", "2", "2", "3", "3"}, 3},
      {"a copy on the window's last row", numbered(22, ""), "F3 Down F4 " + repeat("Down", 17),
       [] {
         Lines l = numbered(22, "");
         l.insert(l.begin() + 18, "1");
         return l;
       }(),
       19},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuBar M = start_editor(c.doc);
    type(M, c.keys);
    const int b = HLite.RetBBlock(), e = HLite.RetEBlock();
    const int row = wherey();
    const KeyRun run = run_keys("", [] { EXPECT_EQ(CopyBlock(), 0); });
    EXPECT_EQ(run.over_reads, 0);
    EXPECT_EQ(document_lines(), c.after);
    EXPECT_EQ(T.RetLineNo(), c.line);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), row);  // the copy goes in at the cursor's row
    EXPECT_EQ(editor_invariants(), "");
    EXPECT_EQ(HLite.RetBBlock(), b);
    EXPECT_EQ(HLite.RetEBlock(), e);
  }
}

TEST_F(Search, TheBlockHighlightStaysOnItsRowsAfterACopyElsewhere) {
  MenuBar M = start_editor(numbered(8, ""));
  type(M, "Down F3 Down Down F4");    // lines 2 and 3 grey on rows 2 and 3
  run_keys("", [] { CopyBlock(); });  // the copy goes in on row 4: rows 2 and 3 stay
  for (int row : {2, 3})
    EXPECT_EQ(platform::machine().page[static_cast<std::size_t>((row + 3) * 80 + 10)] >> 12, 7)
        << row;
  EXPECT_EQ(document_lines(), (Lines{"1", "2", "3", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(Search, ABlockThatWouldPassTheLineLimitIsRefusedWithAMessage) {
  Lines doc = numbered(kMaxDocumentLines - 1, "");
  MenuBar M = start_editor(doc);
  type(M, "F3 Down Down F4");  // two lines marked: one too many
  const KeyRun run = run_keys("Esc", [] { CopyBlock(); });
  EXPECT_EQ(run.over_reads + run.keys_left, 0);  // the box waited for its Esc
  ASSERT_EQ(run.at_read.size(), 1u);
  bool shown = false;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x + 10 < 80; ++x)
      shown |= run.at_read[0].bytes(x, y, 10) == std::string(kTooManyLinesLine, 10);
  EXPECT_TRUE(shown);
  EXPECT_EQ(T.RetTotalLines(), kMaxDocumentLines - 1);
  EXPECT_EQ(editor_invariants(), "");
}

TEST_F(Search, TextCopyIntoAnEmptyDocumentGivesItsOnlyLine) {
  start_editor({});
  std::snprintf(Text, sizeof Text, "%s", "first");
  TextCopy();
  EXPECT_EQ(document_lines(), (Lines{"first"}));
  EXPECT_EQ(where(), (Where{1, 1, 1, 1}));
  EXPECT_EQ(editor_invariants(), "");
}

// A line of the window's whole width must not wrap onto the next row or scroll the window
// when it is copied in on the last row.
TEST_F(Search, TextCopyOfAFullWidthLineOnTheLastRow) {
  Lines doc = numbered(19, "");
  MenuBar M = start_editor(doc);
  type(M, repeat("Down", 18));
  std::snprintf(Text, sizeof Text, "%s", std::string(78, 'w').c_str());
  TextCopy();
  doc.insert(doc.begin() + 18, std::string(78, 'w'));
  EXPECT_EQ(document_lines(), doc);
  EXPECT_EQ(where(), (Where{19, 20, 1, 19}));
  EXPECT_EQ(editor_invariants(), "");
}

}  // namespace
