// SPDX-License-Identifier: MIT
// What each code of the PC's code page 437 character set depicts, as Unicode.
#pragma once

namespace platform {

// Unicode of the built-in glyph of each code 0-255, codes 0-31 and 127 included (the PC
// shows pictures for them: smileys, card suits, arrows, the house). Code 0 and 255 are
// blanks, given as U+0020 and U+00A0.
extern const char32_t kCp437Unicode[256];

}  // namespace platform
