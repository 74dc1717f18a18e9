// SPDX-License-Identifier: MIT
// The terminal's clipboard sequence and its base64.
#include "tty/tty_clipboard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TtyClipboard, Base64) {
  struct Case {
    std::string bytes, want;
  };
  // clang-format off
  const Case cases[] = {
    // RFC 4648's test vectors: every padding
    {"",       ""},
    {"f",      "Zg=="},
    {"fo",     "Zm8="},
    {"foo",    "Zm9v"},
    {"foob",   "Zm9vYg=="},
    {"fooba",  "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    // the last digits of the alphabet, and bytes past 127 (no sign extension)
    {"\xfb\xff\xbf", "+/+/"},
    {std::string("\0\0\0", 3), "AAAA"},
    {"\xff", "/w=="},
    // Tamil as UTF-8: அம்மா
    {"\xe0\xae\x85\xe0\xae\xae\xe0\xaf\x8d\xe0\xae\xae\xe0\xae\xbe", "4K6F4K6u4K+N4K6u4K6+"},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(platform::base64(c.bytes), c.want)
        << "bytes of length " << c.bytes.size() << ": " << c.want;
}

TEST(TtyClipboard, Sequence) {
  EXPECT_EQ(platform::clipboard_sequence("foo"), "\x1b]52;c;Zm9v\a");
  EXPECT_EQ(platform::clipboard_sequence(""), "\x1b]52;c;\a");
}

}  // namespace
