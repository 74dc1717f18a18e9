// SPDX-License-Identifier: MIT
// The build's generators write bytes into C++ sources as string literals; this is how, once.
#pragma once

#include <cstdio>
#include <string>

namespace tools {

// A C++ string literal of the bytes of s: printable ASCII as it is, every other byte, a quote,
// a backslash and '?' (no trigraph can form) as a \xNN escape.
inline std::string c_literal(const std::string& s) {
  std::string out = "\"";
  bool after_escape = false;
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      // A hex escape takes every hex digit after it: end the literal before one.
      const bool hex_digit =
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (after_escape && hex_digit) out += "\" \"";
      out += ch;
      after_escape = false;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
      after_escape = true;
    }
  }
  return out + "\"";
}

}  // namespace tools
