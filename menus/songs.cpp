// The tunes. A notes file is read one line at a time between the notes, as the tune plays, so
// that a key pressed during a note is seen at once when the note ends.
#include "songs.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dirscr.h"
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

// A line of a notes file has room for 19 characters.
constexpr int kLineRoom = 19;
// The longest fragment written: a syllable takes at most four glyph codes.
constexpr int kFragmentBytes = 4;
// What the DOS delay and sound calls took: 16-bit values.
constexpr long kLargestValue = 65535;
// How long the message of a missing file stays when no key is pressed.
constexpr std::uint64_t kMessageMs = 1500;

enum class Read { line, too_long, end };

// Reads the next line (its newline dropped) into line. A line that does not fit the room
// is read to its end all the same, so that the next read starts on the next line.
Read read_line(std::FILE* f, char (&line)[kLineRoom + 1]) {
  int n = 0;
  bool too_long = false;
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF) {
      if (n == 0 && !too_long) return Read::end;
      break;  // a last line without its newline
    }
    if (c == '\n') break;
    if (n < kLineRoom)
      line[n++] = static_cast<char>(c);
    else
      too_long = true;
  }
  line[n] = '\0';
  return too_long ? Read::too_long : Read::line;
}

struct Note {
  long freq_hz;
  long ms;
  char fragment[kFragmentBytes + 1];
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal number as "%d" reads it (blanks before it, a sign), which must end at a blank or
// at the end of the line. Values beyond +-kLargestValue are refused, as no note holds one.
bool number(const char*& s, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(s, &end, 10);
  if (end == s || errno == ERANGE || value > kLargestValue || value < -kLargestValue) return false;
  if (*end != '\0' && !is_blank(*end)) return false;
  s = end;
  return true;
}

// "FREQUENCY DURATION [FRAGMENT]": true when the line is a note.
bool parse_note(const char* line, Note& note) {
  if (!number(line, note.freq_hz) || !number(line, note.ms) || note.ms < 0) return false;
  while (is_blank(*line)) ++line;
  int n = 0;
  while (line[n] != '\0' && !is_blank(line[n]) && n < kFragmentBytes) {
    note.fragment[n] = line[n];
    ++n;
  }
  note.fragment[n] = '\0';
  return true;
}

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
  char line[kLineRoom + 1];
  while (!kbhit()) {
    const Read r = read_line(f, line);
    if (r == Read::end) break;
    if (r == Read::too_long) continue;
    if (line[0] == '\0') {
      cputs("\r\n");
      continue;
    }
    Note note;
    if (!parse_note(line, note)) continue;
    putglyphs(note.fragment);
    // 18 Hz or less sounds nothing; a negative frequency is no tone either.
    sound(note.freq_hz > 0 ? static_cast<unsigned>(note.freq_hz) : 0u);
    delay(static_cast<unsigned>(note.ms / tune->divisor));
    nosound();
  }
  std::fclose(f);
}
