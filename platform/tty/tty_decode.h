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
  // How many of the awaited position reports came (see reports_awaited).
  int reports_taken = 0;
  // The terminal's answer to the query whether it sends Meta as an Esc prefix (ESC [ ? 1036
  // $ p): 1 or 3 when it does, 0 for a terminal that knows no such mode, 2 or 4 when it does
  // not; -1 when no answer came here.
  int meta_mode = -1;
};

// Decodes as much of bytes as forms whole keys. An Esc, an escape sequence or a UTF-8
// character cut off at the end is left unconsumed for the next call, unless timed_out says
// that no more bytes came within the short wait: then a lone Esc is the Esc key and the bytes
// of a cut-off sequence count as the keys they are one by one.
//
// Typed non-ASCII characters (UTF-8: Tamil from the desktop's own keyboard, any other
// script) have no PC key to become: each run of them is a paste of its text, which the
// programs turn into glyph codes key by key as any paste. Alt-letters from a terminal that
// sets the eighth bit for Meta are keys: a lone byte 0xC1-0xDA or 0xE1-0xFA (it starts no
// UTF-8 character) always, and its UTF-8 form (U+00C1-U+00DA, U+00E1-U+00FA: "ä" for
// Alt-d) only where latin_alt says that the terminal may send Meta that way; elsewhere those
// letters are typed text too; an answer to the query whether the terminal sends Meta as an
// Esc prefix (see meta_mode) decides it anew for what follows it. Sequences the decoder does not
// know (focus reports, keys the PC had not) are dropped whole.
//
// A cursor position report (ESC [ row ; col R) is never a key: it answers the back end's
// own query, and may come late or unasked. ESC [ 1 ; m R with m of 2-16 is also what
// terminals send for F3 with modifiers: it is a report only while reports_awaited (the
// reports the back end asked for and has not had yet) is more than the reports taken so far
// in this call (the result's reports_taken), else the key. Every other form with a row and
// a column is dropped, awaited or not (an awaited one counts as taken).
//
// A bracketed paste is one paste whose text is every byte between its markers, escape
// sequences included (they are text, never keys); an empty one gives nothing. Until its end
// marker has come it stays unconsumed, timed_out or not, so that a paste split over reads (a
// slow link) arrives whole, unless its text has grown past kMaxPasteBytes: then the text so
// far goes out in pieces of at most that and the result's in_paste says that the rest
// continues it. in_paste: bytes starts inside such a paste (the previous result's in_paste).
// Shift-Ins (ESC [ 2 ; 2 ~, rxvt's ESC [ 2 $) is a clipboard_paste, not a key.
TerminalDecode decode_terminal_input(std::string_view bytes, bool timed_out, bool in_paste = false,
                                     int reports_awaited = 0, bool latin_alt = false);

// Gives up on an unfinished paste whose end marker never came: bytes (what
// decode_terminal_input left with paste_unfinished) as the paste's text so far, in pieces of
// at most kMaxPasteBytes, all of it consumed and the paste over.
TerminalDecode end_unfinished_paste(std::string_view bytes, bool in_paste);

}  // namespace platform
