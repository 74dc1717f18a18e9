// SPDX-License-Identifier: MIT
#include "menu.h"

#include "dirscr.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "platform/textpage.h"

namespace {

constexpr int kMaxEntries = 10;  // entries a bar remembers (Pos, Selector)

}  // namespace

MenuBar::MenuBar(int R, int F, unsigned char Fgnd, unsigned char B, unsigned char H,
                 unsigned char S, const unsigned char* txt)
    : Row(R),
      First(F),
      NEntries(0),
      Pos{F, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      Fore(Fgnd),
      Back(B),
      Hilite(H),
      SelBar(S),
      Selector{} {
  horiz_back(0, kTextColumns - 1, Row, Back);
  int i = 0;
  int c = First + 1;
  for (const unsigned char* p = txt; *p; ++p, ++c) {
    if (*p == '~') {
      if (!p[1]) break;  // a '~' at the very end has no hot letter to take
      ++p;
      if (i < kMaxEntries) Selector[i] = *p;
      dwrite(c, Row, *p, Hilite, Back);
      ++NEntries;
    } else if (*p == '|') {
      ++c;
      ++i;
      if (i < kMaxEntries) Pos[i] = c;
    } else {
      dwrite(c, Row, *p, Fore, Back);
    }
  }
}

void MenuBar::BouncingBar(int ItemNo) {
  if (ItemNo < 0 || ItemNo >= kMaxEntries || Pos[ItemNo] < 0) return;
  // set_back reports the cell after the one it paints: paint on until the blank that closes
  // the caption is painted too. A caption running to the end of the row stops there (no
  // caller highlights one).
  int c = Pos[ItemNo];
  while (set_back(Row, c, SelBar) != ' ' && c < kTextColumns - 1) ++c;
  if (c < kTextColumns - 1) set_back(Row, c + 1, SelBar);
}

void MenuBar::ResetBar(int ItemNo) {
  if (ItemNo < 0 || ItemNo >= kMaxEntries || Pos[ItemNo] < 0) return;
  int c = Pos[ItemNo];
  while (set_back(Row, c, Back) != ' ' && c < kTextColumns - 1) ++c;
  if (c < kTextColumns - 1) set_back(Row, c + 1, Back);
}

int MenuBar::Selection(int ItemNo) {
  int Pick = -2;
  do {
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
      case platform::kScanLeft:  // Left, and the capital K
        if (NEntries > 0) ItemNo = ItemNo > 0 ? ItemNo - 1 : NEntries - 1;
        break;
      case platform::kScanRight:  // Right, and the capital M
        if (NEntries > 0) ItemNo = ItemNo + 1 < NEntries ? ItemNo + 1 : 0;
        break;
      default: {
        // The bar moves; nothing is chosen.
        const int kept = NEntries < kMaxEntries ? NEntries : kMaxEntries;
        for (int I = 0; I < kept; ++I)
          if (Selector[I] == key) ItemNo = I;
        break;
      }
    }
  } while (ItemNo != Pick);
  return ItemNo;
}

int MenuBar::MaxEntries() { return NEntries; }
