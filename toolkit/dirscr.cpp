// SPDX-License-Identifier: MIT
#include "dirscr.h"

#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/textpage.h"

std::uint16_t* const farptr = text_page_cells();
unsigned char* const farptrchar = text_page_bytes();

namespace {

constexpr int kCells = kTextColumns * kTextRows;
constexpr unsigned char kShadowAttr = 0x0E;  // yellow on black

// The linear cell index of (x, y), or -1 when it lies outside the page.
int cell_at(int x, int y) {
  const int i = y * kTextColumns + x;
  return i >= 0 && i < kCells ? i : -1;
}

void put_char(int x, int y, unsigned char ch) {
  if (int i = cell_at(x, y); i >= 0) farptrchar[i * 2] = ch;
}

void put_attr(int x, int y, unsigned char attr) {
  if (int i = cell_at(x, y); i >= 0) farptrchar[i * 2 + 1] = attr;
}

int write_chars(int x, int y, const unsigned char* str) {
  int n = 0;
  for (; str[n]; ++n) put_char(x + n, y, str[n]);
  return n;
}

}  // namespace

void dwrite(int x, int y, unsigned ch, unsigned tattr, unsigned char battr) {
  const int i = cell_at(x, y);
  if (i < 0) return;
  const auto attr = static_cast<unsigned char>(tattr | static_cast<unsigned>(battr << 4));
  farptr[i] = static_cast<std::uint16_t>((ch & 0xFF) | static_cast<unsigned>(attr << 8));
}

void dwritestr(int x, int y, const unsigned char* str) { write_chars(x, y, str); }

void dwriteintstr(int x, int y, const unsigned char* str) {
  for (int n = write_chars(x, y, str); n < 4; ++n) put_char(x + n, y, ' ');
}

void dwritecolorstr(int x, int y, const unsigned char* str) {
  for (int n = 0; str[n]; ++n) dwrite(x + n, y, str[n], kShadowAttr, 0);
}

unsigned char set_back(int row, int col, unsigned char back) {
  if (int i = cell_at(col, row); i >= 0) {
    unsigned char& attr = farptrchar[i * 2 + 1];
    attr = static_cast<unsigned char>(((back << 4) & 0xF0) | (attr & 0x0F));
  }
  const int next = cell_at(col + 1, row);
  return next >= 0 ? farptrchar[next * 2] : 0;
}

void horiz_back(int x1, int x2, int row, unsigned char back) {
  for (int x = x1; x <= x2; ++x) set_back(row, x, back);
}

void horiz_shadow(int x1, int x2, int row) {
  for (int x = x1; x <= x2; ++x) put_attr(x, row, kShadowAttr);
}

void vert_shadow(int y1, int y2, int col) {
  for (int y = y1; y < y2; ++y) {
    put_attr(col, y, kShadowAttr);
    put_attr(col + 1, y, kShadowAttr);
  }
}

void Box(int x1, int y1, int x2, int y2, unsigned char bbc, unsigned char bfc) {
  // Code page 437 double-line pieces; they lie outside the codes the Tamil font replaces.
  dwrite(x1, y1, 0xC9, bfc, bbc);
  for (int x = x1 + 1; x < x2; ++x) dwrite(x, y1, 0xCD, bfc, bbc);
  dwrite(x2, y1, 0xBB, bfc, bbc);
  dwrite(x1, y2, 0xC8, bfc, bbc);
  for (int x = x1 + 1; x < x2; ++x) dwrite(x, y2, 0xCD, bfc, bbc);
  dwrite(x2, y2, 0xBC, bfc, bbc);
  for (int y = y1 + 1; y < y2; ++y) dwrite(x1, y, 0xBA, bfc, bbc);
  for (int y = y1 + 1; y < y2; ++y) dwrite(x2, y, 0xBA, bfc, bbc);
}

void shadow_box(int x1, int y1, int x2, int y2, unsigned char bbc, unsigned char bfc,
                unsigned char bc, unsigned char fc) {
  // The shadow first, so that the frame wins where they meet.
  vert_shadow(y1 + 1, y2 + 1, x2 + 1);
  horiz_shadow(x1 + 2, x2 + 2, y2 + 1);
  Box(x1, y1, x2, y2, bbc, bfc);
  window(x1 + 2, y1 + 2, x2, y2);
  textbackground(bc);
  textcolor(fc);
  clrscr();
}

void cursor(int start, int end) { bios_set_cursor_shape(start, end); }

void putglyph(unsigned char ch) {
  if (ch != 7 && ch != 8 && ch != 10 && ch != 13) {
    putch(ch);
    return;
  }
  // Written as any other character is: the cell, then the cursor on by one, wrapping to the
  // next row after the window's last column and scrolling the window from its last row.
  text_info ti;
  gettextinfo(&ti);
  const int x = ti.winleft - 1 + wherex() - 1;
  const int y = ti.wintop - 1 + wherey() - 1;
  if (int i = cell_at(x, y); i >= 0) farptr[i] = static_cast<std::uint16_t>(ch | ti.attribute << 8);
  if (wherex() < ti.winright - ti.winleft + 1) {
    gotoxy(wherex() + 1, wherey());
  } else {
    putch('\r');
    putch('\n');
  }
}

void putglyphs(const char* text) {
  for (; *text; ++text) putglyph(static_cast<unsigned char>(*text));
}
