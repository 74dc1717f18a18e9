// SPDX-License-Identifier: MIT
#include "glyphtext/glyphtext.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

namespace glyphtext {

namespace {

#include "tamil_unicode_table.inc"

// The multi-byte syllables by their bytes, in an open-addressed hash table: a lookup is a
// multiplication and a probe or two, so a document converts at the speed of a byte loop.
// Syllable bytes are all glyph codes (never 0), so the zero-padded bytes also say the length.
class SyllableIndex {
 public:
  SyllableIndex() {
    for (const TamilSyllable& s : kTamilSyllables) {
      std::size_t k = slot(key(s.bytes, s.length));
      while (slots_[k] != nullptr) k = (k + 1) % kSlots;
      slots_[k] = &s;
      starts_[s.bytes[0] / 64] |= std::uint64_t{1} << (s.bytes[0] % 64);
    }
  }

  // The multi-byte syllable that is exactly bytes[0..length), or null. The lengths must
  // agree too: the key of a shorter syllable is also the key of it with zero bytes after.
  const TamilSyllable* find(const unsigned char* bytes, int length) const {
    const std::uint32_t want = key(bytes, length);
    for (std::size_t k = slot(want); slots_[k] != nullptr; k = (k + 1) % kSlots) {
      if (slots_[k]->length == length && key(slots_[k]->bytes, slots_[k]->length) == want)
        return slots_[k];
    }
    return nullptr;
  }

  // Whether any multi-byte syllable begins with byte c.
  bool starts(unsigned char c) const { return (starts_[c / 64] >> (c % 64) & 1) != 0; }

 private:
  static constexpr std::size_t kSlots = 1024;  // over four times the syllables: short probes

  static std::uint32_t key(const unsigned char* bytes, int length) {
    std::uint32_t k = 0;
    for (int i = 0; i < length; ++i) k |= std::uint32_t{bytes[i]} << (8 * i);
    return k;
  }
  static std::size_t slot(std::uint32_t k) { return (k * 2654435761u) >> 22; }

  std::array<const TamilSyllable*, kSlots> slots_{};
  std::uint64_t starts_[4] = {};
};

const SyllableIndex& syllable_index() {
  static const SyllableIndex index;
  return index;
}

// The first code point of a UTF-8 string (0 when empty); the tables hold only valid UTF-8.
char32_t first_code_point(const std::string& s) {
  if (s.empty()) return 0;
  const auto byte = [&s](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i]));
  };
  const char32_t c0 = byte(0);
  if (c0 < 0x80) return c0;
  if (c0 < 0xE0) return (c0 & 0x1F) << 6 | (byte(1) & 0x3F);
  if (c0 < 0xF0) return (c0 & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
  return (c0 & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
}

bool is_au_sign_follower(unsigned char c) { return c == 0xD9 || c == 0xDA || c == 0xDB; }

}  // namespace

bool is_tamil_combining(char32_t cp) {
  return cp == 0x0B82 || (cp >= 0x0BBE && cp <= 0x0BCD) || cp == 0x0BD7;
}

void append_utf8(std::string* s, char32_t cp) {
  if (cp < 0x80) {
    *s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    *s += static_cast<char>(0xC0 | (cp >> 6));
    *s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *s += static_cast<char>(0xE0 | (cp >> 12));
    *s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *s += static_cast<char>(0xF0 | (cp >> 18));
    *s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

const TamilGlyph& tamil_glyph(unsigned char code) {
  static constexpr TamilGlyph kNotTamil{GlyphKind::none, ""};
  return code >= 128 ? kTamilGlyphs[code - 128] : kNotTamil;
}

std::span<const TamilSyllable> tamil_syllables() { return kTamilSyllables; }

Match match_tamil(const unsigned char* bytes, int n) {
  const unsigned char c = bytes[0];
  if (c < 128) return Match{1, nullptr};
  const SyllableIndex& index = syllable_index();
  const int longest = index.starts(c) ? std::min(kMaxSyllableBytes, n) : 1;
  for (int len = longest; len >= 2; --len) {
    const TamilSyllable* m = index.find(bytes, len);
    if (m == nullptr) continue;
    if (bytes[len - 1] == 0xF9 && len < n && is_au_sign_follower(bytes[len])) {
      continue;  // the F9 starts the next syllable as ள
    }
    return Match{len, m->utf8};
  }
  return Match{1, kTamilGlyphs[c - 128].utf8};
}

std::vector<Syllable> split_tamil(const unsigned char* bytes, int n) {
  std::vector<Syllable> out;
  int i = 0;
  while (i < n) {
    const Match m = match_tamil(bytes + i, n - i);
    Syllable s{i, m.length,
               m.utf8 ? std::string(m.utf8) : std::string(1, static_cast<char>(bytes[i])), false};
    // A cluster that begins with a mark has no letter to sit on: the vowel signs alone
    // (the generator checks that exactly the codes of kind vowel_sign begin so).
    s.orphan_sign = is_tamil_combining(first_code_point(s.utf8));
    i += s.length;
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace glyphtext
