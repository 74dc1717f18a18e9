// SPDX-License-Identifier: MIT
// The headless back end: no screen, keys from a key script, virtual time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/backend.h"
#include "core/keyscript.h"

namespace platform {

// Virtual time starts at 0 and advances only by waits: a delay of n ms, a blocking read whose
// next item arrives later, and 1 ms for every poll that finds nothing. An item becomes due
// when the one before it was consumed, later by the sum of the `wait` items between them.
// When the program asks for input and no item is left, the run ends: the final screen is
// written and the process exits with status 0.
class HeadlessBackend : public Backend {
 public:
  // screen_file: written at the end of the run (empty: none); dump_dir: where dump items go.
  HeadlessBackend(std::vector<ScriptItem> items, std::string screen_file, std::string dump_dir);

  void wait(int timeout_ms, bool want_input) override;
  std::uint64_t now_ms() override { return now_ms_; }
  void tone(unsigned) override {}
  bool has_graphics() override { return true; }
  bool has_mouse() override { return true; }
  // With --clipboard=FILE the clipboard is that file (a missing file holds nothing); else the
  // run keeps one in memory.
  bool clipboard_put(const std::string& utf8) override;
  std::string clipboard_get() override;
  void shutdown() override;

 private:
  std::vector<ScriptItem> items_;
  std::size_t next_ = 0;      // the head of the script
  std::uint64_t now_ms_ = 0;  // the virtual clock
  std::uint64_t due_ms_ = 0;  // when the head item arrives
  std::string screen_file_;
  std::string dump_dir_;
};

}  // namespace platform
