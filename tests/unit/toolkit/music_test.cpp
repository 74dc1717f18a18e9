// SPDX-License-Identifier: MIT
// The tune, the note player and the two sweeps, heard through a back end that records every
// change of the speaker with the virtual time it happened at; and the tune as the title and
// closing screens play it.
#include "music.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyscript.h"
#include "core/machine.h"
#include "core/speaker.h"
#include "headless/headless.h"
#include "platform/conio.h"
#include "platform/sound.h"
#include "screen_grid.h"
#include "screens.h"

namespace {

constexpr int kNotes = 41;

// One change of the speaker: at t_ms the tone became freq_hz (0: silence).
struct Change {
  std::uint64_t t_ms;
  unsigned freq_hz;
  bool operator==(const Change&) const = default;
};
using Log = std::vector<Change>;

std::string show(const Log& log) {
  std::ostringstream out;
  for (const Change& c : log) out << "(" << c.t_ms << ", " << c.freq_hz << ") ";
  return out.str();
}

// The headless back end, keeping a log of what the speaker was told to do.
class RecordingBackend : public platform::HeadlessBackend {
 public:
  RecordingBackend(std::vector<platform::ScriptItem> items, Log* log)
      : HeadlessBackend(std::move(items), "", "."), log_(log) {}
  void tone(unsigned freq_hz) override { log_->push_back({now_ms(), freq_hz}); }

 private:
  Log* log_;
};

// One note as heard: what sounded (0 for nothing) and for how long.
struct Heard {
  int freq_hz;
  int ms;
  bool operator==(const Heard&) const = default;
};

bool operator==(const Heard& h, const int (&note)[2]) {
  return h.freq_hz == note[0] && h.ms == note[1];
}

// The speaker changes that playing notes first ... first + count - 1 (wrapping after the
// last) from start_ms should make, with gap_ms between one note's end and the next one's
// start: a tone and its end for every note, nothing for the rest.
Log expected_notes(int first, int count, std::uint64_t start_ms, int gap_ms) {
  Log out;
  std::uint64_t t = start_ms;
  for (int k = 0; k < count; ++k) {
    const int* note = notes[(first + k) % kNotes];
    const auto ms = static_cast<std::uint64_t>(note[1]);
    if (note[0] != 0) {
      out.push_back({t, static_cast<unsigned>(note[0])});
      out.push_back({t + ms, 0});
    }
    t += ms + static_cast<std::uint64_t>(gap_ms);
  }
  return out;
}

// Every test starts with the tune at its first note, a recording back end without keys (the
// note player reads none), and an empty log.
class Speaker : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    platform::set_backend(
        std::make_unique<RecordingBackend>(std::vector<platform::ScriptItem>{}, &log_));
    rewind_tune();
    log_.clear();
  }

  // Replaces the back end by a recording one that plays `script`, on a fresh machine, with
  // the harness's guard against code that reads past the script's end.
  void play_script(std::string_view script) {
    testing_support::start_headless(script);
    auto parsed = platform::parse_key_script(script);
    platform::set_backend(std::make_unique<RecordingBackend>(std::move(parsed.items), &log_));
    log_.clear();
  }

  // music() once, as heard.
  Heard play_note() {
    const std::size_t before = log_.size();
    const std::uint64_t t0 = clock_ms();
    music();
    const int freq = log_.size() > before ? static_cast<int>(log_[before].freq_hz) : 0;
    return {freq, static_cast<int>(clock_ms() - t0)};
  }

  // The note player keeps its place in the tune from one call to the next (other tests in
  // this process moved it) and tells no one where it is. So: play notes until the ones heard
  // fit one place in the table only, then on to the end of the tune.
  void rewind_tune() {
    std::vector<Heard> heard;
    std::vector<int> places(kNotes);
    std::iota(places.begin(), places.end(), 0);
    while (places.size() > 1 && heard.size() < 2 * kNotes) {
      heard.push_back(play_note());
      std::erase_if(places, [&](int p) {
        return !(heard.back() == notes[(p + static_cast<int>(heard.size()) - 1) % kNotes]);
      });
    }
    ASSERT_EQ(places.size(), 1u) << "the notes played fit no single place in the tune";
    for (int next = (places[0] + static_cast<int>(heard.size())) % kNotes; next != 0;
         next = (next + 1) % kNotes)
      music();
  }

  Log log_;
};

// --- The tune ------------------------------------------------------------------------------

TEST(Tune, KeepsItsFigures) {
  EXPECT_EQ(sizeof notes / sizeof notes[0], 41u);
  int total_ms = 0;
  int rests = 0;
  std::map<int, int> by_freq;  // frequency -> notes
  std::map<int, int> by_ms;    // duration -> notes
  for (const auto& note : notes) {
    total_ms += note[1];
    rests += note[0] == 0;
    ++by_freq[note[0]];
    ++by_ms[note[1]];
  }
  EXPECT_EQ(total_ms, 9900);
  EXPECT_EQ(rests, 1);
  std::set<int> freqs, durations;
  for (const auto& [f, n] : by_freq) freqs.insert(f);
  for (const auto& [d, n] : by_ms) durations.insert(d);
  // The just scale G3 A3 D4 E4 G4 A4 B4 C5 D5 E5, every pitch of it used, and the rest.
  EXPECT_EQ(freqs, (std::set<int>{0, 192, 213, 288, 320, 384, 427, 480, 512, 576, 640}));
  EXPECT_EQ(durations, (std::set<int>{50, 150, 300, 900}));
  EXPECT_EQ(notes[0][0], 480);
  EXPECT_EQ(notes[0][1], 150);
}

// --- The note player -----------------------------------------------------------------------

TEST_F(Speaker, MusicPlaysOneNoteACallAndGoesBackToTheFirstAfterTheLast) {
  // Two passes and a bit: note 41 is the first note again, note 82 too.
  for (int k = 0; k < 2 * kNotes + 3; ++k) {
    log_.clear();
    const std::uint64_t t0 = clock_ms();
    music();
    const int* note = notes[k % kNotes];
    EXPECT_EQ(clock_ms() - t0, static_cast<std::uint64_t>(note[1])) << "call " << k;
    EXPECT_EQ(show(log_), show(expected_notes(k % kNotes, 1, t0, 0))) << "call " << k;
    EXPECT_EQ(platform::machine().speaker.freq_hz, 0u) << "call " << k;
  }
}

TEST_F(Speaker, TheRestIsSilentForItsDuration) {
  int rest = 0;
  for (; notes[rest][0] != 0; ++rest) music();
  log_.clear();
  const std::uint64_t t0 = clock_ms();
  music();
  EXPECT_EQ(clock_ms() - t0, static_cast<std::uint64_t>(notes[rest][1]));
  EXPECT_EQ(show(log_), "");
}

// --- The sweeps ----------------------------------------------------------------------------

TEST_F(Speaker, BeepToHighFallsInNineTonesOver450Ms) {
  const std::uint64_t t0 = clock_ms();
  BeepToHigh();
  Log rel;
  for (const Change& c : log_) rel.push_back({c.t_ms - t0, c.freq_hz});
  // clang-format off
  const Log want = {
      {  0, 1152}, { 10, 0}, { 10, 1024}, { 30, 0}, { 30, 896}, { 60, 0},
      { 60,  768}, {100, 0}, {100,  640}, {150, 0}, {150, 512}, {210, 0},
      {210,  384}, {280, 0}, {280,  256}, {360, 0}, {360, 128}, {450, 0},
  };
  // clang-format on
  EXPECT_EQ(show(rel), show(want));
  EXPECT_EQ(clock_ms() - t0, 450u);
}

TEST_F(Speaker, BeepToLowIsSilentFor100MsThenRisesInEightTonesOver540Ms) {
  const std::uint64_t t0 = clock_ms();
  BeepToLow();
  Log rel;
  for (const Change& c : log_) rel.push_back({c.t_ms - t0, c.freq_hz});
  // clang-format off
  const Log want = {
      {100,  128}, {190, 0}, {190,  256}, {270, 0}, {270, 384}, {340, 0},
      {340,  512}, {400, 0}, {400,  640}, {450, 0}, {450, 768}, {490, 0},
      {490,  896}, {520, 0}, {520, 1024}, {540, 0},
  };
  // clang-format on
  EXPECT_EQ(show(rel), show(want));
  EXPECT_EQ(clock_ms() - t0, 540u);
}

// The sweeps and the tune's rest rely on the speaker sounding nothing at 18 Hz or less.
TEST_F(Speaker, NothingSoundsAt18HzOrLess) {
  for (unsigned f : {0u, 1u, 18u}) {
    sound(f);
    EXPECT_EQ(platform::machine().speaker.freq_hz, 0u) << f;
    nosound();
  }
  EXPECT_EQ(show(log_), "");
  const std::uint64_t t = clock_ms();
  sound(19);
  nosound();
  EXPECT_EQ(show(log_), show({{t, 19}, {t, 0}}));
  for (const auto& note : notes) EXPECT_TRUE(note[0] == 0 || note[0] > 18) << note[0];
}

// --- The tune on the title and closing screens ---------------------------------------------

// Each note on those screens is followed by one keyboard poll, which costs the headless
// clock a millisecond when no key is waiting.
constexpr int kPollMs = 1;

TEST_F(Speaker, TitleScreenWithoutAKeyPlaysTheTuneOnceThenWaitsInSilence) {
  play_script("wait 20000 \"x\"");
  Introduction();
  const Log want = expected_notes(0, kNotes, 0, kPollMs);
  EXPECT_EQ(show(log_), show(want));
  EXPECT_EQ(show({want.back()}), show({{9900 + 40, 0}}));  // the last note ends, then nothing
  EXPECT_EQ(clock_ms(), 20000u);                           // the wait lasted until the key came
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
}

TEST_F(Speaker, AKeyDuringTheFirstNoteEndsTheTitleTuneAfterThatNote) {
  play_script("wait 100 \"x\"");
  Introduction();
  EXPECT_EQ(show(log_), show({{0, 480}, {150, 0}}));
  EXPECT_EQ(clock_ms(), 150u);  // no further wait: the key was read at once
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
  for (std::uint16_t cell : platform::machine().page) ASSERT_EQ(cell, 0x1720);  // cleared blue
}

TEST_F(Speaker, ClosingScreenGoesOnWhereTheTitleScreenLeftTheTune) {
  // The key arrives during note 9, so the title screen plays notes 0-9.
  int note9_ms = 9 * kPollMs;
  for (int k = 0; k < 9; ++k) note9_ms += notes[k][1];
  const int key_ms = note9_ms + notes[9][1] / 2;
  play_script("wait " + std::to_string(key_ms) + " \"x\" wait 30000 \"y\"");

  Introduction();
  EXPECT_EQ(show(log_), show(expected_notes(0, 10, 0, kPollMs)));
  const std::uint64_t left_ms = clock_ms();
  EXPECT_EQ(left_ms, static_cast<std::uint64_t>(note9_ms + notes[9][1]));

  log_.clear();
  Ending();
  // Notes 10-40, then 0-9 again: one whole pass from note 10, and then the wait for the key.
  EXPECT_EQ(show(log_), show(expected_notes(10, kNotes, left_ms, kPollMs)));
  EXPECT_EQ(clock_ms(), left_ms + 30000);
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
  // After that pass the tune stands at note 10 again.
  log_.clear();
  const std::uint64_t t0 = clock_ms();
  music();
  EXPECT_EQ(show(log_), show(expected_notes(10, 1, t0, 0)));
}

TEST_F(Speaker, AKeyDuringTheClosingTuneEndsItAfterThatNote) {
  // "x" ends the title tune after note 0, at 150 ms; "y" comes during note 1 (150-300 ms).
  play_script("wait 1 \"x\" wait 100 \"y\"");
  Introduction();
  log_.clear();
  Ending();
  EXPECT_EQ(show(log_), show({{150, 576}, {300, 0}}));
  EXPECT_EQ(clock_ms(), 300u);
  EXPECT_TRUE(platform::machine().keyboard.queue.empty());
}

// --- The speaker log as a run writes it ----------------------------------------------------

class SpeakerLog : public testing_support::ScratchDirTest {};

TEST_F(SpeakerLog, ASweepIsLoggedAsTimeAndFrequencyLines) {
  testing_support::start_headless("");
  ASSERT_TRUE(platform::speaker_open_log(path("speaker.log")));
  BeepToHigh();
  platform::speaker_close_log();
  std::ifstream in(path("speaker.log"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "0 1152\n10 0\n10 1024\n30 0\n30 896\n60 0\n60 768\n100 0\n100 640\n150 0\n"
            "150 512\n210 0\n210 384\n280 0\n280 256\n360 0\n360 128\n450 0\n");
}

}  // namespace
