// Terminal input as PC keys: the bytes a terminal sends for its keys (VT100/xterm escape
// sequences, the Linux console's variants, Esc-prefixed Meta) turned into what the BIOS
// keyboard service would have reported for the same keys. Pure: no terminal is touched.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

// One key as deliver_key takes it: an ordinary byte, or (extended) a zero then scan.
struct TerminalKey {
  unsigned char first = 0;
  unsigned char scan = 0;
  bool extended = false;

  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

struct TerminalDecode {
  std::vector<TerminalKey> keys;
  std::size_t consumed = 0;  // bytes used; the rest is the start of an unfinished sequence
};

// Decodes as much of bytes as forms whole keys. An Esc, an escape sequence or a UTF-8
// character cut off at the end is left unconsumed for the next call, unless timed_out says
// that no more bytes came within the short wait: then a lone Esc is the Esc key and the bytes
// of a cut-off sequence count as the keys they are one by one.
//
// Typed non-ASCII characters (UTF-8) are consumed and dropped: the programs take Tamil from
// their own keyboard layouts over ASCII keys, and a host character has no PC key to become.
// Sequences the decoder does not know (focus reports, keys the PC had not) are dropped whole.
TerminalDecode decode_terminal_input(std::string_view bytes, bool timed_out);

}  // namespace platform
