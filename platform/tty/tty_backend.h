// SPDX-License-Identifier: MIT
// The terminal back end: the text page drawn in the terminal the program runs in (over ssh
// too), PC keys decoded from the terminal's escape sequences. No graphics, no mouse, and the
// speaker is silent. The terminal is put back as it was however the process ends.
#pragma once

#include <memory>
#include <string>

#include "core/backend.h"

namespace platform {

// A back end on standard input and output, which must be a terminal; null with the reason in
// error otherwise. The terminal is taken over (raw mode, alternate screen) at the first
// wait, so a start-up that fails before that leaves it untouched; there, before the first
// frame, the back end measures how wide the terminal draws each kind of Tamil cluster.
//
// Keys: every Ctrl-letter reaches the program, Ctrl-C, Ctrl-\ and Ctrl-Z too (no key makes a
// signal; only while the terminal is too small to show the program does Ctrl-C end it, as
// an interrupt would, the terminal restored first). Typed non-ASCII characters are dropped
// (see decode_terminal_input), but the terminal's own paste (bracketed paste, on while the
// program has the terminal) arrives as a paste, its UTF-8 whole, and Shift-Ins pastes the
// program's last copy. A copy also goes to the terminal's clipboard (OSC 52).
std::unique_ptr<Backend> make_tty_backend(std::string* error);

}  // namespace platform
