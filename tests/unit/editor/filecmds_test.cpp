// SPDX-License-Identifier: MIT
// The file commands, each run in a scratch directory with its keys from a script, asserting
// the files on disk, the document, the counters, the text window and the status row
// together. Document names are glyph codes, typed through the key layout as a user types
// them: p, t and m give the bare consonants F0 F4 ED, j and t give EA F4.
#include "filecmds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/screen_text.h"
#include "editline.h"
#include "editor_fixture.h"
#include "editor_keys.h"
#include "file_texts.h"
#include "lineops.h"
#include "menu_texts.h"
#include "platform/conio.h"
#include "screen_grid.h"
#include "statusrow.h"
#include "tamil.h"
#include "texts.h"

namespace {

using testing_support::document_lines;
using testing_support::editor_invariants;
using testing_support::expect_exact_keys;
using testing_support::KeyRun;
using testing_support::read_file;
using testing_support::run_keys;
using testing_support::ScreenShot;
using testing_support::start_editor;
using testing_support::type;
using testing_support::write_file;
using Lines = std::vector<std::string>;

// Three bytes against kJt's two: a test that replaces this name by kJt on the status row would see
// a leftover third byte if the field were not blanked.
const std::string kPtm = "\xF0\xF4\xED";  // what "ptm" types
const std::string kJt = "\xEA\xF4";       // what "jt" types

// Each line's text is its own number, counted from 1, so a lost, doubled or shifted line shows up
// in a comparison. For n = 0 the list is empty.
Lines numbered(int n) {
  Lines out;
  for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i));
  return out;
}

// CR LF stands between lines and not after the last: {"a", "b"} gives "a\r\nb". An empty list and
// a list of one empty line both give an empty file.
std::string joined(const Lines& lines) {  // the document file of these lines
  std::string s;
  for (std::size_t i = 0; i < lines.size(); ++i) s += (i ? "\r\n" : "") + lines[i];
  return s;
}

// x and y count from 0, whereas wherex and wherey give 1 for the first column and row. A cell
// holds its character in the low byte and its attribute above it, so the mask drops the colours.
// Nothing stops at column 80: an n that is too large reads on into the next row.
std::string row_bytes(int x, int y, int n) {  // the screen now
  std::string s;
  for (int i = 0; i < n; ++i)
    s += static_cast<char>(platform::machine().page[static_cast<std::size_t>(y * 80 + x + i)] &
                           0xFF);
  return s;
}
std::string status_number(int column) {  // a four-cell field of row 0, blanks cut
  std::string s = row_bytes(column, 0, 4);
  // The number must start at the field's first cell, since a leading blank would give an empty
  // string. "25  " gives "25"; when four digits fill the field, find returns npos and substr keeps
  // all four.
  return s.substr(0, s.find(' '));
}
// The name field of the status row: 11 cells from column 63.
std::string name_field() { return row_bytes(63, 0, 11); }
// The name must be at most 11 bytes: the subtraction is unsigned, and a longer name would ask for
// a huge string. The blanks are part of what is compared, so remains of an earlier name fail the
// test.
std::string padded_name(const std::string& name) {
  return name + std::string(11 - name.size(), ' ');
}

void set_file_name(const std::string& name) {
  // The size is that of the FileName array, so a longer name is cut and still ends in a zero byte.
  std::snprintf(FileName, sizeof FileName, "%s", name.c_str());
}

// The directory is set up once for each test, not for each case in a table, so files written by
// one case are still there for the next.
class Files : public testing_support::ScratchDirTest {};

TEST_F(Files, AFirstStartWithoutADocumentAndTheRestartThatReopensIt) {
  MenuBar M = start_editor({});
  set_file_name(kDefaultFileName);
  // Esc gives no name in the list's entry, and OpenFile goes on with the name already in FileName.
  expect_exact_keys(run_keys("Esc", [] { EXPECT_EQ(OpenFile(), 1); }));
  EXPECT_TRUE(document_lines().empty());
  // An empty document still counts as one line, although document_lines gives none.
  EXPECT_EQ(T.RetTotalLines(), 1);
  EXPECT_EQ(name_field(), padded_name(kDefaultFileName));
  EXPECT_FALSE(read_file(kDefaultFileName)) << "nothing is written before the document is saved";

  type(M, "\"12\" Enter \"34\"");
  EXPECT_EQ(SaveFile(), 1);
  EXPECT_EQ(read_file(kDefaultFileName), "12\r\n34");

  start_editor({});  // the next start
  set_file_name(kDefaultFileName);
  expect_exact_keys(run_keys("Esc", [] { OpenFile(); }));
  EXPECT_EQ(document_lines(), (Lines{"12", "34"}));
  // Column 13 of the status row holds the current line, column 28 the total.
  EXPECT_EQ(status_number(13), "1");
  EXPECT_EQ(status_number(28), "2");
  EXPECT_EQ(name_field(), padded_name(kDefaultFileName));
  EXPECT_EQ(editor_invariants(), "");
}

TEST_F(Files, TheListShowsTheDocumentsAndANewNameBeginsAnEmptyDocument) {
  write_file(kJt, "old");
  write_file("notes.txt", "not a document");
  start_editor({});
  set_file_name(kDefaultFileName);
  const KeyRun run = run_keys("\"ptm\" Enter", [] { OpenFile(); });
  expect_exact_keys(run);
  // at_read keeps the screen as it was at each key read, so its first entry shows the list before
  // any of the name is typed. The assertion guards the index below.
  ASSERT_FALSE(run.at_read.empty());
  const ScreenShot& list = run.at_read[0];
  // The high four bits of an attribute are the background colour.
  EXPECT_EQ(list.attr(1, 4) >> 4, 6) << "the list window's inside";
  EXPECT_TRUE(list.shows(kJt + " ")) << "a document named in glyph codes is listed";
  EXPECT_FALSE(list.shows("notes.txt"));
  EXPECT_EQ(list.bytes(41, 3, 12), kListFilesPrompt) << "the entry at (40, 2)";

  EXPECT_STREQ(FileName, kPtm.c_str());
  EXPECT_TRUE(document_lines().empty());
  EXPECT_EQ(name_field(), padded_name(kPtm));
  EXPECT_FALSE(read_file(kPtm)) << "the file is created only when the document is saved";
  EXPECT_EQ(editor_invariants(), "");
  EXPECT_EQ(SaveFile(), 1);
  // An empty text is not the same as no file: the check before the save found no file, and this
  // one finds a file of zero bytes.
  EXPECT_EQ(read_file(kPtm), "");
  EXPECT_EQ(read_file(kJt), "old");
}

TEST_F(Files, OpeningADocumentShowsItsFirstScreenful) {
  write_file(kPtm, joined(numbered(25)));
  start_editor({});
  // A copy is needed because the page is changed in place while the list and the message box are
  // drawn and removed.
  const std::vector<std::uint16_t> before(platform::machine().page.begin(),
                                          platform::machine().page.end());
  expect_exact_keys(run_keys("\"ptm\" Enter", [] { OpenFile(); }));
  EXPECT_EQ(document_lines(), numbered(25));
  EXPECT_EQ(T.RetLineNo(), 1);
  EXPECT_EQ(status_number(28), "25");
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  // The window shows lines 1-19 and the box that said the file was opened is gone again.
  EXPECT_EQ(editor_invariants(), "");
  // Whole cells are compared, colours included, so the rows outside the text must have both back:
  // rows 1-3, 23 and 24.
  for (int y = 0; y < 25; ++y) {
    if (y == 0 || (y >= 4 && y <= 22)) continue;  // the status row and the text changed
    for (int x = 0; x < 80; ++x)
      EXPECT_EQ(platform::machine().page[static_cast<std::size_t>(y * 80 + x)],
                before[static_cast<std::size_t>(y * 80 + x)])
          << "cell (" << x << ", " << y << ")";
  }
}

// The open document and its file both start as "kept", so a save on the way would leave "kept99"
// in the file.
TEST_F(Files, F2DiscardsTheDocumentUnsavedAndOpensTheOneChosen) {
  write_file(kPtm, "a\r\nb\r\nc");
  write_file(kJt, "kept");
  MenuBar M = start_editor({"kept"});
  set_file_name(kJt);
  type(M, "End \"99\" Down");  // changed, never saved
  T.ResetLineInfo();
  expect_exact_keys(run_keys("\"ptm\" Enter", [] { OpenNewFile(); }));
  EXPECT_EQ(document_lines(), (Lines{"a", "b", "c"}));
  EXPECT_STREQ(FileName, kPtm.c_str());
  EXPECT_EQ(read_file(kJt), "kept");
  EXPECT_EQ(editor_invariants(), "");
}

TEST_F(Files, AFileTooLongForTheLineCountersIsRefused) {
  // A CR takes the byte after it as part of the line end, here another CR. The 65,534 bytes are
  // thus 32,767 line ends and 32,768 lines, one more than fits.
  write_file(kPtm, std::string(2 * kMaxDocumentLines, '\r'));  // 32,768 lines
  start_editor({});
  set_file_name(kJt);
  const KeyRun run = run_keys("\"ptm\" Enter Esc", [] { OpenFile(); });
  expect_exact_keys(run);
  EXPECT_TRUE(run.at_read.back().shows(kTooManyLinesLine));
  EXPECT_TRUE(document_lines().empty());
  EXPECT_STREQ(FileName, kJt.c_str()) << "saving must not write the empty document over it";
  EXPECT_EQ(name_field(), padded_name(kJt));
  EXPECT_EQ(editor_invariants(), "");
}

// `wordproc FILE`: the name from the command line stands where a name typed into the list
// stands, and the list is not shown; a name the list could not have taken is refused with a
// box that shows it, and then the list is.
TEST_F(Files, ADocumentNamedOnTheCommandLineOpensInPlaceOfTheList) {
  write_file("LETTER.TXT", "one\r\ntwo");
  write_file("c", "a file that c:LETTER must not reach");
  const std::string longest(19, 'n');
  // clang-format off
  const struct { std::string name; const char* refused_with; } cases[] = {
      {"LETTER.TXT",                nullptr},
      {"NEW.TXT",                   nullptr},            // no such file: a new document
      {longest,                     nullptr},            // as long as the list takes
      {kPtm + ".txt",               nullptr},            // bytes above 127 kept
      {longest + "n",               kNameTooLongLine},   // never cut to fit
      {"a\\b",                     kBadFileNameLine},   // DOS would read a directory a
      {"c:LETTER",                  kBadFileNameLine},   // ... or drive C:
      {" LETTER",                   kBadFileNameLine},   // names IsValidFileName refuses
      {"what?",                     kBadFileNameLine},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_editor({});
    set_file_name(kDefaultFileName);
    const KeyRun run =
        run_keys(c.refused_with ? "Esc Esc" : "", [&] { EXPECT_EQ(OpenFile(c.name.c_str()), 1); });
    expect_exact_keys(run);
    EXPECT_EQ(editor_invariants(), "");
    if (!c.refused_with) {
      EXPECT_TRUE(run.at_read.empty()) << "no list, no question";
      EXPECT_EQ(FileName, c.name);
      EXPECT_EQ(document_lines(), c.name == "LETTER.TXT" ? (Lines{"one", "two"}) : Lines{});
      continue;
    }
    ASSERT_EQ(run.at_read.size(), 2u);
    EXPECT_TRUE(run.at_read[0].shows(c.refused_with));
    EXPECT_TRUE(run.at_read[0].shows(c.name)) << "the box shows the name refused";
    EXPECT_TRUE(run.at_read[1].shows(kListFilesPrompt)) << "then the list asks for a name";
    EXPECT_STREQ(FileName, kDefaultFileName) << "the list's empty entry: the unnamed document";
    EXPECT_TRUE(document_lines().empty());
  }
  EXPECT_FALSE(read_file("NEW.TXT")) << "opening creates nothing";
  EXPECT_EQ(read_file("c"), "a file that c:LETTER must not reach");
  // A null or empty name is no name: the list is shown.
  start_editor({});
  const KeyRun run = run_keys("Esc", [] { OpenFile(""); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 1u);
  EXPECT_TRUE(run.at_read[0].shows(kListFilesPrompt));
}

TEST_F(Files, F9WithAnEmptyEntrySavesUnderTheCurrentName) {
  for (const char* keys : {"Enter", "Esc"}) {
    SCOPED_TRACE(keys);
    start_editor({"a", "b"});
    set_file_name(kPtm);
    ShowFileName();
    // The whole row is kept, so the name, both numbers and the insert indicator must come through
    // the save unchanged.
    const std::string status = row_bytes(0, 0, 80);
    const KeyRun run = run_keys(keys, [] { EXPECT_EQ(SaveFileNew(), 1); });
    expect_exact_keys(run);
    EXPECT_EQ(read_file(kPtm), "a\r\nb");
    EXPECT_STREQ(FileName, kPtm.c_str());
    EXPECT_EQ(row_bytes(0, 0, 80), status);
  }
}

TEST_F(Files, F9WithANameSavesUnderItAndShowsIt) {
  write_file(kPtm, "old");
  start_editor({"new"});
  set_file_name(kPtm);
  ShowFileName();
  const KeyRun run = run_keys("\"jt\" Enter", [] { EXPECT_EQ(SaveFileNew(), 1); });
  expect_exact_keys(run);
  EXPECT_EQ(read_file(kJt), "new");
  EXPECT_EQ(read_file(kPtm), "old");
  EXPECT_STREQ(FileName, kJt.c_str());
  EXPECT_EQ(name_field(), padded_name(kJt)) << "nothing of the longer old name is left";
  // The indicator starts right behind the name field, 63 + 11 = 74, and fills the last six cells
  // of the row.
  EXPECT_EQ(row_bytes(74, 0, 6), std::string(reinterpret_cast<const char*>(kInsertIndicator)));
}

// Another file of the new name is replaced only when the user answers A: any other key keeps
// it, and the document keeps its name and file.
TEST_F(Files, F9OverAnotherFileAsksFirst) {
  struct Case {
    const char* answer;
    bool replaced;
  };
  for (const Case& c :
       {Case{"\"n\"", false}, Case{"Esc", false}, Case{"\"A\"", true}, Case{"\"a\"", true}}) {
    SCOPED_TRACE(c.answer);
    write_file(kPtm, "old");
    write_file(kJt, "other");
    start_editor({"new"});
    set_file_name(kPtm);
    ShowFileName();
    const KeyRun run = run_keys(std::string("\"jt\" Enter ") + c.answer,
                                [&] { EXPECT_EQ(SaveFileNew(), c.replaced ? 1 : 0); });
    expect_exact_keys(run);
    EXPECT_TRUE(run.at_read.back().shows(kFileExistsLine));
    EXPECT_TRUE(run.at_read.back().shows(kReplaceFileQuestion));
    EXPECT_EQ(read_file(kJt), c.replaced ? "new" : "other");
    EXPECT_EQ(read_file(kPtm), "old");
    EXPECT_STREQ(FileName, (c.replaced ? kJt : kPtm).c_str());
    EXPECT_EQ(name_field(), padded_name(c.replaced ? kJt : kPtm));
  }
}

// Root ignores permission bits, so the save that fails goes into a directory that does not
// exist: the name "p/t" types F0 '/' F4.
TEST_F(Files, F9IntoADirectoryThatDoesNotExistReportsItAndKeepsTheName) {
  write_file(kPtm, "old");
  start_editor({"x", "y"});
  set_file_name(kPtm);
  ShowFileName();
  const KeyRun run = run_keys("\"p/t\" Enter Esc", [] { EXPECT_EQ(SaveFileNew(), 0); });
  expect_exact_keys(run);  // the message box waited for its Esc
  const ScreenShot& box = run.at_read.back();
  EXPECT_TRUE(box.shows(kSaveFailedLine));
  EXPECT_TRUE(box.shows("\xF0/\xF4"));
  EXPECT_TRUE(box.shows(kStillInMemoryLine));
  EXPECT_STREQ(FileName, kPtm.c_str());
  EXPECT_EQ(name_field(), padded_name(kPtm));
  EXPECT_EQ(read_file(kPtm), "old");
  EXPECT_EQ(document_lines(), (Lines{"x", "y"}));
  EXPECT_EQ(editor_invariants(), "");
  // FileName still holds the old name, so this save goes to kPtm and replaces "old".
  EXPECT_EQ(SaveFile(), 1) << "the document can still be saved";
  EXPECT_EQ(read_file(kPtm), "x\r\ny");
}

TEST_F(Files, SaveFile) {
  struct Case {
    const char* name;
    std::string file_name;  // FileName
    std::string saved_as;   // where the lines must land; empty: nowhere
    int result;
    std::string keys;  // the message box's Esc when it fails
  };
  // clang-format off
  const Case cases[] = {
      {"under its name", kPtm, kPtm, 1, ""},
      {"an empty name saves as NOTITLE.ORV", "", "NOTITLE.ORV", 1, ""},
      {"a directory that does not exist", kPtm + "/" + kJt, "", 0, "Esc"},
      {"a name that is a directory", kJt, "", 0, "Esc"},
  };
  // clang-format on
  ::mkdir(kJt.c_str(), 0755);
  // The cases share files and run in order. The first leaves kPtm as a regular file, so nothing
  // can be created below it in the third; kJt has been a directory since before the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_editor({"a", "", "b"});
    set_file_name(c.file_name);
    const KeyRun run = run_keys(c.keys, [&] { EXPECT_EQ(SaveFile(), c.result); });
    expect_exact_keys(run);
    if (!c.saved_as.empty()) {
      // The empty middle line leaves two CR LF pairs side by side.
      EXPECT_EQ(read_file(c.saved_as), "a\r\n\r\nb");
    }
    // Only a failed save has a box that read a key. For the others at_read may be empty, and
    // back() must not be called on it.
    if (c.result == 0) {
      EXPECT_TRUE(run.at_read.back().shows(kSaveFailedLine));
    }
    EXPECT_EQ(document_lines(), (Lines{"a", "", "b"}));
    EXPECT_EQ(editor_invariants(), "");
  }
}

// The name has 19 bytes and the field 11, cells 63-73, so the last eight must be dropped and not
// written from cell 74 on.
TEST_F(Files, TheNameFieldNeverReachesTheInsertIndicator) {
  start_editor({});
  set_file_name(std::string(19, '\xF0'));
  ShowFileName();
  EXPECT_EQ(name_field(), std::string(11, '\xF0'));
  EXPECT_EQ(row_bytes(74, 0, 6), std::string(reinterpret_cast<const char*>(kInsertIndicator)));
  set_file_name(kJt);
  ShowFileName();
  EXPECT_EQ(name_field(), padded_name(kJt));
}

// The keys in before choose the line the file goes in at; line and total are the counters expected
// after the insertion.
struct InsertCase {
  const char* name;
  std::string file;  // the bytes of the file named kJt; "-": none, "dir": a directory
  Lines doc;
  std::string before;  // editor keys first
  std::string keys;
  Lines after;
  int line, total;
};

TEST_F(Files, InsertFile) {
  const std::string long79(79, 'q');
  Lines ten_with_three = numbered(10);
  ten_with_three.insert(ten_with_three.begin() + 4, {"a", "b", "c"});
  // clang-format off
  const InsertCase cases[] = {
      {"a three-line file on line 5 of ten", "a\r\nb\r\nc", numbered(10), "Down Down Down Down",
       "\"jt\" Enter", ten_with_three, 5, 13},
      {"into an empty document", "a\r\nb\r\nc", {}, "", "\"jt\" Enter", {"a", "b", "c"}, 1, 3},
      {"on the first line", "a", {"x", "y"}, "", "\"jt\" Enter", {"a", "x", "y"}, 1, 3},
      {"on the last line", "a\r\nb", {"x", "y"}, "Down", "\"jt\" Enter", {"x", "a", "b", "y"}, 2,
       4},
      {"a file ending in a line break brings its empty last line", "a\r\n", {"x"}, "",
       "\"jt\" Enter", {"a", "", "x"}, 1, 3},
      {"an empty file is one empty line", "", {"x"}, "", "\"jt\" Enter", {"", "x"}, 1, 2},
      {"a line of 79 bytes is read as 77 and 2", long79, {"x"}, "", "\"jt\" Enter",
       {long79.substr(0, 77), long79.substr(77), "x"}, 1, 3},
      {"a name that does not exist inserts nothing", "-", {"x", "y"}, "Down", "\"ptm\" Enter",
       {"x", "y"}, 2, 2},
      {"a file that cannot be read inserts nothing", "dir", {"x", "y"}, "Down", "\"jt\" Enter",
       {"x", "y"}, 2, 2},
      {"an empty entry inserts nothing", "a", {"x", "y"}, "Down", "Enter", {"x", "y"}, 2, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a file or a directory under this name. Both removals are tried
    // and their results ignored, as at most one has something to remove.
    std::remove(kJt.c_str());
    ::rmdir(kJt.c_str());
    if (c.file == "dir")
      ::mkdir(kJt.c_str(), 0755);
    else if (c.file != "-")
      write_file(kJt, c.file);
    MenuBar M = start_editor(c.doc);
    type(M, c.before);
    // Taken after the keys that move the cursor: the file goes in above the current line, and the
    // cursor stays on its row, now on the first inserted line.
    const int row = wherey();
    // The result is 0 whether or not anything was inserted, so the lines and counters have to tell
    // the cases apart.
    const KeyRun run = run_keys(c.keys, [] { EXPECT_EQ(InsertFile(), 0); });
    expect_exact_keys(run);  // no message box waited for a key
    EXPECT_EQ(document_lines(), c.after);
    EXPECT_EQ(T.RetLineNo(), c.line);
    EXPECT_EQ(T.RetTotalLines(), c.total);
    EXPECT_EQ(status_number(13), std::to_string(c.line));
    EXPECT_EQ(status_number(28), std::to_string(c.total));
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), row);
    EXPECT_EQ(editor_invariants(), "");
    if (c.file != "-" && c.file != "dir") {
      EXPECT_EQ(read_file(kJt), c.file);
    }
  }
}

// The script holds Enter alone, so the message must go away without waiting for a key.
TEST_F(Files, AltNWithAnEmptyEntryFlashesAMessageAndLeavesTheScreen) {
  start_editor({"x"});
  const std::vector<std::uint16_t> before(platform::machine().page.begin(),
                                          platform::machine().page.end());
  expect_exact_keys(run_keys("Enter", [] { InsertFile(); }));
  EXPECT_EQ(
      std::vector<std::uint16_t>(platform::machine().page.begin(), platform::machine().page.end()),
      before);
}

TEST_F(Files, AltNPastTheLineLimitIsRefusedWithAMessage) {
  write_file(kJt, "a\r\nb\r\nc");
  // Two lines are free and the file has three. It is refused as a whole: the total stays as it
  // was, with not even the two that would fit taken in.
  start_editor(numbered(kMaxDocumentLines - 2));
  const KeyRun run = run_keys("\"jt\" Enter Esc", [] { InsertFile(); });
  expect_exact_keys(run);
  EXPECT_TRUE(run.at_read.back().shows(kTooManyLinesLine));
  EXPECT_EQ(T.RetTotalLines(), kMaxDocumentLines - 2);
  EXPECT_EQ(editor_invariants(), "");
}

// --- The texts --------------------------------------------------------------------------------

TEST(FileTexts, FitWhereTheyAreShown) {
  // The search label's nine glyph codes and a blank, then the search text: with the longest
  // text (19 bytes) it takes exactly the 29 cells that the frame's edge is restored over.
  EXPECT_EQ(std::strlen(kSearchLabel) + 19, 29u);
  // The limit the box tells is the one the file name holds.
  EXPECT_EQ(sizeof FileName - 1, 19u);
  // The list's entry at (40, 2), 20 bytes wide, must leave room for its shadow on the screen.
  EXPECT_LE(40 + std::strlen(kListFilesPrompt) + 20 + 5 + 2, 79u);
}

}  // namespace
