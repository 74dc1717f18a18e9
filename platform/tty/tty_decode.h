// SPDX-License-Identifier: MIT
// Terminal input as PC keys: the bytes a terminal sends for its keys (VT100/xterm escape
// sequences, the Linux console's variants, Esc-prefixed Meta) turned into what the BIOS
// keyboard service would have reported for the same keys, and the terminal's bracketed
// pastes (ESC [ 200 ~ TEXT ESC [ 201 ~) as pastes. Pure: no terminal is touched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the back end hands on for a stretch of input.
struct TerminalKey {
  // key: one key as deliver_key takes it, an ordinary byte in first, or (extended) a zero
  // then scan. paste: the terminal's own paste, its bytes in text exactly as they came
  // (deliver_paste). clipboard_paste: Shift-Ins, a paste of what the program last copied
  // (deliver_clipboard_paste).
  enum class Kind : unsigned char { key, paste, clipboard_paste };
  unsigned char first = 0;
  unsigned char scan = 0;
  bool extended = false;
  Kind kind = Kind::key;
  std::string text{};

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

// The most bytes one paste carries. A document holds at most 32,767 lines of 80 glyph codes;
// as UTF-8 Tamil (3 bytes a letter) with line ends that is under 8 MB, so any paste a
// document can take comes whole, and what the decoder holds while a paste arrives stays
// bounded. A longer paste comes as several pastes of at most this many bytes, each cut before
// a UTF-8 character or a CR LF would be split.
constexpr std::size_t kMaxPasteBytes = std::size_t{8} << 20;

struct TerminalDecode {
  std::vector<TerminalKey> keys;
  // Bytes used; the rest is the start of an unfinished sequence or of an unfinished paste.
  std::size_t consumed = 0;
  // A paste longer than kMaxPasteBytes was cut and is still coming: the bytes from consumed
  // on continue its text (its start marker is gone). Passed to the next call.
  bool in_paste = false;
  // The bytes from consumed on are a paste waiting for its end marker (more text or the end
  // marker itself). The Esc time-out means nothing to them: see decode_terminal_input.
  bool paste_unfinished = false;
};

// Decodes as much of bytes as forms whole keys. An Esc, an escape sequence or a UTF-8
// character cut off at the end is left unconsumed for the next call, unless timed_out says
// that no more bytes came within the short wait: then a lone Esc is the Esc key and the bytes
// of a cut-off sequence count as the keys they are one by one.
//
// Typed non-ASCII characters (UTF-8) are consumed and dropped: the programs take Tamil from
// their own keyboard layouts over ASCII keys, and a host character has no PC key to become.
// Sequences the decoder does not know (focus reports, keys the PC had not) are dropped whole.
//
// A bracketed paste is one paste whose text is every byte between its markers, escape
// sequences included (they are text, never keys); an empty one gives nothing. Until its end
// marker has come it stays unconsumed, timed_out or not, so that a paste split over reads (a
// slow link) arrives whole, unless its text has grown past kMaxPasteBytes: then the text so
// far goes out in pieces of at most that and the result's in_paste says that the rest
// continues it. in_paste: bytes starts inside such a paste (the previous result's in_paste).
// Shift-Ins (ESC [ 2 ; 2 ~, rxvt's ESC [ 2 $) is a clipboard_paste, not a key.
TerminalDecode decode_terminal_input(std::string_view bytes, bool timed_out, bool in_paste = false);

// Gives up on an unfinished paste whose end marker never came: bytes (what
// decode_terminal_input left with paste_unfinished) as the paste's text so far, in pieces of
// at most kMaxPasteBytes, all of it consumed and the paste over.
TerminalDecode end_unfinished_paste(std::string_view bytes, bool in_paste);

}  // namespace platform
