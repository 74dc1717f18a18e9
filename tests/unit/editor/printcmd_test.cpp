// SPDX-License-Identifier: MIT
// The print command as the user gives it: the question, the printer's state, the parameter
// dialog, copies and Esc; and the walk over the document's lines.
#include "printcmd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/options.h"
#include "core/printer.h"
#include "editor_fixture.h"
#include "layout.h"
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
    // Font 1: a glyph of four columns for every small letter.
    std::vector<PrnCharInfo> font(256);
    for (int c = 'a'; c <= 'z'; ++c) {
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
// printout go to its end.
std::string Keys(const std::string& keys) { return keys + " wait 1000000 \"z\""; }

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
  // printout waits for a key after the line's message, and the screen is taken there.
  Start({"ab", "^5cd", std::string(77, 'a'), "ef"});
  Play(Keys("\"a\" \"2\" Enter Esc wait 1000 dump messages.txt \"k\""));
  const std::string before = testing_support::grid_text(0, 0, 79, 24);
  Printing();
  EXPECT_EQ(LinesPrinted(), 4) << "the refused line still opens and closes as a line";
  EXPECT_EQ(testing_support::grid_text(0, 0, 79, 24), before);
  std::ifstream shot("messages.txt");
  const std::string seen{std::istreambuf_iterator<char>(shot), std::istreambuf_iterator<char>()};
  EXPECT_NE(seen.find("Cannot read file"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Line 3 Too Long."), std::string::npos) << seen;
  EXPECT_NE(seen.find("Press any key to continue"), std::string::npos) << seen;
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
