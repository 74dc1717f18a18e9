// SPDX-License-Identifier: MIT
// The video BIOS: the text cursor's shape and the character generator. Both live in
// machine().video, where the back ends read them to draw the text page.
#include <algorithm>
#include <cstring>

#include "core/cp437_font.h"
#include "core/machine.h"
#include "platform/bios.h"

void bios_set_cursor_shape(int start, int end) {
  // The BIOS takes the shape in two byte registers and hands the same bytes back; the
  // hardware looks only at bits 0-4 (scan line) and bit 5 of start (hidden).
  platform::VideoState& video = platform::machine().video;
  video.cursor_start = start & 0xFF;
  video.cursor_end = end & 0xFF;
}

void bios_get_cursor_shape(int* start, int* end) {
  const platform::VideoState& video = platform::machine().video;
  if (start != nullptr) *start = video.cursor_start;
  if (end != nullptr) *end = video.cursor_end;
}

void bios_load_user_glyphs(const void* records, int count, int record_bytes, int first_code) {
  if (records == nullptr || count <= 0 || record_bytes < 0) return;
  // Work in long long: first_code + count may pass INT_MAX, and so may the record offsets.
  const long long first = first_code;
  const long long last = std::min(first + count - 1, 255LL);
  const auto* bytes = static_cast<const unsigned char*>(records);
  const auto rows = static_cast<std::size_t>(std::min(record_bytes, kGlyphRows));
  platform::VideoState& video = platform::machine().video;
  // Records for codes below 0 are skipped, not shifted: record i always belongs to
  // first_code + i.
  for (long long code = std::max(first, 0LL); code <= last; ++code) {
    const auto index = static_cast<std::size_t>(code);
    const auto offset = static_cast<std::size_t>((code - first) * record_bytes);
    unsigned char* glyph = video.glyphs[index];
    std::memcpy(glyph, bytes + offset, rows);
    std::memset(glyph + rows, 0, sizeof video.glyphs[0] - rows);
    video.user_glyph[index] = true;
  }
}

void bios_load_builtin_glyphs() {
  platform::VideoState& video = platform::machine().video;
  static_assert(sizeof video.glyphs == sizeof platform::kCp437Font);
  std::memcpy(video.glyphs, platform::kCp437Font, sizeof video.glyphs);
  std::fill(std::begin(video.user_glyph), std::end(video.user_glyph), false);
}

const unsigned char* bios_glyph(unsigned char code) {
  return platform::machine().video.glyphs[code];
}

bool bios_glyph_is_user(unsigned char code) { return platform::machine().video.user_glyph[code]; }
