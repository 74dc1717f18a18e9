// SPDX-License-Identifier: MIT
#include "glyphtext/convert.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "glyphtext/glyphtext.h"

namespace glyphtext {

namespace {

// Converts text between the editor's one-byte glyph codes and UTF-8, and mends malformed UTF-8.
// Towards Unicode it walks the document's bytes and asks match_tamil for the text at each code
// from 128 up. The way back decodes and composes the whole text first, then looks for the longest
// spelling in an index built from the same glyph and syllable tables. A character or byte without
// a counterpart is replaced or reported and the walk goes on, while malformed UTF-8 ends
// unicode_to_document at once.
constexpr char32_t kTamilBlock = 0x0B80;  // U+0B80-U+0BFF
// Sizes Spelling::chars, which add fills without a length check, so a longer table entry needs
// this raised first.
constexpr int kMaxKeyChars = 4;  // the longest syllable in characters (ஸ்ரீ, க்ஷொ ...)

std::string hex_byte(unsigned char b) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", b);
  return buf;
}

std::string code_point_name(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

// --- Unicode to glyph codes -------------------------------------------------------------

// One spelling: the characters of a syllable or of a code read alone, and its bytes.
struct Spelling {
  char32_t chars[kMaxKeyChars];
  int nchars;
  unsigned char bytes[kMaxSyllableBytes];
  int nbytes;
};

// For the program's own tables: the string must be well formed and NUL-terminated, as nothing is
// checked here. Each following byte shifts in six bits: E0 AE BE gives 0x0, 0x2E, then 0xBBE.
std::vector<char32_t> decode_table_utf8(const char* s) {
  std::vector<char32_t> out;
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    char32_t cp;
    int extra;
    if (*p < 0x80) {
      cp = *p, extra = 0;
    } else if (*p < 0xE0) {
      cp = *p & 0x1Fu, extra = 1;
    } else if (*p < 0xF0) {
      cp = *p & 0x0Fu, extra = 2;
    } else {
      cp = *p & 0x07u, extra = 3;
    }
    ++p;
    for (int k = 0; k < extra; ++k) cp = cp << 6 | (*p++ & 0x3Fu);
    out.push_back(cp);
  }
  return out;
}

// The tables reversed, by the first character's place in the Tamil block; each bucket is
// longest first, so the first spelling that matches is the longest match.
class Reverse {
 public:
  Reverse() {
    for (int c = 128; c < 256; ++c) {
      const TamilGlyph& g = tamil_glyph(static_cast<unsigned char>(c));
      const unsigned char byte = static_cast<unsigned char>(c);
      if (*g.utf8 != 0) add(g.utf8, &byte, 1);
    }
    for (const TamilSyllable& s : tamil_syllables()) add(s.utf8, s.bytes, s.length);
    for (auto& bucket : buckets_) {
      std::stable_sort(bucket.begin(), bucket.end(),
                       [](const Spelling& a, const Spelling& b) { return a.nchars > b.nchars; });
    }
  }

  // The longest spelling that begins chars[0..n), or null.
  const Spelling* match(const char32_t* chars, std::size_t n) const {
    // Needs n of at least 1. The range check also keeps the bucket index within 0-127.
    if (chars[0] < kTamilBlock || chars[0] >= kTamilBlock + 128) return nullptr;
    for (const Spelling& s : buckets_[chars[0] - kTamilBlock]) {
      if (static_cast<std::size_t>(s.nchars) > n) continue;
      // Starts at 1 because sharing a bucket already means sharing the first character.
      int k = 1;
      while (k < s.nchars && chars[k] == s.chars[k]) ++k;
      if (k == s.nchars) return &s;
    }
    return nullptr;
  }

 private:
  void add(const char* utf8, const unsigned char* bytes, int nbytes) {
    const std::vector<char32_t> chars = decode_table_utf8(utf8);
    Spelling s{};
    s.nchars = static_cast<int>(chars.size());
    std::copy(chars.begin(), chars.end(), s.chars);
    std::memcpy(s.bytes, bytes, static_cast<std::size_t>(nbytes));
    s.nbytes = nbytes;
    // Each table text must be non-empty and begin in the Tamil block, since its first character is
    // the index. The constructor skips glyphs with an empty text for this reason.
    auto& bucket = buckets_[chars[0] - kTamilBlock];
    for (Spelling& old : bucket) {
      // One entry per text. On equal byte counts the one added first stays, so a single code,
      // added before the syllables, is not displaced.
      if (old.nchars == s.nchars && std::equal(chars.begin(), chars.end(), old.chars)) {
        // A text spelled two ways in glyph codes keeps its shortest spelling.
        if (s.nbytes < old.nbytes) old = s;
        return;
      }
    }
    bucket.push_back(s);
  }

  std::array<std::vector<Spelling>, 128> buckets_;
};

// Built on the first call and constant afterwards, so the tables are reversed once per run.
const Reverse& reverse() {
  static const Reverse r;
  return r;
}

// The canonical compositions of the Tamil block (its only ones): a decomposed vowel read as
// the composed character that NFC and the tables use.
char32_t compose(char32_t first, char32_t second) {
  // Returns 0 when the pair does not compose. No result is itself the first of a pair, so one look
  // back is enough.
  if (second == 0x0BBE) {
    if (first == 0x0BC6) return 0x0BCA;  // ொ
    if (first == 0x0BC7) return 0x0BCB;  // ோ
  } else if (second == 0x0BD7) {
    if (first == 0x0BC6) return 0x0BCC;  // ௌ
    if (first == 0x0B92) return 0x0B94;  // ஔ
  }
  return 0;
}

// Line and column (in characters) of byte offsets of a text, asked for in increasing order,
// so a text full of problems is still read once.
class TextPosition {
 public:
  explicit TextPosition(std::string_view text) : text_(text) {}
  void at(std::size_t offset, int* line, int* column) {
    for (; done_ < offset; ++done_) {
      const auto b = static_cast<unsigned char>(text_[done_]);
      if (b == '\n') {
        ++line_;
        column_ = 1;
      } else if ((b & 0xC0) != 0x80) {
        ++column_;
      }
    }
    *line = line_;
    *column = column_;
  }

 private:
  std::string_view text_;
  std::size_t done_ = 0;
  int line_ = 1;
  int column_ = 1;
};

// Decodes text[at..) into *cp and returns the sequence's length, or 0 with *why set.
std::size_t decode_one(std::string_view text, std::size_t at, char32_t* cp, const char** why) {
  // The caller must ensure that at lies inside the text. After a failure *cp may hold a partial
  // value, so only the returned 0 counts.
  const auto b0 = static_cast<unsigned char>(text[at]);
  if (b0 < 0x80) {
    *cp = b0;
    return 1;
  }
  std::size_t len;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, min = 0x80, *cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, min = 0x800, *cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, min = 0x10000, *cp = b0 & 0x07u;
  } else if (b0 == 0xC0 || b0 == 0xC1) {
    *why = "an overlong form";
    return 0;
  } else if (b0 >= 0x80 && b0 <= 0xBF) {
    *why = "a continuation byte without a lead byte";
    return 0;
  } else {
    *why = "a byte that never occurs in UTF-8";
    return 0;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
      *why = "a sequence cut short";
      return 0;
    }
    *cp = *cp << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
  }
  // The lead byte alone does not rule out overlong forms: E0 9F BF decodes to U+07FF, below the
  // 0x800 that three bytes must reach.
  if (*cp < min) {
    *why = "an overlong form";
    return 0;
  }
  if (*cp >= 0xD800 && *cp <= 0xDFFF) {
    *why = "a surrogate";
    return 0;
  }
  // Lead byte F4 can still pass the limit: F4 90 80 80 gives 0x110000.
  if (*cp > 0x10FFFF) {
    *why = "a code point above U+10FFFF";
    return 0;
  }
  return len;
}

}  // namespace

// Returns false when something was reported, yet out then still holds all that could be converted.
// Problems are appended to the caller's list, which is not cleared.
bool document_to_unicode(std::string_view document, const ConvertOptions& options, std::string* out,
                         std::vector<ConvertProblem>* problems) {
  out->clear();
  out->reserve(document.size() * 3);  // a glyph code is three bytes of UTF-8
  const auto* bytes = reinterpret_cast<const unsigned char*>(document.data());
  // Positions are ints here, so the document's size must fit one.
  const int n = static_cast<int>(document.size());
  bool ok = true;
  int line = 1;
  int line_start = 0;
  int i = 0;
  while (i < n) {
    const unsigned char b = bytes[i];
    if (b < 128) {
      if (b == '\r') {
        // The pair is consumed together, so that it counts as one line end in the reported
        // positions.
        const bool lf = i + 1 < n && bytes[i + 1] == '\n';
        if (lf) {
          out->append(options.crlf ? "\r\n" : "\n");
        } else {
          *out += '\r';  // a CR alone ends a document line too; kept as it is
        }
        i += lf ? 2 : 1;
        ++line;
        line_start = i;
        continue;
      }
      *out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Up to the document's end, so a syllable of several codes can be taken in one step; m.length
    // then moves past all of them.
    const Match m = match_tamil(bytes + i, n - i);
    if (*m.utf8 != 0) {
      out->append(m.utf8);
    } else if (!options.replacement.empty()) {
      // One replacement stands for the whole match, and the result stays true.
      out->append(options.replacement);
    } else {
      ok = false;
      const GlyphKind kind = tamil_glyph(b).kind;
      // The column counts glyph-code bytes, not characters: a line starting at 10 with the byte at
      // 14 gives column 5.
      problems->push_back(ConvertProblem{
          line, i - line_start + 1,
          "byte " + hex_byte(b) +
              (kind == GlyphKind::part ? " is a part of a two-cell letter without its partner"
                                       : " is no Tamil glyph code") +
              " and has no Unicode"});
    }
    i += m.length;
  }
  return ok;
}

bool unicode_to_document(std::string_view text, const ConvertOptions& options, std::string* out,
                         std::vector<ConvertProblem>* problems) {
  out->clear();
  // The text decoded, decomposed vowels composed, each character with its byte offset for
  // the report of a problem.
  std::vector<char32_t> chars;
  // Kept parallel to chars, one entry each. 32 bits limit the text to offsets below 4 GiB.
  std::vector<std::uint32_t> offsets;
  chars.reserve(text.size());
  offsets.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const char* why = "";
    const std::size_t len = decode_one(text, at, &cp, &why);
    if (len == 0) {
      int line, column;
      TextPosition(text).at(at, &line, &column);
      problems->push_back(ConvertProblem{line, column,
                                         "malformed UTF-8: " + std::string(why) + " (byte " +
                                             hex_byte(static_cast<unsigned char>(text[at])) + ")"});
      // Nothing has been written yet, so out is empty when the text is malformed.
      return false;
    }
    // A composed character replaces the last one and keeps its offset: U+0BC6 U+0BBE becomes one
    // U+0BCA, reported where U+0BC6 began.
    const char32_t composed = chars.empty() ? 0 : compose(chars.back(), cp);
    if (composed != 0) {
      chars.back() = composed;
    } else {
      chars.push_back(cp);
      offsets.push_back(static_cast<std::uint32_t>(at));
    }
    at += len;
  }

  out->reserve(text.size());
  const Reverse& table = reverse();
  bool ok = true;
  // One instance serves the whole loop, as i only grows and the offsets with it.
  TextPosition position(text);
  const std::size_t n = chars.size();
  std::size_t i = 0;
  while (i < n) {
    const char32_t c = chars[i];
    if (c < 0x80) {
      // LF and CR LF both become the document's CR LF, whatever options.crlf says; a CR alone is
      // copied as it is.
      if (c == '\n' || (c == '\r' && i + 1 < n && chars[i + 1] == '\n')) {
        out->append("\r\n");
        i += c == '\r' ? 2 : 1;
      } else {
        *out += static_cast<char>(c);
        ++i;
      }
      continue;
    }
    // Taking the longest spelling first keeps a syllable from being split into its separate
    // characters.
    if (const Spelling* s = table.match(chars.data() + i, n - i)) {
      out->append(reinterpret_cast<const char*>(s->bytes), static_cast<std::size_t>(s->nbytes));
      i += static_cast<std::size_t>(s->nchars);
      continue;
    }
    if (!options.replacement.empty()) {
      out->append(options.replacement);
    } else {
      ok = false;
      int line, column;
      position.at(offsets[i], &line, &column);
      std::string shown;
      append_utf8(&shown, c);
      problems->push_back(ConvertProblem{
          line, column, code_point_name(c) + " (" + shown + ") has no glyph code", c});
    }
    // Only one character is given up, so the next gets its own try at a match.
    ++i;
  }
  return ok;
}

std::string mend_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t cp = 0;
    const char* why = "";
    const std::size_t len = decode_one(text, at, &cp, &why);
    if (len == 0) {
      out.append("\xEF\xBF\xBD");
      // Steps one byte, not the length the lead byte announced, so valid text right behind is
      // kept: E0 AE 41 becomes two U+FFFD and "A".
      ++at;
    } else {
      out.append(text.substr(at, len));
      at += len;
    }
  }
  return out;
}

}  // namespace glyphtext
