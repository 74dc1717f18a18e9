// SPDX-License-Identifier: MIT
// The title and closing screens: their texts read back as Unicode, where the writers put
// them, and what the screen shows while the tune plays, while the program waits for the key,
// and after it.
#include "screens.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyscript.h"
#include "core/machine.h"
#include "core/screen_text.h"
#include "headless/headless.h"
#include "hex.h"
#include "platform/conio.h"
#include "platform/textpage.h"
#include "screen_grid.h"

namespace {

using testing_support::fill_pattern;
using testing_support::Page;
using testing_support::page_diff;

constexpr std::uint16_t kBlueBlank = 0x1720;  // a blank cleared with light grey on blue

int length(const unsigned char* s) {
  return static_cast<int>(std::strlen(reinterpret_cast<const char*>(s)));
}

using testing_support::hex;

std::string unicode(const unsigned char* s) {
  return testing_support::tamil_reading(reinterpret_cast<const char*>(s));
}

// The codes the keyboard composes, and printable ASCII: nothing that the Tamil font leaves
// as a frame piece.
bool typeable(unsigned char c) {
  return (c >= 32 && c <= 126) || (c >= 128 && c <= 185) || (c >= 189 && c <= 194) ||
         (c >= 208 && c <= 223) || (c >= 225 && c <= 254);
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

Page& page() { return platform::machine().page; }

void set_cell(Page& p, int x, int y, std::uint16_t cell) {
  p[static_cast<std::size_t>(y * kTextColumns + x)] = cell;
}

// The lines up to the first empty one written over `p` as the writers must: centred by
// byte length, from row top, yellow on black.
void put_centred(Page& p, const unsigned char* const* lines, int top) {
  for (int i = 0; lines[i][0]; ++i) {
    const int n = length(lines[i]);
    for (int k = 0; k < n; ++k)
      set_cell(p, (kTextColumns - n) / 2 + k, top + i,
               static_cast<std::uint16_t>(lines[i][k] | 0x0E00));
  }
}

// Columns left ... right of a row as the screen shows them with the Tamil font loaded (every
// glyph code of the font marked as loaded), each syllable once: the blanks that pad a
// syllable's later cells on a text screen are left out. Blanks at either end are trimmed.
std::string screen_row(int row, int left, int right) {
  bool loaded[256] = {};
  for (int c = 128; c < 256; ++c)
    loaded[c] =
        platform::tamil_glyph(static_cast<unsigned char>(c)).kind != platform::GlyphKind::none;
  unsigned char chars[kTextColumns];
  for (int x = 0; x < kTextColumns; ++x)
    chars[x] = static_cast<unsigned char>(page()[static_cast<std::size_t>(row * kTextColumns + x)]);
  platform::CellText cells[kTextColumns];
  platform::row_cells(chars, loaded, cells);
  std::string out;
  for (int x = left; x <= right; ++x)
    if (!cells[x].continuation) out += cells[x].utf8;
  return trim(out);
}

// --- The texts -----------------------------------------------------------------------------

TEST(TitleText, FifteenLinesOfTamilThenAnEmptyString) {
  for (int i = 0; i < 15; ++i) {
    ASSERT_GT(length(IntroText[i]), 0) << "line " << i;
    EXPECT_LE(length(IntroText[i]), 78) << "line " << i;
    for (const unsigned char* c = IntroText[i]; *c; ++c)
      EXPECT_TRUE(typeable(*c)) << "line " << i << ": " << hex(IntroText[i]);
  }
  EXPECT_EQ(length(IntroText[15]), 0);
}

TEST(ClosingText, SevenLinesThatFitTheBoxThenAnEmptyString) {
  for (int i = 0; i < 7; ++i) {
    const int n = length(EndText[i]);
    ASSERT_GT(n, 0) << "line " << i;
    // Centred on the screen, inside the box's inner columns 11-69.
    EXPECT_GE((kTextColumns - n) / 2, 11) << "line " << i;
    EXPECT_LE((kTextColumns - n) / 2 + n - 1, 69) << "line " << i;
    for (const unsigned char* c = EndText[i]; *c; ++c)
      EXPECT_TRUE(typeable(*c)) << "line " << i << ": " << hex(EndText[i]);
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(EndText[2]), " ");
  EXPECT_STREQ(reinterpret_cast<const char*>(EndText[5]), " ");
  EXPECT_EQ(length(EndText[7]), 0);
}

// --- The writers ---------------------------------------------------------------------------

using Writers = testing_support::MachineTest;

TEST_F(Writers, WriteintroCentresEachLineOnRows5To19AndTouchesNothingElse) {
  fill_pattern();
  Page want = page();
  put_centred(want, IntroText, 5);
  // A single blank centres at column 39 (79 / 2, the half dropped).
  for (int row : {6, 8, 13, 15, 18}) set_cell(want, 39, row, 0x0E20);
  writeintro();
  EXPECT_EQ(page_diff(want, page()), "");

  for (int i = 0; i < 15; ++i) {
    const int n = length(IntroText[i]);
    EXPECT_EQ(screen_row(5 + i, (kTextColumns - n) / 2, (kTextColumns - n) / 2 + n - 1),
              trim(unicode(IntroText[i])))
        << "row " << 5 + i;
  }
  // The name, 5 bytes, from column 37: (80 - 5) / 2 with the half dropped.
  EXPECT_EQ(testing_support::grid_attr(37, 5, 41, 5), "0E0E0E0E0E");
  EXPECT_EQ(page()[5 * kTextColumns + 37] & 0xFF, 0xF6);  // ஒ
}

TEST_F(Writers, WriteendingCentresEachLineOnRows8To14AndTouchesNothingElse) {
  fill_pattern();
  Page want = page();
  put_centred(want, EndText, 8);
  for (int row : {10, 13}) set_cell(want, 39, row, 0x0E20);
  writeending();
  EXPECT_EQ(page_diff(want, page()), "");

  for (int i = 0; i < 7; ++i) {
    const int n = length(EndText[i]);
    EXPECT_EQ(screen_row(8 + i, (kTextColumns - n) / 2, (kTextColumns - n) / 2 + n - 1),
              trim(unicode(EndText[i])))
        << "row " << 8 + i;
  }
}

// --- The screens ---------------------------------------------------------------------------

// The headless back end, keeping a copy of the screen at every wait: what the user sees
// while the tune plays (a wait for a note) and while the program waits for the key (a wait
// for input without a time limit).
class WatchingBackend : public platform::HeadlessBackend {
 public:
  struct Wait {
    int timeout_ms;
    bool want_input;
    Page page;
  };
  WatchingBackend(std::vector<platform::ScriptItem> items, std::vector<Wait>* waits)
      : HeadlessBackend(std::move(items), "", "."), waits_(waits) {}
  void wait(int timeout_ms, bool want_input) override {
    waits_->push_back({timeout_ms, want_input, platform::machine().page});
    HeadlessBackend::wait(timeout_ms, want_input);
  }

 private:
  std::vector<Wait>* waits_;
};

class Screens : public testing_support::MachineTest {
 protected:
  void play_script(std::string_view script) {
    testing_support::start_headless(script);
    auto parsed = platform::parse_key_script(script);
    platform::set_backend(std::make_unique<WatchingBackend>(std::move(parsed.items), &waits_));
  }
  // The screen at the first wait for a note and at the wait for the key.
  const Page& during_tune() {
    for (const auto& w : waits_)
      if (!w.want_input && w.timeout_ms > 1) return w.page;
    ADD_FAILURE() << "no note was played";
    return waits_.front().page;
  }
  const Page& waiting_for_key() {
    for (const auto& w : waits_)
      if (w.want_input && w.timeout_ms < 0) return w.page;
    ADD_FAILURE() << "no wait for a key";
    return waits_.front().page;
  }

  std::vector<WatchingBackend::Wait> waits_;
};

Page blue_screen() {
  Page p;
  p.fill(kBlueBlank);
  return p;
}

void expect_whole_screen_window() {
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.winleft, 1);
  EXPECT_EQ(ti.wintop, 1);
  EXPECT_EQ(ti.winright, 80);
  EXPECT_EQ(ti.winbottom, 25);
}

TEST_F(Screens, TitleShowsOnBlueWhileTheTuneAndTheWaitLastThenClears) {
  play_script("wait 20000 \"x\"");
  fill_pattern();
  window(5, 5, 20, 10);  // a window left by whoever ran before: the whole screen is cleared
  Introduction();

  Page want = blue_screen();
  put_centred(want, IntroText, 5);
  EXPECT_EQ(page_diff(want, during_tune()), "");
  EXPECT_EQ(page_diff(want, waiting_for_key()), "");
  EXPECT_EQ(page_diff(blue_screen(), page()), "");
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
  expect_whole_screen_window();
}

TEST_F(Screens, TitleReadsBothBytesOfAnExtendedKey) {
  play_script("wait 100 F1");
  Introduction();
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
  EXPECT_EQ(page_diff(blue_screen(), page()), "");
}

TEST_F(Screens, ClosingShowsItsTextInTheBoxAndLeavesTheBlueScreen) {
  play_script("wait 30000 \"x\"");
  fill_pattern();               // the editor's screen
  window(2, 5, 79, 23);         // and its text window
  textattr(YELLOW | RED << 4);  // and colours: the clear keeps the foreground
  Ending();

  const auto blank = static_cast<std::uint16_t>((YELLOW | BLUE << 4) << 8 | ' ');
  Page want;
  want.fill(blank);
  // The shadow: two columns right of the frame, one row below it, yellow on black over the
  // blue screen's blanks.
  for (int y = 3; y <= 16; ++y) {
    set_cell(want, 71, y, 0x0E20);
    set_cell(want, 72, y, 0x0E20);
  }
  for (int x = 12; x <= 72; ++x) set_cell(want, x, 17, 0x0E20);
  // The frame (10, 2)-(70, 16), double lines, light magenta on magenta.
  const std::uint16_t frame = 0x5D00;
  set_cell(want, 10, 2, frame | 0xC9);
  set_cell(want, 70, 2, frame | 0xBB);
  set_cell(want, 10, 16, frame | 0xC8);
  set_cell(want, 70, 16, frame | 0xBC);
  for (int x = 11; x <= 69; ++x) {
    set_cell(want, x, 2, frame | 0xCD);
    set_cell(want, x, 16, frame | 0xCD);
  }
  for (int y = 3; y <= 15; ++y) {
    set_cell(want, 10, y, frame | 0xBA);
    set_cell(want, 70, y, frame | 0xBA);
  }
  // Inside: yellow on black, the text centred on the screen from row 8.
  for (int y = 3; y <= 15; ++y)
    for (int x = 11; x <= 69; ++x) set_cell(want, x, y, 0x0E20);
  put_centred(want, EndText, 8);
  EXPECT_EQ(page_diff(want, during_tune()), "");
  EXPECT_EQ(page_diff(want, waiting_for_key()), "");

  // Closed: the blue screen that was under the box, the window and colours it had.
  Page cleared;
  cleared.fill(blank);
  EXPECT_EQ(page_diff(cleared, page()), "");
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
  expect_whole_screen_window();
  text_info ti;
  gettextinfo(&ti);
  EXPECT_EQ(ti.attribute, YELLOW | BLUE << 4);

  // Read through the Tamil font, inside the box.
  page() = waiting_for_key();
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(screen_row(8 + i, 11, 69), trim(unicode(EndText[i]))) << "row " << 8 + i;
}

}  // namespace
