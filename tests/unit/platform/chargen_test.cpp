// SPDX-License-Identifier: MIT
// The character generator and the cursor shape of the video BIOS: the built-in code page 437
// set shows the right shapes at the right codes, the right way up, with frame pieces that
// join; user glyphs replace exactly what they should; the cursor shape reads back as set.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/cp437_font.h"
#include "core/machine.h"
#include "platform/bios.h"

namespace {

using Glyph = std::array<unsigned char, kGlyphRows>;

Glyph current(int code) {
  Glyph g{};
  std::memcpy(g.data(), bios_glyph(static_cast<unsigned char>(code)), g.size());
  return g;
}

Glyph builtin(int code) {
  Glyph g{};
  std::memcpy(g.data(), platform::kCp437Font[code], g.size());
  return g;
}

// The glyph as a picture, '#' for ink, for failure messages.
std::string picture(const Glyph& g) {
  std::string out;
  for (unsigned char bits : g) {
    out += '\n';
    for (int x = 0; x < 8; ++x) out += (bits & (0x80 >> x)) != 0 ? '#' : '.';
  }
  return out;
}

std::string describe(int code) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", code);
  return std::string("code ") + hex + picture(current(code));
}

// Bit y set when column x (0 = left) has ink on scan line y.
unsigned column(const Glyph& g, int x) {
  unsigned rows = 0;
  for (int y = 0; y < kGlyphRows; ++y) {
    if ((g[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0) rows |= 1u << y;
  }
  return rows;
}

int ink(unsigned char bits) {
  int n = 0;
  for (int x = 0; x < 8; ++x) n += (bits >> x) & 1;
  return n;
}

int ink(const Glyph& g) {
  int n = 0;
  for (unsigned char bits : g) n += ink(bits);
  return n;
}

// Number of separate runs of set bits in the low `width` bits of v.
int runs(unsigned v, int width) {
  int n = 0;
  bool in_run = false;
  for (int i = 0; i < width; ++i) {
    bool on = ((v >> i) & 1u) != 0;
    if (on && !in_run) ++n;
    in_run = on;
  }
  return n;
}

int first_ink_row(const Glyph& g) {
  for (int y = 0; y < kGlyphRows; ++y) {
    if (g[static_cast<std::size_t>(y)] != 0) return y;
  }
  return -1;
}

int last_ink_row(const Glyph& g) {
  for (int y = kGlyphRows - 1; y >= 0; --y) {
    if (g[static_cast<std::size_t>(y)] != 0) return y;
  }
  return -1;
}

class ChargenTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::reset_machine(); }
};

// --- The built-in set ---------------------------------------------------------------------

using ChargenBuiltinTest = ChargenTest;

TEST_F(ChargenBuiltinTest, PowerOnShowsTheBuiltInTableWithNoUserGlyphs) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(current(code), builtin(code)) << describe(code);
    EXPECT_FALSE(bios_glyph_is_user(static_cast<unsigned char>(code))) << describe(code);
  }
}

TEST_F(ChargenBuiltinTest, BlocksAndBlanksHaveTheirShapes) {
  // One letter per scan line from the top: F full, 0 empty, ? either. The font's half blocks
  // leave the middle line to the designer (its upper half is 7 lines, its lower half 8).
  // clang-format off
  struct Case { int code; const char* what; const char* lines; unsigned char full; };
  const Case cases[] = {
    {0x00, "blank",            "0000000000000000", 0xFF},
    {0x20, "space",            "0000000000000000", 0xFF},
    {0xFF, "blank",            "0000000000000000", 0xFF},
    {0xDB, "full block",       "FFFFFFFFFFFFFFFF", 0xFF},
    {0xDC, "lower half block", "0000000?FFFFFFFF", 0xFF},
    {0xDF, "upper half block", "FFFFFFF?00000000", 0xFF},
    {0xDD, "left half block",  "FFFFFFFFFFFFFFFF", 0xF0},
    {0xDE, "right half block", "FFFFFFFFFFFFFFFF", 0x0F},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Glyph g = current(c.code);
    for (int y = 0; y < kGlyphRows; ++y) {
      const unsigned char bits = g[static_cast<std::size_t>(y)];
      const char want = c.lines[y];
      EXPECT_TRUE(want == '?' || bits == (want == 'F' ? c.full : 0x00))
          << c.what << ", line " << y << ", " << describe(c.code);
      EXPECT_TRUE(bits == 0x00 || bits == c.full)
          << c.what << ", line " << y << ", " << describe(c.code);
    }
  }
}

TEST_F(ChargenBuiltinTest, EveryCodeButTheBlanksHasInk) {
  for (int code = 0; code < 256; ++code) {
    bool blank = code == 0x00 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(ink(current(code)) == 0, blank) << describe(code);
  }
}

TEST_F(ChargenBuiltinTest, NoTwoPrintableAsciiCodesShareABitmap) {
  std::set<Glyph> seen;
  for (int code = 0x21; code <= 0x7E; ++code) {
    EXPECT_TRUE(seen.insert(current(code)).second) << "repeated: " << describe(code);
  }
}

TEST_F(ChargenBuiltinTest, LettersStandTheRightWayUpAndUnmirrored) {
  const Glyph A = current('A');
  const Glyph a = current('a');
  const Glyph g = current('g');
  // The apex of 'A' is narrower than its feet (an upside-down table fails this).
  EXPECT_LT(ink(A[static_cast<std::size_t>(first_ink_row(A))]),
            ink(A[static_cast<std::size_t>(last_ink_row(A))]))
      << picture(A);
  // Capitals rise above the small letters, descenders hang below them.
  EXPECT_LT(first_ink_row(A), first_ink_row(a)) << picture(A) << picture(a);
  EXPECT_GT(last_ink_row(g), last_ink_row(a)) << picture(g) << picture(a);
  EXPECT_EQ(last_ink_row(A), last_ink_row(a)) << "shared baseline" << picture(A) << picture(a);
  // Bit 7 is the leftmost pixel: the stem of 'L' and the hook of 'J' are on their sides.
  const Glyph L = current('L');
  const Glyph J = current('J');
  EXPECT_EQ(L[static_cast<std::size_t>(first_ink_row(L))] & 0x0F, 0) << picture(L);
  EXPECT_EQ(J[static_cast<std::size_t>(first_ink_row(J))] & 0xE0, 0) << picture(J);
  EXPECT_NE(ink(current('0')), 0);
}

TEST_F(ChargenBuiltinTest, ShadesGrowDarkerWithMediumAtHalf) {
  const int light = ink(current(0xB0));
  const int medium = ink(current(0xB1));
  const int dark = ink(current(0xB2));
  EXPECT_LT(light, medium);
  EXPECT_EQ(medium, 8 * kGlyphRows / 2) << describe(0xB1);
  EXPECT_LT(medium, dark);
  EXPECT_LT(dark, 8 * kGlyphRows);
}

TEST_F(ChargenBuiltinTest, StraightLinesRunThroughTheMiddle) {
  // Vertical: the same centred run of columns on every scan line.
  for (int code : {0xB3, 0xBA}) {
    const Glyph g = current(code);
    for (int y = 1; y < kGlyphRows; ++y)
      EXPECT_EQ(g[static_cast<std::size_t>(y)], g[0]) << describe(code);
    int left = 0;
    while (left < 8 && column(g, left) == 0) ++left;
    int right = 7;
    while (right >= 0 && column(g, right) == 0) --right;
    EXPECT_NEAR(left + right, 7, 1) << "centred, " << describe(code);
  }
  // Horizontal: whole scan lines of ink and nothing else, near the middle.
  for (int code : {0xC4, 0xCD}) {
    const Glyph g = current(code);
    for (unsigned char bits : g) EXPECT_TRUE(bits == 0x00 || bits == 0xFF) << describe(code);
    EXPECT_NEAR(first_ink_row(g) + last_ink_row(g), kGlyphRows - 1, 3) << describe(code);
  }
  // Single lines are one stroke, double lines two (a font that draws a single line for a
  // double one would pass the checks above).
  EXPECT_EQ(runs(current(0xB3)[0], 8), 1) << describe(0xB3);
  EXPECT_EQ(runs(current(0xBA)[0], 8), 2) << describe(0xBA);
  EXPECT_EQ(runs(column(current(0xC4), 0), kGlyphRows), 1) << describe(0xC4);
  EXPECT_EQ(runs(column(current(0xCD), 0), kGlyphRows), 2) << describe(0xCD);
}

TEST_F(ChargenBuiltinTest, FramePiecesReachTheEdgesWhereTheyJoin) {
  // clang-format off
  struct Case { int code; bool left; bool right; bool up; bool down; };
  const Case cases[] = {
    // single lines
    {0xC4, true,  true,  false, false}, {0xB3, false, false, true,  true },
    {0xDA, false, true,  false, true }, {0xBF, true,  false, false, true },
    {0xC0, false, true,  true,  false}, {0xD9, true,  false, true,  false},
    {0xC3, false, true,  true,  true }, {0xB4, true,  false, true,  true },
    {0xC2, true,  true,  false, true }, {0xC1, true,  true,  true,  false},
    {0xC5, true,  true,  true,  true },
    // double lines
    {0xCD, true,  true,  false, false}, {0xBA, false, false, true,  true },
    {0xC9, false, true,  false, true }, {0xBB, true,  false, false, true },
    {0xC8, false, true,  true,  false}, {0xBC, true,  false, true,  false},
    {0xCC, false, true,  true,  true }, {0xB9, true,  false, true,  true },
    {0xCB, true,  true,  false, true }, {0xCA, true,  true,  true,  false},
    {0xCE, true,  true,  true,  true },
  };
  // clang-format on
  for (const Case& c : cases) {
    const Glyph g = current(c.code);
    EXPECT_EQ(column(g, 0) != 0, c.left) << "left edge, " << describe(c.code);
    EXPECT_EQ(column(g, 7) != 0, c.right) << "right edge, " << describe(c.code);
    EXPECT_EQ(g[0] != 0, c.up) << "top edge, " << describe(c.code);
    EXPECT_EQ(g[kGlyphRows - 1] != 0, c.down) << "bottom edge, " << describe(c.code);
  }
}

TEST_F(ChargenBuiltinTest, NeighbouringFramePiecesMeetWithoutAStep) {
  // Pairs as a frame puts them side by side (first left of second) or one above the other
  // (first above second): the ink leaving one cell enters the next on the same lines.
  // clang-format off
  struct Pair { int first; int second; };
  const Pair side_by_side[] = {
    {0xC9, 0xCD}, {0xCD, 0xBB}, {0xC8, 0xCD}, {0xCD, 0xBC}, {0xCD, 0xCD},
    {0xCC, 0xCD}, {0xCD, 0xB9}, {0xCD, 0xCB}, {0xCA, 0xCD}, {0xCE, 0xCD},
    {0xDA, 0xC4}, {0xC4, 0xBF}, {0xC0, 0xC4}, {0xC4, 0xD9}, {0xC4, 0xC5},
  };
  const Pair stacked[] = {
    {0xC9, 0xBA}, {0xBA, 0xC8}, {0xBB, 0xBA}, {0xBA, 0xBC}, {0xBA, 0xBA},
    {0xCB, 0xBA}, {0xBA, 0xCA}, {0xBA, 0xCC}, {0xB9, 0xBA}, {0xBA, 0xCE},
    {0xDA, 0xB3}, {0xB3, 0xC0}, {0xBF, 0xB3}, {0xB3, 0xD9}, {0xB3, 0xC5},
  };
  // clang-format on
  for (const Pair& p : side_by_side) {
    EXPECT_EQ(column(current(p.first), 7), column(current(p.second), 0))
        << describe(p.first) << "\nleft of " << describe(p.second);
  }
  for (const Pair& p : stacked) {
    EXPECT_EQ(current(p.first)[kGlyphRows - 1], current(p.second)[0])
        << describe(p.first) << "\nabove " << describe(p.second);
  }
}

// --- Loading user glyphs ------------------------------------------------------------------

using ChargenLoadTest = ChargenTest;

// count records of record_bytes bytes; byte j of record i is 0x40 + 16 * i + j for the first
// 16 bytes (distinct in every record and line), 0xEE for any bytes after them.
std::vector<unsigned char> records(int count, int record_bytes) {
  std::vector<unsigned char> out;
  for (int i = 0; i < count; ++i) {
    for (int j = 0; j < record_bytes; ++j) {
      out.push_back(j < 16 ? static_cast<unsigned char>(0x40 + 16 * i + j) : 0xEE);
    }
  }
  return out;
}

Glyph record_glyph(int i) {
  Glyph g{};
  for (int j = 0; j < kGlyphRows; ++j)
    g[static_cast<std::size_t>(j)] = static_cast<unsigned char>(0x40 + 16 * i + j);
  return g;
}

// Every code outside [first, last] still shows its built-in glyph and is not a user glyph.
void expect_builtin_outside(int first, int last) {
  for (int code = 0; code < 256; ++code) {
    if (code >= first && code <= last) continue;
    EXPECT_EQ(current(code), builtin(code)) << describe(code);
    EXPECT_FALSE(bios_glyph_is_user(static_cast<unsigned char>(code))) << describe(code);
  }
}

TEST_F(ChargenLoadTest, UserGlyphsReplaceExactlyTheCodesGiven) {
  const std::vector<unsigned char> recs = records(3, 16);
  bios_load_user_glyphs(recs.data(), 3, 16, 0x80);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(current(0x80 + i), record_glyph(i)) << describe(0x80 + i);
    EXPECT_TRUE(bios_glyph_is_user(static_cast<unsigned char>(0x80 + i)));
  }
  expect_builtin_outside(0x80, 0x82);
}

TEST_F(ChargenLoadTest, ThirtyTwoByteRecordsUseTheirFirstSixteenBytes) {
  const std::vector<unsigned char> recs = records(4, 32);
  bios_load_user_glyphs(recs.data(), 4, 32, 0xB0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(current(0xB0 + i), record_glyph(i)) << describe(0xB0 + i);
  expect_builtin_outside(0xB0, 0xB3);
}

TEST_F(ChargenLoadTest, ShortRecordsLoadThatManyLinesAndClearTheRest) {
  for (int record_bytes : {0, 1, 8, 15, 16, 17}) {
    platform::reset_machine();
    const std::vector<unsigned char> recs = records(2, record_bytes);
    const unsigned char none = 0;  // records of 0 bytes still come from somewhere
    // Onto full blocks, so that a line left alone would show.
    bios_load_user_glyphs(recs.empty() ? &none : recs.data(), 2, record_bytes, 0xDB);
    for (int i = 0; i < 2; ++i) {
      Glyph want{};
      for (int j = 0; j < std::min(record_bytes, kGlyphRows); ++j) {
        want[static_cast<std::size_t>(j)] = recs[static_cast<std::size_t>(i * record_bytes + j)];
      }
      EXPECT_EQ(current(0xDB + i), want)
          << "record_bytes " << record_bytes << ", " << describe(0xDB + i);
      EXPECT_TRUE(bios_glyph_is_user(static_cast<unsigned char>(0xDB + i)));
    }
    expect_builtin_outside(0xDB, 0xDC);
  }
}

TEST_F(ChargenLoadTest, LoadsStopAtCode255) {
  const std::vector<unsigned char> recs = records(5, 16);
  bios_load_user_glyphs(recs.data(), 5, 16, 254);
  EXPECT_EQ(current(254), record_glyph(0));
  EXPECT_EQ(current(255), record_glyph(1));
  expect_builtin_outside(254, 255);  // nothing wrapped round to 0, 1, 2
}

TEST_F(ChargenLoadTest, AHugeCountReadsOnlyTheRecordsUpTo255) {
  // Only six records exist; reading a seventh is an overflow that the sanitizers report.
  const std::vector<unsigned char> recs = records(6, 32);
  bios_load_user_glyphs(recs.data(), INT_MAX, 32, 250);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(current(250 + i), record_glyph(i)) << describe(250 + i);
  expect_builtin_outside(250, 255);
}

TEST_F(ChargenLoadTest, RecordsBelowCode0AreSkippedNotShifted) {
  const std::vector<unsigned char> recs = records(4, 16);
  bios_load_user_glyphs(recs.data(), 4, 16, -2);
  EXPECT_EQ(current(0), record_glyph(2));
  EXPECT_EQ(current(1), record_glyph(3));
  expect_builtin_outside(0, 1);
}

TEST_F(ChargenLoadTest, LoadsThatNameNoCodeChangeNothing) {
  const std::vector<unsigned char> recs = records(4, 16);
  // clang-format off
  struct Case { const char* what; const void* data; int count; int record_bytes; int first; };
  const Case cases[] = {
    {"count 0",                recs.data(), 0,  16, 0x41},
    {"negative count",         recs.data(), -3, 16, 0x41},
    {"first code past 255",    recs.data(), 4,  16, 256},
    {"all codes below 0",      recs.data(), 2,  16, -2},
    {"negative record size",   recs.data(), 4,  -16, 0x41},
    {"no records",             nullptr,     4,  16, 0x41},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bios_load_user_glyphs(c.data, c.count, c.record_bytes, c.first);
    expect_builtin_outside(256, 256);
  }
}

TEST_F(ChargenLoadTest, ReloadingRestoresEveryCodeAndClearsTheUserMarks) {
  std::vector<unsigned char> junk(256 * 16);
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<unsigned char>(i * 7 + 3);
  bios_load_user_glyphs(junk.data(), 256, 16, 0);
  for (int code = 0; code < 256; ++code) {
    ASSERT_TRUE(bios_glyph_is_user(static_cast<unsigned char>(code)));
  }
  EXPECT_NE(current('A'), builtin('A'));
  bios_load_builtin_glyphs();
  expect_builtin_outside(256, 256);
}

TEST_F(ChargenLoadTest, ALaterLoadOverwritesAnEarlierOne) {
  const std::vector<unsigned char> recs = records(3, 16);
  bios_load_user_glyphs(recs.data(), 2, 16, 0x41);           // 'A' 'B' <- records 0, 1
  bios_load_user_glyphs(recs.data() + 2 * 16, 1, 16, 0x42);  // 'B' <- record 2
  EXPECT_EQ(current(0x41), record_glyph(0));
  EXPECT_EQ(current(0x42), record_glyph(2));
  expect_builtin_outside(0x41, 0x42);
}

// --- The cursor shape ---------------------------------------------------------------------

using ChargenCursorTest = ChargenTest;

TEST_F(ChargenCursorTest, PowerOnShapeIsTheNormalUnderline) {
  int start = -1;
  int end = -1;
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start, 13);
  EXPECT_EQ(end, 14);
}

TEST_F(ChargenCursorTest, ShapeReadsBackAsSetHideBitIncluded) {
  // clang-format off
  struct Case { int start; int end; const char* what; };
  const Case cases[] = {
    {13,   14, "normal"},
    {0,    15, "solid"},
    {0x20, 0,  "hidden"},
    {0x2D, 14, "hidden, keeping its lines"},
    {6,    7,  "half"},
    {15,   0,  "start below end"},
  };
  // clang-format on
  for (const Case& c : cases) {
    bios_set_cursor_shape(c.start, c.end);
    int start = -1;
    int end = -1;
    bios_get_cursor_shape(&start, &end);
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(end, c.end) << c.what;
  }
}

TEST_F(ChargenCursorTest, ShowingAgainClearsTheHideBit) {
  bios_set_cursor_shape(0x20 | 13, 14);
  bios_set_cursor_shape(13, 14);
  int start = -1;
  int end = -1;
  bios_get_cursor_shape(&start, &end);
  EXPECT_EQ(start & 0x20, 0);
  EXPECT_EQ(start, 13);
}

TEST_F(ChargenCursorTest, ShapeIsHeldInTheVideoStateTheBackEndsDraw) {
  bios_set_cursor_shape(0x20 | 2, 9);
  EXPECT_EQ(platform::machine().video.cursor_start, 0x22);
  EXPECT_EQ(platform::machine().video.cursor_end, 9);
}

}  // namespace
