// SPDX-License-Identifier: MIT
// The interpreter under random printer streams: random bytes and, more often, commands of
// the printer's language with random parameters, bit images whose column counts overrun the
// data, huge moves and feeds, form lengths of every size, written in pieces of random sizes
// with page ends told between them. Whatever comes, the interpreter must finish, hand out
// only whole pages of the sheet's size, never more blank pages in a row than its limit, and
// print the same however the stream is cut into writes. Seeded, so that a failure repeats.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "escp.h"

namespace {

using Bytes = std::vector<unsigned char>;
using vprinter::Interpreter;
using vprinter::Page;
using vprinter::Paper;

struct Outcome {
  std::vector<long> dots;  // of each page handed out
  std::vector<int> lengths;
  vprinter::Stats stats;
};

// Where the stream is cut into writes, and whether a page end is told there.
struct Cut {
  std::size_t at;
  bool end_page;
};

Outcome Play(const Bytes& bytes, Paper paper, int form_length, const std::vector<Cut>& cuts) {
  Outcome run;
  int blank_run = 0;
  Interpreter in(paper, [&](const Page& p) {
    // Every page is a whole sheet of the paper's width and a form length the printer takes.
    ASSERT_EQ(p.width(), paper.width);
    ASSERT_GE(p.length(), 1);
    ASSERT_LE(p.length(), vprinter::kMaxFormLength);
    ASSERT_LE(p.dots(), static_cast<long>(p.width()) * p.length());
    blank_run = p.blank() ? blank_run + 1 : 0;
    ASSERT_LE(blank_run, vprinter::kMaxBlankRun + 1);  // + the one a printout always has
    run.dots.push_back(p.dots());
    run.lengths.push_back(p.length());
  });
  if (form_length != 0) in.set_form_length(form_length);
  std::size_t from = 0;
  for (const Cut& c : cuts) {
    in.write(bytes.data() + from, c.at - from);
    from = c.at;
    if (c.end_page) in.end_page();
  }
  in.write(bytes.data() + from, bytes.size() - from);
  in.finish();
  run.stats = in.stats();
  return run;
}

// A stream of printer commands and noise.
Bytes Stream(std::mt19937& rng) {
  auto any = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  auto byte = [&]() { return static_cast<unsigned char>(any(256)); };
  static const unsigned char kCommands[] = "*KLYZ\\$J3A20+ClQpx?D@(.&^BbEX!:-k";
  static const unsigned char kDensities[] = {0,  1,  2,  3,  4,  5,  6,  7, 32,
                                             33, 38, 39, 40, 71, 72, 73, 99};
  Bytes b;
  const int items = any(200);
  for (int i = 0; i < items; ++i) {
    switch (any(8)) {
      case 0:  // noise
        for (int k = any(16); k > 0; --k) b.push_back(byte());
        break;
      case 1:  // control codes and text
        for (int k = any(8); k > 0; --k) {
          static const unsigned char kControls[] = {'\r', '\n', '\f', '\b', '\t',
                                                    '\v', 0,    'A',  'W',  0xC8};
          b.push_back(kControls[any(sizeof kControls)]);
        }
        break;
      case 2: {  // a bit image, its count sometimes larger than its data
        const unsigned char m = kDensities[any(sizeof kDensities)];
        const int n = any(4) == 0 ? any(65536) : any(64);
        b.insert(b.end(), {27, '*', m, static_cast<unsigned char>(n & 0xFF),
                           static_cast<unsigned char>(n >> 8)});
        const int data = any(4) == 0 ? any(400) : n * 6;
        for (int k = 0; k < std::min(data, 2000); ++k) b.push_back(byte());
        break;
      }
      case 3:  // a huge or negative move
        b.insert(b.end(),
                 {27, static_cast<unsigned char>(any(2) != 0 ? '\\' : '$'), byte(), byte()});
        break;
      case 4:  // feeds
        for (int k = any(40); k > 0; --k) b.insert(b.end(), {27, 'J', byte()});
        break;
      case 5:  // a form length, a line spacing, a margin
        b.insert(b.end(), {27, static_cast<unsigned char>("CC3A+lQ"[any(7)]),
                           static_cast<unsigned char>(any(3) == 0 ? 0 : any(30)), byte()});
        break;
      default: {  // any command with random parameters
        b.push_back(27);
        b.push_back(kCommands[any(sizeof kCommands - 1)]);
        for (int k = any(7); k > 0; --k)
          b.push_back(any(3) == 0 ? byte() : static_cast<unsigned char>(any(4)));
        break;
      }
    }
  }
  return b;
}

TEST(EscpFuzzTest, RandomStreamsFinishWithWholePagesAndPrintTheSameHoweverCut) {
  std::mt19937 rng(20261222);
  for (int round = 0; round < 150; ++round) {
    const Bytes bytes = Stream(rng);
    Paper paper;
    if (rng() % 2 == 0)
      paper = Paper{1 + static_cast<int>(rng() % 4000), 1 + static_cast<int>(rng() % 9000)};
    const int form_length = rng() % 3 == 0 ? static_cast<int>(rng() % 20000) - 1000 : 0;
    std::vector<Cut> cuts;
    for (std::size_t at = 0; at < bytes.size(); at += 1 + rng() % 64) {
      cuts.push_back({at, rng() % 16 == 0});
    }
    // The same page ends, told at the same places, with the bytes in as few writes as that
    // leaves.
    std::vector<Cut> few;
    for (const Cut& c : cuts) {
      if (c.end_page) few.push_back(c);
    }
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(bytes.size()) + " bytes");
    const Outcome a = Play(bytes, paper, form_length, cuts);
    const Outcome b = Play(bytes, paper, form_length, few);
    ASSERT_FALSE(a.dots.empty()) << "every printout has a page";
    EXPECT_EQ(a.dots, b.dots);
    EXPECT_EQ(a.lengths, b.lengths);
    EXPECT_EQ(a.stats.pages, static_cast<long>(a.dots.size()));
    EXPECT_EQ(a.stats.clipped_dots, b.stats.clipped_dots);
    EXPECT_EQ(a.stats.skipped, b.stats.skipped);
    EXPECT_EQ(a.stats.truncated, b.stats.truncated);
    EXPECT_LE(a.stats.truncated, 1);
  }
}

}  // namespace
