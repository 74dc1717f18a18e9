// SPDX-License-Identifier: MIT
// The Games menu and the typing tutor: the points of a falling glyph, its fall and flight, the
// key pairs, the speed-up, the totals and a game carried over leaving the tutor.
//
// The tutor runs on the headless machine with a key script; a recorder beside it keeps the
// screen at every delay (each row of a fall, each step of a flight) and every tone with its
// virtual time. CharFall's draws are steered by seeding the platform's generator with a seed
// found for the wanted delay.
#include "tutor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/keyscript.h"
#include "core/machine.h"
#include "headless/headless.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/textpage.h"
#include "screen_grid.h"
#include "tutor_texts.h"

namespace {

using testing_support::grid_text;
using testing_support::Page;

struct Tone {
  std::uint64_t ms;
  unsigned hz;
};
struct Frame {
  std::uint64_t ms;
  int delay_ms;
  Page page;
};

// The headless back end, also keeping the screen at every delay and the tones.
class Recorder : public platform::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void wait(int timeout_ms, bool want_input) override {
    if (!want_input && timeout_ms > 1)
      frames.push_back({now_ms(), timeout_ms, platform::machine().page});
    HeadlessBackend::wait(timeout_ms, want_input);
  }
  void tone(unsigned hz) override { tones.push_back({now_ms(), hz}); }
  std::vector<Tone> tones;
  std::vector<Frame> frames;
};

// The glyph dropped in the tests: னெ, two cells (the prefix sign and the consonant).
const unsigned char kGlyph[] = "\x85\xEB";
const std::string kGlyphText = "னெ";

class TutorTest : public testing_support::ScratchDirTest {
 protected:
  // A fresh machine playing script and then, much later, a byte 1 that the code under test
  // must leave unread; a fresh game.
  void start(const std::string& script) {
    auto parsed = platform::parse_key_script(script + " wait 80000000 0x01");
    ASSERT_EQ(parsed.error, "") << script;
    platform::reset_machine();
    auto r = std::make_unique<Recorder>(std::move(parsed.items), "", ".");
    rec = r.get();
    platform::set_backend(std::move(r));
    testing_support::show_tamil_font();
    NumCh = 0;
    TotPoint = 0;
    EndGame.reset();
  }
  static bool keys_used_up() { return getch() == 1; }

  // Seeds the generator so that CharFall, with NumCh as it is, draws the step delay del;
  // returns the column it will draw.
  static int seed_for_delay(int del) {
    for (unsigned s = 1; s < 5000000; ++s) {
      dos::srand(s);
      const int x = dos::random(63) + 4;
      if (dos::random(400 - NumCh) + 20 == del) {
        dos::srand(s);
        return x;
      }
    }
    ADD_FAILURE() << "no seed gives a delay of " << del;
    return 4;
  }

  // The tones that sounded (not the silences), in order.
  std::vector<unsigned> sounded() const {
    std::vector<unsigned> out;
    for (const Tone& t : rec->tones)
      if (t.hz != 0) out.push_back(t.hz);
    return out;
  }
  // The frames of the delays of ms milliseconds.
  std::vector<const Frame*> frames_of(int ms) const {
    std::vector<const Frame*> out;
    for (const Frame& f : rec->frames)
      if (f.delay_ms == ms) out.push_back(&f);
    return out;
  }

  Recorder* rec = nullptr;
};

// Shows page on the machine while the object lives, so that grid_text reads it.
class Shown {
 public:
  explicit Shown(const Page& p) : saved_(platform::machine().page) { platform::machine().page = p; }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;
  ~Shown() { platform::machine().page = saved_; }

 private:
  Page saved_;
};

Page dumped(const std::string& path) {
  Page p{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(p.data()), kTextPageBytes);
  EXPECT_EQ(in.gcount(), kTextPageBytes) << path;
  return p;
}

std::string points() { return grid_text(26, 3, 29, 3); }
// A 4-cell number field as it shows value.
std::string number_field(int value) {
  std::string s = std::to_string(value);
  return s + std::string(s.size() < 4 ? 4 - s.size() : 0, ' ');
}
// Cells left ... right of row y read as Tamil text (no frame pieces among them).
std::string read(int left, int right, int y) {
  std::string bytes;
  for (int x = left; x <= right; ++x)
    bytes +=
        static_cast<char>(platform::machine().page[static_cast<std::size_t>(y * 80 + x)] & 0xFF);
  return testing_support::tamil_reading(bytes.c_str());
}
std::string field(int x, int y) { return grid_text(x, y, x + 1, y); }

// A glyph's worth at the start of its fall, a point lost on each of its 17 rows, the rising
// tone of each row, and the glyph left on the ground with its columns flagged.
TEST_F(TutorTest, AMissedGlyphFallsLosingAPointARow) {
  struct Case {
    int del;
    int worth;
  };
  for (const Case c : {Case{20, 440}, Case{419, 21}}) {
    SCOPED_TRACE(c.del);
    start("");
    const int x = seed_for_delay(c.del);
    EXPECT_EQ(CharFall(kGlyph, 'j', 'e'), 0);
    const auto rows = frames_of(c.del);
    ASSERT_EQ(rows.size(), 17u);
    for (int i = 0; i < 17; ++i) {
      SCOPED_TRACE(i);
      Shown s(rows[static_cast<std::size_t>(i)]->page);
      EXPECT_EQ(points(), number_field(c.worth - i));
      EXPECT_EQ(field(x, i + 4), kGlyphText + " ");
      if (i > 0) {
        EXPECT_EQ(field(x, i + 3), "  ") << "the row above erased";
      }
    }
    std::vector<unsigned> want;
    for (int i = 1; i < 17; ++i) want.push_back(static_cast<unsigned>(c.del * i));
    EXPECT_EQ(sounded(), want);
    EXPECT_EQ(rec->tones.back().hz, 0u);
    EXPECT_EQ(points(), number_field(c.worth - 17));
    EXPECT_EQ(field(x, 20), "  ");
    EXPECT_EQ(field(x, 22), kGlyphText + " ") << "on the ground";
    EXPECT_EQ(NumCh, 2);
    EXPECT_EQ(TotPoint, 0);
    EXPECT_EQ(EndGame.count(), 2u);
    EXPECT_TRUE(EndGame.test(static_cast<std::size_t>(x - 4)));
    EXPECT_TRUE(EndGame.test(static_cast<std::size_t>(x - 3)));
    EXPECT_TRUE(keys_used_up());
  }
}

// The rows of a fall with a delay of 20 ms are read at 20, 41, 62 ... ms: a key at 50 ms is
// read on the third row (i = 2), when the glyph is worth 438; the flight shows it on rows 6
// and then 5 with a chirp of 100 Hz, and the glyph leaves the field. A wrong key before it
// changes nothing.
TEST_F(TutorTest, AHitOnTheThirdRowScoresAndFliesUp) {
  start("wait 30 \"x\" wait 20 \"e\"");
  const int x = seed_for_delay(20);
  EXPECT_EQ(CharFall(kGlyph, 'j', 'e'), 'e');
  EXPECT_EQ(TotPoint, 438);
  EXPECT_EQ(grid_text(55, 3, 58, 3), "438 ");
  EXPECT_EQ(points(), "437 ");
  const auto flight = frames_of(5);
  ASSERT_EQ(flight.size(), 2u);
  {
    Shown s(flight[0]->page);
    EXPECT_EQ(field(x, 6), kGlyphText + " ");
    EXPECT_EQ(field(x, 5), "  ");
  }
  {
    Shown s(flight[1]->page);
    EXPECT_EQ(field(x, 5), kGlyphText + " ");
    EXPECT_EQ(field(x, 6), "  ");
  }
  EXPECT_EQ(sounded(), (std::vector<unsigned>{20, 40, 100}));
  for (int y = 4; y <= 22; ++y) {
    EXPECT_EQ(field(x, y), "  ") << "row " << y;
  }
  EXPECT_EQ(NumCh, 0) << "a hit is no miss";
  EXPECT_EQ(EndGame.count(), 2u);
  EXPECT_TRUE(keys_used_up());
}

TEST_F(TutorTest, TotalsAbove32767AreShownWhole) {
  start("\"e\"");
  seed_for_delay(20);
  TotPoint = 32700;
  EXPECT_EQ(CharFall(kGlyph, 'j', 'e'), 'e');  // hit on the first row: 440
  EXPECT_EQ(TotPoint, 33140);
  EXPECT_EQ(grid_text(55, 3, 59, 3), "33140");
  EXPECT_TRUE(keys_used_up());
}

TEST_F(TutorTest, KeyPairsNeverRepeatNorEndInAQOrS) {
  start("");
  const std::set<int> first_keys = {'\'', ';', 'Z', '[', ']', 'b', 'c', 'd', 'e', 'f',
                                    'g',  'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',
                                    'r',  't', 'u', 'v', 'w', 'x', 'y', 'z'};
  std::set<int> seen1, seen2;
  dos::srand(4321);
  for (int n = 0; n < 100000; ++n) {
    int ch1 = -1, ch2 = -1;
    GenTwoRanChars(ch1, ch2);
    ASSERT_TRUE(first_keys.count(ch1)) << "first key " << ch1 << " at draw " << n;
    ASSERT_TRUE(first_keys.count(ch2) && ch2 >= 'b' && ch2 <= 'z') << "second key " << ch2;
    ASSERT_NE(ch1, ch2);
    seen1.insert(ch1);
    seen2.insert(ch2);
  }
  EXPECT_EQ(seen1, first_keys) << "every first key occurs";
  EXPECT_EQ(seen2.size(), 23u) << "f and the 22 letters other than a, q and s";
  // A first draw of 5, which the table has no key for, takes the table's keys in turn.
  const std::string table = "';Z[]";
  int previous = -1;
  for (unsigned s = 1, found = 0; found < 8; ++s) {
    dos::srand(s);
    if (dos::random(32) != 5) continue;
    dos::srand(s);
    int ch1 = -1, ch2 = -1;
    GenTwoRanChars(ch1, ch2);
    const auto at = table.find(static_cast<char>(ch1));
    ASSERT_NE(at, std::string::npos) << "r = 5 gave " << ch1;
    if (previous >= 0) {
      EXPECT_EQ(static_cast<int>(at), (previous + 1) % 5);
    }
    previous = static_cast<int>(at);
    ++found;
  }
}

// After 99 misses the delay lies between 20 and 221 ms (the first row's tone is the delay),
// and the 100th miss ends the game: the summary with the full total and the flags, a key,
// the statistics reset.
TEST_F(TutorTest, TheHundredthMissEndsTheGame) {
  int lowest = 1000, highest = 0;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    start("wait 50000 dump end.bin wait 50000 \"x\"");
    NumCh = 198;
    TotPoint = 70000;
    EndGame.set(0);
    EndGame.set(63);
    dos::srand(seed);
    const int x = dos::random(63) + 4;
    dos::srand(seed);
    ASSERT_EQ(CharFall(kGlyph, 'j', 'e'), 999);
    ASSERT_FALSE(sounded().empty());
    const int del = static_cast<int>(sounded().front());
    EXPECT_GE(del, 20);
    EXPECT_LE(del, 221);
    lowest = std::min(lowest, del);
    highest = std::max(highest, del);
    EXPECT_EQ(NumCh, 0);
    EXPECT_EQ(TotPoint, 0);
    EXPECT_EQ(EndGame.count(), 0u);
    EXPECT_TRUE(keys_used_up());
    if (seed == 1) {
      Shown s(dumped(path("end.bin")));
      EXPECT_EQ(grid_text(10, 8, 10, 8), "╔");
      EXPECT_EQ(grid_text(50, 14, 50, 14), "╝");
      const int flags = x - 4 == 62 ? 3 : x - 4 == 0 ? 3 : 4;
      const std::string total = read(11, 49, 11);
      EXPECT_NE(total.find("மொத்தப் புள்ளிகள் : 70000"), std::string::npos) << total;
      const std::string cols = read(11, 49, 12);
      EXPECT_NE(cols.find(": " + std::to_string(flags) + "/64"), std::string::npos) << cols;
      EXPECT_NE(read(11, 49, 10).find("ஆட்டம் முடிந்தது"), std::string::npos);
    }
  }
  EXPECT_LT(lowest, 60);
  EXPECT_GT(highest, 180);
}

// Leaving with Esc keeps the game: the Esc, read during the fall, lets the glyph land and
// then ends the tutor with its window closed; the next run goes on with the same game, shows
// its total, and ends it at the 100th miss.
TEST_F(TutorTest, AGameIsCarriedOverEscAndEndedByTheHundredthMiss) {
  start("Esc");
  testing_support::fill_pattern();
  const Page before = platform::machine().page;
  TypingSkills();
  EXPECT_EQ(testing_support::page_diff(before, platform::machine().page), "");
  EXPECT_EQ(NumCh, 2) << "the glyph landed";
  const std::size_t flags = EndGame.count();
  EXPECT_GE(flags, 1u);
  EXPECT_TRUE(keys_used_up());

  NumCh = 198;
  TotPoint = 1234;
  auto parsed =
      platform::parse_key_script("dump start.bin wait 50000 dump end.bin wait 50000 \"x\"");
  platform::set_backend(std::make_unique<Recorder>(std::move(parsed.items), "", "."));
  TypingSkills();
  EXPECT_EQ(NumCh, 0);
  EXPECT_EQ(TotPoint, 0);
  EXPECT_EQ(EndGame.count(), 0u);
  {
    Shown s(dumped(path("start.bin")));
    EXPECT_EQ(read(40, 58, 3), "இதுவரை புள்ளிகள் : 1234");
    EXPECT_EQ(grid_text(4, 22, 67, 22).find("═"), 0u) << "the ground";
  }
  {
    Shown s(dumped(path("end.bin")));
    EXPECT_NE(read(11, 49, 11).find(": 1234"), std::string::npos);
  }
}

TEST_F(TutorTest, TheOtherGamesShowTheContactMessage) {
  start("Down Enter dump msg.bin \"x\" Esc");
  EXPECT_EQ(Games(), 1);
  EXPECT_TRUE(keys_used_up());
  Shown s(dumped(path("msg.bin")));
  EXPECT_EQ(grid_text(3, 5, 3, 5), "╔");
  EXPECT_EQ(grid_text(70, 20, 70, 20), "╝");
  EXPECT_NE(grid_text(4, 6, 69, 19).find("Report problems on the Oruvel project's issue tracker."),
            std::string::npos);
}

}  // namespace
