// SPDX-License-Identifier: MIT
#include "core/host_names.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

// Converts names between raw bytes and UTF-8 and reads the process's current directory. Each byte
// from 128 up becomes two, so 0xE9 turns into 0xC3 0xA9, and utf8_as_bytes folds such pairs back
// into one.
std::string bytes_as_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::string utf8_as_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // Lead bytes 0xC2 and 0xC3 cover exactly U+0080 to U+00FF.
    const bool pair = (b == 0xC2 || b == 0xC3) && i + 1 < text.size() &&
                      (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    if (pair) {
      out +=
          static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string host_cwd() {
  std::string buf(256, '\0');
  for (;;) {
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.c_str());
    if (errno != ERANGE) return {};
    // ERANGE means the path did not fit, so 256 grows to 512 and so on.
    buf.resize(buf.size() * 2);
  }
}

}  // namespace platform
