// SPDX-License-Identifier: MIT
// Running an editor command that reads its own keys (the search stops, the dialogs' entries
// and message boxes) on a script of keys, and seeing what the screen showed at each read.
//
// run_keys installs a back end that hands the command one whole key each time it waits for
// one, keeps the screen as it was at that moment, logs the speaker's tones and keeps virtual
// time for the delays. When the command waits with no key left, the read is counted as an
// over-read and answered with Esc, so that a faulty command ends instead of hanging; a test
// asserts over_reads == 0 and keys_left == 0 to know the command read exactly its keys.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/backend.h"
#include "core/keyscript.h"
#include "core/machine.h"
#include "core/screen_text.h"

namespace testing_support {

// The text page at one moment, and readers for it.
struct ScreenShot {
  std::array<std::uint16_t, 80 * 25> page{};
  int cursor_x = 0, cursor_y = 0;  // the hardware cursor, 0-based screen column and row
  unsigned char ch(int x, int y) const {
    return static_cast<unsigned char>(page[static_cast<std::size_t>(y * 80 + x)] & 0xFF);
  }
  unsigned char attr(int x, int y) const {
    return static_cast<unsigned char>(page[static_cast<std::size_t>(y * 80 + x)] >> 8);
  }
  // The bytes of cells x ... x + n - 1 of row y.
  std::string bytes(int x, int y, int n) const {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(ch(x + i, y));
    return s;
  }
  // True when some row holds text from some column on.
  bool shows(const std::string& text) const {
    const int n = static_cast<int>(text.size());
    for (int y = 0; y < 25; ++y)
      for (int x = 0; x + n <= 80; ++x)
        if (bytes(x, y, n) == text) return true;
    return false;
  }
};

struct KeyRun {
  std::vector<ScreenShot> at_read;  // the screen each time a key was awaited, in order
  std::vector<unsigned> tones;      // every change of the speaker, Hz (0 silence)
  int over_reads = 0;               // reads with no key left, answered with Esc
  int keys_left = 0;                // bytes of the script never read
  // How many times a tone of freq_hz was started.
  int count_tone(unsigned freq_hz) const {
    int n = 0;
    for (unsigned t : tones) n += t == freq_hz;
    return n;
  }
};

// A command read exactly the keys it was given: none more (answered with Esc) and none left.
inline void expect_exact_keys(const KeyRun& run) {
  EXPECT_EQ(run.over_reads, 0) << "the command read more keys than it was given";
  EXPECT_EQ(run.keys_left, 0) << "the command left keys unread";
}

// A file of the scratch directory, written and read whole, byte for byte; nothing when it
// cannot be read.
inline void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}
inline std::optional<std::string> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class KeyFeeder : public platform::Backend {
 public:
  KeyFeeder(std::vector<std::pair<unsigned char, int>> keys, KeyRun* run)
      : keys_(keys.begin(), keys.end()), run_(run) {}

  void wait(int timeout_ms, bool want_input) override {
    auto& q = platform::machine().keyboard.queue;
    if (want_input && q.empty()) {
      if (!keys_.empty()) {
        ScreenShot shot;
        std::copy(platform::machine().page.begin(), platform::machine().page.end(),
                  shot.page.begin());
        shot.cursor_x = platform::machine().video.cursor_x;
        shot.cursor_y = platform::machine().video.cursor_y;
        run_->at_read.push_back(shot);
        const auto [byte, scan] = keys_.front();
        keys_.pop_front();
        if (scan >= 0)
          platform::deliver_key(0, static_cast<unsigned char>(scan), true);
        else
          platform::deliver_key(byte);
        return;
      }
      if (timeout_ms < 0) {  // a blocking read with nothing left to give
        if (++run_->over_reads > 1000) {
          ADD_FAILURE() << "the command keeps reading keys after Esc";
          std::abort();
        }
        platform::deliver_key(27);
        return;
      }
    }
    if (timeout_ms > 0) now_ms_ += static_cast<std::uint64_t>(timeout_ms);
  }
  std::uint64_t now_ms() override { return now_ms_; }
  void tone(unsigned freq_hz) override { run_->tones.push_back(freq_hz); }
  bool has_graphics() override { return false; }
  bool has_mouse() override { return false; }
  void shutdown() override {}

  int left() const {
    int n = 0;
    for (const auto& k : keys_) n += k.second >= 0 ? 2 : 1;
    return n;
  }

 private:
  std::deque<std::pair<unsigned char, int>> keys_;  // (byte, -1) or (0, scan code)
  KeyRun* run_;
  std::uint64_t now_ms_ = 0;
};

// Runs command() with the keys of `script` (key-script syntax; only key items count) and
// returns what happened. The machine is left as the command left it, without a back end.
template <class Command>
KeyRun run_keys(const std::string& script, Command command) {
  KeyRun run;
  auto parsed = platform::parse_key_script(script);
  EXPECT_EQ(parsed.error, "") << script;
  std::vector<std::pair<unsigned char, int>> keys;
  for (const auto& item : parsed.items)
    if (item.kind == platform::ScriptItem::Kind::key)
      keys.emplace_back(item.extended ? 0 : item.byte, item.extended ? item.byte : -1);
  auto feeder = std::make_unique<KeyFeeder>(std::move(keys), &run);
  KeyFeeder* f = feeder.get();
  platform::set_backend(std::move(feeder));
  command();
  run.keys_left = f->left() + static_cast<int>(platform::machine().keyboard.queue.size());
  platform::machine().keyboard.queue.clear();
  platform::set_backend(nullptr);
  return run;
}

}  // namespace testing_support
