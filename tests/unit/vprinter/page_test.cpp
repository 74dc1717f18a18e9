// SPDX-License-Identifier: MIT
#include "page.h"

#include <gtest/gtest.h>

namespace {

TEST(PageTest, DotsAreStruckOnceAndOnlyOnTheSheet) {
  vprinter::Page page(20, 10);
  EXPECT_TRUE(page.blank());
  EXPECT_TRUE(page.strike(0, 0));
  EXPECT_TRUE(page.strike(19, 9));
  EXPECT_TRUE(page.strike(19, 9));  // twice: still one dot
  for (auto [x, y] : {std::pair{-1, 0}, {20, 0}, {0, -1}, {0, 10}}) EXPECT_FALSE(page.strike(x, y));
  EXPECT_EQ(page.dots(), 2);
  EXPECT_TRUE(page.dot(19, 9));
  EXPECT_FALSE(page.dot(18, 9));
  // Off the sheet, though the row's third byte has room for it: 20 dots round up to 24 bits.
  EXPECT_FALSE(page.dot(20, 9));
  EXPECT_EQ(page.stride(), 3);
  EXPECT_EQ(page.row(0)[0], 0x80);
  EXPECT_EQ(page.row(9)[2], 0x10);  // x 19 is bit 3 of the third byte
}

}  // namespace
