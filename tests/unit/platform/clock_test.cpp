// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "core/machine.h"
#include "headless/headless.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/sound.h"
#include "screen_grid.h"

namespace {

using testing_support::start_headless;
using ClockTest = testing_support::MachineTest;

// Delays add up with no rounding: 250 + 0 + 1 leaves the clock at 251, so a zero delay costs
// nothing.
TEST_F(ClockTest, DelayAdvancesVirtualTimeExactly) {
  start_headless("");
  EXPECT_EQ(clock_ms(), 0u);
  delay(250);
  delay(0);
  delay(1);
  EXPECT_EQ(clock_ms(), 251u);
}

TEST_F(ClockTest, AnEmptyPollLetsOneMillisecondPass) {
  start_headless("wait 5 \"a\"");
  // The polls at 0, 1, 2, 3 and 4 ms miss and cost 1 ms each. The sixth, at 5 ms, finds the key
  // and costs nothing, nor does the read after it.
  int misses = 0;
  while (!kbhit()) ++misses;
  EXPECT_EQ(misses, 5);
  EXPECT_EQ(clock_ms(), 5u);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(clock_ms(), 5u);
}

TEST_F(ClockTest, KbhitIsTrueForAKeyThatHasArrivedAndDoesNotConsumeIt) {
  start_headless("\"ab\"");
  EXPECT_TRUE(kbhit());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(clock_ms(), 0u);
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(getch(), 'b');
}

TEST_F(ClockTest, ABlockingReadJumpsToTheKeysArrival) {
  // Waits in a row add up and count from the moment the previous key was taken: 'a' at 100, then
  // 50 + 25 puts 'b' at 175. The delay moves the clock to 130, so the second read jumps only the
  // remaining 45 ms.
  start_headless("wait 100 \"a\" wait 50 wait 25 \"b\"");
  EXPECT_EQ(getch(), 'a');
  EXPECT_EQ(clock_ms(), 100u);
  delay(30);  // the next key is due 75 ms after the last was taken, whatever the program did
  EXPECT_EQ(getch(), 'b');
  EXPECT_EQ(clock_ms(), 175u);
}

TEST_F(ClockTest, AKeyDueDuringADelayIsWaitingAfterIt) {
  start_headless("wait 10 \"a\"");
  delay(500);
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'a');
  // Reading a key late leaves the clock where the delay put it, not at the key's due time of 10
  // ms.
  EXPECT_EQ(clock_ms(), 500u);
}

TEST_F(ClockTest, ExtendedKeysArriveAsZeroAndScanCode) {
  start_headless("F1 \"x\" Alt-F4");
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 59);
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(kbhit());  // the scan code is still waiting
  EXPECT_EQ(getch(), 107);
}

TEST_F(ClockTest, MouseItemsAreTakenByMouseReadsAndPassedByKeyReads) {
  start_headless("mouse 10 20 1 \"a\" mouse 30 40 2 mouse 50 60 0 \"b\"");
  MouseRegs r = mouse_driver({3, 0, 0, 0});
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(r.cx, 10);
  EXPECT_EQ(r.dx, 20);
  EXPECT_EQ(getch(), 'a');
  r = mouse_driver({3, 0, 0, 0});  // one mouse item a read
  EXPECT_EQ(r.cx, 30);
  EXPECT_EQ(getch(), 'b');  // passes the remaining mouse item, applying it
  // No mouse item is left by now, so this read can show 50 and button state 0 only if getch()
  // applied the item it passed.
  r = mouse_driver({3, 0, 0, 0});
  EXPECT_EQ(r.cx, 50);
  EXPECT_EQ(r.bx, 0);
}

TEST_F(ClockTest, AMouseReadWithoutNewsKeepsTheLastState) {
  start_headless("mouse 7 8 1 wait 10 \"k\"");
  mouse_driver({3, 0, 0, 0});
  // Taken after the first read has used up the mouse item, so only the second read's cost is
  // measured.
  const auto t = clock_ms();
  MouseRegs r = mouse_driver({3, 0, 0, 0});
  EXPECT_EQ(r.cx, 7);
  EXPECT_EQ(r.bx, 1);
  EXPECT_EQ(clock_ms(), t + 1);  // a poll that found nothing
}

using ClockDumpTest = testing_support::ScratchDirTest;

TEST_F(ClockDumpTest, DumpIsWrittenWhenEverythingBeforeItWasConsumed) {
  const std::string dir = dir_;
  auto parsed = platform::parse_key_script("\"ab\" dump one.bin \"c\"");
  ASSERT_EQ(parsed.error, "");
  platform::reset_machine();
  platform::set_backend(
      std::make_unique<platform::HeadlessBackend>(std::move(parsed.items), "", dir));
  EXPECT_EQ(getch(), 'a');
  cputs("A");
  EXPECT_EQ(getch(), 'b');
  cputs("B");
  std::ifstream missing(dir + "/one.bin");
  EXPECT_FALSE(missing.good());  // not yet: the program has not asked for more input
  // The dump item stands before 'c', so this read has to pass it, and the file shows the screen
  // with both letters on it.
  EXPECT_EQ(getch(), 'c');
  std::ifstream in(dir + "/one.bin", std::ios::binary);
  ASSERT_TRUE(in.good());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 80 columns by 25 rows, two bytes a cell.
  ASSERT_EQ(bytes.size(), 4000u);
  // The literal is split because a hex escape takes every hex digit after it: \x07B would be read
  // as one number.
  EXPECT_EQ(bytes.substr(0, 4), std::string("A\x07"
                                            "B\x07",
                                            4));
}

TEST_F(ClockTest, AskingForInputAfterTheLastItemEndsTheRun) {
  // EXPECT_EXIT runs the block in a child process, so the exit does not end the test program.
  // Status 0 tells the script's end from the exit(3) below.
  EXPECT_EXIT(
      {
        start_headless("\"a\"", true);
        getch();
        getch();
        std::exit(3);  // not reached
      },
      ::testing::ExitedWithCode(0), "");
  // A poll ends the run too, not only a blocking read.
  EXPECT_EXIT(
      {
        start_headless("", true);
        kbhit();
        std::exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ClockTest, ATrailingWaitKeepsTheRunGoingUntilItEnds) {
  EXPECT_EXIT(
      {
        start_headless("wait 1000", true);
        int polls = 0;
        while (!kbhit()) ++polls;
        std::exit(polls == 1000 ? 5 : 6);  // not reached: the poll at 1000 ms ends the run
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
