// SPDX-License-Identifier: MIT
#include "derive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

namespace {

using Bitmap = unsigned char[48][50];
using Dots = std::set<std::pair<int, int>>;  // (row, column)

Dots SetDots(unsigned char bitmap[48][50]) {
  Dots out;
  for (int r = 0; r < 48; ++r) {
    for (int c = 0; c < 50; ++c) {
      // Any nonzero byte counts as a dot, so the set tells where the dots are but not what value
      // they hold.
      if (bitmap[r][c] != 0) out.insert({r, c});
    }
  }
  return out;
}

TEST(ItalicsGlyphTest, RowsSlideRightOneColumnInFourRows) {
  Bitmap src{};
  for (int r = 0; r < 48; ++r) src[r][0] = 1;
  Bitmap d;
  std::memset(d, 1, sizeof d);  // cleared by the rule
  ItalicsGlyph(src, d);
  Dots want;
  for (int r = 0; r < 48; ++r) {
    // Row 0: 12; rows 1-4: 11; ... rows 41-44: 1; rows 45-47: 0.
    const int shift = r == 0 ? 12 : r >= 45 ? 0 : 11 - (r - 1) / 4;
    want.insert({r, shift});
  }
  EXPECT_EQ(SetDots(d), want);
}

// The limit is the slant's own, not the bitmap's edge: row 24 shifts by 6, so column 42 would land
// on 48, inside the 50 columns, and is still dropped.
TEST(ItalicsGlyphTest, ColumnsPastTheSlantAreDropped) {
  struct Case {
    int row, col;
    int to_col;  // -1: dropped
  };
  // clang-format off
  const Case cases[] = {
      {0, 35, 47}, {0, 36, -1},   // row 0: columns below 36 kept, shifted 12
      {4, 36, 47}, {4, 37, -1},   // rows 4-7 allow 37 columns, shift 11
      {47, 46, 46}, {47, 47, -1}, // row 47: no shift, columns below 47
      {24, 40, 46}, {24, 42, -1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dot at row " << c.row << " column " << c.col);
    Bitmap src{};
    src[c.row][c.col] = 1;
    Bitmap d;
    ItalicsGlyph(src, d);
    // An empty set means the dot was dropped, and it also requires the rule to clear d, which
    // starts uninitialised.
    Dots want;
    if (c.to_col >= 0) want.insert({c.row, c.to_col});
    EXPECT_EQ(SetDots(d), want);
  }
}

// Source row r fills rows 2r - 38 and 2r - 37, and column c fills 2c and 2c + 1, so row 19 lands
// on 0 and 1 and row 40 on 42 and 43.
TEST(EnlargeGlyphTest, DotsBecomeBlocksAroundRow37) {
  struct Case {
    int row, col;
    Dots want;
  };
  const Case cases[] = {
      {37, 5, {{36, 10}, {36, 11}, {37, 10}, {37, 11}}},
      {17, 0, {}},  // above row 0 once doubled
      {18, 3, {}},
      {19, 0, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {40, 23, {{42, 46}, {42, 47}, {43, 46}, {43, 47}}},
      {41, 0, {}},  // outside rows 17-40
      {16, 0, {}},
      {30, 24, {}},  // outside columns 0-23
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dot at row " << c.row << " column " << c.col);
    Bitmap src{};
    src[c.row][c.col] = 1;
    Bitmap d;
    std::memset(d, 1, sizeof d);
    EnlargeGlyph(src, d);
    EXPECT_EQ(SetDots(d), c.want);
  }
}

TEST(DeriveFontTest, DerivedGlyphsArePackedAndKeepTheirDir) {
  static PrnCharInfo font[256];
  static PrnCharInfo it[256];
  std::memset(font, 0, sizeof font);
  std::memset(it, 0xCC, sizeof it);
  // Glyph 65: a vertical bar in column 0 of every row; its italic form spans columns
  // 0-12 and must still start at column 0 of the record.
  Bitmap bar{};
  for (int r = 0; r < 48; ++r) bar[r][0] = 1;
  CalPrnData(&font[65], bar);
  font[65].dir = -4;
  // Glyph 200: a single dot at row 37, column 5.
  Bitmap dot{};
  dot[37][5] = 1;
  CalPrnData(&font[200], dot);
  font[200].dir = 2;

  DeriveItalics(font, it);
  EXPECT_EQ(it[65].colcount, 13);
  EXPECT_EQ(it[65].dir, -4);
  Bitmap back;
  RetrievePinInfo(65, it, back);
  EXPECT_EQ(back[0][12], 1);
  EXPECT_EQ(back[47][0], 1);
  EXPECT_EQ(back[46][0], 1);
  EXPECT_EQ(it[200].colcount, 1) << "a dot moved right still packs to column 0";
  RetrievePinInfo(200, it, back);
  EXPECT_EQ(SetDots(back), (Dots{{37, 0}}));
  EXPECT_EQ(it[0].colcount, 0) << "an empty glyph stays empty";
  EXPECT_EQ(it[0].dotcol[1][2][0], 0);

  DeriveEnlarged(font, it);
  EXPECT_EQ(it[200].colcount, 2);
  EXPECT_EQ(it[200].dir, 4) << "the offset doubles with the glyph";
  RetrievePinInfo(200, it, back);
  EXPECT_EQ(SetDots(back), (Dots{{36, 0}, {36, 1}, {37, 0}, {37, 1}}));
  EXPECT_EQ(it[65].colcount, 2) << "the bar's rows 19-40 doubled, two columns wide";
  RetrievePinInfo(65, it, back);
  EXPECT_EQ(back[0][0], 1);
  EXPECT_EQ(back[43][1], 1);
  EXPECT_EQ(back[44][0], 0);
}

TEST(DeriveFontTest, TheEnlargedOffsetIsDoubledTheItalicOneKept) {
  struct Case {
    signed char dir, enlarged;
  };
  // ி and ீ reach back over their letter, the UU tail mark only closes the gap; the last
  // cases are offsets that doubled would leave the record's range.
  // clang-format off
  const Case cases[] = {
      {-9, -18}, {-12, -24}, {-2, -4}, {0, 0}, {5, 10},
      {-64, -128}, {-65, -128}, {-128, -128}, {63, 126}, {64, 127}, {127, 127},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dir " << int{c.dir});
    static PrnCharInfo font[256];
    static PrnCharInfo it[256];
    std::memset(font, 0, sizeof font);
    Bitmap dot{};
    dot[30][0] = 1;
    CalPrnData(&font[0xDA], dot);
    font[0xDA].dir = c.dir;
    font[0xDB].dir = c.dir;  // an empty glyph's offset is derived too
    DeriveEnlarged(font, it);
    EXPECT_EQ(it[0xDA].dir, c.enlarged);
    EXPECT_EQ(it[0xDB].dir, c.enlarged);
    DeriveItalics(font, it);
    EXPECT_EQ(it[0xDA].dir, c.dir);
  }
}

}  // namespace
