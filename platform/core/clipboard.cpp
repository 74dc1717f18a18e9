// SPDX-License-Identifier: MIT
// The clipboard and paste keys: what the desktop's clipboard is to a program that only knows
// PC keys (platform/program.h).
#include <string>
#include <utility>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/program.h"

namespace platform {

bool Backend::clipboard_put(const std::string& utf8) {
  machine().clipboard = utf8;
  return true;
}

std::string Backend::clipboard_get() { return machine().clipboard; }

void deliver_paste(std::string utf8) {
  if (utf8.empty()) return;
  auto& kb = machine().keyboard;
  kb.pastes.push_back(std::move(utf8));
  deliver_key(0, kPasteScan, true);
}

// Without a back end (the programs' unit tests) the machine's own clipboard serves.
void deliver_clipboard_paste() {
  Backend* b = backend();
  deliver_paste(b ? b->clipboard_get() : machine().clipboard);
}

bool clipboard_put(const std::string& utf8) {
  Backend* b = backend();
  if (!b) {
    machine().clipboard = utf8;
    return true;
  }
  return b->clipboard_put(utf8);
}

std::string take_paste() { return std::exchange(machine().keyboard.paste_read, std::string()); }

}  // namespace platform
