// SPDX-License-Identifier: MIT
#include "tutor.h"

#include <cstdio>
#include <cstring>

#include "dirscr.h"
#include "menu_man.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/pc_keys.h"
#include "platform/sound.h"
#include "popup.h"
#include "tutor_texts.h"
#include "write.h"

std::int16_t NumCh = 0;
std::int32_t TotPoint = 0;
std::bitset<64> EndGame;

namespace {

// The pull-down menus' colours, as all of wordproc's menus have them: yellow text on black, a
// green frame on blue, white hot letters, a green bar.
constexpr unsigned char kMenuFore = 14, kMenuBack = 0, kMenuBFore = 2, kMenuBBack = 1,
                        kMenuHilite = 15, kMenuSelBar = 2;

// clang-format off
const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
const unsigned char* const kGamesStatus[4] = {
    u("Learning how to use the tamil keyboard"),
    u("Wheel of Fortune"),
    u("Mine Sweeper"),
    u("To test analytical skills"),
};
// clang-format on

// The first keys of the pairs that are no letter: consonant keys of the punctuation row and
// the aytham, which a draw of 0 ... 4 gives in this order.
constexpr char kPairKeys[5] = {'\'', ';', 'Z', '[', ']'};

// The playing field: glyphs fall from screen row 4 over 17 rows, the ground is row 22, and the
// field's 64 columns start at screen column 4.
constexpr int kFirstRow = 4;
constexpr int kRows = 17;
constexpr int kGroundRow = 22;
constexpr int kFieldColumn = 4;
// Where the points of the falling glyph and the total stand on the window's top row.
constexpr int kLabelRow = 3;
constexpr int kPointsLabelColumn = 10, kPointsColumn = 26;
constexpr int kTotalLabelColumn = 40, kTotalColumn = 55;
// A game ends when NumCh reaches this: 100 glyphs missed.
constexpr int kMissesToEnd = 200;

using platform::kEsc;
constexpr int kGameOver = 999;

// A draw of r = 5 has no key of its own in the pair table: it takes the table's keys in turn,
// so that it gives a key, as the other draws do, without a further draw that would shift the
// generator's sequence, and without favouring one key over the others.
int next_pair_key = 0;

// The key of a draw r (0 ... 31) at or above 6; the draws that would give a, q and s give j, k
// and l, which the vowel keys must not be.
int letter_key(int r) {
  if (r == 6) return 'j';
  if (r == 22) return 'k';
  if (r == 24) return 'l';
  return r + 91;
}

// One whole key: the byte of an ordinary key, 0 for an extended key (its scan code read too,
// so that it is not left behind to be taken as a typed key), or Esc when the keyboard has
// ended, as the menus' other waits take it.
int read_whole_key() {
  const int key = getch();
  if (key < 0) return kEsc;
  if (key == 0) return getch() < 0 ? kEsc : 0;
  return key;
}

void show_number(int x, int y, long value) {
  char text[16];
  std::snprintf(text, sizeof text, "%ld", value);
  dwriteintstr(x, y, u(text));
}

// The glyphs the keys ch1 and then ch2 type: the syllable when ch2 is a vowel key after a
// consonant (the pairs never end in a, q or s, whose signs the engine appends alone), else
// what ch2 types by itself. Changes the composition state: the caller keeps it.
void compose_pair(int ch1, int ch2, unsigned char (&glyphs)[5]) {
  // Each pair starts a syllable of its own: the previous pair's last key must not join ch1.
  ResetComposition();
  int shift = 0;
  write_tamil_chars(ch1, shift);
  const unsigned char* result = write_tamil_chars(ch2, shift);
  std::memcpy(glyphs, result, sizeof glyphs);
  glyphs[4] = 0;
}

// The summary of an ended game, then a key; the statistics start again from nothing.
void EndOfGame() {
  PopUp window(10, 8, 50, 14, 1, 14, 4, 3);
  cprintf("\r\n %s\r\n %s%d\r\n %s%d/64", kGameOverLine, kGameTotalLabel,
          static_cast<int>(TotPoint), kGameColumnsLabel, static_cast<int>(EndGame.count()));
  NumCh = 0;
  TotPoint = 0;
  EndGame.reset();
  read_whole_key();
}

}  // namespace

int Games() {
  int chosen;
  {
    PopUp menu(14, 3, kMenuFore, kMenuBack, kMenuBFore, kMenuBBack, kMenuHilite, kMenuSelBar,
               kGamesMenuCaption);
    chosen = menu.Selection(0, kGamesStatus, 3, 2);
  }
  if (chosen == 0) {
    TypingSkills();
  } else if (chosen >= 1 && chosen <= 3) {
    // These games are not part of the program: the window tells where the project is.
    PopUp window(3, 5, 70, 20, 4, 13, 3, 14);
    Message();
    cputs("\r\n\r\n");
    EscPause();
  }
  return chosen;
}

void TypingSkills() {
  const KeepComposition keep;
  PopUp window(3, 3, 70, 23, 4, 13, 3, 14);
  gotoxy(1, 19);
  for (int i = 0; i < 64; ++i) putch(0xCD);
  dos::randomize();
  dwritestr(kPointsLabelColumn, kLabelRow, kTutorPointsLabel);
  dwritestr(kTotalLabelColumn, kLabelRow, kTutorTotalLabel);
  // A game carried over from an earlier run shows its total from the start.
  if (TotPoint != 0) show_number(kTotalColumn, kLabelRow, TotPoint);
  for (;;) {
    int ch1 = 0, ch2 = 0;
    GenTwoRanChars(ch1, ch2);
    unsigned char glyphs[5];
    compose_pair(ch1, ch2, glyphs);
    const int last = CharFall(glyphs, ch1, ch2);
    if (last == kEsc || last == kGameOver) break;
  }
}

int GenTwoRanChars(int& ch1, int& ch2) {
  const int r = dos::random(32);
  if (r <= 4) {
    ch1 = kPairKeys[r];
  } else if (r == 5) {
    ch1 = kPairKeys[next_pair_key];
    next_pair_key = (next_pair_key + 1) % 5;
  } else {
    ch1 = letter_key(r);
  }
  do {
    const int s = dos::random(32);
    ch2 = s <= 5 ? 'f' : letter_key(s);
  } while (ch2 == ch1);
  return 0;
}

int CharFall(const unsigned char* ch, int /*ch1*/, int ch2) {
  const int x = dos::random(63) + 4;
  const int del = dos::random(400 - NumCh) + 20;
  int CurPoint = (420 - del) + (420 - del) / 20 + 20;
  int NotHit = 1;
  const int Len = static_cast<int>(std::strlen(reinterpret_cast<const char*>(ch)));
  int last = 0;
  show_number(kPointsColumn, kLabelRow, CurPoint);
  for (int i = 0; i < kRows && NotHit; ++i) {
    dwritestr(x, i + kFirstRow, ch);
    sound(static_cast<unsigned>(del * i));
    delay(static_cast<unsigned>(del));
    nosound();
    if (kbhit()) {
      last = read_whole_key();
      if (last == ch2) {
        NotHit = 0;
        TotPoint += CurPoint;
        show_number(kTotalColumn, kLabelRow, TotPoint);
        CharUp(ch, x, i);
      }
    }
    for (int k = 0; k < Len; ++k)
      if (x - kFieldColumn + k < 64) EndGame.set(static_cast<std::size_t>(x - kFieldColumn + k));
    --CurPoint;
    show_number(kPointsColumn, kLabelRow, CurPoint);
    for (int k = 0; k < Len; ++k) dwritestr(x + k, i + kFirstRow, u(" "));
  }
  if (NotHit) {
    dwritestr(x, kGroundRow, ch);
    if (NumCh < kMissesToEnd) NumCh = static_cast<std::int16_t>(NumCh + 2);
  }
  gotoxy(1, 18);
  if (NumCh >= kMissesToEnd) {
    EndOfGame();
    return kGameOver;
  }
  return last;
}

int CharUp(const unsigned char* ch, int x, int num) {
  for (int j = 0; j < num; ++j) {
    const int row = num - j + kFirstRow;
    dwritestr(x, row, ch);
    sound(static_cast<unsigned>(j * 100));
    delay(5);
    nosound();
    dwritestr(x, row, u("    "));
  }
  return 0;
}
