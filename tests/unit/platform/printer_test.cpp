// SPDX-License-Identifier: MIT
// The printer stream, its file: and pipe: sinks, and the BIOS printer status. Every test
// works in a fresh temporary directory of its own and leaves nothing behind.
#include "core/printer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/options.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "screen_grid.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a check against "" does
// not prove the file exists; tests that care ask fs::exists as well.
std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string all_bytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// The tests name sinks relative to the working directory but read results back through path(), so
// they depend on the base fixture making the scratch directory the current one.
class PrinterTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::mutable_config().printer = "file:out.prn";
    platform::mutable_config().printer_status = platform::PrinterStatusForce::from_sink;
    platform::printer_reset();
  }
  void TearDown() override {
    // The printer is reset on both sides of the base class teardown: first while the test's own
    // directory and settings still stand, then again so that nothing teardown did to the printer
    // reaches the next test.
    platform::printer_reset();
    ScratchDirTest::TearDown();
    platform::printer_reset();
  }
};

TEST_F(PrinterTest, EveryByteReachesAFileSinkInOrderUntranslated) {
  const std::string bytes = all_bytes();
  std::FILE* prn = dos::stdprn();
  ASSERT_NE(prn, nullptr);
  EXPECT_EQ(dos::stdprn(), prn);  // one stream for the whole run
  // Each byte value goes through the stream twice, ascending as one block and then descending one
  // at a time. Byte 255 is no false alarm in the loop, since fputc returns it as 255 and not as
  // EOF.
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), prn), bytes.size());
  for (int i = 255; i >= 0; --i) ASSERT_NE(std::fputc(i, prn), EOF);
  // A lone LF, a CR LF pair and 0x1A would expose text-mode newline expansion or an end-of-file
  // character being swallowed.
  std::fprintf(prn, "\n\r\n\x1A");
  platform::printer_flush_at_exit();
  std::string reversed(bytes.rbegin(), bytes.rend());
  EXPECT_TRUE(read_host(path("out.prn")) == bytes + reversed + "\n\r\n\x1A");
}

TEST_F(PrinterTest, PrintoutsFollowEachOtherInTheFile) {
  {
    // The inner scope closes this stream, so the old text is on disk before the printout starts.
    // The sink must append to it, not truncate it.
    std::ofstream old(path("out.prn"), std::ios::binary);
    old << "earlier run|";
  }
  dos::printer_begin_job(1980);
  EXPECT_EQ(platform::printer_form_length_dots(), 1980);
  std::fputs("first page\f", dos::stdprn());
  dos::printer_end_job();
  EXPECT_EQ(platform::printer_form_length_dots(), 0);
  // Flushed at the end of the printout, before the program goes on.
  EXPECT_EQ(read_host(path("out.prn")), "earlier run|first page\f");

  dos::printer_begin_job(2970);
  EXPECT_EQ(platform::printer_form_length_dots(), 2970);
  std::fputs("second", dos::stdprn());
  dos::printer_end_job();
  EXPECT_EQ(read_host(path("out.prn")), "earlier run|first page\fsecond");
}

TEST_F(PrinterTest, LargePrintoutsArriveWhole) {
  std::string bytes;
  // The i / 256 term shifts the pattern by one every 256 bytes: i = 0 gives 0, i = 256 gives 1793
  // & 0xFF = 1. A lost, repeated or swapped 256-byte block therefore shows up.
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
  dos::printer_begin_job(1980);
  for (char c : bytes) ASSERT_NE(std::fputc(static_cast<unsigned char>(c), dos::stdprn()), EOF);
  dos::printer_end_job();
  EXPECT_TRUE(read_host(path("out.prn")) == bytes);
}

TEST_F(PrinterTest, ARunThatNeverPrintsCreatesNothing) {
  ASSERT_NE(dos::stdprn(), nullptr);
  // Port 0 is ready although out.prn does not exist yet; asking must not create it.
  EXPECT_EQ(bios_printer_status(0), platform::kPrinterStatusReady);
  std::fflush(dos::stdprn());
  platform::printer_flush_at_exit();
  EXPECT_FALSE(fs::exists(path("out.prn")));
  // A printout opens the sink even before its first byte.
  dos::printer_begin_job(1980);
  dos::printer_end_job();
  EXPECT_TRUE(fs::exists(path("out.prn")));
  EXPECT_EQ(read_host(path("out.prn")), "");
}

TEST_F(PrinterTest, StatusFollowsTheSinkUnlessForced) {
  fs::create_directories(path("a-directory"));
  using F = platform::PrinterStatusForce;
  struct Case {
    std::string sink;
    F force;
    int port;
    int status;
  };
  // With from_sink the status tells whether the sink could be opened: 0x90 if so, 0x08 for a
  // missing parent, a directory or a name with no known prefix. A forced value wins over the sink,
  // even over one that cannot be opened, but only on port 0; ports 1 and 2 give 0x09 whatever is
  // forced.
  const Case cases[] = {
      {"file:out.prn", F::from_sink, 0, 0x90},
      {"file:" + path("out.prn"), F::from_sink, 0, 0x90},
      {"file:/dev/null", F::from_sink, 0, 0x90},
      {"file:no-such-dir/out.prn", F::from_sink, 0, 0x08},
      {"file:a-directory", F::from_sink, 0, 0x08},
      {"file:out.prn/deeper", F::from_sink, 0, 0x08},
      {"pipe:cat > /dev/null", F::from_sink, 0, 0x90},
      {"lpt1", F::from_sink, 0, 0x08},
      {"file:no-such-dir/out.prn", F::ready, 0, 0x90},
      {"file:out.prn", F::paper_out, 0, 0x38},
      {"file:out.prn", F::error, 0, 0x08},
      {"file:out.prn", F::from_sink, 1, 0x09},
      {"file:out.prn", F::ready, 2, 0x09},
  };
  // There is no reset between cases, so the status has to be worked out from the current
  // configuration on each call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sink + " force " + std::to_string(static_cast<int>(c.force)) + " port " +
                 std::to_string(c.port));
    platform::mutable_config().printer = c.sink;
    platform::mutable_config().printer_status = c.force;
    EXPECT_EQ(bios_printer_status(c.port), c.status);
  }
  // Asking changed nothing on disk.
  EXPECT_FALSE(fs::exists(path("out.prn")));
  EXPECT_FALSE(fs::exists(path("no-such-dir")));
}

TEST_F(PrinterTest, PaperOutAndErrorAreWhatAPrintingProgramChecks) {
  // A program refuses to print when the I/O error bit or the out-of-paper bit is set.
  EXPECT_EQ(platform::kPrinterStatusPaperOut & kPrinterOutOfPaper, kPrinterOutOfPaper);
  EXPECT_EQ(platform::kPrinterStatusError & kPrinterIoError, kPrinterIoError);
  EXPECT_EQ(platform::kPrinterStatusError & kPrinterSelected, 0);
  EXPECT_EQ(platform::kPrinterStatusReady & (kPrinterIoError | kPrinterOutOfPaper), 0);
}

TEST_F(PrinterTest, WritingToASinkThatCannotBeOpenedFailsWithoutHarm) {
  platform::mutable_config().printer = "file:no-such-dir/out.prn";
  std::FILE* prn = dos::stdprn();
  dos::printer_begin_job(1980);
  // The failure must show on the very first byte. A byte held back in a stdio buffer would report
  // success and fail only at a later flush.
  EXPECT_EQ(std::fputc('A', prn), EOF);
  EXPECT_TRUE(std::ferror(prn));
  EXPECT_EQ(std::fwrite("abc", 1, 3, prn), 0u);
  dos::printer_end_job();
  platform::printer_flush_at_exit();
  EXPECT_EQ(bios_printer_status(0), platform::kPrinterStatusError);
  EXPECT_FALSE(fs::exists(path("no-such-dir")));

  // Once the directory is there the same stream prints again.
  fs::create_directories(path("no-such-dir"));
  // The stream's error flag stays set until it is cleared here.
  std::clearerr(prn);
  EXPECT_EQ(bios_printer_status(0), platform::kPrinterStatusReady);
  EXPECT_NE(std::fputc('B', prn), EOF);
  platform::printer_flush_at_exit();
  // Only "B" arrives: the refused "A" and "abc" are dropped, not kept for a later opening.
  EXPECT_EQ(read_host(path("no-such-dir/out.prn")), "B");
}

TEST_F(PrinterTest, PipeSinkFeedsTheCommandOneRunPerPrintout) {
  platform::mutable_config().printer = "pipe:cat >> piped.prn";
  const std::string bytes = all_bytes();
  // Bytes outside a printout start the command too; the exit path waits for it.
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), dos::stdprn()), bytes.size());
  platform::printer_flush_at_exit();
  EXPECT_TRUE(read_host(path("piped.prn")) == bytes);
  dos::printer_begin_job(1980);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), dos::stdprn()), bytes.size());
  dos::printer_end_job();  // waits for the command to finish
  EXPECT_TRUE(read_host(path("piped.prn")) == bytes + bytes);

  // wc prints one total per run, so "5" and "3" prove a separate command for each printout; a
  // shared one would print 8.
  platform::mutable_config().printer = "pipe:wc -c >> count.txt";
  for (const char* job : {"12345", "abc"}) {
    dos::printer_begin_job(1980);
    std::fputs(job, dos::stdprn());
    dos::printer_end_job();
  }
  EXPECT_EQ(read_host(path("count.txt")), "5\n3\n");
}

TEST_F(PrinterTest, APrintCommandThatStopsReadingDoesNotEndTheProgram) {
  platform::mutable_config().printer = "pipe:true";
  dos::printer_begin_job(1980);
  // The command exits without reading. Up to 64 blocks of 64 KiB, 4 MiB in all, overrun what a
  // pipe normally holds, so a write must fail. Writing to a pipe with no reader raises SIGPIPE,
  // which ends a process by default; getting past the loop shows that it does not here.
  const std::string block(64 * 1024, 'x');
  bool failed = false;
  for (int i = 0; i < 64 && !failed; ++i)
    failed = std::fwrite(block.data(), 1, block.size(), dos::stdprn()) != block.size();
  EXPECT_TRUE(failed);
  EXPECT_EQ(bios_printer_status(0), platform::kPrinterStatusError);
  dos::printer_end_job();
  // Ending the printout also ends the error state, so the next one can start the command afresh.
  EXPECT_EQ(bios_printer_status(0), platform::kPrinterStatusReady);
}

}  // namespace
