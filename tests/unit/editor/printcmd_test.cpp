// SPDX-License-Identifier: MIT
// The print command as the user gives it: the question, the printer's state, the parameter
// dialog, copies and Esc; and the walk over the document's lines.
#include "printcmd.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/options.h"
#include "core/printer.h"
#include "editor_fixture.h"
#include "glyphtext/convert.h"
#include "layout.h"
#include "ordinary_user.h"
#include "print_texts.h"
#include "prnfont.h"
#include "screen_grid.h"
#include "tamil.h"

namespace {

using Lines = std::vector<std::string>;

// Printed lines, in the order the line printer got them.
Lines printed;
int RecordLine(const unsigned char* text) {
  printed.emplace_back(reinterpret_cast<const char*>(text));
  return 0;
}

class PrintCommandTest : public testing_support::ScratchDirTest {
 protected:
  void Start(const Lines& lines, const char* status = "from_sink") {
    M_.emplace(testing_support::start_editor(lines));
    auto& config = platform::mutable_config();
    config.data_dir = dir_;  // no fonts but the test's own
    config.printer = "file:out.prn";
    config.printer_status = std::string(status) == "paper_out"
                                ? platform::PrinterStatusForce::paper_out
                                : platform::PrinterStatusForce::from_sink;
    platform::printer_reset();
    // Font 1: a glyph of four columns for every small letter and every glyph code.
    std::vector<PrnCharInfo> font(256);
    for (int c = 'a'; c <= 255; ++c) {
      if (c > 'z' && c < 128) continue;
      font[static_cast<std::size_t>(c)].colcount = 4;
      std::memset(font[static_cast<std::size_t>(c)].dotcol[0][0], 0xFF, 4);
    }
    std::ofstream(path("Font1.TFN"), std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()),
               static_cast<std::streamsize>(kFontBytes));
  }
  void TearDown() override {
    platform::printer_reset();
    ScratchDirTest::TearDown();
  }
  // The printout so far, and how many lines it holds (each line opens with ESC p 1).
  std::string Printout() {
    platform::printer_flush_at_exit();
    std::ifstream in(path("out.prn"), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  int LinesPrinted() {
    const std::string p = Printout();
    int n = 0;
    for (std::size_t i = p.find("\x1Bp\x01"); i != std::string::npos;
         i = p.find("\x1Bp\x01", i + 1))
      ++n;
    return n;
  }
  bool PrinterFileExists() { return std::ifstream(path("out.prn")).good(); }
  // The headless machine playing script, with the editor's screen still on it.
  void Play(const std::string& script) {
    const auto page = platform::machine().page;
    testing_support::start_headless(script);
    platform::machine().page = page;
  }

  std::optional<MenuBar> M_;
};

// A script for the print command: the run ends when the program looks for a key after the
// last item, and printing looks before every line, so an item far in the future lets the
// printout go to its end; that Esc closes the box that tells where it went.
std::string Keys(const std::string& keys) { return keys + " wait 1000000 Esc"; }

// Nine fields of the parameter dialog: Esc after the copies keeps numbering on.
std::string Dialog(const std::string& copies) {
  return "Enter Enter Enter Enter Enter Enter Enter \"" + copies + "\" Enter Esc";
}

TEST_F(PrintCommandTest, PrintingPrintsTheDocumentOnceAndPutsTheScreenBack) {
  Start({"abc", "de f", "^ughi"});
  Play(Keys("\"a\" " + Dialog("1")));
  const std::string before = testing_support::grid_text(0, 0, 79, 24);
  EXPECT_EQ(Printing(), 0);
  EXPECT_EQ(LinesPrinted(), 3);
  EXPECT_EQ(testing_support::grid_text(0, 0, 79, 24), before);
  EXPECT_EQ(PgNum, 1) << "back to page 1 for the next printout";
  EXPECT_EQ(Font, 1);
  EXPECT_EQ(platform::printer_form_length_dots(), 0) << "the printout has ended";
}

TEST_F(PrintCommandTest, ConsoleMessagesShowWhilePrintingAndTheScreenComesBackAfter) {
  // A font that is not there, and a line wider than a print width of two inches: the
  // engine's box of the font waits for Esc, the printout for a key after the line's
  // message, and the screen is taken at each.
  Start({"ab", "^5cd", std::string(77, 'a'), "ef"});
  Play(Keys("\"a\" \"2\" Enter Esc wait 1000 dump font.txt Esc wait 1000 dump line.txt \"k\""));
  const std::string before = testing_support::grid_text(0, 0, 79, 24);
  Printing();
  EXPECT_EQ(LinesPrinted(), 4) << "the refused line still opens and closes as a line";
  EXPECT_EQ(testing_support::grid_text(0, 0, 79, 24), before);
  auto shot = [](const char* name) {
    std::ifstream in(name);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  };
  const std::string font = shot("font.txt");
  EXPECT_NE(font.find("Cannot read file"), std::string::npos) << font;
  const std::string line = shot("line.txt");
  EXPECT_NE(line.find("Line 3 Too Long."), std::string::npos) << line;
  EXPECT_NE(line.find("Press any key to continue"), std::string::npos) << line;
}

TEST_F(PrintCommandTest, AnyAnswerButAPrintsNothing) {
  for (const char* answer : {"\"n\"", "Esc", "Enter", "F1"}) {
    SCOPED_TRACE(answer);
    Start({"abc"});
    Play(answer);
    Printing();
    EXPECT_FALSE(PrinterFileExists());
  }
}

TEST_F(PrintCommandTest, APrinterOutOfPaperShowsTheBoxUntilAKeyAndPrintsNothing) {
  Start({"abc"}, "paper_out");
  Play("\"A\" \"x\"");
  Printing();
  EXPECT_FALSE(PrinterFileExists()) << "the printout did not even start";
}

TEST_F(PrintCommandTest, CopiesAreCountedAndZeroStillPrintsOne) {
  struct Case {
    const char* copies;
    int lines;  // of a two-line document
  };
  for (const Case c : {Case{"1", 2}, Case{"3", 6}, Case{"0.5", 2}, Case{"1.9", 2}}) {
    SCOPED_TRACE(c.copies);
    Start({"ab", "cd"});
    std::remove(path("out.prn").c_str());
    Play(Keys("\"a\" " + Dialog(c.copies)));
    Printing();
    EXPECT_EQ(LinesPrinted(), c.lines);
  }
}

TEST_F(PrintCommandTest, EscDuringACopyEndsItAfterTheLineAndStartsNoOther) {
  Start({"a", "b", "c", "d", "e"});
  // Before each line the walk looks for a key, and each look that finds none lets a
  // millisecond pass: an Esc due 7 ms after the dialog ends arrives after the first copy and
  // two looks of the second, so it is read before the second copy's third line, which still
  // prints; that copy is closed and no third begins.
  Play(Keys("\"a\" " + Dialog("3") + " wait 7 Esc"));
  Printing();
  EXPECT_EQ(LinesPrinted(), 5 + 3);
  EXPECT_EQ(PgNum, 1) << "the copy was closed and the next printout starts on page 1";
}

// --- What the user is told of the printout ------------------------------------------------

// The characters of a screen dumped as .bin, row after row of 80.
std::string ScreenChars(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string cells{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string chars;
  for (std::size_t i = 0; i < cells.size(); i += 2) chars += cells[i];
  return chars;
}

// The screen's row that holds text, "" when none does.
std::string RowWith(const std::string& chars, const std::string& text) {
  const std::size_t at = chars.find(text);
  return at == std::string::npos ? "" : chars.substr(at / 80 * 80, 80);
}

// Runs the print command with the defaults and dumps the box that ends it.
std::string PrintAndDumpTheBox() {
  return Keys("\"a\" " + Dialog("1") + " wait 1000000 dump box.bin");
}

TEST_F(PrintCommandTest, APrintoutThatFailsSaysWhereAndWhyInABox) {
  struct Case {
    const char* printer;
    const char* why;
  };
  // clang-format off
  const Case cases[] = {
      {"file:/dev/full",                 "No space left on device"},
      {"pipe:false",                     "the command failed (exit status 1)"},
      {"pipe:cat >/dev/null; exit 3",    "the command failed (exit status 3)"},
      {"pipe:oruvel-no-such-command-27 2>/dev/null", "the command was not found (exit status 127)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    Start({"abc", "de"});
    platform::mutable_config().printer = c.printer;
    Play(PrintAndDumpTheBox());
    Printing();
    const std::string screen = ScreenChars("box.bin");
    EXPECT_NE(RowWith(screen, kPrintoutFailedLine), "") << screen;
    EXPECT_NE(RowWith(screen, c.printer), "") << "the printer it went to";
    EXPECT_NE(RowWith(screen, c.why), "") << screen;
    EXPECT_NE(RowWith(screen, kPressEscLine), "");
    // And on standard error when the program ends.
    EXPECT_EQ(platform::printer_take_report(),
              std::vector<std::string>{std::string(c.printer) + ": " + c.why});
  }
}

TEST_F(PrintCommandTest, APrintoutSaysWhereItWentAndItsPages) {
  struct Case {
    const char* printer;
    const char* where;  // the end of the line that tells it
    const char* pages;  // "" for a printer that draws no pages
  };
  for (const Case c : {Case{"pdf:out.pdf", "/out.pdf", "1"}, Case{"file:out.prn", "out.prn", ""}}) {
    SCOPED_TRACE(c.printer);
    Start({"abc", "de"});
    platform::mutable_config().printer = c.printer;
    platform::printer_reset();
    Play(PrintAndDumpTheBox());
    Printing();
    const std::string screen = ScreenChars("box.bin");
    EXPECT_NE(RowWith(screen, kPrintoutWentLine), "") << screen;
    const std::string place = RowWith(screen, c.where);
    EXPECT_NE(place.find(c.where + std::string(" ")), std::string::npos) << screen;
    const std::string pages = RowWith(screen, kPrintoutPagesLine);
    if (*c.pages != 0) {
      EXPECT_NE(pages.find(std::string(kPrintoutPagesLine) + c.pages + " "), std::string::npos)
          << screen;
    } else {
      EXPECT_EQ(pages, "") << "a raw printout has no pages to count";
    }
  }
  EXPECT_TRUE(std::ifstream(path("out.pdf")).good());
}

TEST_F(PrintCommandTest, APdfThatCannotBeWrittenWholeIsSaidSo) {
  // A disk that fills while the PDF is written: here a limit on the size of a file, which
  // fails the writes past it as a full disk does (with SIGXFSZ ignored, EFBIG). The box's
  // dump (4000 bytes) stays under the limit.
  Start({"abc", "de"});
  platform::mutable_config().printer = "pdf:out.pdf";
  platform::printer_reset();
  Play(PrintAndDumpTheBox());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit = {4096, 4096};
    ::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    Printing();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::string screen = ScreenChars("box.bin");
  EXPECT_NE(RowWith(screen, kPrintoutFailedLine), "") << screen;
  EXPECT_NE(RowWith(screen, "/out.pdf"), "") << screen;
  EXPECT_NE(RowWith(screen, "File too large"), "") << screen;
  EXPECT_FALSE(std::filesystem::exists(path("out.pdf"))) << "no half PDF under its name";
}

TEST_F(PrintCommandTest, AStartingDirectoryThatCannotBeWrittenIsSaidSo) {
  // The default printer: a new PDF in the directory the program started in, here one that
  // may not be written. The print command says so, instead of telling the user to switch a
  // printer on, and prints nothing.
  Start({"abc"});
  platform::mutable_config().printer = "";
  ::mkdir(path("shut").c_str(), 0755);
  ASSERT_EQ(::chdir(path("shut").c_str()), 0);
  platform::printer_reset();  // started there
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
  ::chmod(path("shut").c_str(), 0555);
  if (::geteuid() == 0) {
    for (const char* p : {".", "shut"}) ASSERT_EQ(::lchown(path(p).c_str(), 65534, 65534), 0);
  }
  Play("\"a\" dump box.bin Esc");
  std::string why;
  const int result = testing_support::as_ordinary_user(
      [] {
        Printing();
        return 0;
      },
      &why);
  ASSERT_NE(result, 255) << why;
  EXPECT_EQ(result, 0);
  const std::string screen = ScreenChars("box.bin");
  EXPECT_NE(RowWith(screen, kPrintoutFailedLine), "") << screen;
  EXPECT_NE(RowWith(screen, "/shut/oruvel-printout-N.pdf"), "") << screen;
  EXPECT_NE(RowWith(screen, "Permission denied"), "") << screen;
  EXPECT_EQ(RowWith(screen, "(switch on)"), "") << "not the printer box";
  EXPECT_TRUE(std::filesystem::is_empty(path("shut")));
}

TEST_F(PrintCommandTest, APdfPrintoutHoldsItsWordsInOrderWithoutThePrintCommands) {
  std::string tamil;
  ASSERT_TRUE(glyphtext::unicode_to_document("தமிழ் வணக்கம்", {}, &tamil, nullptr));
  Start({"abc de", tamil, "^uxyz^u ^cfgh", "", "  ^b"});
  platform::mutable_config().printer = "pdf:out.pdf";
  platform::printer_reset();
  Play(Keys("\"a\" " + Dialog("1")));
  Printing();
  std::string text;
  std::FILE* p = ::popen(("pdftotext -enc UTF-8 '" + path("out.pdf") + "' - 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  ::pclose(p);
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  EXPECT_EQ(words, (std::vector<std::string>{"abc", "de", "தமிழ்", "வணக்கம்", "xyz", "fgh"})) << text;
}

// --- The walk over the lines --------------------------------------------------------------

TEST_F(PrintCommandTest, EscWhileTheSecondLinePrintsStopsAfterTheThird) {
  Start({"one", "two", "three", "four", "five"});
  printed.clear();
  Play("wait 2 Esc \"z\"");
  EXPECT_EQ(File.Print(RecordLine), 27);
  EXPECT_EQ(printed, (Lines{"one", "two", "three"}));
}

TEST_F(PrintCommandTest, OtherKeysAreReadAndIgnoredAndNoKeyGivesOne) {
  Start({"one", "two", "three"});
  printed.clear();
  Play("\"x\" \"y\" wait 100 \"z\"");
  EXPECT_EQ(File.Print(RecordLine), 'y');
  EXPECT_EQ(printed, (Lines{"one", "two", "three"}));
  printed.clear();
  Play("wait 100 \"z\"");
  EXPECT_EQ(File.Print(RecordLine), 1);
  EXPECT_EQ(printed.size(), 3u);
}

}  // namespace
