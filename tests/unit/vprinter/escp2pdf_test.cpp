// SPDX-License-Identifier: MIT
// The escp2pdf tool run as a user runs it: its help, its refusals of command lines and of
// inputs and outputs it cannot use, and the files it writes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "png_read.h"
#include "scratch_dir.h"
#include "tool_runs.h"

#ifndef ESCP2PDF
#error "ESCP2PDF must name the tool to test"
#endif

namespace {

// One finished run. status keeps -1 unless the shell exits normally, so a run that was cut short
// can't match an expected exit code of 0, 1 or 2.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Binary mode keeps the byte count exact for size checks. A file that can't be opened gives the
// same empty string as an empty file.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Tests name files twice over: bare names such as in.prn in command lines, because Shell changes
// to dir_ first, and path(name) when the test itself opens or checks the file.
class Escp2PdfTest : public vprinter_testing::ScratchDirTest {
 protected:
  // Runs the tool in the scratch directory with args (shell words) and stdin from input.
  Result Run(const std::string& args, const std::string& input = "/dev/null") const {
    // ESCP2PDF must be a string literal, as it is joined to its neighbours at compile time. Its
    // quotes keep a path with blanks in one piece, while args stays unquoted so that the shell
    // splits it into words.
    return Shell("'" ESCP2PDF "' " + args, input);
  }
  Result Shell(const std::string& line, const std::string& input = "/dev/null") const {
    // The redirections belong to the command after &&, so .stdout and .stderr land in the scratch
    // directory, and a relative input is looked up there too. input is not quoted and must hold no
    // blanks.
    const std::string command =
        "cd '" + dir_ + "' && " + line + " <" + input + " >.stdout 2>.stderr";
    Result r;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: the code has to be taken out with
    // WEXITSTATUS, which means something only after a normal exit.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(path(".stdout"));
    r.err = Slurp(path(".stderr"));
    return r;
  }

  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before a following Run starts the tool. The length comes from the vector because the data
  // contains zero bytes.
  void Write(const std::string& name, const std::vector<unsigned char>& bytes) const {
    std::ofstream(path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
};

// One column of all 24 pins at 180 dpi (ESC * 39, three bytes a column), a form feed, and
// the same column again: two pages of 24 dots each.
const std::vector<unsigned char> kTwoPages = {0x1B, '*', 39, 1, 0, 0xFF, 0xFF, 0xFF, 0x0C,
                                              0x1B, '*', 39, 1, 0, 0xFF, 0xFF, 0xFF};

TEST_F(Escp2PdfTest, HelpGoesToStandardOutput) {
  const Result r = Run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: escp2pdf [OPTION]... INPUT\n", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("--paper=WxL"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST_F(Escp2PdfTest, CommandLinesItCannotUseAreRefused) {
  Write("in.prn", kTwoPages);
  struct Case {
    const char* args;
    const char* message;  // the first line on standard error
  };
  // clang-format off
  const Case cases[] = {
    {"",                              "escp2pdf: no input file (- for standard input)"},
    {"in.prn",                        "escp2pdf: no output: give -o FILE.pdf, --png=DIR or both"},
    {"in.prn in.prn -o a.pdf",        "escp2pdf: one input file only (also given: in.prn)"},
    {"in.prn -o",                     "escp2pdf: -o needs a file name"},
    {"in.prn -o in.prn",              "escp2pdf: the output would replace the input in.prn"},
    {"in.prn --bogus -o a.pdf",       "escp2pdf: unknown option '--bogus'"},
    {"in.prn --png=d --dpi=0",        "escp2pdf: --dpi takes a whole number from 1 to 1440, not '0'"},
    {"in.prn --png=d --dpi=1441",     "escp2pdf: --dpi takes a whole number from 1 to 1440, not '1441'"},
    {"in.prn --png=d --dpi=18x",      "escp2pdf: --dpi takes a whole number from 1 to 1440, not '18x'"},
    {"in.prn -o a.pdf --paper=9",     "escp2pdf: --paper takes WIDTHxLENGTH in inches (each at most 22) or letter, legal, a4, not '9'"},
    {"in.prn -o a.pdf --paper=30x11", "escp2pdf: --paper takes WIDTHxLENGTH in inches (each at most 22) or letter, legal, a4, not '30x11'"},
    {"in.prn -o a.pdf --paper=8.5x0", "escp2pdf: --paper takes WIDTHxLENGTH in inches (each at most 22) or letter, legal, a4, not '8.5x0'"},
    {"in.prn -o a.pdf --form-length=-1",  "escp2pdf: --form-length takes inches above 0 and at most 22, not '-1'"},
    {"in.prn -o a.pdf --form-length=",    "escp2pdf: --form-length takes inches above 0 and at most 22, not ''"},
    {"in.prn -o a.pdf --left-margin=-1",  "escp2pdf: --left-margin takes inches from 0 to 22, not '-1'"},
    {"in.prn -o a.pdf --left-margin=x",   "escp2pdf: --left-margin takes inches from 0 to 22, not 'x'"},
    {"in.prn -o a.pdf --left-margin=8.5", "escp2pdf: --left-margin must be less than the paper's width"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, std::string(c.message) + "\nTry 'escp2pdf --help'.\n") << c.args;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_FALSE(std::filesystem::exists(path("a.pdf"))) << c.args;
  }
}

TEST_F(Escp2PdfTest, UnreadableInputAndUnwritableOutputFail) {
  Write("in.prn", kTwoPages);
  std::filesystem::create_directory(path("adir"));
  struct Case {
    const char* args;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
    {"missing.prn -o a.pdf",     "escp2pdf: cannot open missing.prn: No such file or directory\n"},
    {"adir -o a.pdf",            "escp2pdf: cannot read adir: Is a directory\n"},
    {"in.prn -o no/such/a.pdf",  "escp2pdf: cannot create no/such/a.pdf: No such file or directory\n"},
    {"in.prn -o /dev/full",      "escp2pdf: /dev/full: not a regular file; not replaced\n"},
    {"in.prn --png=in.prn/x",    "escp2pdf: cannot make the directory in.prn/x: Not a directory\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
  EXPECT_EQ(Slurp(path("in.prn")).size(), kTwoPages.size());
}

// A field of pdfinfo's output ("Pages", "Page size"), trimmed; empty when missing.
std::string Field(const std::string& info, const std::string& name) {
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line))
    if (line.rfind(name + ":", 0) == 0) {
      // Skips the name and its colon, then the padding: "Pages:      2" gives "2". With nothing
      // but blanks after the colon, start is npos, which substr would reject by throwing.
      const std::size_t start = line.find_first_not_of(' ', name.size() + 1);
      return start == std::string::npos ? "" : line.substr(start);
    }
  return "";
}

// Black pixels of a PNG page; -1 when it cannot be read.
long BlackPixels(const std::string& file) {
  const vprinter_testing::GreyPage page = vprinter_testing::ReadPng(file);
  // A width of 0 stands for a page that could not be read; -1 keeps that apart from a readable
  // page with no black pixels.
  return page.width == 0 ? -1 : page.black_pixels();
}

TEST_F(Escp2PdfTest, WritesThePagesSilently) {
  Write("in.prn", kTwoPages);
  const Result r = Run("in.prn -o out.pdf --png=pages");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // At 180 dpi a pin's mark is one pixel: the column is 24 black pixels on each page.
  EXPECT_EQ(BlackPixels(path("pages/page-0001.png")), 24);
  EXPECT_EQ(BlackPixels(path("pages/page-0002.png")), 24);
  EXPECT_FALSE(std::filesystem::exists(path("pages/page-0003.png")));
  // Only the PDF page count depends on pdfinfo; the PNG checks above run without it.
  if (std::system("command -v pdfinfo >/dev/null 2>&1") == 0) {
    const Result info = Shell("pdfinfo out.pdf");
    EXPECT_EQ(Field(info.out, "Pages"), "2") << info.out;
  }
}

// The first column of a PNG page with a black pixel; -1 when none has or it cannot be read.
int FirstInkedColumn(const std::string& file) {
  const vprinter_testing::GreyPage page = vprinter_testing::ReadPng(file);
  for (int x = 0; x < page.width; ++x)
    for (int y = 0; y < page.height; ++y)
      if (page.black(x, y)) return x;
  return -1;
}

TEST_F(Escp2PdfTest, TheLeftMarginMovesTheDotsInByItsInches) {
  Write("in.prn", kTwoPages);
  struct Case {
    const char* margin;
    int column;  // at 180 dpi
  };
  for (const Case c : {Case{"", 0}, Case{"--left-margin=0", 0}, Case{"--left-margin=0.75", 135},
                       Case{"--left-margin=2", 360}}) {
    std::filesystem::remove_all(path("pages"));
    const Result r = Run(std::string("in.prn --png=pages ") + c.margin);
    ASSERT_EQ(r.status, 0) << c.margin << ": " << r.err;
    EXPECT_EQ(FirstInkedColumn(path("pages/page-0001.png")), c.column) << c.margin;
    EXPECT_EQ(BlackPixels(path("pages/page-0001.png")), 24) << c.margin << ": nothing cut off";
  }
  // The help says how a capture of the program's own printouts lands as its PDFs do.
  EXPECT_NE(Run("--help").out.find("--left-margin=0.75"), std::string::npos);
}

TEST_F(Escp2PdfTest, PaperFormLengthStandardInputAndVerbose) {
  Write("in.prn", kTwoPages);
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdfinfo";
  struct Case {
    const char* args;
    const char* size;  // pdfinfo's page size
  };
  // clang-format off
  const Case cases[] = {
    {"in.prn -o out.pdf",                    "612 x 792 pts (letter)"},
    {"in.prn -o out.pdf --paper=a4",         "595.2 x 841.8 pts (A4)"},
    {"in.prn -o out.pdf --paper=14x8.5",     "1008 x 612 pts"},
    {"in.prn -o out.pdf --form-length=12",   "612 x 864 pts"},
    {"- -o out.pdf --paper=legal",           "612 x 1008 pts"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // in.prn is on standard input in every case, but only the last one, with "-" as its input,
    // asks for it. Sizes are in points, 72 to the inch: 8.5 x 11 gives 612 x 792, and a form
    // length of 12 changes only the height, to 864.
    const Result r = Run(c.args, path("in.prn"));
    // Stops the test at a failed run, since out.pdf from the case before would still be there for
    // pdfinfo to read.
    ASSERT_EQ(r.status, 0) << c.args << ": " << r.err;
    const Result info = Shell("pdfinfo out.pdf");
    EXPECT_EQ(Field(info.out, "Page size"), c.size) << c.args << ":\n" << info.out;
  }
  const Result r = Run("--verbose in.prn -o out.pdf");
  EXPECT_EQ(r.status, 0);
  // rfind from position 0 matches only at the start, so whatever follows the page count is left
  // open.
  EXPECT_EQ(r.err.rfind("escp2pdf: 2 pages", 0), 0u) << r.err;
}

mode_t ModeOf(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string LinkOf(const std::string& p) {
  std::error_code ec;
  const auto to = std::filesystem::read_symlink(p, ec);
  return ec ? "<not a link>" : to.string();
}

// Pages of noise: 24-pin columns of bytes that no compression shrinks, a form feed after
// each, so that the document is some kilobytes a page.
std::vector<unsigned char> NoisyPages(int pages) {
  std::vector<unsigned char> bytes;
  unsigned seed = 1;
  for (int p = 0; p < pages; ++p) {
    const int columns = 600;
    bytes.insert(bytes.end(), {0x1B, '*', 39, static_cast<unsigned char>(columns % 256),
                               static_cast<unsigned char>(columns / 256)});
    for (int i = 0; i < 3 * columns; ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes.push_back(static_cast<unsigned char>(seed >> 16));
    }
    bytes.push_back(0x0C);
  }
  return bytes;
}

// -o and --png replace only regular files: a FIFO, a device or a directory at the path is
// refused with a message, before anything is read, and stays as it was (a device node of
// the test's own, and /dev/full, which nobody replaces). -o - is standard output.
TEST_F(Escp2PdfTest, AnOutputThatIsNotARegularFileIsRefusedAndLeftAlone) {
  Write("in.prn", kTwoPages);
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(path("folder"));
  std::filesystem::create_directory(path("pages"));
  ASSERT_EQ(::mkfifo(path("pages/page-0002.png").c_str(), 0644), 0);
  struct Case {
    const char* args;
    const char* message;
    const char* path;  // what must stay as it was
  };
  std::vector<Case> cases = {
      {"in.prn -o pipe", "escp2pdf: pipe: not a regular file; not replaced\n", "pipe"},
      {"in.prn -o folder", "escp2pdf: folder: a directory; not replaced\n", "folder"},
      {"in.prn -o /dev/full", "escp2pdf: /dev/full: not a regular file; not replaced\n",
       "/dev/full"},
      {"in.prn --png=pages", "escp2pdf: pages/page-0002.png: not a regular file; not replaced\n",
       "pages/page-0002.png"},
  };
  if (::geteuid() == 0) {
    ASSERT_EQ(::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    cases.push_back(
        {"in.prn -o null", "escp2pdf: null: not a regular file; not replaced\n", "null"});
  }
  for (const Case& c : cases) {
    const std::string p = c.path[0] == '/' ? c.path : path(c.path);
    const mode_t before = ModeOf(p);
    // (A FIFO opened for writing waits for a reader: a tool that tries is stopped.)
    const Result r = Shell("timeout 20 '" ESCP2PDF "' " + std::string(c.args));
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err, c.message) << c.args;
    EXPECT_EQ(ModeOf(p), before) << c.args;
  }
  const Result r = Run("in.prn -o -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(path("-")));
}

// A link at -o or among the PNG pages is written through: it stays a link, the file it leads
// to gets the pages and keeps its permission bits.
TEST_F(Escp2PdfTest, AnOutputLinkIsWrittenThroughAndTheModeKept) {
  Write("in.prn", kTwoPages);
  std::filesystem::create_directories(path("sub"));
  std::filesystem::create_directories(path("pages"));
  Write("sub/real.pdf", {'o', 'l', 'd'});
  ASSERT_EQ(::chmod(path("sub/real.pdf").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("sub/real.pdf", path("out.pdf").c_str()), 0);
  ASSERT_EQ(::symlink("../sub/first.png", path("pages/page-0001.png").c_str()), 0);
  const Result r = Run("in.prn -o out.pdf --png=pages");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(LinkOf(path("out.pdf")), "sub/real.pdf");
  EXPECT_EQ(Slurp(path("sub/real.pdf")).rfind("%PDF-1.4\n", 0), 0u);
  EXPECT_EQ(ModeOf(path("sub/real.pdf")), S_IFREG | 0640);
  EXPECT_EQ(LinkOf(path("pages/page-0001.png")), "../sub/first.png");
  EXPECT_EQ(BlackPixels(path("sub/first.png")), 24);
  EXPECT_EQ(BlackPixels(path("pages/page-0002.png")), 24);
}

// A file the user may not write is refused (as an ordinary user: root writes any file), and
// a write that fails part-way (a full disk) leaves the old document whole, nothing beside it.
TEST_F(Escp2PdfTest, AReadOnlyFileAndAFailedWriteLeaveTheOldFileWhole) {
  Write("in.prn", kTwoPages);
  Write("readonly.pdf", {'k', 'e', 'p', 't'});
  ASSERT_EQ(::chmod(path("readonly.pdf").c_str(), 0444), 0);
  std::string as_user, why;
  if (!testing_support::ordinary_user_words(&as_user, &why)) GTEST_SKIP() << why;
  if (::geteuid() == 0) {
    for (const char* name : {"", "in.prn", "readonly.pdf"})
      ASSERT_EQ(::chown(path(name).c_str(), 65534, 65534), 0) << name;
  }
  Result r = Shell(as_user + "'" ESCP2PDF "' in.prn -o readonly.pdf");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "escp2pdf: cannot create readonly.pdf: Permission denied\n");
  EXPECT_EQ(Slurp(path("readonly.pdf")), "kept");
  EXPECT_EQ(ModeOf(path("readonly.pdf")), S_IFREG | 0444);

  Write("noise.prn", NoisyPages(12));
  Write("out.pdf", {'o', 'l', 'd'});
  r = Shell(testing_support::file_size_limit_commands(8192) + "'" ESCP2PDF
                                                              "' noise.prn -o out.pdf");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "escp2pdf: cannot write out.pdf: File too large\n");
  const std::string after = Slurp(path("out.pdf"));
  EXPECT_TRUE(after == "old") << "the old document, whole, not " << after.size() << " bytes";
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".stderr", ".stdout", "in.prn", "noise.prn", "out.pdf",
                                             "readonly.pdf"}));
  // The same document with room for it is written whole.
  r = Run("noise.prn -o out.pdf");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(Slurp(path("out.pdf")).size(), 8192u);
}

}  // namespace
