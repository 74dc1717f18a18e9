// SPDX-License-Identifier: MIT
// The printer sinks that draw pages: a PDF per printout (the default and pdf:PATH) and PNG
// pages (png:DIR), as the program's printouts reach them through the printer stream.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/options.h"
#include "core/printer.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "screen_grid.h"

namespace {

namespace fs = std::filesystem;

// One line of a 24-pin printout: a bit image of 30 columns, all pins, then a feed.
void PrintALine() {
  std::FILE* prn = dos::stdprn();
  const unsigned char head[] = {27, 42, 39, 30, 0};
  std::fwrite(head, 1, sizeof head, prn);
  for (int i = 0; i < 90; ++i) std::fputc(0xFF, prn);
  const unsigned char feed[] = {13, 27, 74, 36};
  std::fwrite(feed, 1, sizeof feed, prn);
}

// What pdfinfo says of a PDF: its "Pages: N" and "Page size: W x H pts" lines, runs of
// blanks made one; empty when it cannot read the file.
std::string PdfInfo(const std::string& path) {
  std::string out;
  std::FILE* p = ::popen(("pdfinfo '" + path + "' 2>/dev/null").c_str(), "r");
  if (p == nullptr) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    std::string line;
    for (const char* c = buf; *c != 0; ++c)
      if (*c != ' ' || (!line.empty() && line.back() != ' ')) line += *c;
    if (line.rfind("Pages:", 0) == 0 || line.rfind("Page size:", 0) == 0) out += line;
  }
  ::pclose(p);
  return out;
}
bool HavePdfInfo() { return std::system("command -v pdfinfo >/dev/null 2>&1") == 0; }

class PagePrinterTest : public testing_support::ScratchDirTest {
 protected:
  void Use(const std::string& sink) {
    platform::mutable_config().printer = sink;
    platform::mutable_config().printer_status = platform::PrinterStatusForce::from_sink;
    platform::printer_reset();
  }
  void TearDown() override {
    platform::printer_reset();
    ScratchDirTest::TearDown();
  }
};

TEST_F(PagePrinterTest, EveryPrintoutIsANewPdfByDefaultAndNoneReplacesAnother) {
  Use("");
  std::ofstream(path("oruvel-printout-2.pdf")) << "someone's own file";
  for (int printout = 0; printout < 3; ++printout) {
    dos::printer_begin_job(1980);
    PrintALine();
    dos::printer_end_job();
  }
  EXPECT_TRUE(fs::exists(path("oruvel-printout-1.pdf")));
  EXPECT_TRUE(fs::exists(path("oruvel-printout-3.pdf")));
  EXPECT_TRUE(fs::exists(path("oruvel-printout-4.pdf")));
  std::ifstream kept(path("oruvel-printout-2.pdf"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "someone's own file");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string()[0], '.') << "a hidden file was left: " << e.path();
  const auto report = platform::printer_take_report();
  ASSERT_EQ(report.size(), 3u);
  EXPECT_EQ(report[0], "printed to " + dir_ + "/oruvel-printout-1.pdf");
  struct stat st;
  ASSERT_EQ(::stat(path("oruvel-printout-1.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "a new file's mode under umask 022";
}

TEST_F(PagePrinterTest, APdfHasAPageForEveryPageTheProgramEnds) {
  if (!HavePdfInfo()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  Use("pdf:out.pdf");
  dos::printer_begin_job(1980);  // 11 inches: letter paper
  PrintALine();
  dos::printer_end_page();
  PrintALine();
  dos::printer_end_page();
  PrintALine();
  dos::printer_end_job();
  EXPECT_EQ(PdfInfo(path("out.pdf")), "Pages: 3\nPage size: 612 x 792 pts (letter)\n");
  // The run's next printout goes beside it, and a printout with nothing in it is one page.
  dos::printer_begin_job(1980);
  dos::printer_end_job();
  EXPECT_EQ(PdfInfo(path("out-2.pdf")), "Pages: 1\nPage size: 612 x 792 pts (letter)\n");
}

TEST_F(PagePrinterTest, PngPagesGoToTheDirectoryUnderNewNames) {
  fs::create_directories(path("pages"));
  std::ofstream(path("pages/printout-1-page-0001.png")) << "earlier";
  Use("png:pages");
  dos::printer_begin_job(1980);
  PrintALine();
  dos::printer_end_page();
  PrintALine();
  dos::printer_end_job();
  EXPECT_TRUE(fs::exists(path("pages/printout-2-page-0001.png")));
  EXPECT_TRUE(fs::exists(path("pages/printout-2-page-0002.png")));
  EXPECT_FALSE(fs::exists(path("pages/printout-2-page-0003.png")));
  std::ifstream kept(path("pages/printout-1-page-0001.png"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "earlier");
}

TEST_F(PagePrinterTest, APageSinkThatCannotBeWrittenIsAnErrorAtThePort) {
  struct Case {
    std::string sink;
    int status;
  };
  fs::create_directories(path("a-directory"));
  const Case cases[] = {
      {"pdf:a-directory", platform::kPrinterStatusError},
      {"pdf:missing/out.pdf", platform::kPrinterStatusError},
      {"png:missing", platform::kPrinterStatusError},
      {"png:a-directory", platform::kPrinterStatusReady},
      {"pdf:a-directory/out.pdf", platform::kPrinterStatusReady},
      {"", platform::kPrinterStatusReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sink);
    Use(c.sink);
    EXPECT_EQ(bios_printer_status(0), c.status);
  }
  // Printed all the same, the printout is refused and the user is told at the end.
  Use("pdf:missing/out.pdf");
  dos::printer_begin_job(1980);
  PrintALine();
  dos::printer_end_job();
  const auto report = platform::printer_take_report();
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report[0].find("the printout could not be written"), std::string::npos) << report[0];
}

// pdf:PATH puts each printout in place as every file is written: a symbolic link is written
// through (it stays a link, the file it leads to gets the PDF and keeps its mode), and
// anything but a regular file (a FIFO, a device) is neither replaced nor written: the port
// says so, and a printout sent all the same is refused with the reason, the FIFO left as it
// was (and nothing waits for a reader).
TEST_F(PagePrinterTest, APdfPathIsWrittenAsEveryFileIsThroughALinkAndNeverOverADevice) {
  fs::create_directories(path("sub"));
  std::ofstream(path("sub/real.pdf")) << "old";
  ASSERT_EQ(::chmod(path("sub/real.pdf").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("sub/real.pdf", path("out.pdf").c_str()), 0);
  Use("pdf:out.pdf");
  dos::printer_begin_job(1980);
  PrintALine();
  dos::printer_end_job();
  std::error_code ec;
  EXPECT_EQ(fs::read_symlink(path("out.pdf"), ec), "sub/real.pdf") << "still a link";
  std::ifstream written(path("sub/real.pdf"));
  const std::string pdf(std::istreambuf_iterator<char>(written), {});
  EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
  struct stat st;
  ASSERT_EQ(::stat(path("sub/real.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  platform::printer_take_report();

  ASSERT_EQ(::mkfifo(path("pipe.pdf").c_str(), 0644), 0);
  Use("pdf:pipe.pdf");
  EXPECT_EQ(bios_printer_status(0), platform::kPrinterStatusError);
  dos::printer_begin_job(1980);
  PrintALine();
  dos::printer_end_job();
  const auto report = platform::printer_take_report();
  ASSERT_FALSE(report.empty());
  EXPECT_NE(report[0].find("not a regular file; not replaced"), std::string::npos) << report[0];
  ASSERT_EQ(::lstat(path("pipe.pdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO stays";
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(e.path().filename().string()[0], '.') << "a hidden file was left: " << e.path();
}

}  // namespace
