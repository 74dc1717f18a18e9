// SPDX-License-Identifier: MIT
#include "escp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Dot = std::pair<int, int>;  // x, y in 1/360 inch
using vprinter::Interpreter;
using vprinter::Page;
using vprinter::Paper;
using vprinter::Stats;

struct Printout {
  std::vector<Page> pages;
  Stats stats;
};

// Prints bytes whole, once, and then again one byte a write: a command split anywhere must
// print the same, so every case below checks that too.
Printout Print(const Bytes& bytes, Paper paper = {}, int form_length = 0) {
  Printout whole;
  {
    Interpreter in(paper, [&](const Page& p) { whole.pages.push_back(p); });
    if (form_length > 0) in.set_form_length(form_length);
    in.write(bytes.data(), bytes.size());
    in.finish();
    whole.stats = in.stats();
  }
  Printout split;
  Interpreter in(paper, [&](const Page& p) { split.pages.push_back(p); });
  if (form_length > 0) in.set_form_length(form_length);
  for (unsigned char b : bytes) in.write(&b, 1);
  in.finish();
  split.stats = in.stats();
  EXPECT_EQ(whole.pages.size(), split.pages.size()) << "split into single bytes";
  for (std::size_t i = 0; i < whole.pages.size() && i < split.pages.size(); ++i) {
    EXPECT_EQ(whole.pages[i].dots(), split.pages[i].dots()) << "page " << i << ", split";
  }
  EXPECT_EQ(whole.stats.skipped, split.stats.skipped);
  EXPECT_EQ(whole.stats.clipped_dots, split.stats.clipped_dots);
  return whole;
}

std::vector<Dot> Dots(const Page& page) {
  std::vector<Dot> dots;
  for (int y = 0; y < page.length(); ++y) {
    const std::uint8_t* row = page.row(y);
    for (int i = 0; i < page.stride(); ++i) {
      if (row[i] == 0) continue;  // most of a page: look at the bits of the rest only
      for (int x = i * 8; x < i * 8 + 8; ++x) {
        if (page.dot(x, y)) dots.emplace_back(x, y);
      }
    }
  }
  return dots;
}

std::string Show(const Bytes& bytes) {
  std::string s;
  char buf[8];
  for (unsigned char b : bytes) {
    if (b > 32 && b < 127) {
      s += static_cast<char>(b);
      s += ' ';
    } else {
      std::snprintf(buf, sizeof buf, "%02X ", b);
      s += buf;
    }
  }
  return s;
}

std::string Show(const std::vector<Dot>& dots) {
  std::string s;
  for (auto [x, y] : dots) s += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
  return s;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

constexpr unsigned char ESC = 27;
// One 24-pin column with only the top pin: a dot where the head is, and the head 1/180 inch on.
const Bytes kProbe = {ESC, '*', 39, 1, 0, 0x80, 0, 0};

TEST(EscpTest, BitImageDensitiesStrikeAtTheirResolution) {
  struct Case {
    int m;
    int bytes;     // a column
    int step720;   // column step in 1/720 inch
    int pin_step;  // units between the pins of a column
  };
  // clang-format off
  const Case cases[] = {
    { 0, 1, 12, 6}, { 1, 1, 6, 6}, { 2, 1, 6, 6}, { 3, 1, 3, 6}, { 4, 1, 9, 6}, { 5, 1, 10, 6},
    { 6, 1,  8, 6}, { 7, 1, 5, 6}, {32, 3, 12, 2}, {33, 3, 6, 2}, {38, 3, 8, 2}, {39, 3, 4, 2},
    {40, 3,  2, 2}, {71, 6, 4, 1}, {72, 6, 2, 1}, {73, 6, 2, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Three columns: the top pin, nothing, the bottom pin; then the probe where the head is.
    Bytes b = {ESC, '*', static_cast<unsigned char>(c.m), 3, 0};
    Bytes col(static_cast<std::size_t>(c.bytes), 0);
    col[0] = 0x80;
    b.insert(b.end(), col.begin(), col.end());
    b.insert(b.end(), static_cast<std::size_t>(c.bytes), 0);
    col[0] = 0;
    col.back() = 0x01;
    b.insert(b.end(), col.begin(), col.end());
    b = Cat({b, kProbe});
    const Printout out = Print(b);
    ASSERT_EQ(out.pages.size(), 1u);
    const int pins = c.bytes * 8;
    const std::vector<Dot> want = {
        {0, 0}, {3 * c.step720 / 2, 0}, {2 * c.step720 / 2, (pins - 1) * c.pin_step}};
    std::vector<Dot> sorted = want;
    std::sort(sorted.begin(), sorted.end(), [](Dot a, Dot b2) {
      return a.second != b2.second ? a.second < b2.second : a.first < b2.first;
    });
    EXPECT_EQ(Dots(out.pages[0]), sorted) << "ESC * " << c.m << ": " << Show(Dots(out.pages[0]));
    EXPECT_EQ(out.stats.commands, 2);
    EXPECT_EQ(out.stats.skipped, 0);
  }
}

TEST(EscpTest, EveryPinOfAColumnAndTheBitImageAliases) {
  // All 24 pins: 24 dots 1/180 inch apart; ESC K is ESC * 0 until ESC ? reassigns it.
  Printout out = Print({ESC, '*', 39, 1, 0, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(out.pages[0].dots(), 24);
  for (int pin = 0; pin < 24; ++pin) EXPECT_TRUE(out.pages[0].dot(0, 2 * pin)) << pin;
  for (auto [cmd, step] : {std::pair{'K', 6}, {'L', 3}, {'Y', 3}, {'Z', 1}}) {
    out = Print({ESC, static_cast<unsigned char>(cmd), 2, 0, 0x01, 0x80});
    EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{step, 0}, {0, 42}})) << cmd;
  }
  out = Print({ESC, '?', 'K', 3, ESC, 'K', 2, 0, 0x80, 0x80});
  EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{0, 0}, {1, 0}})) << "K as quadruple density";
}

TEST(EscpTest, MovesFeedsAndSpacings) {
  struct Case {
    const char* what;
    Bytes bytes;  // followed by the probe
    Dot at;       // where the probe strikes
  };
  const Case cases[] = {
      {"ESC \\ right, in 1/180 inch", {ESC, '\\', 10, 0}, {20, 0}},
      {"ESC \\ left", {ESC, '\\', 10, 0, ESC, '\\', 0xFB, 0xFF}, {10, 0}},
      {"ESC \\ left of the margin is ignored", {ESC, '\\', 3, 0, ESC, '\\', 0xFB, 0xFF}, {6, 0}},
      {"ESC \\ in draft: 1/120 inch", {ESC, 'x', 0, ESC, '\\', 10, 0}, {30, 0}},
      {"ESC \\ after ESC ( U 1/360", {ESC, '(', 'U', 1, 0, 10, ESC, '\\', 10, 0}, {10, 0}},
      {"ESC ( U of a unit it does not take", {ESC, '(', 'U', 1, 0, 7, ESC, '\\', 10, 0}, {20, 0}},
      {"ESC $ in 1/60 inch", {ESC, '\\', 90, 0, ESC, '$', 2, 0}, {12, 0}},
      {"ESC $ from the left margin", {ESC, 'l', 1, '\r', ESC, '$', 2, 0}, {48, 0}},
      {"ESC J in 1/180 inch, no carriage return", {ESC, '\\', 5, 0, ESC, 'J', 10}, {10, 20}},
      {"CR", {ESC, '\\', 50, 0, '\r'}, {0, 0}},
      {"LF: 1/6 inch and the carriage back", {ESC, '\\', 50, 0, '\n'}, {0, 60}},
      {"VT as a line feed", {'\v'}, {0, 60}},
      {"ESC 3 n/180", {ESC, '3', 30, '\n'}, {0, 60}},
      {"ESC A n/60", {ESC, 'A', 5, '\n'}, {0, 30}},
      {"ESC 0 1/8", {ESC, '0', '\n'}, {0, 45}},
      {"ESC 2 1/6 again", {ESC, '3', 1, ESC, '2', '\n'}, {0, 60}},
      {"ESC + n/360", {ESC, '+', 7, '\n', '\n'}, {0, 14}},
      {"text moves 1/10 inch", {'x', 'y'}, {72, 0}},
      {"codes 128-255 are blank cells", {0xC0, 0x80}, {72, 0}},
      {"BS", {'A', 'B', '\b'}, {36, 0}},
      {"BS at the left margin is ignored", {'\b'}, {0, 0}},
      {"HT every 8 characters", {'A', '\t'}, {288, 0}},
      {"HT twice", {'\t', '\t'}, {576, 0}},
      {"ESC D sets tabs", {ESC, 'D', 3, 5, 0, '\t', '\t'}, {180, 0}},
      {"ESC D stops only ascend", {ESC, 'D', 5, 3, 6, 0, '\t', '\t'}, {216, 0}},
      {"ESC D NUL: no tabs", {ESC, 'D', 0, '\t'}, {0, 0}},
      {"tabs from the left margin", {ESC, 'l', 2, '\t'}, {72 + 288, 0}},
      {"ESC l and CR", {ESC, '\\', 200, 0, ESC, 'l', 2, '\r'}, {72, 0}},
      {"ESC l takes the head to the margin", {ESC, 'l', 3}, {108, 0}},
      {"ESC l past the right margin is ignored", {ESC, 'Q', 4, ESC, 'l', 4, '\r'}, {0, 0}},
      {"ESC p changes nothing here", {ESC, 'p', 1, 'A', ESC, 'p', 0}, {36, 0}},
      {"ESC @: margins and spacing back, the page position kept",
       {ESC, 'J', 5, ESC, '3', 10, ESC, 'l', 2, ESC, '@', '\n'},
       {0, 70}},
      {"ESC @: tabs back", {ESC, 'D', 1, 0, ESC, '@', '\t'}, {288, 0}},
      {"ESC @: ESC \\ unit back", {ESC, '(', 'U', 1, 0, 60, ESC, '@', ESC, '\\', 3, 0}, {6, 0}},
  };
  for (const Case& c : cases) {
    const Bytes b = Cat({c.bytes, kProbe});
    const Printout out = Print(b);
    ASSERT_EQ(out.pages.size(), 1u) << c.what;
    // Text cases strike letters too: look only for the probe's column, the rightmost dot.
    std::vector<Dot> dots = Dots(out.pages[0]);
    bool found = false;
    for (Dot d : dots) found = found || d == c.at;
    EXPECT_TRUE(found) << c.what << ": " << Show(b) << "-> " << Show(dots);
    for (Dot d : dots) {
      EXPECT_FALSE(d.first > c.at.first && d.second == c.at.second) << c.what << ": " << Show(dots);
    }
  }
}

TEST(EscpTest, TextInTheBuiltInFont) {
  // The hyphen is the font's middle row, all five columns: 15 dots across by 2 down.
  Printout out = Print({'-'});
  std::vector<Dot> want;
  for (int y : {16, 18}) {
    for (int x = 3; x <= 31; x += 2) want.emplace_back(x, y);
  }
  EXPECT_EQ(Dots(out.pages[0]), want) << Show(Dots(out.pages[0]));
  // Every printable character prints, within its cell and the head's 24 pins.
  for (int c = 33; c < 127; ++c) {
    out = Print({static_cast<unsigned char>(c)});
    EXPECT_GT(out.pages[0].dots(), 0) << static_cast<char>(c);
    for (auto [x, y] : Dots(out.pages[0])) {
      EXPECT_TRUE(x >= 0 && x < 36 && y >= 0 && y < 48) << static_cast<char>(c) << " " << x;
    }
  }
  // Different characters look different.
  EXPECT_NE(Dots(Print({'O'}).pages[0]), Dots(Print({'0'}).pages[0]));
  EXPECT_NE(Dots(Print({'l'}).pages[0]), Dots(Print({'1'}).pages[0]));
  // A space strikes nothing.
  EXPECT_EQ(Print({' ', ' '}).pages[0].dots(), 0);
}

TEST(EscpTest, TextPastTheRightMarginIsClippedNotWrapped) {
  // 8.5 inches hold 85 characters; the 86th and 87th are clipped, and nothing lands on the
  // next line or below.
  Bytes line(87, 'H');
  Printout out = Print(line);
  EXPECT_EQ(out.stats.clipped_chars, 2);
  const long one = Print({'H'}).pages[0].dots();
  EXPECT_EQ(out.pages[0].dots(), 85 * one);
  for (auto [x, y] : Dots(out.pages[0])) ASSERT_LT(y, 48);
  // At the right margin set by ESC Q.
  out = Print(Cat({{ESC, 'Q', 2}, Bytes(3, 'H')}));
  EXPECT_EQ(out.stats.clipped_chars, 1);
  EXPECT_EQ(out.pages[0].dots(), 2 * one);
  // A margin past the paper is ignored.
  out = Print(Cat({{ESC, 'Q', 86}, Bytes(86, 'H')}));
  EXPECT_EQ(out.stats.clipped_chars, 1);
}

TEST(EscpTest, DotsOffTheSheetAreClippedAndCounted) {
  // Across: 12 columns of hex density on a sheet 10 units wide.
  Bytes b = {ESC, '*', 40, 12, 0};
  for (int i = 0; i < 12; ++i) b.insert(b.end(), {0x80, 0, 0});
  Printout out = Print(b, Paper{10, 100});
  EXPECT_EQ(out.pages[0].dots(), 10);
  EXPECT_EQ(out.stats.clipped_dots, 2);
  // Past the right margin, on the sheet.
  out = Print(Cat({{ESC, 'Q', 1, ESC, '\\', 17, 0}, kProbe, kProbe}));
  EXPECT_EQ(out.pages[0].dots(), 1);
  EXPECT_EQ(out.stats.clipped_dots, 1);
  // Down: a column of 24 pins 8 units above the page's end strikes its top 4 pins.
  out = Print({ESC, 'J', 6, ESC, '*', 39, 1, 0, 0xFF, 0xFF, 0xFF}, Paper{}, 20);
  EXPECT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{0, 12}, {0, 14}, {0, 16}, {0, 18}}));
  EXPECT_EQ(out.stats.clipped_dots, 20);
}

TEST(EscpTest, PagesEndAtTheFormLengthAtFormFeedsAndAtTheEnd) {
  // The form length stated out of band: 100 units; a feed past it carries on the next page.
  Printout out = Print(Cat({{ESC, 'J', 40}, kProbe, {ESC, 'J', 30}, kProbe}), Paper{}, 100);
  ASSERT_EQ(out.pages.size(), 2u);
  EXPECT_EQ(out.pages[0].length(), 100);
  EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{0, 80}}));
  EXPECT_EQ(Dots(out.pages[1]), (std::vector<Dot>{{2, 40}}));
  // A feed to exactly the form length ends the page; the next starts at its top.
  out = Print(Cat({kProbe, {ESC, 'J', 50}, kProbe}), Paper{}, 100);
  ASSERT_EQ(out.pages.size(), 2u);
  EXPECT_EQ(Dots(out.pages[1]), (std::vector<Dot>{{2, 0}}));
  // The default: 11 inches.
  out = Print(Cat({kProbe, Bytes(66, '\n'), kProbe}));
  ASSERT_EQ(out.pages.size(), 2u);
  EXPECT_EQ(out.pages[0].length(), 3960);
  EXPECT_EQ(out.pages[0].width(), 3060);
  // FF: the next page, at its top and the left margin.
  out = Print(Cat({kProbe, {ESC, 'J', 9, ESC, '\\', 9, 0, '\f'}, kProbe}));
  ASSERT_EQ(out.pages.size(), 2u);
  EXPECT_EQ(Dots(out.pages[1]), (std::vector<Dot>{{0, 0}}));
  EXPECT_EQ(out.stats.pages, 2);
  // The end of the printout hands out the page under way, and only if it has dots.
  EXPECT_EQ(Print(Cat({kProbe, {'\f'}})).pages.size(), 1u);
  EXPECT_EQ(Print(Cat({kProbe, {'\f', '\n'}})).pages.size(), 1u);
  // A printout with nothing on it is one blank page; form feeds make blank pages.
  out = Print({});
  ASSERT_EQ(out.pages.size(), 1u);
  EXPECT_TRUE(out.pages[0].blank());
  EXPECT_EQ(Print({'\f', '\f'}).pages.size(), 2u);
}

TEST(EscpTest, FormLengthFromEscC) {
  struct Case {
    const char* what;
    Bytes bytes;
    int length;  // of the first page
  };
  const Case cases[] = {
      {"ESC C 0 n: inches", {ESC, 'C', 0, 2}, 720},
      {"ESC C n: lines of the line spacing", {ESC, '3', 30, ESC, 'C', 3}, 180},
      {"ESC C 0 0 is ignored", {ESC, 'C', 0, 0}, 3960},
      {"ESC C 0 23 is past the longest form", {ESC, 'C', 0, 23}, 3960},
      {"ESC C of no line spacing is ignored", {ESC, '3', 0, ESC, 'C', 5}, 3960},
      {"ESC @ returns to the stated length", {ESC, 'C', 0, 2, ESC, '@'}, 3960},
  };
  for (const Case& c : cases) {
    const Printout out = Print(Cat({c.bytes, kProbe}));
    ASSERT_EQ(out.pages.size(), 1u) << c.what;
    EXPECT_EQ(out.pages[0].length(), c.length) << c.what;
    EXPECT_EQ(out.stats.skipped, 0) << c.what;
  }
  // Once the page under way has dots, a new length is for the pages after it.
  const Printout out = Print(Cat({kProbe, {ESC, 'C', 0, 1, '\f'}, kProbe, {'\f'}, kProbe}));
  ASSERT_EQ(out.pages.size(), 3u);
  EXPECT_EQ(out.pages[0].length(), 3960);
  EXPECT_EQ(out.pages[1].length(), 360);
  // ESC @ restores what set_form_length stated, not 11 inches.
  const Printout stated = Print({ESC, 'C', 0, 2, ESC, '@', '\f'}, Paper{}, 500);
  EXPECT_EQ(stated.pages[0].length(), 500);
}

TEST(EscpTest, EndPageToldApartFromTheBytes) {
  std::vector<Page> pages;
  Interpreter in(Paper{}, [&](const Page& p) { pages.push_back(p); });
  in.set_form_length(100);
  in.write(kProbe.data(), kProbe.size());
  in.end_page();  // the page with dots ends here
  const Bytes down = {ESC, 'J', 20, '\r'};
  in.write(down.data(), down.size());
  in.write(kProbe.data(), kProbe.size());
  EXPECT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].length(), 100);
  // Feeds that run past the form length already ended the page: the feeds after that are
  // still the page before's, and make no blank page.
  const Bytes to_end = {ESC, 'J', 25, ESC, 'J', 10, '\r', ESC, 'J', 6};
  in.write(to_end.data(), to_end.size());
  EXPECT_EQ(pages.size(), 2u);
  in.end_page();
  EXPECT_EQ(pages.size(), 2u);
  in.write(kProbe.data(), kProbe.size());
  in.finish();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Dots(pages[2]), (std::vector<Dot>{{0, 0}})) << "end_page put the head at the top";
  // A page with nothing struck but fed on is a page the program composed.
  Interpreter blank(Paper{}, [&](const Page& p) { pages.push_back(p); });
  pages.clear();
  blank.write(down.data(), down.size());
  blank.end_page();
  blank.finish();
  EXPECT_EQ(pages.size(), 1u);
}

TEST(EscpTest, RunsOfBlankPagesAreCappedAndCounted) {
  Printout out = Print(Bytes(100, '\f'));
  EXPECT_EQ(out.stats.pages, vprinter::kMaxBlankRun);
  EXPECT_EQ(out.stats.dropped_pages, 100 - vprinter::kMaxBlankRun);
  // A page with dots ends the run: blank pages after it are handed out again.
  out = Print(Cat({Bytes(20, '\f'), kProbe, Bytes(3, '\f')}));
  EXPECT_EQ(out.stats.pages, vprinter::kMaxBlankRun + 3);
  // A feed of many pages at once on pages of one unit finishes quickly.
  Bytes feeds;
  for (int i = 0; i < 200000; ++i) feeds.insert(feeds.end(), {ESC, 'J', 255});
  std::vector<Page> pages;
  Interpreter in(Paper{}, [&](const Page& p) { pages.push_back(p); });
  in.set_form_length(1);
  in.write(feeds.data(), feeds.size());
  in.write(kProbe.data(), kProbe.size());
  in.finish();
  EXPECT_EQ(static_cast<int>(pages.size()), vprinter::kMaxBlankRun + 1);
  EXPECT_EQ(in.stats().dropped_pages, 200000L * 510 - vprinter::kMaxBlankRun);
  EXPECT_EQ(pages.back().dots(), 1);
}

TEST(EscpTest, OtherCommandsAreSkippedByTheirLength) {
  // Each is followed by the probe: its parameters and data ('A' bytes, which would print as
  // text if the command were read short) must all be skipped.
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"ESC E, no parameters", {ESC, 'E'}},
      {"ESC ! n", {ESC, '!', 'A'}},
      {"ESC X m nL nH", {ESC, 'X', 'A', 'A', 'A'}},
      {"ESC : 0 n 0", {ESC, ':', 0, 'A', 0}},
      {"ESC ( x nL nH ...", {ESC, '(', 'C', 2, 0, 'A', 'A'}},
      {"ESC ( U of another length", {ESC, '(', 'U', 5, 0, 'A', 'A', 'A', 'A', 'A'}},
      {"ESC ^ m nL nH, 2 bytes a column", {ESC, '^', 0, 2, 0, 'A', 'A', 'A', 'A'}},
      {"ESC . 0 raster rows", {ESC, '.', 0, 20, 20, 2, 9, 0, 'A', 'A', 'A', 'A'}},
      {"ESC . 1 run-length rows", {ESC, '.', 1, 20, 20, 1, 24, 0, 1, 'A', 'A', 0xFF, 'A'}},
      {"ESC & 0 n m",
       {ESC, '&', 0, 'A', 'B', 0, 1, 0, 'A', 'A', 'A', 0, 2, 0, 'A', 'A', 'A', 'A', 'A', 'A'}},
      {"ESC B to NUL", {ESC, 'B', 'A', 'B', 0}},
      {"ESC b n to NUL", {ESC, 'b', 1, 'A', 'B', 0}},
      {"ESC SI", {ESC, 0x0F}},
      {"ESC k n", {ESC, 'k', 'A'}},
      {"ESC of a byte it does not know", {ESC, 'z'}},
      {"SO, a control code", {0x0E}},
      {"DEL", {0x7F}},
      {"ESC * of a density it does not have: the header", {ESC, '*', 99, 0, 0}},
  };
  for (const Case& c : cases) {
    const Bytes b = Cat({c.bytes, kProbe});
    const Printout out = Print(b);
    ASSERT_EQ(out.pages.size(), 1u) << c.what;
    EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{0, 0}})) << c.what << ": " << Show(b);
    EXPECT_EQ(out.stats.skipped, 1) << c.what;
    EXPECT_EQ(out.stats.commands, 1) << c.what << ": the probe only";
    EXPECT_EQ(out.stats.truncated, 0) << c.what;
  }
  // ESC B takes 16 values at most: the 17th byte is text again.
  const Printout out = Print(Cat({{ESC, 'B'}, Bytes(16, 1), {'-'}}));
  EXPECT_EQ(out.pages[0].dots(), 30);
}

TEST(EscpTest, CommandsCutOffByTheEndAreTruncated) {
  // A bit image of 5 columns with 2 and a part sent: the 2 strike, the command counts as
  // truncated.
  Printout out = Print({ESC, '*', 39, 5, 0, 0x80, 0, 0, 0x80, 0, 0, 0x80});
  EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{0, 0}, {2, 0}}));
  EXPECT_EQ(out.stats.truncated, 1);
  for (const Bytes& b : {Bytes{ESC}, Bytes{ESC, '\\', 1}, Bytes{ESC, '(', 'U', 1, 0},
                         Bytes{ESC, 'C', 0}, Bytes{ESC, '(', 'C', 9, 0, 1}, Bytes{ESC, 'D', 4},
                         Bytes{ESC, '.', 1, 0, 0, 1, 8, 0, 0x80}}) {
    out = Print(b);
    EXPECT_EQ(out.stats.truncated, 1) << Show(b);
    EXPECT_EQ(out.pages.size(), 1u);
  }
}

TEST(EscpTest, ALineAsThePrintEngineSendsIt) {
  // ESC p 1, a glyph of two columns in the upper band, a move, CR and the feed to the lower
  // band, a column there, the line's end: CR, a feed of the line spacing, ESC p 0.
  const Bytes line = {ESC,  'p', 1,  ESC, '*', 39, 2, 0,    0x80, 0,   0,   0,  0,   0x01, ESC,
                      '\\', 4,   0,  ESC, '*', 39, 1, 0,    0x40, 0,   0,   13, ESC, 'J',  24,
                      ESC,  '*', 39, 1,   0,   0,  0, 0xC0, 13,   ESC, 'J', 12, ESC, 'p',  0};
  const Printout out = Print(line);
  EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{0, 0}, {12, 2}, {2, 46}, {0, 80}, {0, 82}}))
      << Show(Dots(out.pages[0]));
  EXPECT_EQ(out.stats.skipped, 0);
  EXPECT_EQ(out.stats.clipped_dots, 0);
}

}  // namespace

namespace {

TEST(EscpTest, ThePapersLeftOffsetPlacesColumnZeroAndTheSheetStillEndsAtItsEdge) {
  Paper paper;
  paper.width = 100;
  paper.left = 20;
  // One pin at column 0, then a move to 39 columns of 1/180 inch (78 units): the second pin
  // would lie at 20 + 78 = 98, the third at 20 + 80 = 100, past the sheet.
  const Printout out = Print(Cat({kProbe, {ESC, '\\', 38, 0}, kProbe, kProbe}), paper);
  ASSERT_EQ(out.pages.size(), 1u);
  EXPECT_EQ(Dots(out.pages[0]), (std::vector<Dot>{{20, 0}, {98, 0}}));
  EXPECT_EQ(out.stats.clipped_dots, 1);
}

}  // namespace
