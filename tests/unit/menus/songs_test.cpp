// SPDX-License-Identifier: MIT
// The tunes: notes files written into a scratch data directory played through the headless
// back end, with every change of the speaker logged at its virtual time and the window's text
// taken at every tone; the Songs menu; and the notes files that ship, read as the player
// reads them.
#include "songs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/keyscript.h"
#include "core/machine.h"
#include "core/options.h"
#include "editor_keys.h"
#include "headless/headless.h"
#include "platform/conio.h"
#include "platform/sound.h"
#include "screen_grid.h"
#include "song_texts.h"

namespace {

namespace fs = std::filesystem;

struct Change {
  std::uint64_t t_ms;
  unsigned freq_hz;
  bool operator==(const Change&) const = default;
};

std::string show(const std::vector<Change>& log) {
  std::ostringstream out;
  for (const Change& c : log) out << "(" << c.t_ms << ", " << c.freq_hz << ") ";
  return out.str();
}

// What a run of PlaySong did: the speaker's changes, and the window's inside as text when
// each tone started (and when the run ended, with the window closed).
struct Played {
  std::vector<Change> log;
  std::vector<std::string> words;
  std::string after;
};

// The window's inside, (4, 6)-(69, 19), as text, trailing blanks of each row dropped.
std::string window_text() {
  std::string out;
  for (int y = 6; y <= 19; ++y) {
    std::string row = testing_support::grid_text(4, y, 69, y);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  while (out.size() >= 2 && out.ends_with("\n\n")) out.pop_back();
  return out;
}

class RecordingBackend : public platform::HeadlessBackend {
 public:
  RecordingBackend(std::vector<platform::ScriptItem> items, Played* played)
      : HeadlessBackend(std::move(items), "", "."), played_(played) {}
  void tone(unsigned freq_hz) override {
    played_->log.push_back({now_ms(), freq_hz});
    if (freq_hz != 0) played_->words.push_back(window_text());
  }

 private:
  Played* played_;
};

class SongsTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    fs::create_directory(path("data"));
    platform::mutable_config().data_dir = path("data");
  }
  void notes(const std::string& name, const std::string& text) {
    testing_support::write_file(path("data/" + name), text);
  }
  // Plays tune `selection` with the keys of `script` arriving as it says; the script ends in
  // a byte 1 far in the future, which the player must leave alone (it only tests for keys).
  Played play(int selection, const std::string& script = "") {
    Played played;
    auto parsed = platform::parse_key_script(script + " wait 10000000 0x01");
    EXPECT_EQ(parsed.error, "");
    platform::reset_machine();
    testing_support::show_tamil_font();
    platform::set_backend(std::make_unique<RecordingBackend>(std::move(parsed.items), &played));
    PlaySong(selection);
    played.after = window_text();
    return played;
  }
  // The keys the player left in the keyboard, read now.
  static std::vector<int> left_keys() {
    std::vector<int> keys;
    while (!platform::machine().keyboard.queue.empty()) keys.push_back(getch());
    return keys;
  }
};

// The lines of the cases below, in glyph codes: கா, டு, ம், ஆ.
const std::string kKaa = "\xEA\xD9", kTu = "\x8A", kM = "\xB2", kAa = "\xE1";

TEST_F(SongsTest, NotesAroundALineBreakAndTheDivisor) {
  // Tune 0 divides by 2, tune 1 by 1. Each empty poll of the keyboard lets 1 ms pass.
  for (const auto& [tune, file, ms] :
       {std::tuple{0, "anbodum.not", 150}, std::tuple{1, "malarodu.not", 300}}) {
    SCOPED_TRACE(file);
    notes(file, "440 300 " + kKaa + "\n\n523 300 " + kTu + kM + "\n");
    const Played p = play(tune);
    const auto t = static_cast<std::uint64_t>(ms);
    EXPECT_EQ(p.log, (std::vector<Change>{{1, 440}, {1 + t, 0}, {3 + t, 523}, {3 + 2 * t, 0}}))
        << show(p.log);
    ASSERT_EQ(p.words.size(), 2u);
    EXPECT_EQ(p.words[0], "கா\n");
    EXPECT_EQ(p.words[1], "கா\nடும்\n");
    EXPECT_EQ(p.after, "\n") << "the window is closed and the screen restored";
    EXPECT_TRUE(left_keys().empty());
  }
}

TEST_F(SongsTest, RestsAreSilenceOfTheirDuration) {
  // 0, 18 and a negative frequency sound nothing; 19 Hz does.
  notes("illanila.not", "440 100\n0 200 " + kAa + "\n18 50\n-5 30\n19 10\n");
  const Played p = play(2);
  EXPECT_EQ(p.log, (std::vector<Change>{{1, 440}, {101, 0}, {385, 19}, {395, 0}})) << show(p.log);
  ASSERT_EQ(p.words.size(), 2u);
  EXPECT_EQ(p.words[1], "ஆ\n") << "a rest writes its fragment too";
}

TEST_F(SongsTest, AKeyEndsTheTuneAfterTheCurrentNoteAndStaysUnread) {
  notes("sinna.not", "440 300 " + kKaa + "\n523 300 " + kTu + "\n587 300\n");
  // The key (Alt-X, two bytes) arrives in the middle of the first note.
  const Played p = play(3, "wait 100 Alt-X");
  EXPECT_EQ(p.log, (std::vector<Change>{{1, 440}, {301, 0}})) << show(p.log);
  EXPECT_EQ(left_keys(), (std::vector<int>{0, 45})) << "the key is left for the editor";
}

TEST_F(SongsTest, LongFragmentsAreCutAndLinesThatAreNoNotesSkipped) {
  // Every line between the two notes is something the player must pass over; the last
  // note has no newline after it.
  const std::string bad[] = {
      "hello",                            // text only
      "440",                              // no duration
      "440 -300 " + kKaa,                 // a negative duration
      "440 65536",                        // beyond the 16-bit delay
      "440 999999999999",                 // a huge duration
      "9999999999999999999",              // beyond any number, 19 characters
      "70000 100",                        // beyond the 16-bit speaker
      "440x 300",                         // a number run into text
      "  ",                               // blanks only
      "440 300 " + kTu + "           x",  // 20 characters: dropped whole, not split
  };
  std::string file = "262 10 " + kKaa + kTu + kM + kAa + kKaa + "\n";  // 7 bytes: cut to 4
  for (const std::string& line : bad) file += line + "\n";
  file += std::string(
      "440 3\0"
      "00 x\n",
      11);  // a NUL ends the line's text: a note of 3 ms
  file += "330 20 " + kM;
  notes("reruzodu.not", file);
  const Played p = play(4);
  EXPECT_EQ(p.log, (std::vector<Change>{{1, 262}, {11, 0}, {22, 440}, {25, 0}, {26, 330}, {46, 0}}))
      << show(p.log);
  ASSERT_EQ(p.words.size(), 3u);
  EXPECT_EQ(p.words[0], "கா டும்\n") << "only the first four bytes are written (கா takes two cells)";
  EXPECT_EQ(p.words[2], "கா டும்ம்\n");
}

TEST_F(SongsTest, AMissingFileIsSaidUntilAKeyOrForAMoment) {
  for (int tune : {0, 4, 5, -1}) {
    SCOPED_TRACE(tune);
    // No key: the message stays 1.5 s (polls of 1 ms each), with nothing sounded.
    Played p = play(tune);
    EXPECT_TRUE(p.log.empty()) << show(p.log);
    EXPECT_EQ(clock_ms(), 1500u);
    EXPECT_EQ(p.after, "\n");
  }
  // A key ends the message at once and is taken with it, an extended key whole.
  std::string shown;
  {
    Played p;
    auto parsed = platform::parse_key_script("wait 200 dump x.txt F1 wait 10000000 0x01");
    platform::reset_machine();
    platform::set_backend(std::make_unique<RecordingBackend>(std::move(parsed.items), &p));
    PlaySong(1);
    EXPECT_EQ(clock_ms(), 200u);
  }
  EXPECT_EQ(getch(), 1) << "F1 was read whole, and nothing after it";
  std::ifstream dumped(path("x.txt"));
  std::string row;
  for (int y = 0; y <= 6; ++y) std::getline(dumped, row);
  EXPECT_NE(row.find("║Notes file not available"), std::string::npos) << row;
}

TEST_F(SongsTest, TheMenuPlaysTheTuneChosenAndReturnsTheChoice) {
  notes("illanila.not", "440 10 " + kKaa + "\n");
  struct Case {
    const char* keys;
    int chosen;
    std::vector<unsigned> tones;
  };
  const Case cases[] = {
      {"Down Down Enter", 2, {440, 0}},
      {"Down Enter", 1, {}},  // malarodu.not is missing: the message, closed by the next key
      {"Esc", -1, {}},
      {"Right", 101, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    int chosen = 0;
    const auto run = testing_support::run_keys(c.keys, [&] { chosen = Songs(); });
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(run.tones, c.tones);
  }
}

// The shipped notes files, read line by line as the player reads them.
TEST(ShippedSongs, EveryNotesFilePlaysWithinItsLengthAndRange) {
  const struct {
    const char* file;
    int divisor;
  } tunes[] = {{"anbodum.not", 2},
               {"malarodu.not", 1},
               {"illanila.not", 1},
               {"sinna.not", 1},
               {"reruzodu.not", 1}};
  for (const auto& tune : tunes) {
    SCOPED_TRACE(tune.file);
    std::ifstream in(std::string(ORUVEL_SOURCE_DIR) + "/data/shipped/" + tune.file,
                     std::ios::binary);
    ASSERT_TRUE(in) << "not shipped";
    std::string line;
    long heard_ms = 0;
    int notes = 0, number = 0;
    while (std::getline(in, line)) {
      ++number;
      SCOPED_TRACE(testing::Message() << "line " << number << ": " << line);
      ASSERT_LE(line.size(), 19u);
      ASSERT_EQ(line.find('\r'), std::string::npos) << "LF line ends";
      if (line.empty()) continue;
      std::istringstream fields(line);
      long freq = -1, ms = -1;
      std::string fragment, extra;
      ASSERT_TRUE(fields >> freq >> ms) << "every line a note or a line break";
      fields >> fragment >> extra;
      EXPECT_TRUE(extra.empty());
      EXPECT_TRUE(freq == 0 || (freq >= 200 && freq <= 2000)) << freq;
      EXPECT_GT(ms, 0);
      EXPECT_EQ(ms % tune.divisor, 0) << "no time lost to the division";
      heard_ms += ms / tune.divisor;
      ++notes;
      EXPECT_LE(fragment.size(), 4u);
      for (unsigned char c : fragment) EXPECT_GE(c, 128) << "glyph codes only";
      const std::string reading = testing_support::tamil_reading(fragment.c_str());
      EXPECT_EQ(reading.find("<?>"), std::string::npos) << reading;
      EXPECT_EQ(reading.find("<orphan"), std::string::npos) << reading;
    }
    EXPECT_TRUE(in.eof());
    EXPECT_GT(notes, 0);
    EXPECT_GE(heard_ms, 20000);
    EXPECT_LE(heard_ms, 120000);
  }
}

}  // namespace
