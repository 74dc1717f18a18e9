#include "core/screen_text.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/cp437_unicode.h"
#include "core/machine.h"

namespace platform {

namespace {

#include "tamil_unicode_table.inc"

constexpr int kMaxSyllableBytes = 4;
constexpr char kDottedCircle[] = "\xE2\x97\x8C";  // U+25CC, the base for a sign with no letter
constexpr char kMiddleDot[] = "\xC2\xB7";         // U+00B7, a cell with no Unicode of its own

bool syllable_less(const TamilSyllable& a, const TamilSyllable& b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) < 0;
}

// The multi-byte syllable that is exactly bytes[0..length), or null.
const TamilSyllable* find_syllable(const unsigned char* bytes, int length) {
  TamilSyllable key{};
  std::memcpy(key.bytes, bytes, static_cast<std::size_t>(length));
  const TamilSyllable* end = kTamilSyllables + std::size(kTamilSyllables);
  const TamilSyllable* it = std::lower_bound(kTamilSyllables, end, key, syllable_less);
  if (it == end || it->length != length || syllable_less(key, *it)) return nullptr;
  return it;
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

// The Tamil block's combining marks (Unicode categories Mn and Mc): anusvara, the dependent
// vowel signs, the pulli and the AU length mark.
bool is_tamil_combining(char32_t cp) {
  return cp == 0x0B82 || (cp >= 0x0BBE && cp <= 0x0BCD) || cp == 0x0BD7;
}

bool is_au_sign_follower(unsigned char c) { return c == 0xD9 || c == 0xDA || c == 0xDB; }

bool is_tamil_cell(unsigned char c, const bool user_glyph[256]) {
  return c >= 128 && user_glyph[c];
}

}  // namespace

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

std::string cp437_text(unsigned char c) {
  std::string s;
  append_utf8(&s, c == 0 ? U' ' : kCp437Unicode[c]);
  return s;
}

const TamilGlyph& tamil_glyph(unsigned char code) {
  static constexpr TamilGlyph kNotTamil{GlyphKind::none, ""};
  return code >= 128 ? kTamilGlyphs[code - 128] : kNotTamil;
}

std::span<const TamilSyllable> tamil_syllables() { return kTamilSyllables; }

std::vector<Syllable> split_tamil(const unsigned char* bytes, int n) {
  std::vector<Syllable> out;
  int i = 0;
  while (i < n) {
    Syllable s{i, 1, "", false};
    const int longest = std::min(kMaxSyllableBytes, n - i);
    for (int len = longest; len >= 2; --len) {
      const TamilSyllable* m = find_syllable(bytes + i, len);
      if (m == nullptr) continue;
      if (bytes[i + len - 1] == 0xF9 && i + len < n && is_au_sign_follower(bytes[i + len])) {
        continue;  // the F9 starts the next syllable as ள
      }
      s.length = len;
      s.utf8 = m->utf8;
      break;
    }
    if (s.length == 1) {
      const unsigned char c = bytes[i];
      if (c < 128) {
        s.utf8 = std::string(1, static_cast<char>(c));
      } else {
        s.utf8 = kTamilGlyphs[c - 128].utf8;
      }
    }
    // A cluster that begins with a mark has no letter to sit on: the vowel signs alone
    // (the generator checks that exactly the codes of kind vowel_sign begin so).
    s.orphan_sign = is_tamil_combining(first_code_point(s.utf8));
    i += s.length;
    out.push_back(std::move(s));
  }
  return out;
}

void row_cells(const unsigned char chars[kTextColumns], const bool user_glyph[256],
               CellText out[kTextColumns]) {
  int x = 0;
  while (x < kTextColumns) {
    if (!is_tamil_cell(chars[x], user_glyph)) {
      out[x] = CellText{cp437_text(chars[x]), false};
      ++x;
      continue;
    }
    int end = x + 1;
    while (end < kTextColumns && is_tamil_cell(chars[end], user_glyph)) ++end;
    for (const Syllable& s : split_tamil(chars + x, end - x)) {
      CellText& head = out[x + s.first];
      if (s.utf8.empty()) {
        head.utf8 = kMiddleDot;
      } else if (s.orphan_sign) {
        head.utf8 = kDottedCircle + s.utf8;
      } else {
        head.utf8 = s.utf8;
      }
      head.continuation = false;
      for (int k = 1; k < s.length; ++k) out[x + s.first + k] = CellText{" ", true};
    }
    x = end;
  }
}

std::string screen_text() {
  const Machine& m = machine();
  std::string text;
  unsigned char chars[kTextColumns];
  CellText cells[kTextColumns];
  for (int y = 0; y < kTextRows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      chars[x] =
          static_cast<unsigned char>(m.page[static_cast<std::size_t>(y * kTextColumns + x)] & 0xFF);
    }
    row_cells(chars, m.video.user_glyph, cells);
    for (const CellText& c : cells) text += c.utf8;
    text += '\n';
  }
  return text;
}

}  // namespace platform
