// SPDX-License-Identifier: MIT
#include "clipboard_texts.h"

// Bytes from tools/tamil2glyphs.py; the Unicode of each is in clipboard_texts.h, and the
// tests read every one back through the same tables.
// clang-format off
const char kNotPastedLine[]      = "\xF6\xAE\xE7\xB3\xF0\xE7\xD9\xF4 \xE5\xD3\x95\xB1\x8C\xEA\xAF: ";
const char kFirstNotPastedLine[] = "\x8F\xF4\xEC\xD9\xA7\x8C: ";
const char kCopyRefusedLine[]    = "\xEE\xEA\x85\xEC\x8A\xA8\xEA \x8F\x82\xE9\xA7\xDA\xA6\x87\xEC";
// clang-format on
