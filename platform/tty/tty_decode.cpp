// SPDX-License-Identifier: MIT
#include "tty/tty_decode.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/pc_keys.h"

namespace platform {
namespace {

// Modifier bits as xterm encodes them in a sequence's second parameter, less one.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

TerminalKey extended(unsigned char scan) { return TerminalKey{0, scan, true}; }

// A form of a PC key as the decoder hands it on: a byte, or (extended) a zero and the scan.
TerminalKey key_of(PcCode code) {
  return code.extended() ? extended(code.scan) : TerminalKey{code.ascii, 0, false};
}

TerminalKey key_with(PcKeyId k, int mods) {
  const PcMods pc{(mods & kShift) != 0, (mods & kCtrl) != 0, (mods & (kAlt | kMeta)) != 0};
  if (pc_key_pastes(k, pc)) return TerminalKey{0, 0, false, TerminalKey::Kind::clipboard_paste};
  return key_of(pc_key_code(k, pc));
}

// Esc before a character: Meta, which is Alt with the key that types it (either case, with or
// without Shift, as the PC reports Alt with Shift); DEL is what terminals send for
// Backspace, CR for Enter. Not given where the PC reported nothing for the key with Alt.
PcCode meta_code(unsigned char c) {
  PcKeyId key;
  if (c == 127)
    key = PcKeyId::backspace;
  else if (c == '\r')
    key = PcKeyId::enter;
  else if (!pc_key_typing(static_cast<char>(c), &key))
    return PcCode{};
  return pc_key(key).alt;
}

// A byte with the eighth bit set on an ASCII letter: what a terminal that sends Meta that way
// (xterm's eightBitInput, mlterm) sends for Alt with the letter, raw where it does not
// encode it as UTF-8. Such a byte starts no UTF-8 character where it stands alone, so it is
// never typed text. Letters only: the programs' Alt commands are on letters, and any other
// such byte is more likely a character damaged on its way.
PcCode eighth_bit_meta_code(unsigned char b) {
  const auto c = static_cast<unsigned char>(b & 0x7F);
  if (b < 0x80 || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return PcCode{};
  return meta_code(c);
}

// The same byte as the UTF-8 character it is in Latin-1 (U+00C1-U+00DA, U+00E1-U+00FA),
// which is how those terminals send it in a UTF-8 locale.
PcCode utf8_meta_code(std::string_view ch) {
  if (ch.size() != 2 || static_cast<unsigned char>(ch[0]) != 0xC3) return PcCode{};
  return eighth_bit_meta_code(static_cast<unsigned char>(0xC0 | (ch[1] & 0x3F)));
}

// Whether an answer's state of mode 1036 says that Meta comes as an Esc prefix (set, or
// set for good).
bool meta_escapes(int state) { return state == 1 || state == 3; }

enum class Status { complete, incomplete, invalid };

// What a complete sequence is when it is a terminal's answer rather than a key.
enum class Reply : unsigned char {
  none,
  report,        // a cursor position report, never a key
  report_or_f3,  // ESC [ 1 ; m R: a report when one is awaited, else F3 with modifiers (key)
  meta_mode,     // the answer to the query whether mode 1036 is set (value)
};

struct Sequence {
  Status status = Status::invalid;
  std::size_t length = 0;  // bytes of the sequence (complete, invalid: the bytes to drop)
  bool has_key = false;    // complete and naming a key the PC had
  TerminalKey key;
  Reply reply = Reply::none;
  int value = 0;  // meta_mode: the mode's state as the terminal gave it
};

Sequence complete(std::size_t length) { return Sequence{Status::complete, length, false, {}}; }
Sequence complete(std::size_t length, TerminalKey key) {
  return Sequence{Status::complete, length, true, key};
}

// Finals of ESC [ ... and ESC O ... that name a key by letter (xterm's cursor keys and F1-F4).
bool letter_key(unsigned char final, PcKeyId* k) {
  switch (final) {
    case 'A':
      *k = PcKeyId::up;
      return true;
    case 'B':
      *k = PcKeyId::down;
      return true;
    case 'C':
      *k = PcKeyId::right;
      return true;
    case 'D':
      *k = PcKeyId::left;
      return true;
    case 'H':
      *k = PcKeyId::home;
      return true;
    case 'F':
      *k = PcKeyId::end;
      return true;
    case 'P':
      *k = PcKeyId::f1;
      return true;
    case 'Q':
      *k = PcKeyId::f2;
      return true;
    case 'R':
      *k = PcKeyId::f3;
      return true;
    case 'S':
      *k = PcKeyId::f4;
      return true;
    default:
      return false;
  }
}

// The keys of ESC [ n ~ (VT220 numbering, which xterm, rxvt and the Linux console share).
bool tilde_key(int n, PcKeyId* k) {
  switch (n) {
    case 1:
    case 7:
      *k = PcKeyId::home;
      return true;
    case 2:
      *k = PcKeyId::ins;
      return true;
    case 3:
      *k = PcKeyId::del;
      return true;
    case 4:
    case 8:
      *k = PcKeyId::end;
      return true;
    case 5:
      *k = PcKeyId::pgup;
      return true;
    case 6:
      *k = PcKeyId::pgdn;
      return true;
    case 11:
      *k = PcKeyId::f1;
      return true;
    case 12:
      *k = PcKeyId::f2;
      return true;
    case 13:
      *k = PcKeyId::f3;
      return true;
    case 14:
      *k = PcKeyId::f4;
      return true;
    case 15:
      *k = PcKeyId::f5;
      return true;
    case 17:
      *k = PcKeyId::f6;
      return true;
    case 18:
      *k = PcKeyId::f7;
      return true;
    case 19:
      *k = PcKeyId::f8;
      return true;
    case 20:
      *k = PcKeyId::f9;
      return true;
    case 21:
      *k = PcKeyId::f10;
      return true;
    case 23:
      *k = PcKeyId::f11;
      return true;
    case 24:
      *k = PcKeyId::f12;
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
      return complete(4,
                      key_with(static_cast<PcKeyId>(static_cast<int>(PcKeyId::f1) + (c - 'A')), 0));
    return complete(4);
  }
  int params[2] = {-1, -1};
  int count = 0;
  bool private_marker = false;
  bool dollar = false;  // the intermediate of a mode's state, ESC [ ? n ; s $ y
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
    } else if (c == ':' || (c >= 0x20 && c <= 0x2F && (c != '$' || private_marker))) {
      // sub-parameters and intermediates: allowed, meaningless for keys
      dollar = dollar || c == '$';
    } else if ((c >= 0x40 && c <= 0x7E) || c == '$') {  // rxvt ends Shift keys with $
      const std::size_t length = j - i + 1;
      if (private_marker) {
        Sequence s = complete(length);
        if (c == 'y' && dollar && count == 1 && params[0] == 1036) {
          s.reply = Reply::meta_mode;
          s.value = params[1];
        }
        return s;
      }
      const int p1 = params[0] < 0 ? 1 : params[0];
      const int mods = params[1] < 1 ? 0 : params[1] - 1;
      if (c == 'R' && count == 1 && params[0] >= 0 && params[1] >= 0) {
        // Row and column: a position report, unless it could be F3 with modifiers (row 1
        // and a column of 2-16, xterm's modifier values), which only the back end's wait
        // for an answer tells apart.
        if (params[0] != 1 || params[1] < 2 || params[1] > 16) {
          Sequence s = complete(length);
          s.reply = Reply::report;
          return s;
        }
        Sequence s = complete(length, key_with(PcKeyId::f3, mods));
        s.reply = Reply::report_or_f3;
        return s;
      }
      PcKeyId k;
      if (c == '~' && tilde_key(p1, &k)) return complete(length, key_with(k, mods));
      // rxvt marks Shift and Ctrl in the final byte instead: ESC [ 5 $, ESC [ 11 ^.
      if (c == '$' && tilde_key(p1, &k)) return complete(length, key_with(k, kShift));
      if (c == '^' && tilde_key(p1, &k)) return complete(length, key_with(k, kCtrl));
      if (c == '@' && tilde_key(p1, &k)) return complete(length, key_with(k, kShift | kCtrl));
      if (c == 'Z') return complete(length, key_with(PcKeyId::tab, kShift));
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
  PcKeyId k;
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
      if (k.kind == TerminalKey::Kind::clipboard_paste) k = key_of(pc_key(PcKeyId::ins).alt);
      // The inner sequence named the key with its own modifiers; Meta makes it the key's Alt
      // form (Shift-Tab too: the BIOS's Alt-Tab).
      for (const PcKeyForms& s : kPcKeys) {
        const auto named = [&](PcCode form) { return form.extended() && form.scan == k.scan; };
        if (k.extended && (named(s.plain) || named(s.shift) || named(s.ctrl))) {
          k = key_of(s.alt);
          break;
        }
      }
      return complete(inner.length + 1, k);
    }
    return Sequence{Status::invalid, 1, false, {}};  // the first ESC is an Esc key
  }
  if (const PcCode a = meta_code(c); a.given()) return complete(2, key_of(a));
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

TerminalDecode decode_terminal_input(std::string_view bytes, bool timed_out, bool in_paste,
                                     int reports_awaited, bool latin_alt) {
  TerminalDecode out;
  std::size_t i = 0;
  // The key that holds the characters typed last, while nothing else has come after them:
  // a syllable typed as several characters stays one text.
  constexpr std::size_t kNoTyping = static_cast<std::size_t>(-1);
  std::size_t typed = kNoTyping;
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
        const bool awaited = out.reports_taken < reports_awaited;
        if (s.reply == Reply::report || (s.reply == Reply::report_or_f3 && awaited)) {
          if (awaited) ++out.reports_taken;
        } else if (s.reply == Reply::meta_mode) {
          out.meta_mode = s.value;
          latin_alt = !meta_escapes(s.value);  // for what follows the answer
        } else if (s.has_key) {
          out.keys.push_back(s.key);
        }
        i += s.length;
      }
    } else if (b < 0x80) {
      if (b == 127)
        out.keys.push_back(key_of(pc_key(PcKeyId::backspace).plain));  // Backspace sends DEL
      else if (b == 0)
        out.keys.push_back(key_of(pc_key(PcKeyId::d2).ctrl));  // Ctrl-@ (Ctrl-2)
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
      if (n > 0 && have == n) {
        const std::string_view ch = bytes.substr(i, n);
        if (const PcCode a = latin_alt ? utf8_meta_code(ch) : PcCode{}; a.given()) {
          out.keys.push_back(key_of(a));
        } else if (typed != kNoTyping && typed + 1 == out.keys.size()) {
          out.keys[typed].text += ch;
        } else {
          out.keys.push_back(paste(ch));
          typed = out.keys.size() - 1;
        }
        i += n;
        continue;
      }
      // A byte that starts no character: the eighth bit set on an ASCII letter is Meta.
      if (have == 1) {
        if (const PcCode a = eighth_bit_meta_code(b); a.given()) out.keys.push_back(key_of(a));
      }
      i += n == 0 ? 1 : have;  // other stray bytes are dropped
    }
  }
  out.consumed = i;
  return out;
}

}  // namespace platform
