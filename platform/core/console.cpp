// SPDX-License-Identifier: MIT
// The console library and the text page: windows, the cursor, output with wrap and scroll,
// screen rectangles, and the keyboard as getch and kbhit read it.
#include "core/console.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/machine.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "platform/textpage.h"

namespace platform {

namespace {

ConsoleState& con() { return machine().console; }
VideoState& vid() { return machine().video; }

std::uint16_t cell(unsigned char ch, unsigned char attr) {
  return static_cast<std::uint16_t>(ch | (attr << 8));
}

// Rows top ... bottom of columns left ... right, 0-based inclusive, move up by one row
// (down when up is false); the row that opens is filled with blanks of attr.
void scroll_rect(int left, int top, int right, int bottom, bool up, unsigned char attr) {
  auto& page = machine().page;
  const std::size_t width = static_cast<std::size_t>(right - left + 1);
  if (up) {
    for (int y = top; y < bottom; ++y)
      std::memmove(&page[static_cast<std::size_t>(y * kTextColumns + left)],
                   &page[static_cast<std::size_t>((y + 1) * kTextColumns + left)],
                   width * sizeof page[0]);
  } else {
    for (int y = bottom; y > top; --y)
      std::memmove(&page[static_cast<std::size_t>(y * kTextColumns + left)],
                   &page[static_cast<std::size_t>((y - 1) * kTextColumns + left)],
                   width * sizeof page[0]);
  }
  const int open_row = up ? bottom : top;
  for (int x = left; x <= right; ++x)
    page[static_cast<std::size_t>(open_row * kTextColumns + x)] = cell(' ', attr);
}

}  // namespace

void console_beep() {
  // The console's bell: a short tone, as the PC's BIOS gave for character 7.
  sound(880);
  delay(120);
  nosound();
}

void console_line_feed() {
  auto& c = con();
  auto& v = vid();
  if (v.cursor_y >= c.win_bottom) {
    scroll_rect(c.win_left, c.win_top, c.win_right, c.win_bottom, true, c.attr);
    v.cursor_y = c.win_bottom;
  } else {
    ++v.cursor_y;
  }
}

void teletype_line_feed() {
  auto& v = vid();
  if (v.cursor_y >= kTextRows - 1) {
    // The BIOS fills the new bottom row with the attribute found under the cursor.
    auto attr = static_cast<unsigned char>(
        machine().page[static_cast<std::size_t>(v.cursor_y * kTextColumns + v.cursor_x)] >> 8);
    scroll_rect(0, 0, kTextColumns - 1, kTextRows - 1, true, attr);
    v.cursor_y = kTextRows - 1;
  } else {
    ++v.cursor_y;
  }
}

}  // namespace platform

using platform::con;
using platform::vid;

unsigned char* text_page_bytes() {
  return reinterpret_cast<unsigned char*>(platform::machine().page.data());
}

std::uint16_t* text_page_cells() { return platform::machine().page.data(); }

void window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kTextColumns || bottom > kTextRows || left > right ||
      top > bottom)
    return;
  auto& c = con();
  c.win_left = left - 1;
  c.win_top = top - 1;
  c.win_right = right - 1;
  c.win_bottom = bottom - 1;
  vid().cursor_x = c.win_left;
  vid().cursor_y = c.win_top;
}

void gotoxy(int x, int y) {
  auto& c = con();
  if (x < 1 || y < 1 || x > c.win_right - c.win_left + 1 || y > c.win_bottom - c.win_top + 1)
    return;
  vid().cursor_x = c.win_left + x - 1;
  vid().cursor_y = c.win_top + y - 1;
}

int wherex() { return vid().cursor_x - con().win_left + 1; }
int wherey() { return vid().cursor_y - con().win_top + 1; }

void clrscr() {
  auto& c = con();
  auto& page = platform::machine().page;
  for (int y = c.win_top; y <= c.win_bottom; ++y)
    for (int x = c.win_left; x <= c.win_right; ++x)
      page[static_cast<std::size_t>(y * kTextColumns + x)] = platform::cell(' ', c.attr);
  vid().cursor_x = c.win_left;
  vid().cursor_y = c.win_top;
}

void clreol() {
  auto& c = con();
  auto& page = platform::machine().page;
  const int y = vid().cursor_y;
  if (y < 0 || y >= kTextRows) return;
  for (int x = vid().cursor_x; x <= c.win_right; ++x)
    page[static_cast<std::size_t>(y * kTextColumns + x)] = platform::cell(' ', c.attr);
}

void insline() {
  auto& c = con();
  const int y = vid().cursor_y;
  if (y < c.win_top || y > c.win_bottom) return;
  platform::scroll_rect(c.win_left, y, c.win_right, c.win_bottom, false, c.attr);
}

void delline() {
  auto& c = con();
  const int y = vid().cursor_y;
  if (y < c.win_top || y > c.win_bottom) return;
  platform::scroll_rect(c.win_left, y, c.win_right, c.win_bottom, true, c.attr);
}

int putch(int ch) {
  auto& c = con();
  auto& v = vid();
  const auto byte = static_cast<unsigned char>(ch);
  switch (byte) {
    case 7:
      platform::console_beep();
      break;
    case 8:
      if (v.cursor_x > c.win_left) --v.cursor_x;
      break;
    case 10:
      platform::console_line_feed();
      break;
    case 13:
      v.cursor_x = c.win_left;
      break;
    default:
      // After a teletype write the cursor may stand outside the window; write there all the
      // same, as the console library did, but never outside the page.
      if (v.cursor_x >= 0 && v.cursor_x < kTextColumns && v.cursor_y >= 0 && v.cursor_y < kTextRows)
        platform::machine().page[static_cast<std::size_t>(v.cursor_y * kTextColumns + v.cursor_x)] =
            platform::cell(byte, c.attr);
      if (++v.cursor_x > c.win_right) {
        v.cursor_x = c.win_left;
        platform::console_line_feed();
      }
      break;
  }
  return byte;
}

int cputs(const char* s) {
  int last = 0;
  for (; *s; ++s) last = putch(static_cast<unsigned char>(*s));
  return last;
}

int cprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = platform::format_va(format, args);
  va_end(args);
  for (char ch : text) putch(static_cast<unsigned char>(ch));
  return static_cast<int>(text.size());
}

void textcolor(int color) {
  auto& a = con().attr;
  a = static_cast<unsigned char>((a & 0x70) | (color & 0x8F));
}

void textbackground(int color) {
  auto& a = con().attr;
  a = static_cast<unsigned char>((a & 0x8F) | ((color << 4) & 0x70));
}

void textattr(int attribute) { con().attr = static_cast<unsigned char>(attribute); }

namespace {
bool rect_ok(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= kTextColumns && bottom <= kTextRows && left <= right &&
         top <= bottom;
}
}  // namespace

int gettext(int left, int top, int right, int bottom, void* dest) {
  if (!rect_ok(left, top, right, bottom)) return 0;
  auto* out = static_cast<unsigned char*>(dest);
  const unsigned char* page = text_page_bytes();
  const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
  for (int y = top - 1; y < bottom; ++y, out += row_bytes)
    std::memcpy(out, page + (y * kTextColumns + left - 1) * 2, row_bytes);
  return 1;
}

int puttext(int left, int top, int right, int bottom, const void* source) {
  if (!rect_ok(left, top, right, bottom)) return 0;
  const auto* in = static_cast<const unsigned char*>(source);
  unsigned char* page = text_page_bytes();
  const auto row_bytes = static_cast<std::size_t>(right - left + 1) * 2;
  for (int y = top - 1; y < bottom; ++y, in += row_bytes)
    std::memcpy(page + (y * kTextColumns + left - 1) * 2, in, row_bytes);
  return 1;
}

void gettextinfo(text_info* info) {
  auto& c = con();
  info->winleft = static_cast<unsigned char>(c.win_left + 1);
  info->wintop = static_cast<unsigned char>(c.win_top + 1);
  info->winright = static_cast<unsigned char>(c.win_right + 1);
  info->winbottom = static_cast<unsigned char>(c.win_bottom + 1);
  info->attribute = c.attr;
  info->normattr = 0x07;
  info->currmode = 3;
  info->screenheight = kTextRows;
  info->screenwidth = kTextColumns;
  info->curx = static_cast<unsigned char>(wherex());
  info->cury = static_cast<unsigned char>(wherey());
}

void _setcursortype(int cursor_type) {
  switch (cursor_type) {
    case _NOCURSOR:
      bios_set_cursor_shape(0x20, 0);
      break;
    case _SOLIDCURSOR:
      bios_set_cursor_shape(0, 15);
      break;
    default:
      bios_set_cursor_shape(13, 14);
      break;
  }
}

int getch() {
  auto& q = platform::machine().keyboard.queue;
  while (q.empty()) {
    // Without a back end there is no keyboard: report the end of input instead of hanging.
    if (!platform::backend()) return -1;
    platform::wait(-1, true);
  }
  const unsigned char b = q.front();
  q.pop_front();
  // Read, the Esc of a window's close is what tells the program a close was asked for.
  auto& kb = platform::machine().keyboard;
  if (kb.close_esc >= 0) --kb.close_esc;
  // A paste key read hands its text over; the one before, if nobody took it, is gone.
  if (kb.scan_next) {
    kb.scan_next = false;
    if (b == platform::kPasteScan && !kb.pastes.empty()) {
      kb.paste_read = std::move(kb.pastes.front());
      kb.pastes.pop_front();
    }
  } else {
    kb.scan_next = b == 0;
  }
  return b;
}

int getche() {
  const int k = getch();
  if (k > 0) putch(k);
  return k;
}

int kbhit() {
  auto& q = platform::machine().keyboard.queue;
  if (!q.empty()) return 1;
  platform::wait(0, true);
  if (!q.empty()) return 1;
  // A poll that finds nothing lets a millisecond pass: a program looping on kbhit then
  // neither burns the processor nor stops its virtual clock.
  platform::wait(1, false);
  return 0;
}
