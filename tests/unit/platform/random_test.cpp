// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "platform/dos.h"
#include "screen_grid.h"

namespace {

using RandomTest = testing_support::MachineTest;

// The first values of the 15-bit generator after srand(1), (seed * 22695477 + 1) >> 16 & 0x7FFF,
// worked out by hand from the recurrence.
constexpr int kFirstAfterSeed1[] = {346, 130, 10982, 1090, 11656, 7117, 17595, 6415, 22948, 31126};

TEST_F(RandomTest, UnseededStartsAsAfterSrand1) {
  for (int expected : kFirstAfterSeed1) EXPECT_EQ(dos::rand(), expected);
}

TEST_F(RandomTest, SrandRestartsTheSequence) {
  for (int i = 0; i < 5; ++i) dos::rand();
  dos::srand(1);
  for (int expected : kFirstAfterSeed1) EXPECT_EQ(dos::rand(), expected);
}

TEST_F(RandomTest, RandomScalesRandIntoRange) {
  // random(n) = rand() * n / 32768: for 10, 346 -> 0, 130 -> 0, 10982 -> 3, 1090 -> 0, 11656 -> 3.
  const int expected[] = {0, 0, 3, 0, 3};
  for (int e : expected) EXPECT_EQ(dos::random(10), e);
  for (int i = 0; i < 2000; ++i) {
    const int r = dos::random(28);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 28);
  }
}

}  // namespace
