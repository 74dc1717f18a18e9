// SPDX-License-Identifier: MIT
#include "screens.h"

#include <cstring>

#include "dirscr.h"
#include "music.h"
#include "platform/conio.h"
#include "platform/textpage.h"
#include "popup.h"

namespace {

// Writes lines up to the first empty one, each centred by its byte length, from row top.
void write_centred(const unsigned char* const* lines, int top) {
  for (int i = 0; lines[i][0] != 0; ++i) {
    const int length = static_cast<int>(std::strlen(reinterpret_cast<const char*>(lines[i])));
    dwritecolorstr((kTextColumns - length) / 2, top + i, lines[i]);
  }
}

void clear_screen_blue() {
  window(1, 1, 80, 25);
  textbackground(BLUE);
  clrscr();
}

// One pass of the tune at most; a key waiting after a note ends it there.
void play_until_key() {
  for (int i = 0; i < 41; ++i) {
    music();
    if (kbhit()) break;
  }
}

// Reads one key and drops it, both bytes of an extended key, so that the screen after this
// one does not receive half a key.
void discard_key() {
  if (getch() == 0) getch();
}

}  // namespace

void writeintro() { write_centred(IntroText, 5); }

void writeending() { write_centred(EndText, 8); }

void Introduction() {
  clear_screen_blue();
  writeintro();
  play_until_key();
  discard_key();
  clear_screen_blue();
}

void Ending() {
  clear_screen_blue();
  // Black inside with yellow text, the frame light magenta on magenta; closing it at the end
  // brings back the blue screen.
  PopUp box(10, 2, 70, 16, BLACK, YELLOW, MAGENTA, LIGHTMAGENTA);
  writeending();
  play_until_key();
  discard_key();
}
