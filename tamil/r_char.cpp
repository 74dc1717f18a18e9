// SPDX-License-Identifier: MIT
#include "r_char.h"

#include "platform/bios.h"
#include "platform/conio.h"

// Loads four runs of one glyph table over selected character codes, leaving the gaps untouched,
// until the adapter's built-in set is reloaded.
const unsigned char new_char[110][32] = {
#include "tamil_font_table.inc"
};

namespace {

constexpr int kRecordBytes = 32;  // an adapter character slot

}  // namespace

void intr_rep(const unsigned char p[][32], int numchar, int start) {
  bios_load_user_glyphs(p, numchar, kRecordBytes, start);
}

void replace_char() {
  // clang-format off
  intr_rep(new_char,      58, 128);  // 128-185
  intr_rep(new_char + 58,  6, 189);  // 189-194
  // Each offset sums the counts before it, here 58 + 6 = 64, so resizing a run moves later ones.
  intr_rep(new_char + 64, 16, 208);  // 208-223
  intr_rep(new_char + 80, 30, 225);  // 225-254
  // clang-format on
}

void restoreVGAchars() {
  cputs("Loading VGA chars");
  bios_load_builtin_glyphs();
}
