// SPDX-License-Identifier: MIT
#include "fileutil.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/machine.h"
#include "ordinary_user.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

using testing_support::grid_text;
using Lines = std::vector<std::string>;

// A document that is emptied when the test is done with it, as its owners must do.
struct Doc : Document {
  Doc() = default;
  explicit Doc(const Lines& lines) {
    for (const auto& l : lines) Append(l.c_str());
  }
  ~Doc() { DelEntireDoc(); }
};

// The lines of d, checked both ways along the list; the cursor is left where it was.
// cursor gets the current line's number (1-based), 0 for an empty document.
Lines lines_of(Document& d, int* cursor = nullptr) {
  Lines out;
  if (d.IsEmptyDocument()) {
    EXPECT_EQ(d.IsFirstLine(), 1);
    EXPECT_EQ(d.IsLastLine(), 0);
    EXPECT_EQ(d.RetCurLine(), nullptr);
    if (cursor) *cursor = 0;
    return out;
  }
  int up = 0;
  while (d.MoveCursorUp() == 1) ++up;
  EXPECT_EQ(d.IsFirstLine(), 1);
  EXPECT_EQ(d.RetPrevLine(), nullptr);
  do out.push_back(d.RetCurLine());
  while (d.MoveCursorDown() == 1);
  EXPECT_EQ(d.IsLastLine(), 1);
  for (std::size_t i = out.size(); i-- > 1;) {  // back along the prev links
    EXPECT_EQ(d.RetCurLine(), out[i]) << "line " << i + 1;
    EXPECT_EQ(d.RetPrevLine(), out[i - 1]) << "line " << i + 1;
    EXPECT_EQ(d.MoveCursorUp(), 1);
  }
  EXPECT_EQ(d.MoveCursorUp(), 0);
  for (int k = 0; k < up; ++k) d.MoveCursorDown();
  if (cursor) *cursor = up + 1;
  return out;
}

// Moves the cursor to line n (1-based).
void go_to(Document& d, int n) {
  d.CursorToFirstLine();
  for (int k = 1; k < n; ++k) ASSERT_EQ(d.MoveCursorDown(), 1);
}

// Lines as a readable list for failure messages: bytes outside 0x20-0x7E in hex.
std::string show(const Lines& lines) {
  std::ostringstream s;
  s << '{';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    s << (i ? ", \"" : "\"");
    for (unsigned char c : lines[i]) {
      if (c >= 0x20 && c < 0x7F) {
        s << c;
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        s << hex;
      }
    }
    s << '"';
  }
  s << '}';
  return s.str();
}

std::string show(const std::string& bytes) { return show(Lines{bytes}); }

std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_host(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::set<std::string> dir_names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

std::string bytes_range(int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(c);
  return s;
}

using testing_support::as_ordinary_user;

// Interrupts every blocking system call, over and over, while it lives: a read from a pipe
// that waits for more fails with EINTR, which the C library reports as a read error.
class ReadInterrupter {
 public:
  ReadInterrupter() {
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sa.sa_flags = 0;  // no SA_RESTART: the interrupted call fails
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGALRM, &sa, &saved_);
    const itimerval every_ms{{0, 1000}, {0, 1000}};
    ::setitimer(ITIMER_REAL, &every_ms, nullptr);
  }
  ~ReadInterrupter() {
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &saved_, nullptr);
  }
  ReadInterrupter(const ReadInterrupter&) = delete;
  ReadInterrupter& operator=(const ReadInterrupter&) = delete;

 private:
  struct sigaction saved_ {};
};

// --- The list -------------------------------------------------------------------------------

using FileUtilList = testing_support::MachineTest;

TEST_F(FileUtilList, EmptyDocumentGivesTheEmptyResults) {
  Doc d;
  EXPECT_EQ(d.IsEmptyDocument(), 1);
  EXPECT_EQ(d.MoveCursorUp(), -1);
  EXPECT_EQ(d.MoveCursorDown(), 0);
  EXPECT_EQ(d.IsLastLine(), 0);
  EXPECT_EQ(d.IsFirstLine(), 1);
  EXPECT_EQ(d.RetCurLine(), nullptr);
  EXPECT_EQ(d.RetPrevLine(), nullptr);
  EXPECT_EQ(d.FindLine(0), nullptr);
  EXPECT_EQ(d.FindLineNo(0), nullptr);
  EXPECT_EQ(d.FindLineNo(1), nullptr);
  EXPECT_EQ(d.DeleteLine(), 0);
  EXPECT_EQ(d.OverWriteLine("x"), 0);  // refused: there is no line to write into
  EXPECT_EQ(d.IsEmptyDocument(), 1);
  EXPECT_EQ(d.CursorToFirstLine(), 1);
  EXPECT_EQ(d.DelEntireDoc(), 1);
  EXPECT_EQ(d.IsEmptyDocument(), 1);
}

TEST_F(FileUtilList, AppendAddsLastLinesAndMakesThemCurrent) {
  Doc d;
  d.Append("one");
  EXPECT_EQ(d.IsFirstLine(), 1);
  EXPECT_EQ(d.IsLastLine(), 1);
  d.Append("two");
  EXPECT_EQ(d.CreateLastLine(), 1);
  int cur = 0;
  EXPECT_EQ(lines_of(d, &cur), (Lines{"one", "two", ""}));
  EXPECT_EQ(cur, 3);
  // From the middle, Append still goes to the end.
  go_to(d, 1);
  d.Append("four");
  EXPECT_EQ(lines_of(d, &cur), (Lines{"one", "two", "", "four"}));
  EXPECT_EQ(cur, 4);
}

TEST_F(FileUtilList, AppendLineCreatesTheFirstLineThenOverwritesTheCurrentOne) {
  Doc d;
  EXPECT_EQ(d.AppendLine("a"), 1);
  EXPECT_EQ(lines_of(d), (Lines{"a"}));
  EXPECT_EQ(d.AppendLine("ab"), 1);
  EXPECT_EQ(lines_of(d), (Lines{"ab"}));
  d.Append("x");
  d.Append("y");
  go_to(d, 2);
  EXPECT_EQ(d.AppendLine("middle"), 1);
  int cur = 0;
  EXPECT_EQ(lines_of(d, &cur), (Lines{"ab", "middle", "y"}));
  EXPECT_EQ(cur, 2);
}

TEST_F(FileUtilList, TextsAreCopiedWithEveryByteValue) {
  Doc d;
  std::string glyphs = bytes_range(0x80, 0xCC);  // 77 glyph codes: a full editor line
  char buf[80];
  std::snprintf(buf, sizeof buf, "%s", glyphs.c_str());
  d.Append(buf);
  buf[0] = 'X';  // the caller's buffer is the caller's: the line keeps its own copy
  EXPECT_EQ(d.RetCurLine(), glyphs);
  d.OverWriteLine(buf);
  const std::string overwritten = buf;
  buf[1] = 'Y';
  EXPECT_EQ(d.RetCurLine(), overwritten);
  // A line overwritten with its own text (the editor hands texts back) stays intact.
  d.OverWriteLine(d.RetCurLine());
  EXPECT_EQ(d.RetCurLine(), overwritten);
  EXPECT_EQ(overwritten, std::string("X") + bytes_range(0x81, 0xCC));
  LineClass node(nullptr);
  EXPECT_STREQ(node.ShowLine(), "");
  EXPECT_EQ(node.ReplaceText("\xE0\xFF"), 1);
  EXPECT_STREQ(node.ShowLine(), "\xE0\xFF");
  EXPECT_EQ(node.GetNext(), nullptr);
  EXPECT_EQ(node.GetPrev(), nullptr);
}

TEST_F(FileUtilList, InsertLineGoesBeforeTheCurrentLine) {
  struct Case {
    Lines before;
    int cursor;  // line current before the insertion (0: empty document)
    Lines after;
    int first_is_new;  // the new line is FirstLine
  };
  const Case cases[] = {
      {{}, 0, {"new"}, 1},
      {{"a"}, 1, {"new", "a"}, 1},
      {{"a", "b", "c"}, 1, {"new", "a", "b", "c"}, 1},
      {{"a", "b", "c"}, 2, {"a", "new", "b", "c"}, 0},
      {{"a", "b", "c"}, 3, {"a", "b", "new", "c"}, 0},
  };
  for (const auto& c : cases) {
    Doc d(c.before);
    if (c.cursor) go_to(d, c.cursor);
    d.InsertLine("new");
    int cur = 0;
    EXPECT_EQ(lines_of(d, &cur), c.after) << show(c.before) << " at " << c.cursor;
    EXPECT_STREQ(d.RetCurLine(), "new") << show(c.before) << " at " << c.cursor;
    EXPECT_EQ(d.IsFirstLine(), c.first_is_new) << show(c.before) << " at " << c.cursor;
    EXPECT_EQ(cur, c.cursor ? c.cursor : 1);
  }
}

TEST_F(FileUtilList, DeleteLineMovesToTheNextLineOrTheNewLastLine) {
  struct Case {
    Lines before;
    int cursor;
    Lines after;
    int new_cursor;  // 0: empty
  };
  const Case cases[] = {
      {{"1", "2", "3"}, 3, {"1", "2"}, 2}, {{"1", "2", "3"}, 2, {"1", "3"}, 2},
      {{"1", "2", "3"}, 1, {"2", "3"}, 1}, {{"only"}, 1, {}, 0},
      {{"1", "2"}, 2, {"1"}, 1},
  };
  for (const auto& c : cases) {
    Doc d(c.before);
    go_to(d, c.cursor);
    EXPECT_EQ(d.DeleteLine(), 1) << show(c.before) << " at " << c.cursor;
    int cur = -1;
    EXPECT_EQ(lines_of(d, &cur), c.after) << show(c.before) << " at " << c.cursor;
    EXPECT_EQ(cur, c.new_cursor) << show(c.before) << " at " << c.cursor;
  }
  // The last line of three: line 2 becomes current and last.
  Doc d({"1", "2", "3"});
  d.DeleteLine();
  EXPECT_STREQ(d.RetCurLine(), "2");
  EXPECT_EQ(d.IsLastLine(), 1);
}

TEST_F(FileUtilList, DelEntireDocEmptiesFromAnyCursor) {
  for (int at = 1; at <= 4; ++at) {
    Doc d({"a", "b", "c", "d"});
    go_to(d, at);
    EXPECT_EQ(d.DelEntireDoc(), 1);
    EXPECT_EQ(lines_of(d), Lines{}) << "cursor at " << at;
    d.Append("again");  // an emptied document is a fresh one
    EXPECT_EQ(lines_of(d), Lines{"again"});
  }
}

TEST_F(FileUtilList, FindLineNoCountsFromOneAndFindLineFromTheCursor) {
  Doc d({"1", "2", "3"});
  go_to(d, 2);
  struct Case {
    int n;
    const char* no;    // FindLineNo(n)
    const char* line;  // FindLine(n), cursor on line 2
  };
  const Case cases[] = {
      {-5, "1", nullptr},       {0, "1", "2"},     {1, "1", "3"},
      {2, "2", nullptr},        {3, "3", nullptr}, {4, nullptr, nullptr},
      {1000, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const char* no = d.FindLineNo(c.n);
    const char* line = d.FindLine(c.n);
    EXPECT_EQ(no ? std::string(no) : "(null)", c.no ? c.no : "(null)") << "n = " << c.n;
    EXPECT_EQ(line ? std::string(line) : "(null)", c.line ? c.line : "(null)") << "n = " << c.n;
  }
  EXPECT_STREQ(d.RetCurLine(), "2");  // lookups do not move the cursor
}

TEST_F(FileUtilList, SaveLineOverwritesOnlyWhenALineFollows) {
  Doc d({"a", "b"});
  go_to(d, 1);
  d.SaveLine("A");
  int cur = 0;
  EXPECT_EQ(lines_of(d, &cur), (Lines{"A", "b"}));
  EXPECT_EQ(cur, 1);
  go_to(d, 2);
  d.SaveLine("c");  // on the last line: a new last line
  EXPECT_EQ(lines_of(d, &cur), (Lines{"A", "b", "c"}));
  EXPECT_EQ(cur, 3);
  Doc e;
  e.SaveLine("x");
  EXPECT_EQ(lines_of(e), Lines{"x"});
}

TEST_F(FileUtilList, ShowWritesTheLinesToStandardOutputBothWays) {
  Doc d({"first", "second", "third"});
  d.show();
  d.showback();
  EXPECT_EQ(grid_text(0, 0, 6, 6), "first  \nsecond \nthird  \nthird  \nsecond \nfirst  \n       ");
}

// --- Reading --------------------------------------------------------------------------------

using FileUtilRead = testing_support::ScratchDirTest;

TEST_F(FileUtilRead, FilesGiveTheirLines) {
  const std::string l77(77, 'a'), l69(69, 'd');
  // A line of 10,000 bytes, which the reader cuts into 130 lines.
  std::string l10000;
  for (int k = 0; k < 10000; ++k) l10000 += static_cast<char>('A' + k % 26);
  Lines pieces_of_10000;
  for (std::size_t at = 0; at < l10000.size(); at += 77)
    pieces_of_10000.push_back(l10000.substr(at, 77));
  struct Case {
    std::string bytes;
    Lines lines;  // the count returned is the number of lines
    int changes;  // RetReadChanges: the file's lines a save would write back otherwise
  };
  const Case cases[] = {
      {"AB\r\nC", {"AB", "C"}, 0},
      {"AB\r\nC\r\n", {"AB", "C", ""}, 0},
      {"", {""}, 0},
      {"\r\n", {"", ""}, 0},
      {"no separator at all", {"no separator at all"}, 0},
      {"A\r\n\r\nB", {"A", "", "B"}, 0},
      // A CR before anything but LF ends the line; that byte begins the next one. The line
      // the lone CR ends is saved with CR LF: changed.
      {"A\rB", {"A", "B"}, 1},
      {"A\rBC\r\nD", {"A", "BC", "D"}, 1},
      {"A\r\rB", {"A", "", "B"}, 2},
      {"A\r\r\nB", {"A", "", "B"}, 1},
      {"A\r", {"A", ""}, 1},
      {"\r", {"", ""}, 1},
      // A lone LF is a byte of its line.
      {"A\nB", {"A\nB"}, 0},
      {"\n", {"\n"}, 0},
      {"A\r\n\nB\r\nC", {"A", "\nB", "C"}, 0},
      {"\n\r\n", {"\n", ""}, 0},
      // Glyph codes pass as they are.
      {bytes_range(0x80, 0xBF) + "\r\n" + bytes_range(0xC0, 0xFF),
       {bytes_range(0x80, 0xBF), bytes_range(0xC0, 0xFF)},
       0},
      {"\xFF\r\n\xFE", {"\xFF", "\xFE"}, 0},
      // A zero byte would end the string: it is read as a blank, and its line is changed
      // however many zero bytes it holds.
      {std::string("A\0B", 3), {"A B"}, 1},
      {std::string("\0\r\n\0", 4), {" ", " "}, 2},
      {std::string("\0\0x\0\r\nok", 8), {"  x ", "ok"}, 1},
      // Long lines are split after 77 bytes (the editor's line); a line of exactly 77 is not.
      // A split line counts once, however many lines it makes.
      {l77, {l77}, 0},
      {l77 + "\r\nX", {l77, "X"}, 0},
      {l77 + "b", {l77, "b"}, 1},
      {l77 + "bc\r\nX", {l77, "bc", "X"}, 1},
      {l77 + l77 + "\r\nX", {l77, l77, "X"}, 1},
      {l77 + "\r", {l77, ""}, 1},
      {std::string(77, 'a') + std::string(77, 'b') + std::string(77, 'c') + l69 + "\r\nZ",
       {l77, std::string(77, 'b'), std::string(77, 'c'), l69, "Z"},
       1},
      {l10000, pieces_of_10000, 1},
      // Two long lines count twice; a long line with a zero byte and a lone CR, once.
      {l77 + "b\r\n" + l77 + "c", {l77, "b", l77, "c"}, 2},
      {l77 + std::string("\0\rZ", 3), {l77, " ", "Z"}, 1},
  };
  for (const auto& c : cases) {
    write_host(path("doc"), c.bytes);
    Doc d;
    const int n = d.RetrieveToMemory("doc");
    int cur = 0;
    EXPECT_EQ(lines_of(d, &cur), c.lines) << "file " << show(c.bytes);
    EXPECT_EQ(n, static_cast<int>(c.lines.size())) << "file " << show(c.bytes);
    EXPECT_EQ(cur, 1) << "file " << show(c.bytes);
    EXPECT_EQ(d.RetReadChanges(), c.changes) << "file " << show(c.bytes);
    Doc e;
    EXPECT_EQ(e.Retrieve("doc"), n) << "file " << show(c.bytes);
    EXPECT_EQ(lines_of(e), c.lines) << "file " << show(c.bytes);
    EXPECT_EQ(e.RetReadChanges(), c.changes) << "file " << show(c.bytes);
  }
}

TEST_F(FileUtilRead, ThreeHundredByteLineIsSplitIntoFour) {
  std::string line;
  for (int k = 0; k < 300; ++k) line += static_cast<char>('!' + k % 90);
  write_host(path("long"), line);
  Doc d;
  EXPECT_EQ(d.RetrieveToMemory("long"), 4);
  const Lines got = lines_of(d);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].size(), 77u);
  EXPECT_EQ(got[1].size(), 77u);
  EXPECT_EQ(got[2].size(), 77u);
  EXPECT_EQ(got[3].size(), 69u);
  EXPECT_EQ(got[0] + got[1] + got[2] + got[3], line);  // no byte lost or added
}

// The editor numbers at most 32767 lines. Reading stops at the 32768th, which is enough to
// refuse the file: a file as large as a disk was read whole into memory first.
TEST_F(FileUtilRead, ReadingStopsOneLinePastWhatTheEditorNumbers) {
  struct Case {
    const char* name;
    std::string bytes;
    int lines;
  };
  const Case cases[] = {
      {"32767 lines", std::string(32766, '\r'), 32767},
      {"32768 lines", std::string(32767, '\r'), 32768},
      {"40001 lines", std::string(40000, '\r'), 32768},
      {"8 MiB of zero bytes, 108,943 lines of blanks", std::string(8 << 20, '\0'), 32768},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_host(path("big"), c.bytes);
    for (bool echo : {false, true}) {
      Doc d;
      EXPECT_EQ(echo ? d.Retrieve("big") : d.RetrieveToMemory("big"), c.lines);
      EXPECT_EQ(lines_of(d).size(), static_cast<std::size_t>(c.lines));
    }
  }
}

TEST_F(FileUtilRead, ReadingAppendsAndMakesTheFirstLineCurrent) {
  write_host(path("doc"), "AB\r\nC");
  Doc d({"old 1", "old 2"});
  EXPECT_EQ(d.RetrieveToMemory("doc"), 2);
  int cur = 0;
  EXPECT_EQ(lines_of(d, &cur), (Lines{"old 1", "old 2", "AB", "C"}));
  EXPECT_EQ(cur, 1);
}

TEST_F(FileUtilRead, NoSuchFileIsZeroAndANameThatCannotBeReadIsMinusOne) {
  ASSERT_EQ(::mkdir(path("adir").c_str(), 0777), 0);
  write_host(path("plain.txt"), "x");
  write_host(path("changed.txt"), std::string("with a zero \0 byte", 18));
  ASSERT_EQ(::symlink("loop2", path("loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", path("loop2").c_str()), 0);
  ASSERT_EQ(::symlink("gone.txt", path("dangling").c_str()), 0);
  // Reading the process's own memory from address 0, which is never mapped, fails with EIO.
  ASSERT_EQ(::symlink("/proc/self/mem", path("mem").c_str()), 0);
  window(2, 5, 79, 23);
  cputs("screen as it was");
  const std::string screen = grid_text(0, 0, 79, 24);
  struct Case {
    const char* name;
    int result;
  };
  const Case cases[] = {
      {"missing.txt", 0},
      {"nodir\\doc", 0},      // ENOENT on the way
      {"plain.txt\\doc", 0},  // ENOTDIR: a file where a directory would be
      {"Q:doc", 0},           // a drive that does not exist
      {"dangling", 0},        // a link to nothing: saving creates what it points to
      {"", 0},
      {"adir", -1},   // a directory of that name
      {"loop1", -1},  // links that never end in a file
      {"mem", -1},    // opens, then the first read fails
  };
  for (const auto& c : cases) {
    Doc d;
    ASSERT_EQ(d.RetrieveToMemory("changed.txt"), 1);
    ASSERT_EQ(d.RetReadChanges(), 1);
    d.DelEntireDoc();
    EXPECT_EQ(d.Retrieve(c.name), c.result) << c.name;
    EXPECT_EQ(d.RetReadChanges(), 0) << c.name;
    EXPECT_EQ(d.RetrieveToMemory(c.name), c.result) << c.name;
    EXPECT_EQ(d.IsEmptyDocument(), 1) << c.name;
    Doc e({"kept", "also kept"});
    EXPECT_EQ(e.Retrieve(c.name), c.result) << c.name;
    int cur = 0;
    EXPECT_EQ(lines_of(e, &cur), (Lines{"kept", "also kept"})) << c.name;
    EXPECT_EQ(cur, 2) << c.name;
    EXPECT_EQ(grid_text(0, 0, 79, 24), screen) << c.name;
    EXPECT_EQ(wherex(), 17) << c.name;
    EXPECT_EQ(wherey(), 1) << c.name;
  }
}

TEST_F(FileUtilRead, APipeIsRefusedUnreadAndTheDocumentAndWindowStayAsTheyWere) {
  // A pipe that holds two lines and the start of a third, and whose writer stays. It once
  // opened: the reader took those bytes, then waited for more (here that wait is
  // interrupted, so that a reader that waits fails instead of hanging the test). It is no
  // file: refused at once, nothing of it read.
  ASSERT_EQ(::mkfifo(path("pipe.doc").c_str(), 0644), 0);
  const int fd = ::open(path("pipe.doc").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const std::string bytes = "AB\r\nC\r\nD";
  window(2, 5, 79, 23);
  cputs("screen as it was");
  const std::string screen = grid_text(0, 0, 79, 24);
  for (bool echo : {false, true}) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    Doc d({"kept 1", "kept 2", "kept 3"});
    go_to(d, 2);
    int n = 0;
    {
      ReadInterrupter interrupt;
      n = echo ? d.Retrieve("pipe.doc") : d.RetrieveToMemory("pipe.doc");
    }
    EXPECT_EQ(n, -1) << "echo " << echo;
    int cur = 0;
    EXPECT_EQ(lines_of(d, &cur), (Lines{"kept 1", "kept 2", "kept 3"})) << "echo " << echo;
    EXPECT_EQ(cur, 2) << "echo " << echo;
    EXPECT_EQ(d.RetReadChanges(), 0);
    EXPECT_EQ(grid_text(0, 0, 79, 24), screen) << "echo " << echo;
    EXPECT_EQ(wherex(), 17) << "echo " << echo;
    EXPECT_EQ(wherey(), 1) << "echo " << echo;
    char left[32] = {};
    EXPECT_EQ(::read(fd, left, sizeof left), static_cast<ssize_t>(bytes.size())) << "echo " << echo;
    EXPECT_EQ(std::string(left), bytes) << "echo " << echo;
  }
  ::close(fd);
}

TEST_F(FileUtilRead, AFileTheUserMayNotReadIsMinusOne) {
  write_host(path("secret.orv"), "private\r\nlines");
  write_host(path("open.orv"), "open\r\nlines");
  ASSERT_EQ(::chmod(path("secret.orv").c_str(), 0200), 0);  // write only
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  std::string why;
  const int failed_check = as_ordinary_user(
      [] {
        Doc d({"kept"});
        if (d.RetrieveToMemory("secret.orv") != -1) return 1;
        if (lines_of(d) != Lines{"kept"}) return 2;
        if (d.Retrieve("secret.orv") != -1) return 3;
        if (lines_of(d) != Lines{"kept"}) return 4;
        // The same user reads a file it may read: the refusal above was the permission.
        if (d.RetrieveToMemory("open.orv") != 2) return 5;
        return 0;
      },
      &why);
  if (failed_check == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed_check, 0) << "1, 3: the result was not -1; 2, 4: the document changed; "
                                "5: the readable file did not read";
}

TEST_F(FileUtilRead, NamesAreDosPaths) {
  ASSERT_EQ(::mkdir(path("Sub").c_str(), 0777), 0);
  write_host(path("Sub/Doc.TXT"), "x\r\ny");
  Doc d;
  EXPECT_EQ(d.RetrieveToMemory("SUB\\doc.txt"), 2);
  EXPECT_EQ(lines_of(d), (Lines{"x", "y"}));
}

// --- Saving ---------------------------------------------------------------------------------

using FileUtilSave = testing_support::ScratchDirTest;

TEST_F(FileUtilSave, LinesAreJoinedByCrLf) {
  struct Case {
    Lines lines;
    std::string bytes;
  };
  const Case cases[] = {
      {{"A", "B", ""}, "A\r\nB\r\n"},
      {{"one line"}, "one line"},
      {{}, ""},
      {{""}, ""},
      {{"", ""}, "\r\n"},
      {{"", "x", ""}, "\r\nx\r\n"},
      {{"A\nB"}, "A\nB"},
      {{"\x80\xFF", "\xE0"}, "\x80\xFF\r\n\xE0"},
  };
  for (const auto& c : cases) {
    Doc d(c.lines);
    EXPECT_EQ(d.saving("out.doc"), 1) << show(c.lines);
    EXPECT_EQ(read_host(path("out.doc")), c.bytes) << show(c.lines);
    EXPECT_EQ(dir_names(dir_), std::set<std::string>{"out.doc"}) << show(c.lines);
  }
}

TEST_F(FileUtilSave, SavedLinesLoadBackTheSame) {
  const Lines cases[] = {
      {"A", "B", ""},
      {"only"},
      {"", "", ""},
      {"", "middle", ""},
      {"lone\nLF", "x"},
      {bytes_range(0x80, 0xCC), bytes_range(0xCD, 0xFF), ""},
      {std::string(77, 'w'), std::string(77, '\xF0'), std::string(77, 'w')},
      {"^C centred", "^U under", "   leading and trailing blanks   "},
  };
  for (const auto& lines : cases) {
    Doc d(lines);
    ASSERT_EQ(d.saving("round.orv"), 1) << show(lines);
    Doc back;
    EXPECT_EQ(back.RetrieveToMemory("round.orv"), static_cast<int>(lines.size())) << show(lines);
    EXPECT_EQ(lines_of(back), lines) << show(lines);
  }
}

TEST_F(FileUtilSave, SavingOverALongerFileLeavesNoTrace) {
  write_host(path("doc"), std::string(5000, 'o') + "\r\nold tail");
  Doc d({"A"});
  EXPECT_EQ(d.saving("doc"), 1);
  EXPECT_EQ(read_host(path("doc")), "A");
  EXPECT_EQ(dir_names(dir_), std::set<std::string>{"doc"});
}

TEST_F(FileUtilSave, SavingKeepsTheSpellingOfTheFileOnDisk) {
  write_host(path("Letter.ORV"), "old");
  Doc d({"new"});
  EXPECT_EQ(d.saving("LETTER.orv"), 1);
  EXPECT_EQ(dir_names(dir_), std::set<std::string>{"Letter.ORV"});
  EXPECT_EQ(read_host(path("Letter.ORV")), "new");
}

TEST_F(FileUtilSave, AFailedSaveReturnsZeroAndKeepsTheOldFile) {
  const std::string old_bytes = "old line 1\r\nold line 2";
  Doc d({"new line"});

  // The directory does not exist.
  EXPECT_EQ(d.saving("nodir\\doc"), 0);
  EXPECT_EQ(dir_names(dir_), std::set<std::string>{});

  // The name is a directory.
  ASSERT_EQ(::mkdir(path("adir").c_str(), 0777), 0);
  EXPECT_EQ(d.saving("adir"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(path("adir")));
  EXPECT_EQ(dir_names(dir_), std::set<std::string>{"adir"});

  // A link to a directory is a directory.
  ASSERT_EQ(::symlink("adir", path("tolink").c_str()), 0);
  EXPECT_EQ(d.saving("tolink"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(path("tolink")));

  // An empty name names no file.
  EXPECT_EQ(d.saving(""), 0);
  EXPECT_EQ(dir_names(dir_), (std::set<std::string>{"adir", "tolink"}));
  EXPECT_EQ(dir_names(path("adir")), std::set<std::string>{});
}

TEST_F(FileUtilSave, TheSavesOwnNewFileNeverTakesAUsersName) {
  // Names a save might have used for its new file once belong to the user now.
  write_host(path("doc"), "old");
  write_host(path("doc.$$$"), "user's file");
  ASSERT_EQ(::mkdir(path("doc.tmp").c_str(), 0777), 0);
  Doc d({"new"});
  EXPECT_EQ(d.saving("doc"), 1);
  EXPECT_EQ(read_host(path("doc")), "new");
  EXPECT_EQ(read_host(path("doc.$$$")), "user's file");
  EXPECT_EQ(dir_names(dir_), (std::set<std::string>{"doc", "doc.$$$", "doc.tmp"}));
}

TEST_F(FileUtilSave, ALinkStaysALinkAndItsFileKeepsItsMode) {
  const mode_t mask = ::umask(022);
  ASSERT_EQ(::mkdir(path("sub").c_str(), 0777), 0);
  write_host(path("sub/letter.orv"), "old");
  ASSERT_EQ(::chmod(path("sub/letter.orv").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("sub/letter.orv", path("letter").c_str()), 0);
  Doc d({"new", "lines"});
  EXPECT_EQ(d.saving("LETTER"), 1);
  EXPECT_EQ(std::filesystem::read_symlink(path("letter")), "sub/letter.orv");
  EXPECT_EQ(read_host(path("sub/letter.orv")), "new\r\nlines");
  struct stat st;
  ASSERT_EQ(::stat(path("sub/letter.orv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir_names(path("sub")), std::set<std::string>{"letter.orv"});
  // A new document: the usual mode for a new file.
  EXPECT_EQ(d.saving("fresh.orv"), 1);
  ASSERT_EQ(::stat(path("fresh.orv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ::umask(mask);
}

TEST_F(FileUtilSave, AFileTheUserMayNotWriteIsNotSaved) {
  write_host(path("readonly.orv"), "old\r\nlines");
  ASSERT_EQ(::chmod(path("readonly.orv").c_str(), 0444), 0);
  if (::geteuid() == 0) {  // the ordinary user's own file, in their own directory
    ASSERT_EQ(::chown(path("readonly.orv").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  }
  std::string why;
  const int failed_check = as_ordinary_user(
      [] {
        Doc d({"new"});
        if (d.saving("READONLY.ORV") != 0) return 1;
        if (d.saving("other.orv") != 1) return 2;  // the user may write here
        return 0;
      },
      &why);
  if (failed_check == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed_check, 0) << "1: the read-only file was saved over; 2: no save worked";
  EXPECT_EQ(read_host(path("readonly.orv")), "old\r\nlines");
  struct stat st;
  ASSERT_EQ(::stat(path("readonly.orv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(dir_names(dir_), (std::set<std::string>{"other.orv", "readonly.orv"}));
}

// Saves d to name while files may grow to at most limit_bytes: a disk that fills up, and
// one that root cannot write past either.
int save_with_file_size_limit(Document& d, const char* name, rlim_t limit_bytes) {
  rlimit saved{};
  if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return -1;
  rlimit limited = saved;
  limited.rlim_cur = limit_bytes;
  auto* old_handler = std::signal(SIGXFSZ, SIG_IGN);  // a refused write, not a killed process
  if (::setrlimit(RLIMIT_FSIZE, &limited) != 0) return -1;
  const int result = d.saving(name);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  return result;
}

TEST_F(FileUtilSave, AWriteErrorReturnsZeroAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    int lines;  // of 77 bytes and a separator; the limit is 1000 bytes
  };
  const Case cases[] = {
      {"fails when the last bytes go out (flush, close)", 20},
      {"fails at a write", 2000},
  };
  for (const auto& c : cases) {
    const std::string old_bytes = "old document";
    write_host(path("doc"), old_bytes);
    Doc d;
    for (int k = 0; k < c.lines; ++k) d.Append(std::string(77, 'x').c_str());
    EXPECT_EQ(save_with_file_size_limit(d, "doc", 1000), 0) << c.what;
    EXPECT_EQ(read_host(path("doc")), old_bytes) << c.what;
    EXPECT_EQ(dir_names(dir_), std::set<std::string>{"doc"}) << c.what;  // nothing left over
  }
  // The same document is saved once the disk has room.
  Doc d;
  for (int k = 0; k < 20; ++k) d.Append(std::string(77, 'x').c_str());
  EXPECT_EQ(save_with_file_size_limit(d, "doc", 100000), 1);
  EXPECT_EQ(read_host(path("doc")).size(), 20u * 79u - 2u);
}

TEST_F(FileUtilSave, ADirectoryWithoutWritePermissionKeepsTheOldFile) {
  ASSERT_EQ(::mkdir(path("ro").c_str(), 0777), 0);
  write_host(path("ro/doc"), "old");
  ASSERT_EQ(::chmod(path("ro").c_str(), 0555), 0);
  if (::geteuid() == 0) {  // the ordinary user's own file, in a directory they may not write
    ASSERT_EQ(::chown(path("ro/doc").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path("ro").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  }
  std::string why;
  const int failed_check = as_ordinary_user(
      [] {
        Doc d({"new"});
        return d.saving("ro\\doc") == 0 ? 0 : 1;
      },
      &why);
  ::chmod(path("ro").c_str(), 0755);  // so that the scratch directory can be removed
  if (failed_check == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed_check, 0) << "the save did not fail";
  EXPECT_EQ(read_host(path("ro/doc")), "old");
  EXPECT_EQ(dir_names(path("ro")), std::set<std::string>{"doc"});
}

// --- The screen -----------------------------------------------------------------------------

// The editor's text window: 78 x 19 inside the frame, screen rows 4-22 (0-based).
class FileUtilScreen : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    // Everything outside the window shows '.', so that a write outside it would show.
    for (auto& c : platform::machine().page) c = static_cast<std::uint16_t>('.' | 0x07 << 8);
    window(2, 5, 79, 23);
    clrscr();
  }

  // The window's 19 rows, each with its trailing blanks cut off, and a check that nothing
  // outside the window changed.
  Lines window_rows() {
    Lines rows;
    for (int y = 4; y <= 22; ++y) {
      std::string r = grid_text(1, y, 78, y);
      r.erase(r.find_last_not_of(' ') + 1);
      rows.push_back(r);
      EXPECT_EQ(grid_text(0, y, 0, y) + grid_text(79, y, 79, y), "..") << "frame of row " << y;
    }
    EXPECT_EQ(grid_text(0, 3, 79, 3), std::string(80, '.'));
    EXPECT_EQ(grid_text(0, 23, 79, 23), std::string(80, '.'));
    return rows;
  }

  // Rows showing lines first ... last of numbered(), then blank rows.
  static Lines rows_of(int first, int last) {
    Lines rows;
    for (int k = first; k <= last; ++k) rows.push_back(numbered(k));
    rows.resize(19);
    return rows;
  }

  static std::string numbered(int k) { return "line " + std::to_string(k) + " of the document"; }

  static std::string numbered_file(int count) {
    std::string bytes;
    for (int k = 1; k <= count; ++k) bytes += (k > 1 ? "\r\n" : "") + numbered(k);
    return bytes;
  }
};

TEST_F(FileUtilScreen, RetrieveShowsTheFirstNineteenLinesAndHomesTheCursor) {
  write_host(path("doc"), numbered_file(25));
  Doc d;
  EXPECT_EQ(d.Retrieve("doc"), 25);
  EXPECT_EQ(window_rows(), rows_of(1, 19));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
  EXPECT_STREQ(d.RetCurLine(), numbered(1).c_str());
  EXPECT_EQ(d.FindLineNo(25), numbered(25));
}

TEST_F(FileUtilScreen, RetrieveEchoesLineBreaksAsTheyAreRead) {
  struct Case {
    std::string bytes;
    Lines rows;  // the first rows of the window; the rest stay blank
  };
  const Case cases[] = {
      {"A\r\nB", {"A", "B"}},
      {"A\rB", {"A", "B"}},  // the byte after a lone CR is shown on the next row
      {"A\r", {"A"}},
      {std::string("A\0B", 3), {"A B"}},
      {"", {}},
      {"\r\n\r\nC", {"", "", "C"}},
      // Every other byte is echoed as the character of its cell: glyph codes (here in the
      // standard set, code page 437), and a lone LF too, which stays a byte of its line.
      {"\x80\xE0\r\nx", {"\xC3\x87\xCE\xB1", "x"}},
      {"A\nB\r\nC",
       {"A\xE2\x97\x99"
        "B",
        "C"}},
  };
  for (const auto& c : cases) {
    clrscr();
    write_host(path("doc"), c.bytes);
    Doc d;
    d.Retrieve("doc");
    Lines want = c.rows;
    want.resize(19);
    EXPECT_EQ(window_rows(), want) << "file " << show(c.bytes);
    EXPECT_EQ(wherex(), 1);
    EXPECT_EQ(wherey(), 1);
  }
}

TEST_F(FileUtilScreen, RetrieveToMemoryLeavesTheScreenAndCursor) {
  write_host(path("doc"), numbered_file(25));
  cputs("typed");
  const std::string before = grid_text(0, 0, 79, 24);
  Doc d;
  EXPECT_EQ(d.RetrieveToMemory("doc"), 25);
  EXPECT_EQ(grid_text(0, 0, 79, 24), before);
  EXPECT_EQ(wherex(), 6);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(FileUtilScreen, PagesShowNineteenLinesFromWhereTheyStart) {
  Doc d;
  for (int k = 1; k <= 25; ++k) d.Append(numbered(k).c_str());
  struct Case {
    const char* call;
    int n;
    int first;  // first line shown
    int last;   // last line shown
  };
  const Case cases[] = {
      {"DisplayPage", 0, 5, 23},
      {"DisplayPageUp", 4, 1, 19},
      {"DisplayPageUp", 2, 3, 21},
      {"DisplayPageUp", 10, 1, 19},  // fewer lines above: from the first line
      {"DisplayPageDown", 2, 7, 25},
      {"DisplayPageDown", 10, 15, 25},
      {"DisplayPageDown", 30, 25, 25},  // fewer lines below: from the last line
      {"DisplayPageUp", 0, 5, 23},
      {"DisplayPageDown", -3, 5, 23},
  };
  for (const auto& c : cases) {
    go_to(d, 5);
    // Whatever the window showed before is cleared.
    for (int k = 0; k < 30; ++k) cputs("junk ");
    const std::string call = std::string(c.call) + "(" + std::to_string(c.n) + ")";
    if (std::string(c.call) == "DisplayPage")
      d.DisplayPage();
    else if (std::string(c.call) == "DisplayPageUp")
      d.DisplayPageUp(c.n);
    else
      d.DisplayPageDown(c.n);
    EXPECT_EQ(window_rows(), rows_of(c.first, c.last)) << call;
    EXPECT_STREQ(d.RetCurLine(), numbered(5).c_str()) << call;
    // The console cursor stays after the last text written.
    const int shown = c.last - c.first + 1;
    if (shown == 19) {
      EXPECT_EQ(wherex(), static_cast<int>(numbered(c.last).size()) + 1) << call;
      EXPECT_EQ(wherey(), 19) << call;
    } else {
      EXPECT_EQ(wherex(), 1) << call;
      EXPECT_EQ(wherey(), shown + 1) << call;
    }
  }
}

TEST_F(FileUtilScreen, AnEmptyDocumentShowsABlankWindow) {
  Doc d;
  cputs("junk");
  d.DisplayPage();
  EXPECT_EQ(window_rows(), Lines(19));
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

}  // namespace
