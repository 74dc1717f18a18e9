// SPDX-License-Identifier: MIT
#include "prnbox.h"

#include <algorithm>

#include "music.h"
#include "platform/conio.h"
#include "popup.h"

namespace {

constexpr int kEsc = 27;

// One whole key: an extended key's scan code is read with it; -1 when the keyboard has ended.
int ReadKey() {
  const int key = getch();
  if (key != 0) return key;
  return getch() < 0 ? -1 : 0x100;
}

}  // namespace

int PrintEngineBox(const std::vector<std::string>& lines) {
  text_info ti{};
  gettextinfo(&ti);
  int len = 0;
  for (const std::string& l : lines) len = std::max(len, static_cast<int>(l.size()));
  const int wid = static_cast<int>(lines.size());
  const int x = (ti.screenwidth - len) / 2 - 2;
  const int y = (ti.screenheight - wid) / 2 - 2;
  {
    PopUp box(x, y, x + len + 3, y + wid + 1, 4, 13, 3, 14);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) cputs("\r\n");
      putch(' ');
      cputs(lines[i].c_str());
    }
    for (;;) {
      const int key = ReadKey();
      if (key == kEsc || key < 0) break;
    }
    BeepToLow();
  }
  return 0;
}
