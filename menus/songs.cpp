// SPDX-License-Identifier: MIT
// The tunes. A notes file is read one line at a time between the notes, as the tune plays, so
// that a key pressed during a note is seen at once when the note ends.
#include "songs.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "dirscr.h"
#include "notes.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/sound.h"
#include "popup.h"
#include "song_texts.h"

namespace {

struct Tune {
  const char* file;
  int divisor;  // every duration is divided by it: tune 0 is written at half its speed
};
// clang-format off
constexpr Tune kTunes[5] = {
  {"\\oruvel\\anbodum.not",  2},
  {"\\oruvel\\malarodu.not", 1},
  {"\\oruvel\\illanila.not", 1},
  {"\\oruvel\\sinna.not",    1},
  {"\\oruvel\\reruzodu.not", 1},
};
// clang-format on

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
const unsigned char* const kSongsStatus[5] = {
    u("Anbodum (with love)"),      u("Malarodu (with the flower)"),
    u("Ilanila (the young moon)"), u("Chinna Kuruvi (little sparrow)"),
    u("Erodu (with the plough)"),
};

// How long the message of a missing file stays when no key is pressed.
constexpr std::uint64_t kMessageMs = 1500;

// The message stays until a key (read whole, an extended key's scan code too) or for a
// moment long enough to be read.
void show_for_a_moment() {
  const std::uint64_t until = clock_ms() + kMessageMs;
  while (clock_ms() < until) {
    if (kbhit()) {
      if (getch() == 0) getch();
      return;
    }
  }
}

}  // namespace

int Songs() {
  int chosen;
  {
    PopUp menu(10, 3, YELLOW, BLACK, GREEN, BLUE, WHITE, GREEN, kSongsMenuCaption);
    chosen = menu.Selection(0, kSongsStatus, 3, 2);
  }
  if (chosen >= 0 && chosen <= 99) PlaySong(chosen);
  return chosen;
}

void PlaySong(int Selection) {
  PopUp window(3, 5, 70, 20, 4, 13, 3, 14);
  const Tune* tune = Selection >= 0 && Selection < 5 ? &kTunes[Selection] : nullptr;
  std::FILE* f = tune != nullptr ? dos::fopen(tune->file, "r") : nullptr;
  if (f == nullptr) {
    cputs("Notes file not available");
    show_for_a_moment();
    return;
  }
  char line[kNotesLineRoom + 1];
  while (!kbhit()) {
    const NotesRead r = ReadNotesLine(f, line);
    if (r == NotesRead::end) break;
    if (r == NotesRead::too_long) continue;
    if (line[0] == '\0') {
      cputs("\r\n");
      continue;
    }
    Note note;
    if (!ParseNote(line, note)) continue;
    putglyphs(note.fragment);
    // 18 Hz or less sounds nothing; a negative frequency is no tone either.
    sound(note.freq_hz > 0 ? static_cast<unsigned>(note.freq_hz) : 0u);
    delay(static_cast<unsigned>(note.ms / tune->divisor));
    nosound();
  }
  std::fclose(f);
}
