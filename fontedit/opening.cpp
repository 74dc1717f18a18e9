#include "opening.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "fontedit_state.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/sound.h"

namespace {

constexpr int kTuneNotes = 68;         // notes that accompany the display; then it goes on silent
constexpr int kRewindAt = 32000;       // the counter starts over here, the tune with it
constexpr int kLineRoom = 19;          // characters of a notes line that count
constexpr long kLargestValue = 65535;  // the speaker and the clock took 16-bit values

// The next line of the tune, its first kLineRoom characters; the rest of a longer line is
// passed over. False at the end of the file.
bool next_line(std::FILE* f, char (&line)[kLineRoom + 1]) {
  int n = 0;
  int c = std::fgetc(f);
  if (c == EOF) return false;
  for (; c != EOF && c != '\n'; c = std::fgetc(f))
    if (n < kLineRoom) line[n++] = static_cast<char>(c);
  line[n] = '\0';
  return true;
}

bool read_number(const char*& s, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(s, &end, 10);
  if (end == s || errno == ERANGE || value < 0 || value > kLargestValue) return false;
  s = end;
  return true;
}

}  // namespace

bool ParseNote(const char* line, long& freq_hz, long& ms) {
  return read_number(line, freq_hz) && read_number(line, ms);
}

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
      char line[kLineRoom + 1];
      long freq_hz = 0;
      long ms = 0;
      if (next_line(tune, line) && ParseNote(line, freq_hz, ms)) {
        sound(static_cast<unsigned>(freq_hz));
        delay(static_cast<unsigned>(ms / 2));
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
