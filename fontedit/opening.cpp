// SPDX-License-Identifier: MIT
#include "opening.h"

#include <cstdio>

#include "fontedit_state.h"
#include "notes.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/sound.h"

namespace {

constexpr int kTuneNotes = 68;    // notes that accompany the display; then it goes on silent
constexpr int kRewindAt = 32000;  // the counter starts over here, the tune with it

}  // namespace

int CharInfo() {
  if (ReadFontFile("font3.tfn", Ch) || ReadFontFile("\\oruvel\\font3.tfn", Ch)) return 1;
  dos::printf("Cannot read file\n");
  return 0;
}

void LoadImage(int x, int y, int fcol, int bcol) {
  for (int r = 0; r < kDotRows; ++r)
    for (int c = 0; c < kDotCols; ++c) putpixel(x + c, y + r, Dots[r][c] != 0 ? fcol : bcol);
}

void DisplayChar() {
  const int f = dos::random(8);
  int b = dos::random(16);
  while (b == f) b = dos::random(16);
  RetrievePinInfo(static_cast<unsigned char>(228 + dos::random(28)), Ch, Dots);
  const int x = 50 * dos::random(13);
  const int y = 48 * dos::random(10);
  LoadImage(x, y, f, b);
}

void RanGraphicsChars() {
  CharInfo();
  std::FILE* tune = dos::fopen("\\oruvel\\reruzodu.not", "r");
  if (tune == nullptr) dos::printf("Notes file not available");
  int i = 0;
  while (!kbhit()) {
    ++i;
    if (i <= kTuneNotes && tune != nullptr) {
      // A note as the Songs menu reads it; its fragment is not shown here.
      char line[kNotesLineRoom + 1];
      Note note;
      if (ReadNotesLine(tune, line) == NotesRead::line && ParseNote(line, note)) {
        sound(note.freq_hz > 0 ? static_cast<unsigned>(note.freq_hz) : 0u);
        delay(static_cast<unsigned>(note.ms / 2));
      }
    }
    if (i > kRewindAt) {
      if (tune != nullptr) std::rewind(tune);
      i = 0;
    }
    DisplayChar();
    nosound();
  }
  if (tune != nullptr) std::fclose(tune);
  if (getch() == 0) getch();
}
