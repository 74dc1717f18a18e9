// SPDX-License-Identifier: MIT
#include "tty/tty_decode.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace platform {
namespace {

constexpr unsigned char kEsc = 27;

// The PC keys a terminal sequence can name.
// clang-format off
enum class Key : unsigned char {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pgup, left, right, end, down, pgdn, ins, del,
  count,
};
// clang-format on

// Scan codes of each key alone and with Shift, Ctrl and Alt, as the BIOS's enhanced
// keyboard service reports them (IBM PC/AT technical reference, INT 16h function 10h). The
// cursor block has no Shift codes of its own: Shift changes nothing there.
struct ScanSet {
  unsigned char normal, shift, ctrl, alt;
};
// clang-format off
constexpr ScanSet kScans[static_cast<int>(Key::count)] = {
  { 59,  84,  94, 104}, { 60,  85,  95, 105}, { 61,  86,  96, 106}, { 62,  87,  97, 107},
  { 63,  88,  98, 108}, { 64,  89,  99, 109}, { 65,  90, 100, 110}, { 66,  91, 101, 111},
  { 67,  92, 102, 112}, { 68,  93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
  { 71,  71, 119, 151}, { 72,  72, 141, 152}, { 73,  73, 132, 153}, { 75,  75, 115, 155},
  { 77,  77, 116, 157}, { 79,  79, 117, 159}, { 80,  80, 145, 154}, { 81,  81, 118, 161},
  { 82,  82, 146, 162}, { 83,  83, 147, 163},
};
// clang-format on

// Modifier bits as xterm encodes them in a sequence's second parameter, less one.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

TerminalKey extended(unsigned char scan) { return TerminalKey{0, scan, true}; }

TerminalKey key_with(Key k, int mods) {
  // Shift-Ins pastes, as it does in the desktop's programs; the PC had no code of its own
  // for it (Shift changes nothing in the cursor block).
  if (k == Key::ins && mods == kShift)
    return TerminalKey{0, 0, false, TerminalKey::Kind::clipboard_paste};
  const ScanSet& s = kScans[static_cast<int>(k)];
  if (mods & (kAlt | kMeta)) return extended(s.alt);
  if (mods & kCtrl) return extended(s.ctrl);
  if (mods & kShift) return extended(s.shift);
  return extended(s.normal);
}

// Scan codes of Alt with a printable key (the key's own scan code for letters and the
// punctuation keys, 120-131 for the top row's digits, minus and equals); 0 where the PC
// reported none.
unsigned char alt_scan(unsigned char c) {
  // The letter keys' scan codes, a to z (IBM PC/AT keyboard, scan code set 1).
  // clang-format off
  static constexpr unsigned char kLetters[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
  };
  // clang-format on
  if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
  if (c >= 'A' && c <= 'Z') return kLetters[c - 'A'];
  if (c >= '1' && c <= '9') return static_cast<unsigned char>(120 + (c - '1'));
  switch (c) {
    case '0':
      return 129;
    case '-':
      return 130;
    case '=':
      return 131;
    case '[':
      return 26;
    case ']':
      return 27;
    case ';':
      return 39;
    case '\'':
      return 40;
    case '`':
      return 41;
    case '\\':
      return 43;
    case ',':
      return 51;
    case '.':
      return 52;
    case '/':
      return 53;
    case 127:
      return 14;  // Alt-Backspace
    case 13:
      return 28;  // Alt-Enter
    default:
      return 0;
  }
}

enum class Status { complete, incomplete, invalid };

struct Sequence {
  Status status = Status::invalid;
  std::size_t length = 0;  // bytes of the sequence (complete, invalid: the bytes to drop)
  bool has_key = false;    // complete and naming a key the PC had
  TerminalKey key;
};

Sequence complete(std::size_t length) { return Sequence{Status::complete, length, false, {}}; }
Sequence complete(std::size_t length, TerminalKey key) {
  return Sequence{Status::complete, length, true, key};
}

// Finals of ESC [ ... and ESC O ... that name a key by letter (xterm's cursor keys and F1-F4).
bool letter_key(unsigned char final, Key* k) {
  switch (final) {
    case 'A':
      *k = Key::up;
      return true;
    case 'B':
      *k = Key::down;
      return true;
    case 'C':
      *k = Key::right;
      return true;
    case 'D':
      *k = Key::left;
      return true;
    case 'H':
      *k = Key::home;
      return true;
    case 'F':
      *k = Key::end;
      return true;
    case 'P':
      *k = Key::f1;
      return true;
    case 'Q':
      *k = Key::f2;
      return true;
    case 'R':
      *k = Key::f3;
      return true;
    case 'S':
      *k = Key::f4;
      return true;
    default:
      return false;
  }
}

// The keys of ESC [ n ~ (VT220 numbering, which xterm, rxvt and the Linux console share).
bool tilde_key(int n, Key* k) {
  switch (n) {
    case 1:
    case 7:
      *k = Key::home;
      return true;
    case 2:
      *k = Key::ins;
      return true;
    case 3:
      *k = Key::del;
      return true;
    case 4:
    case 8:
      *k = Key::end;
      return true;
    case 5:
      *k = Key::pgup;
      return true;
    case 6:
      *k = Key::pgdn;
      return true;
    case 11:
      *k = Key::f1;
      return true;
    case 12:
      *k = Key::f2;
      return true;
    case 13:
      *k = Key::f3;
      return true;
    case 14:
      *k = Key::f4;
      return true;
    case 15:
      *k = Key::f5;
      return true;
    case 17:
      *k = Key::f6;
      return true;
    case 18:
      *k = Key::f7;
      return true;
    case 19:
      *k = Key::f8;
      return true;
    case 20:
      *k = Key::f9;
      return true;
    case 21:
      *k = Key::f10;
      return true;
    case 23:
      *k = Key::f11;
      return true;
    case 24:
      *k = Key::f12;
      return true;
    default:
      return false;
  }
}

// A control sequence longer than this is noise, not a key.
constexpr std::size_t kMaxSequence = 32;

// ESC [ at bytes[i]; parameters, intermediates, a final byte (ECMA-48 5.4).
Sequence parse_csi(std::string_view b, std::size_t i) {
  std::size_t j = i + 2;
  if (j < b.size() && b[j] == '[') {  // the Linux console's F1-F5: ESC [ [ A ... E
    if (j + 1 >= b.size()) return Sequence{Status::incomplete, 0, false, {}};
    const auto c = static_cast<unsigned char>(b[j + 1]);
    if (c >= 'A' && c <= 'E')
      return complete(4, key_with(static_cast<Key>(static_cast<int>(Key::f1) + (c - 'A')), 0));
    return complete(4);
  }
  int params[2] = {-1, -1};
  int count = 0;
  bool private_marker = false;
  for (;; ++j) {
    if (j >= b.size()) {
      if (j - i > kMaxSequence) return Sequence{Status::invalid, j - i, false, {}};
      return Sequence{Status::incomplete, 0, false, {}};
    }
    if (j - i > kMaxSequence) return Sequence{Status::invalid, j - i, false, {}};
    const auto c = static_cast<unsigned char>(b[j]);
    if (c >= '0' && c <= '9') {
      if (count < 2) {
        int& p = params[count];
        p = (p < 0 ? 0 : p) * 10 + (c - '0');
        if (p > 9999) p = 9999;
      }
    } else if (c == ';') {
      ++count;
    } else if (c >= 0x3C && c <= 0x3F) {  // < = > ?: replies and mouse reports, never keys
      private_marker = true;
    } else if (c == ':' || (c >= 0x20 && c <= 0x2F && c != '$')) {
      // sub-parameters and intermediates: allowed, meaningless for keys
    } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {  // rxvt ends Shift keys with $
      const std::size_t length = j - i + 1;
      if (private_marker) return complete(length);
      const int p1 = params[0] < 0 ? 1 : params[0];
      const int mods = params[1] < 1 ? 0 : params[1] - 1;
      Key k;
      if (c == '~' && tilde_key(p1, &k)) return complete(length, key_with(k, mods));
      // rxvt marks Shift and Ctrl in the final byte instead: ESC [ 5 $, ESC [ 11 ^.
      if (c == '$' && tilde_key(p1, &k)) return complete(length, key_with(k, kShift));
      if (c == '^' && tilde_key(p1, &k)) return complete(length, key_with(k, kCtrl));
      if (c == '@' && tilde_key(p1, &k)) return complete(length, key_with(k, kShift | kCtrl));
      if (c == 'Z') return complete(length, extended(15));  // Shift-Tab
      if (letter_key(c, &k)) return complete(length, key_with(k, mods));
      return complete(length);
    } else {
      // Not part of any control sequence: drop what came so far; the byte is read anew.
      return Sequence{Status::invalid, j - i, false, {}};
    }
  }
}

// ESC O at bytes[i]: SS3, what xterm sends for F1-F4 and the cursor keys in application mode;
// some terminals put a modifier digit between (ESC O 5 P).
Sequence parse_ss3(std::string_view b, std::size_t i) {
  std::size_t j = i + 2;
  int mods = 0;
  if (j < b.size() && b[j] >= '1' && b[j] <= '9') {
    mods = b[j] - '1';
    ++j;
  }
  if (j >= b.size()) return Sequence{Status::incomplete, 0, false, {}};
  const auto c = static_cast<unsigned char>(b[j]);
  if (c < 0x40 || c > 0x7E) return Sequence{Status::invalid, j - i, false, {}};
  Key k;
  if (letter_key(c, &k)) return complete(j - i + 1, key_with(k, mods));
  return complete(j - i + 1);
}

// An escape at bytes[i]: a sequence, Esc-prefixed Meta (Alt), or nothing yet.
Sequence parse_escape(std::string_view b, std::size_t i, int depth) {
  if (i + 1 >= b.size()) return Sequence{Status::incomplete, 0, false, {}};
  const auto c = static_cast<unsigned char>(b[i + 1]);
  if (c == '[') return parse_csi(b, i);
  if (c == 'O') return parse_ss3(b, i);
  if (c == kEsc && depth == 0) {
    // ESC ESC [ ...: Meta with a function key (rxvt, and xterm with metaSendsEscape).
    Sequence inner = parse_escape(b, i + 1, 1);
    if (inner.status == Status::incomplete) return inner;
    if (inner.status == Status::complete && inner.has_key) {
      TerminalKey k = inner.key;
      // Meta with Shift-Ins: the BIOS's Alt-Ins, as Alt with any key of the cursor block.
      if (k.kind == TerminalKey::Kind::clipboard_paste)
        k = extended(kScans[static_cast<int>(Key::ins)].alt);
      for (const ScanSet& s : kScans) {
        if (k.scan == s.normal || k.scan == s.shift || k.scan == s.ctrl) {
          k.scan = s.alt;
          break;
        }
      }
      if (k.scan == 15) k.scan = 165;  // Meta with Shift-Tab: the BIOS's Alt-Tab
      return complete(inner.length + 1, k);
    }
    return Sequence{Status::invalid, 1, false, {}};  // the first ESC is an Esc key
  }
  if (const unsigned char a = alt_scan(c); a != 0) return complete(2, extended(a));
  return Sequence{Status::invalid, 1, false, {}};
}

// Length of the UTF-8 character a lead byte opens; 0 for a byte no character starts with.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The markers around a bracketed paste (xterm's mode 2004).
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

TerminalKey paste(std::string_view text) {
  return TerminalKey{0, 0, false, TerminalKey::Kind::paste, std::string(text)};
}

// How many bytes of text the next piece of a paste takes: all of it when it fits, else at
// most kMaxPasteBytes, cut before a UTF-8 character's continuation bytes and between CR and
// LF, so that each piece is whole text however a reader splits its lines.
std::size_t piece_length(std::string_view text) {
  if (text.size() <= kMaxPasteBytes) return text.size();
  std::size_t n = kMaxPasteBytes;
  while (n > kMaxPasteBytes - 3 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  if (text[n - 1] == '\r' && text[n] == '\n') --n;
  return n;
}

// How many bytes at the end of text could be the start of an end marker still arriving.
std::size_t end_marker_start(std::string_view text) {
  for (std::size_t n = std::min(text.size(), kPasteEnd.size() - 1); n > 0; --n)
    if (text.substr(text.size() - n) == kPasteEnd.substr(0, n)) return n;
  return 0;
}

// The text of a paste from b[i] on, its start marker before: the pieces it makes go to keys.
// Returns where decoding goes on: after the end marker (ended), or where the text not yet
// handed out starts, which waits for more bytes.
std::size_t take_paste(std::string_view b, std::size_t i, bool* ended,
                       std::vector<TerminalKey>* keys) {
  for (;;) {
    const std::size_t end = b.find(kPasteEnd, i);
    const std::size_t text =
        end != std::string_view::npos ? end - i : b.size() - i - end_marker_start(b.substr(i));
    if (text <= kMaxPasteBytes) {
      *ended = end != std::string_view::npos;
      if (!*ended) return i;
      if (text > 0) keys->push_back(paste(b.substr(i, text)));
      return end + kPasteEnd.size();
    }
    const std::size_t n = piece_length(b.substr(i, text));
    keys->push_back(paste(b.substr(i, n)));
    i += n;
  }
}

}  // namespace

TerminalDecode end_unfinished_paste(std::string_view bytes, bool in_paste) {
  TerminalDecode out;
  std::size_t i =
      !in_paste && bytes.substr(0, kPasteStart.size()) == kPasteStart ? kPasteStart.size() : 0;
  while (i < bytes.size()) {
    const std::size_t n = piece_length(bytes.substr(i));
    out.keys.push_back(paste(bytes.substr(i, n)));
    i += n;
  }
  out.consumed = bytes.size();
  return out;
}

TerminalDecode decode_terminal_input(std::string_view bytes, bool timed_out, bool in_paste) {
  TerminalDecode out;
  std::size_t i = 0;
  if (in_paste) {
    bool ended = false;
    i = take_paste(bytes, 0, &ended, &out.keys);
    if (!ended) {
      out.consumed = i;
      out.in_paste = out.paste_unfinished = true;
      return out;
    }
  }
  while (i < bytes.size()) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == kEsc && bytes.substr(i, kPasteStart.size()) == kPasteStart) {
      bool ended = false;
      const std::size_t text = i + kPasteStart.size();
      const std::size_t next = take_paste(bytes, text, &ended, &out.keys);
      if (!ended) {
        // Nothing handed out yet: the start marker waits with the text. Else the pieces
        // handed out took it, and the rest continues the paste.
        out.in_paste = next > text;
        out.consumed = out.in_paste ? next : i;
        out.paste_unfinished = true;
        return out;
      }
      i = next;
    } else if (b == kEsc) {
      const Sequence s = parse_escape(bytes, i, 0);
      if (s.status == Status::incomplete) {
        if (!timed_out) break;
        out.keys.push_back(TerminalKey{kEsc, 0, false});
        ++i;
      } else if (s.status == Status::invalid && s.length == 1) {
        // An ESC before something that makes no sequence: the Esc key, then that byte.
        out.keys.push_back(TerminalKey{kEsc, 0, false});
        ++i;
      } else {
        if (s.has_key) out.keys.push_back(s.key);
        i += s.length;
      }
    } else if (b < 0x80) {
      if (b == 127)
        out.keys.push_back(TerminalKey{8, 0, false});  // Backspace sends DEL
      else if (b == 0)
        out.keys.push_back(extended(3));  // Ctrl-@ (Ctrl-2)
      else
        out.keys.push_back(TerminalKey{b, 0, false});
      ++i;
    } else {
      const std::size_t n = utf8_length(b);
      std::size_t have = 1;
      while (have < n && i + have < bytes.size() &&
             (static_cast<unsigned char>(bytes[i + have]) & 0xC0) == 0x80)
        ++have;
      if (have < n && i + have >= bytes.size() && !timed_out) break;  // the rest is on its way
      i += n == 0 ? 1 : have;  // whole characters and stray bytes alike are dropped
    }
  }
  out.consumed = i;
  return out;
}

}  // namespace platform
