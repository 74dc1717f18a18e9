// SPDX-License-Identifier: MIT
// Bytes written out for a test's messages and for comparisons that should show each byte:
// "85 EB 20". Header only, so that the tests of what lies below the platform have it too.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

inline std::string hex(const unsigned char* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return out;
}

inline std::string hex(std::string_view s) {
  return hex(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

inline std::string hex(const std::vector<unsigned char>& bytes) {
  return hex(bytes.data(), bytes.size());
}

// A zero-terminated byte string, its terminator left out.
inline std::string hex(const unsigned char* zero_terminated) {
  return hex(zero_terminated, std::strlen(reinterpret_cast<const char*>(zero_terminated)));
}

}  // namespace testing_support
