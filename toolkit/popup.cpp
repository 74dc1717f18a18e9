// SPDX-License-Identifier: MIT
#include "popup.h"

#include <cstring>

#include "dirscr.h"
#include "platform/pc_keys.h"
#include "platform/textpage.h"

// clang-format off
// Glyph codes as the keyboard composes them (data/tamil-glyphs.tsv and tamil-syllables.tsv),
// syllable by syllable; a prefix sign stands in the cell before its consonant.
const unsigned char kIdleStatusMessage[27] = {
    0xF4, 0xED, 0xDA, 0xD5, 0xFE,                    // தமிழ்      த மி ழ்
    ' ',
    0xE1, 0xA9, 0xEA, 0xDA, 0xEC, 0xAC,              // ஆங்கிலச்   ஆ ங் கி ல ச்
    ' ',
    0x85, 0xE8, 0xD9, 0xA6,                          // சொல்       சொ (ெ ச ா) ல்
    ' ',
    0x85, 0xE8, 0xE9, 0xEC, 0xD9, 0xA8, 0xEA, 0xDA,  // செயலாக்கி  செ (ெ ச) ய லா க் கி
    0};
// clang-format on

namespace {

constexpr int kSelectorSize = 10;  // hot letters a menu remembers

// Copies the cells of columns left ... right, rows top ... bottom (0-based, inclusive) from
// the page into buf (save) or back. The console library does it while the rectangle lies on
// the screen. A box at the right or bottom edge casts shadow cells past it, which the direct
// writer puts where its linear offsets land (the next row's first cells) or drops past the
// page; gettext refuses such a rectangle, so it is copied by the same linear offsets instead,
// and exactly what the box overwrote comes back.
void copy_rect(int left, int top, int right, int bottom, std::uint16_t* buf, bool save) {
  const int done = save ? gettext(left + 1, top + 1, right + 1, bottom + 1, buf)
                        : puttext(left + 1, top + 1, right + 1, bottom + 1, buf);
  if (done) return;
  auto* bytes = reinterpret_cast<unsigned char*>(buf);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x, bytes += 2) {
      const int i = y * kTextColumns + x;
      if (i < 0 || i >= kTextColumns * kTextRows) continue;
      if (save)
        std::memcpy(bytes, farptrchar + i * 2, 2);
      else
        std::memcpy(farptrchar + i * 2, bytes, 2);
    }
  }
}

// The saved rectangle of a frame: the frame and its shadow, two columns right and one row
// down. Null when the corners leave no rectangle.
std::uint16_t* save_under_box(int x1, int y1, int x2, int y2) {
  const int columns = x2 - x1 + 3;
  const int rows = y2 - y1 + 2;
  if (columns <= 0 || rows <= 0) return nullptr;
  auto* buf = new std::uint16_t[static_cast<std::size_t>(columns * rows)]();
  copy_rect(x1, y1, x2 + 2, y2 + 1, buf, true);
  return buf;
}

int upper_case(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

PopUp::PopUp(int TopR, int TopC, unsigned char Fgnd, unsigned char B, unsigned char BFgnd,
             unsigned char BB, unsigned char H, unsigned char S, const unsigned char* txt)
    : x1(TopR),
      y1(TopC),
      x2(TopR),
      y2(TopC),
      NEntries(0),
      Fore(Fgnd),
      Back(B),
      BBack(BB),
      BFore(BFgnd),
      Hilite(H),
      SelBar(S) {
  gettextinfo(&ti);
  cursor(0x20, 0);

  // The box is sized from the caption: one row per '~', as wide as the widest entry (the hot
  // letters count, the '~' do not).
  int length = 0;
  int count = 0;
  for (const unsigned char* p = txt; *p; ++p) {
    if (*p == '|') {
      if (count > length) length = count;
      count = 0;
    } else if (*p == '~') {
      ++NEntries;
    } else {
      ++count;
    }
  }
  if (count > length) length = count;
  x2 = x1 + length + 3;
  y2 = y1 + NEntries + 1;

  textbuff = save_under_box(x1, y1, x2, y2);
  shadow_box(x1, y1, x2, y2, BBack, BFore, Back, Fore);

  // The entries, straight into the page. A caption whose '~' and '|' do not pair up (no
  // caller writes one) is clipped to the inside of the frame, so that nothing lands outside
  // the saved rectangle; a '~' at the very end has no hot letter to take.
  const int last_col = x1 + length + 2;
  int row = y1 + 1;
  int col = x1 + 2;
  int n = 0;
  auto put = [&](unsigned char ch, unsigned char fore) {
    if (row < y2 && col <= last_col) dwrite(col, row, ch, fore, Back);
    ++col;
  };
  for (const unsigned char* p = txt; *p; ++p) {
    if (*p == '~') {
      if (!p[1]) break;
      ++p;
      if (n < kSelectorSize) Selector[n] = *p;  // later hot letters are drawn, not kept
      ++n;
      put(*p, Hilite);
    } else if (*p == '|') {
      ++row;
      col = x1 + 2;
    } else {
      put(*p, Fore);
    }
    if (row < y2) horiz_back(col, last_col, row, Back);
  }
}

PopUp::PopUp(int TopR, int TopC, int BotR, int BotC, unsigned char B, unsigned char Fgnd,
             unsigned char BB, unsigned char BFgnd)
    : x1(TopR), y1(TopC), x2(BotR), y2(BotC), Fore(Fgnd), Back(B), BBack(BB), BFore(BFgnd) {
  cursor(0x20, 0);
  gettextinfo(&ti);
  textbuff = save_under_box(x1, y1, x2, y2);
  shadow_box(x1, y1, x2, y2, BBack, BFore, Back, Fore);
}

void PopUp::BouncingBar(int ItemNo) {
  for (int c = x1 + 1; c <= x2 - 1; ++c) set_back(y1 + 1 + ItemNo, c, SelBar);
}

void PopUp::ResetBar(int ItemNo) {
  for (int c = x1 + 1; c <= x2 - 1; ++c) set_back(y1 + 1 + ItemNo, c, Back);
}

void PopUp::WriteStatusLine(const unsigned char* const* s, int ItemNo, int x, int y) {
  if (!s) return;
  window(1, 1, kTextColumns, kTextRows);
  gotoxy(x, y);
  if (const unsigned char* text = s[ItemNo]) cputs(reinterpret_cast<const char*>(text));
  clreol();
  window(x1, y1, x2, y2);
}

int PopUp::Selection(int ItemNo, const unsigned char* const* s, int staposx, int staposy) {
  int Pick = -2;
  do {
    WriteStatusLine(s, ItemNo, staposx, staposy);
    BouncingBar(ItemNo);
    int key = getch();
    ResetBar(ItemNo);
    if (key == 0) key = getch();
    // No keyboard left (the platform without a back end) reads as Esc rather than a key
    // that never comes.
    if (key < 0) key = platform::kEsc;
    switch (key) {
      case platform::kEnter:
        Pick = ItemNo;
        break;
      case platform::kEsc:
        ItemNo = -1;
        Pick = -1;
        break;
      case platform::kScanUp:  // Up, and the capital H
        if (NEntries > 0) ItemNo = ItemNo > 0 ? ItemNo - 1 : NEntries - 1;
        WriteStatusLine(s, ItemNo, staposx, staposy);
        break;
      case platform::kScanDown:  // Down, and the capital P
        if (NEntries > 0) ItemNo = ItemNo + 1 < NEntries ? ItemNo + 1 : 0;
        WriteStatusLine(s, ItemNo, staposx, staposy);
        break;
      case platform::kScanLeft:  // Left, and the capital K
        ItemNo = 100;
        Pick = 100;
        break;
      case platform::kScanRight:  // Right, and the capital M
        ItemNo = 101;
        Pick = 101;
        break;
      default: {
        // A hot letter only moves the bar; Enter still has to confirm it.
        const int letter = upper_case(key);
        const int kept = NEntries < kSelectorSize ? NEntries : kSelectorSize;
        for (int I = 0; I < kept; ++I)
          if (Selector[I] == letter) ItemNo = I;
        WriteStatusLine(s, ItemNo, staposx, staposy);
        break;
      }
    }
  } while (ItemNo != Pick);

  // The idle text stands where the title row has it (wherex counts from 1), so that the
  // title does not move when the menu closes.
  window(1, 1, kTextColumns, kTextRows);
  gotoxy(staposx, staposy);
  while (wherex() < kIdleStatusColumn + 1) putch(' ');
  cputs(reinterpret_cast<const char*>(kIdleStatusMessage));
  clreol();
  window(x1, y1, x2, y2);
  return ItemNo;
}

PopUp::~PopUp() {
  if (textbuff) copy_rect(x1, y1, x2 + 2, y2 + 1, textbuff, false);
  delete[] textbuff;
  window(ti.winleft, ti.wintop, ti.winright, ti.winbottom);
  textattr(ti.attribute);
  gotoxy(ti.curx, ti.cury);
  cursor(3, 4);
}
