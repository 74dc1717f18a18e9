// SPDX-License-Identifier: MIT
// DOS's standard output and input: teletype output at the cursor over the whole screen,
// and lines read from the keyboard with echo.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/console.h"
#include "core/machine.h"
#include "platform/conio.h"
#include "platform/dos.h"

namespace platform {

std::string format_va(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[256];
  const int n = std::vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (n < 0) return {};
  if (static_cast<std::size_t>(n) < sizeof small)
    return std::string(small, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), format, args);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

namespace {

// One byte of teletype output. Only the character byte of a cell is written: the screen's
// attributes stay as they are.
void teletype(unsigned char byte) {
  auto& v = machine().video;
  switch (byte) {
    case 7:
      console_beep();
      break;
    case 8:
      if (v.cursor_x > 0) --v.cursor_x;
      break;
    case 10:
      teletype_line_feed();
      break;
    case 13:
      v.cursor_x = 0;
      break;
    default: {
      if (v.cursor_x < 0 || v.cursor_x >= kTextColumns || v.cursor_y < 0 || v.cursor_y >= kTextRows)
        break;
      auto& c = machine().page[static_cast<std::size_t>(v.cursor_y * kTextColumns + v.cursor_x)];
      c = static_cast<std::uint16_t>((c & 0xFF00) | byte);
      if (++v.cursor_x >= kTextColumns) {
        v.cursor_x = 0;
        teletype_line_feed();
      }
      break;
    }
  }
}

// Standard output is a text-mode stream: a newline goes out as CR LF.
void stdout_byte(unsigned char byte) {
  if (byte == '\n') teletype('\r');
  teletype(byte);
}

}  // namespace
}  // namespace platform

namespace dos {

int vprintf(const char* format, va_list args) {
  const std::string text = platform::format_va(format, args);
  for (char ch : text) platform::stdout_byte(static_cast<unsigned char>(ch));
  return static_cast<int>(text.size());
}

int printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = dos::vprintf(format, args);
  va_end(args);
  return n;
}

int puts(const char* s) {
  for (; *s; ++s) platform::stdout_byte(static_cast<unsigned char>(*s));
  platform::stdout_byte('\n');
  return 1;
}

int putchar(int c) {
  platform::stdout_byte(static_cast<unsigned char>(c));
  return static_cast<unsigned char>(c);
}

char* gets(char* buf, int size) {
  if (size <= 0) return buf;
  int len = 0;
  for (;;) {
    const int k = getch();
    if (k < 0 || k == 13) break;
    if (k == 0) {  // an extended key has no place in a line
      getch();
      continue;
    }
    if (k == 8) {
      if (len > 0) {
        --len;
        platform::teletype('\b');
        platform::teletype(' ');
        platform::teletype('\b');
      }
      continue;
    }
    if (k < 32 && k != '\t') continue;  // other control keys type nothing
    if (len < size - 1) {
      buf[len++] = static_cast<char>(k);
      platform::teletype(static_cast<unsigned char>(k));
    }
  }
  buf[len] = '\0';
  platform::teletype('\r');
  platform::teletype('\n');
  return buf;
}

int scanf(const char* format, ...) {
  // Lines are read until the format meets something other than white space, as scanf on a
  // line-buffered console waits through empty lines.
  std::string input;
  for (;;) {
    char line[128];
    dos::gets(line, sizeof line);
    input += line;
    input += '\n';
    va_list args;
    va_start(args, format);
    const int r = std::vsscanf(input.c_str(), format, args);
    va_end(args);
    if (r != EOF) return r;
    if (!platform::backend()) return EOF;
  }
}

}  // namespace dos
