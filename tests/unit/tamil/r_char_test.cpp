// SPDX-License-Identifier: MIT
// The Tamil screen font: what replace_char loads and where, what it leaves alone, what
// restoreVGAchars puts back, the shape rules every glyph keeps, and that each code draws its
// own letter: every glyph is compared with outline-font renderings of all the letters
// (data/tamil-font-reference.txt) and must resemble its own most.
#include "r_char.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/cp437_font.h"
#include "core/machine.h"
#include "core/screen_text.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "screen_grid.h"

namespace {

constexpr int kRecords = 110;
constexpr int kRows = 16;
constexpr int kColumns = 8;

// The reference renderings, one per record: grey levels 0-9 (tools/tamilrender, from the
// outline font named in data/tamil-font.LICENSE.txt).
const unsigned char kReference[kRecords][kRows][kColumns] = {
#include "tamil_font_reference.inc"
};

using Glyph = std::array<unsigned char, kRows>;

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

Glyph record(const unsigned char (&r)[32]) {
  Glyph g{};
  std::memcpy(g.data(), r, g.size());
  return g;
}

// The glyph as a picture, '#' for ink, for failure messages.
std::string picture(const Glyph& g) {
  std::string out;
  for (unsigned char bits : g) {
    out += '\n';
    for (int x = 0; x < kColumns; ++x) out += (bits & (0x80 >> x)) != 0 ? '#' : '.';
  }
  return out;
}

std::string hex(int code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", code);
  return buf;
}

// What the glyph table says a code shows, for messages.
std::string what(int code) {
  const platform::TamilGlyph& g = platform::tamil_glyph(static_cast<unsigned char>(code));
  return hex(code) + (g.utf8[0] != 0 ? std::string(" ") + g.utf8 : std::string(" (part)"));
}

// The codes the font replaces, in record order: the runs of the font's layout.
std::vector<int> replaced_codes() {
  std::vector<int> codes;
  for (int c = 128; c <= 185; ++c) codes.push_back(c);
  for (int c = 189; c <= 194; ++c) codes.push_back(c);
  for (int c = 208; c <= 223; ++c) codes.push_back(c);
  for (int c = 225; c <= 254; ++c) codes.push_back(c);
  return codes;
}

bool is_replaced(int code) {
  const std::vector<int> codes = replaced_codes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

class RCharTest : public testing_support::MachineTest {};

// ---------------------------------------------------------------------------------------
// Loading and restoring

TEST_F(RCharTest, TheLayoutCoversExactlyTheCodesTheGlyphTableDraws) {
  // replace_char's four runs and the glyph table (what the keyboard composes) must agree,
  // or a composed code would show a frame piece, or a frame piece a Tamil glyph.
  for (int c = 128; c < 256; ++c) {
    const bool tamil =
        platform::tamil_glyph(static_cast<unsigned char>(c)).kind != platform::GlyphKind::none;
    EXPECT_EQ(tamil, is_replaced(c)) << hex(c);
  }
  EXPECT_EQ(replaced_codes().size(), static_cast<std::size_t>(kRecords));
}

TEST_F(RCharTest, ReplaceCharLoadsEveryRecordAtItsCode) {
  replace_char();
  const std::vector<int> codes = replaced_codes();
  for (int i = 0; i < kRecords; ++i) {
    const int code = codes[static_cast<std::size_t>(i)];
    EXPECT_TRUE(bios_glyph_is_user(static_cast<unsigned char>(code))) << hex(code);
    EXPECT_EQ(current(code), record(new_char[i]))
        << what(code) << " shows" << picture(current(code)) << "\ninstead of record " << i
        << picture(record(new_char[i]));
  }
}

TEST_F(RCharTest, EveryGlyphHasInkOnlyOnScanLines1To15AndPadsItsRecord) {
  const std::vector<int> codes = replaced_codes();
  for (int i = 0; i < kRecords; ++i) {
    const int code = codes[static_cast<std::size_t>(i)];
    const Glyph g = record(new_char[i]);
    EXPECT_TRUE(std::any_of(g.begin(), g.end(), [](unsigned char b) { return b != 0; }))
        << what(code) << " is blank";
    EXPECT_EQ(g[0], 0) << what(code) << " has ink on scan line 0" << picture(g);
    for (int k = kRows; k < 32; ++k) {
      EXPECT_EQ(new_char[i][k], 0) << what(code) << " byte " << k;
    }
  }
}

TEST_F(RCharTest, FramePiecesAndPlainTextKeepTheirStandardShapes) {
  replace_char();
  for (int c = 0; c < 256; ++c) {
    if (is_replaced(c)) continue;
    // 0-127, 186-188 (╣ ║ ╗), 195-207 (├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧), 224 and 255.
    EXPECT_FALSE(bios_glyph_is_user(static_cast<unsigned char>(c))) << hex(c);
    EXPECT_EQ(current(c), builtin(c)) << hex(c) << picture(current(c));
  }
}

TEST_F(RCharTest, IntrRepLoadsTheGivenRunAndNothingElse) {
  intr_rep(new_char + 5, 3, 65);  // three records over 'A' 'B' 'C'
  for (int c = 0; c < 256; ++c) {
    const bool loaded = c >= 65 && c <= 67;
    EXPECT_EQ(bios_glyph_is_user(static_cast<unsigned char>(c)), loaded) << hex(c);
    EXPECT_EQ(current(c), loaded ? record(new_char[5 + c - 65]) : builtin(c)) << hex(c);
  }
}

TEST_F(RCharTest, RestoreVgaCharsAnnouncesItselfAtTheCursorAndPutsTheStandardSetBack) {
  replace_char();
  gotoxy(5, 3);
  restoreVGAchars();
  EXPECT_EQ(testing_support::grid_text(4, 2, 21, 2), "Loading VGA chars ");
  EXPECT_EQ(wherex(), 5 + 17);
  EXPECT_EQ(wherey(), 3);
  for (int c = 0; c < 256; ++c) {
    EXPECT_FALSE(bios_glyph_is_user(static_cast<unsigned char>(c))) << hex(c);
    EXPECT_EQ(current(c), builtin(c)) << hex(c);
  }
}

// ---------------------------------------------------------------------------------------
// Each code draws its own letter

TEST_F(RCharTest, NoTwoCodesShareABitmapUnlessTheyDrawTheSameThing) {
  // The glyph table gives two codes the same reading only where they are the same letter;
  // parts (no reading) are all different pieces.
  const std::vector<int> codes = replaced_codes();
  for (int i = 0; i < kRecords; ++i) {
    for (int j = i + 1; j < kRecords; ++j) {
      if (record(new_char[i]) != record(new_char[j])) continue;
      const int a = codes[static_cast<std::size_t>(i)];
      const int b = codes[static_cast<std::size_t>(j)];
      const std::string ua = platform::tamil_glyph(static_cast<unsigned char>(a)).utf8;
      const std::string ub = platform::tamil_glyph(static_cast<unsigned char>(b)).utf8;
      EXPECT_TRUE(!ua.empty() && ua == ub)
          << what(a) << " and " << what(b) << " share the bitmap" << picture(record(new_char[i]));
    }
  }
}

// A glyph or a reference, blurred, on a canvas with a margin so that strokes at the cell's
// edge blur as much as those inside. Comparing blurred pictures forgives a stroke drawn a
// pixel away from where the outline font puts it, but not a different letter.
constexpr int kMargin = 2;
constexpr int kW = kColumns + 2 * kMargin;
constexpr int kH = kRows + 2 * kMargin;
using Blurred = std::array<double, kW * kH>;

Blurred blur(const std::array<std::array<double, kColumns>, kRows>& level) {
  Blurred a{};
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      a[static_cast<std::size_t>((y + kMargin) * kW + x + kMargin)] =
          level[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    }
  }
  // Twice a 1-2-1 kernel each way: about a Gaussian of one pixel.
  for (int pass = 0; pass < 2; ++pass) {
    Blurred b{};
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        double sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int sx = x + dx;
            const int sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= kW || sy >= kH) continue;
            sum +=
                a[static_cast<std::size_t>(sy * kW + sx)] * (2 - std::abs(dx)) * (2 - std::abs(dy));
          }
        }
        b[static_cast<std::size_t>(y * kW + x)] = sum / 16;
      }
    }
    a = b;
  }
  return a;
}

Blurred blur_glyph(const unsigned char (&r)[32]) {
  std::array<std::array<double, kColumns>, kRows> level{};
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      level[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          (r[y] & (0x80 >> x)) != 0 ? 1.0 : 0.0;
    }
  }
  return blur(level);
}

Blurred blur_reference(int i) {
  std::array<std::array<double, kColumns>, kRows> level{};
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      level[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = kReference[i][y][x] / 9.0;
    }
  }
  return blur(level);
}

// How alike two blurred pictures are: the cosine of the angle between them, 1 for the same
// picture at any ink weight (the outline font's strokes are heavier than ours).
double likeness(const Blurred& a, const Blurred& b) {
  double ab = 0, aa = 0, bb = 0;
  for (std::size_t k = 0; k < a.size(); ++k) {
    ab += a[k] * b[k];
    aa += a[k] * a[k];
    bb += b[k] * b[k];
  }
  return aa == 0 || bb == 0 ? 0 : ab / std::sqrt(aa * bb);
}

// The glyphs that differ from others only by a small stroke, or whose shapes this small cell
// squeezes alike, so that a faithful drawing of one may come as close to another's rendering
// as to its own: each may rank below the codes listed with it, and only below them. A swap
// within such a pair is the one kind the check cannot see.
struct Similar {
  int code;
  std::vector<int> may_follow;  // whose references may rank at or above its own
  const char* reason;
};
// clang-format off
const std::vector<Similar> kSimilar = {
  // A ring with a second loop or stroke beside it: ை ல வ ள ன and the first cell of ஊ.
  {0x87, {0xEC},                         "ை is a ring and a stroke as ல is, told by humps and foot loop"},
  {0xD1, {0xA7, 0xBF, 0xEC},             "the lead of ஊ is a ring and a loop, like ல வ ஸ"},
  {0xF9, {0x87, 0xAA, 0xE5, 0xEB},       "ள, ன and எ are a ring and strokes under one bar"},
  {0xAF, {0xAA},                         "ள் and ன் differ by the loop at the foot of ன்"},
  // The U and UU forms with the line and loop under the letter (the ு of ன த ந ஞ ண, and
  // that of ல and ற in this style): a narrow letter, a stroke at the right, the same foot.
  // னு keeps the bar and foot loop of ன over that foot, which no other U form has.
  {0x94, {0x88, 0x8D, 0x98},             "று: the narrow letter over the common foot"},
  {0x99, {0x8C, 0x8D},                   "நு: the narrow letter over the common foot"},
  {0x9B, {0x8D},                         "லூ is லு with the hook of ூ at the top"},
  {0xA4, {0x88, 0x8D, 0x94, 0x98, 0x9B}, "றூ is று with a bar, over the common foot"},
  // Letters drawn inside a big bowl that reaches under the baseline.
  {0x8B, {0x89},                         "கு and ரு: a small letter inside the same bowl"},
  {0xA0, {0x89, 0xA2},                   "சூ: a small letter inside the bowl of ரு ரூ"},
  {0xA1, {0x9E},                         "யூ and வூ differ only above the common loop"},
  // க-like tops: சு, the leads of கூ and க்ஷ.
  {0x8E, {0xDD, 0xDF},                   "சு has the top and bar of க, as க்ஷ's lead"},
  {0xD4, {0xDD, 0xDF},                   "the leads of கூ and க்ஷ are both க"},
  // The pulli: the outline font sets it over the tail of ஹ் and க்ஷ், which the bare letter
  // shares here, so the dot must go on the lead and the leads differ by the dot alone.
  {0xDC, {0xDE},                         "the leads of ஹ and ஹ் differ by the dot"},
  {0xDE, {0xDC},                         "the lead of ஹ் is ஹ's with the dot"},
  {0xDD, {0xDF},                         "the leads of க்ஷ and க்ஷ் differ by the dot"},
  {0xDF, {0xA6, 0xA8, 0xA9, 0xDD, 0xFD}, "the lead of க்ஷ் is க் (the dot over க)"},
  // Letters whose outlines this size makes alike.
  {0xF6, {0xE3},                         "ஒ and ஓ differ only in the loop of the tail"},
  {0xF2, {0xB8, 0xBD, 0xFB},             "ஐ and ஜ share their outline at this size"},
};
// clang-format on

const Similar* similar(int code) {
  for (const Similar& s : kSimilar) {
    if (s.code == code) return &s;
  }
  return nullptr;
}

// Record i's likeness to every reference.
using Table = std::array<std::array<double, kRecords>, kRecords>;

Table likeness_table(const unsigned char (*font)[32]) {
  std::array<Blurred, kRecords> refs{};
  for (int j = 0; j < kRecords; ++j) refs[static_cast<std::size_t>(j)] = blur_reference(j);
  Table t{};
  for (int i = 0; i < kRecords; ++i) {
    const Blurred g = blur_glyph(font[i]);
    for (int j = 0; j < kRecords; ++j) {
      t[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          likeness(g, refs[static_cast<std::size_t>(j)]);
    }
  }
  return t;
}

// The references that come at least as close to glyph row as reference own does.
std::vector<int> closer_than_own(const std::array<double, kRecords>& row, int own) {
  std::vector<int> closer;
  for (int j = 0; j < kRecords; ++j) {
    if (j != own && row[static_cast<std::size_t>(j)] >= row[static_cast<std::size_t>(own)]) {
      closer.push_back(j);
    }
  }
  return closer;
}

// Whether the glyph drawn with likeness row passes as the letter of record own.
bool passes_as(const std::array<double, kRecords>& row, int own) {
  const std::vector<int> codes = replaced_codes();
  const Similar* s = similar(codes[static_cast<std::size_t>(own)]);
  for (int j : closer_than_own(row, own)) {
    const int other = codes[static_cast<std::size_t>(j)];
    if (s == nullptr ||
        std::find(s->may_follow.begin(), s->may_follow.end(), other) == s->may_follow.end()) {
      return false;
    }
  }
  return true;
}

TEST_F(RCharTest, EveryGlyphResemblesTheRenderingOfItsOwnLetterMost) {
  const Table t = likeness_table(new_char);
  const std::vector<int> codes = replaced_codes();
  for (int i = 0; i < kRecords; ++i) {
    const auto& row = t[static_cast<std::size_t>(i)];
    if (passes_as(row, i)) continue;
    std::string closer;
    for (int j : closer_than_own(row, i)) {
      char buf[48];
      std::snprintf(buf, sizeof buf, " %s (%.3f)", what(codes[static_cast<std::size_t>(j)]).c_str(),
                    row[static_cast<std::size_t>(j)]);
      closer += buf;
    }
    ADD_FAILURE() << what(codes[static_cast<std::size_t>(i)]) << " ("
                  << row[static_cast<std::size_t>(i)] << ") looks more like" << closer
                  << picture(record(new_char[i]));
  }
}

// The first cell of ழு as the outline font draws it (tools/tamilrender, with the settings of
// the references). The references render the lead 0xD3 from ணு, the first unit that uses it.
// clang-format off
const unsigned char kLllUFirstCell[kRows][kColumns] = {
  {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0}, {0,0,0,0,0,0,0,0},
  {0,0,2,7,1,5,6,0}, {0,0,7,7,0,5,6,0}, {0,2,9,1,0,5,6,0}, {0,5,7,0,0,5,6,0},
  {0,7,4,0,0,5,6,0}, {0,8,3,0,0,5,6,0}, {0,8,3,0,0,5,7,0}, {0,7,5,0,0,5,9,9},
  {0,4,8,0,0,0,0,0}, {0,1,8,6,0,0,0,0}, {0,0,1,7,8,4,2,1}, {0,0,0,0,2,5,7,8},
};
// clang-format on

TEST_F(RCharTest, TheLeadSharedByNnuAndLlluStartsBothLettersAlike) {
  // ணு, ணூ, ழு and ழூ all begin with the cell 0xD3: drawn as the start of one of the two
  // letters, it makes the other read as that letter. It must come as close to the start of
  // ழு as to that of ணு, and close to both.
  const std::vector<int> codes = replaced_codes();
  const int d3 = static_cast<int>(std::find(codes.begin(), codes.end(), 0xD3) - codes.begin());
  ASSERT_LT(d3, kRecords);
  std::array<std::array<double, kColumns>, kRows> level{};
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      level[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = kLllUFirstCell[y][x] / 9.0;
    }
  }
  const Blurred glyph = blur_glyph(new_char[d3]);
  const double nnu = likeness(glyph, blur_reference(d3));
  const double lllu = likeness(glyph, blur(level));
  EXPECT_GT(nnu, 0.9);
  EXPECT_GT(lllu, 0.9);
  EXPECT_LT(std::abs(nnu - lllu), 0.02)
      << "like the start of ணு " << nnu << ", of ழு " << lllu << picture(record(new_char[d3]));
}

TEST_F(RCharTest, TheResemblanceCheckCatchesTwoGlyphsSwapped) {
  // A font with the glyphs of க and ங swapped, as a slip in the drawing's headers would
  // make it: the check must name them.
  std::vector<std::array<unsigned char, 32>> font(kRecords);
  for (int i = 0; i < kRecords; ++i)
    std::memcpy(font[static_cast<std::size_t>(i)].data(), new_char[i], 32);
  const std::vector<int> codes = replaced_codes();
  const auto index = [&](int code) {
    return static_cast<int>(std::find(codes.begin(), codes.end(), code) - codes.begin());
  };
  std::swap(font[static_cast<std::size_t>(index(0xEA))],
            font[static_cast<std::size_t>(index(0xF5))]);
  const Table swapped = likeness_table(reinterpret_cast<const unsigned char(*)[32]>(font.data()));
  EXPECT_FALSE(passes_as(swapped[static_cast<std::size_t>(index(0xEA))], index(0xEA)));
  EXPECT_FALSE(passes_as(swapped[static_cast<std::size_t>(index(0xF5))], index(0xF5)));

  // And every other swap of two glyphs, but those within a pair of similar letters.
  const Table t = likeness_table(new_char);
  const auto tolerated = [&](int a, int b) {
    const Similar* sa = similar(codes[static_cast<std::size_t>(a)]);
    const Similar* sb = similar(codes[static_cast<std::size_t>(b)]);
    const auto lists = [](const Similar* s, int code) {
      return s != nullptr &&
             std::find(s->may_follow.begin(), s->may_follow.end(), code) != s->may_follow.end();
    };
    return lists(sa, codes[static_cast<std::size_t>(b)]) ||
           lists(sb, codes[static_cast<std::size_t>(a)]);
  };
  std::vector<std::string> unseen;
  int swaps = 0;
  for (int a = 0; a < kRecords; ++a) {
    for (int b = a + 1; b < kRecords; ++b) {
      // After the swap, code a shows glyph b (likeness row b) and code b glyph a.
      const bool caught = !passes_as(t[static_cast<std::size_t>(b)], a) ||
                          !passes_as(t[static_cast<std::size_t>(a)], b);
      ++swaps;
      if (!caught && !tolerated(a, b)) {
        unseen.push_back(what(codes[static_cast<std::size_t>(a)]) + " <-> " +
                         what(codes[static_cast<std::size_t>(b)]));
      }
    }
  }
  std::string list;
  for (const std::string& u : unseen) list += "\n  " + u;
  EXPECT_TRUE(unseen.empty()) << unseen.size() << " of " << swaps
                              << " swaps go unseen outside the similar pairs:" << list;
}

TEST_F(RCharTest, EverySimilarPairIsStillNeeded) {
  // An entry that the drawing no longer needs only hides faults: keep the list minimal.
  const Table t = likeness_table(new_char);
  const std::vector<int> codes = replaced_codes();
  for (const Similar& s : kSimilar) {
    const int i = static_cast<int>(std::find(codes.begin(), codes.end(), s.code) - codes.begin());
    ASSERT_LT(i, kRecords) << hex(s.code);
    const std::vector<int> closer = closer_than_own(t[static_cast<std::size_t>(i)], i);
    for (int other : s.may_follow) {
      const bool used = std::any_of(closer.begin(), closer.end(), [&](int j) {
        return codes[static_cast<std::size_t>(j)] == other;
      });
      EXPECT_TRUE(used) << what(s.code) << " no longer needs to follow " << what(other) << " ("
                        << s.reason << ")";
    }
  }
}

}  // namespace
