// SPDX-License-Identifier: MIT
#include "page.h"

namespace vprinter {

namespace {
std::size_t Index(int x, int y, int stride) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
         static_cast<std::size_t>(x / 8);
}
}  // namespace

// bits_ is sized by the offset of the row just past the last, so width_, length_ and stride_ must
// stay declared before it; 3060 units across take 383 bytes a row.
Page::Page(int width, int length)
    : width_(width > 0 ? width : 1),
      length_(length > 0 ? length : 1),
      stride_((width_ + 7) / 8),
      bits_(Index(0, length_, stride_)) {}

bool Page::strike(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= length_) return false;
  std::uint8_t& byte = bits_[Index(x, y, stride_)];
  const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
  // Only a newly set bit is counted, which keeps dots_ equal to the number of set bits, as blank()
  // needs.
  if ((byte & bit) == 0) {
    byte = static_cast<std::uint8_t>(byte | bit);
    ++dots_;
  }
  return true;
}

bool Page::dot(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= length_) return false;
  const std::uint8_t byte = bits_[Index(x, y, stride_)];
  // The mask must match the one in strike: x = 10 is bit 0x20 of byte 1.
  return (byte & (0x80u >> (x % 8))) != 0;
}

}  // namespace vprinter
