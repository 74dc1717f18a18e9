// SPDX-License-Identifier: MIT
#include "core/machine.h"

#include "core/backend.h"
#include "core/ending.h"
#include "platform/bios.h"
#include "platform/pc_keys.h"

namespace platform {

namespace {
Machine the_machine;
std::unique_ptr<Backend> the_backend;
}  // namespace

Machine& machine() { return the_machine; }

void reset_machine() {
  the_machine = Machine{};
  the_machine.page.fill(0x0720);
  bios_load_builtin_glyphs();
}

Backend* backend() { return the_backend.get(); }

void set_backend(std::unique_ptr<Backend> b) { the_backend = std::move(b); }

void deliver_key(unsigned char first, unsigned char scan, bool extended) {
  auto& kb = the_machine.keyboard;
  auto& q = kb.queue;
  if (!extended && first == kEsc && kb.close_esc_expected) {
    kb.close_esc_expected = false;
    kb.close_esc = static_cast<int>(q.size());
  }
  q.push_back(extended ? 0 : first);
  if (extended) q.push_back(scan);
}

void deliver_mouse(int x, int y, int buttons) {
  auto& m = the_machine.mouse;
  m.x = x < 0 ? 0 : (x >= kGraphicsWidth ? kGraphicsWidth - 1 : x);
  m.y = y < 0 ? 0 : (y >= kGraphicsHeight ? kGraphicsHeight - 1 : y);
  m.buttons = buttons & 3;
  m.news = true;
}

void wait(int timeout_ms, bool want_input) {
  // Without a back end (unit tests of the pure machine) nothing can arrive and no time is
  // kept: return at once rather than hang. Nor does anything wait while the rescue runs.
  if (!the_backend || rescuing()) return;
  end_if_pending();
  const auto input_came = [] {
    return !the_machine.keyboard.queue.empty() || the_machine.mouse.news;
  };
  if (want_input && timeout_ms < 0 && has_idle_handler() && !input_came()) {
    // A wait for a key without a time limit: after a pause without one, the idle moment.
    the_backend->wait(idle_ms(), true);
    end_if_pending();
    if (input_came()) return;
    run_idle_handler();
  }
  the_backend->wait(timeout_ms, want_input);
  end_if_pending();
}

}  // namespace platform
