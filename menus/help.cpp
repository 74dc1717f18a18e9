// SPDX-License-Identifier: MIT
// The help screens. The keyboard chart is not a picture of the layout but a question to the
// composition engine: every key cell and every sample syllable is what write_tamil_chars
// gives for those keys, so the chart cannot disagree with the keyboard.
#include "help.h"

#include <cstdio>

#include "help_texts.h"
#include "menu_man.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "popup.h"
#include "write.h"

namespace {

const char* text(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

// clang-format off

// The keyboard chart: the rows of a US keyboard from the left, as the bytes their keys send
// unshifted, and the indent of each row in columns, which staggers the rows as on the
// keyboard itself.
struct BoardRow {
  const char* keys;
  int indent;
};
constexpr BoardRow kBoardRows[4] = {
  {"`1234567890-=\\", 0},
  {"qwertyuiop[]",    5},
  {"asdfghjkl;'",     6},
  {"zxcvbnm,./",      7},
};

// The key table: the upper-case keys that type letters of their own (the grantha J K L U I,
// the SRI ligature O and the aytham Z), each with two samples of a first key followed by a
// vowel key. The vowel signs run through the vowels in their order: aa i ii u uu e ee in the
// middle column, ai o oo au and the pulli in the right one. The two samples with an upper-case
// vowel key show that a vowel typed with Shift stands alone, after a consonant as after a
// vowel.
struct Sample {
  char first;
  char vowel;
};
struct KeyTableLine {
  char key;
  Sample middle;
  Sample right;
};
constexpr KeyTableLine kKeyTable[7] = {
  {'J', {'j', 'a'}, {'j', 'r'}},
  {'K', {'j', 's'}, {'j', 'v'}},
  {'L', {'j', 'q'}, {'j', 'c'}},
  {'U', {'j', 'd'}, {'j', 'z'}},
  {'I', {'j', 'x'}, {'j', 'f'}},
  {'O', {'j', 'e'}, {'j', 'F'}},
  {'Z', {'j', 'w'}, {'f', 'D'}},
};

// clang-format on

// Glyph codes that a few keys type, as the line buffer holds them after the keys.
struct Typed {
  unsigned char text[9];  // up to two keys of up to four codes each, zero-terminated
  int length;
};

// Types keys at the start of a syllable (nothing pending before them) and applies each
// result as the line buffer does: step back over -shift bytes, then write the result. Changes
// the composition state: callers keep it with KeepComposition.
Typed TypeKeys(const char* keys) {
  Typed t{};
  ResetComposition();
  for (const char* k = keys; *k != 0; ++k) {
    int shift = 0;
    const unsigned char* result = write_tamil_chars(static_cast<unsigned char>(*k), shift);
    t.length = t.length + shift < 0 ? 0 : t.length + shift;
    for (; *result != 0 && t.length < static_cast<int>(sizeof t.text) - 1; ++result)
      t.text[t.length++] = *result;
  }
  t.text[t.length] = 0;
  return t;
}

Typed TypeKey(char key) {
  const char keys[2] = {key, 0};
  return TypeKeys(keys);
}

// One sample of the key table into out: the glyphs of the first key, " + ", the glyphs of
// the vowel key, " = " and what the two keys type together. The "=" signs line up: a
// one-cell vowel is followed by two blanks, a two-cell one by one; a vowel typed with Shift
// is written "Shift " and its glyph, followed by one blank.
void FormatSample(const Sample& s, char* out, std::size_t size) {
  const bool shifted = s.vowel >= 'A' && s.vowel <= 'Z';
  const Typed first = TypeKey(s.first);
  const Typed vowel = TypeKey(s.vowel);
  const char keys[3] = {s.first, s.vowel, 0};
  const Typed both = TypeKeys(keys);
  const char* gap = shifted || vowel.length > 1 ? " " : "  ";
  std::snprintf(out, size, "%s + %s%s%s= %s", text(first.text), shifted ? "Shift " : "",
                text(vowel.text), gap, text(both.text));
}

void PrintKeyTableLine(const KeyTableLine& line) {
  const KeepComposition keep;
  char middle[40];
  char right[40];
  FormatSample(line.middle, middle, sizeof middle);
  FormatSample(line.right, right, sizeof right);
  cprintf("  %c  = %-13s%-23s%s\r\n", line.key, text(TypeKey(line.key).text), middle, right);
}

// Reads one key whole: an extended key is 0 and its scan code, and both bytes are taken, so
// that the scan code is not left behind to be read as an ordinary key by whoever reads next.
// Returns the byte of an ordinary key, 0 for an extended key, or -1 when the keyboard has
// ended (as getch reports it without a back end).
int ReadWholeKey() {
  const int key = getch();
  if (key == 0) getch();
  return key;
}

using platform::kEsc;

}  // namespace

int Help() {
  int chosen = -1;
  {
    // The colours of all the main bar's pull-down menus: yellow on black, a green frame on
    // blue, white hot letters, a green bar. The menu closes before its screen opens, as the
    // other pull-down menus do.
    PopUp menu(18, 3, YELLOW, BLACK, GREEN, BLUE, WHITE, GREEN, kHelpMenuCaption);
    chosen = menu.Selection(0, kHelpStatusLines, 3, 2);
  }
  if (chosen == 0) PrintBoard();
  if (chosen == 1) ListPrintCommands();
  return chosen;
}

int PrintKeys(const unsigned char* Keys, int x) {
  const KeepComposition keep;
  textbackground(LIGHTCYAN);
  const int row = wherey();
  for (int j = 0; Keys[j] != 0; ++j) {
    // The upper-case letters that type nothing (class 7) would make the engine show its Caps
    // Lock warning: their cap stays blank without asking it.
    const bool types_nothing = Keys[j] < 128 && tam_char_type[Keys[j]] == 7;
    const Typed glyphs = types_nothing ? Typed{} : TypeKey(static_cast<char>(Keys[j]));
    // A slot is a key cap of three cells and a gap: the glyphs stand in the middle, a
    // two-cell letter (ண, ழ, ஊ, ஔ) in the middle and the right cell.
    char cap[4] = {' ', ' ', ' ', 0};
    for (int i = 0; i < glyphs.length && i < 2; ++i) cap[1 + i] = static_cast<char>(glyphs.text[i]);
    gotoxy((j + 1) * 4 + x, row);
    cputs(cap);
  }
  cputs("\r\n");
  return 0;
}

int PrintBoard() {
  PopUp board(6, 4, 71, 20, BLACK, WHITE, RED, YELLOW);
  cprintf("%13s%s\r\n", "", text(kBoardTitle));
  for (const BoardRow& row : kBoardRows)
    PrintKeys(reinterpret_cast<const unsigned char*>(row.keys), row.indent);
  // The space bar, in the key colour that the rows left set.
  gotoxy(18, wherey());
  cprintf("%26s\r\n", "");
  textcolor(YELLOW);
  textbackground(BLACK);
  cprintf("%-7s%-13s%-23s%s\r\n", text(kKeyColumnHeading), text(kAloneColumnHeading),
          text(kSampleColumnHeading), text(kShiftColumnHeading));
  for (const KeyTableLine& line : kKeyTable) PrintKeyTableLine(line);
  // Any key closes the chart. A blocking read rather than a loop on kbhit: it waits the same
  // way, and it also ends when the keyboard has ended.
  ReadWholeKey();
  return 0;
}

int ListPrintCommands() {
  PopUp list(0, 2, 64, 23, BLACK, WHITE, RED, YELLOW);
  cprintf("%s\r\n\r\n", text(kCommandsTitle));
  textcolor(YELLOW);
  textbackground(BLACK);
  cprintf("%-8s: %s\r\n", text(kCommandWord), text(kExplanationWord));
  cprintf("^j      : %s\r\n", text(kJustifyText));
  cprintf("^n      : %s\r\n", text(kNormalText));
  cprintf("^c      : %s\r\n", text(kCentreText));
  cprintf("^u      : %s\r\n", text(kUnderlineText));
  cprintf("^m1..^m9: Margin setting (1-9inches)\r\n");
  cprintf("^b0..^b9: %s & %s\r\n", text(kBorderDesignText), text(kBorderWidthText));
  for (int font = 0; font <= 9; ++font) {
    // Printouts start in font 1; fonts 2, 4 and 6 are the italic ones, whose glyphs the
    // layout overlaps.
    const unsigned char* remark = font == 1                             ? kFirstFontRemark
                                  : font == 2 || font == 4 || font == 6 ? kItalicFontRemark
                                                                        : nullptr;
    cprintf("^%d      : %s %d (Font%d.TFN)%s%s\r\n", font, text(kFontWord), font, font,
            remark != nullptr ? ", " : "", remark != nullptr ? text(remark) : "");
  }
  // The last line ends without a line feed: the window has exactly as many rows as the
  // list, and a line feed on its last row would scroll the title away.
  cprintf("^10..^99 : %s", text(kTwoDigitsText));
  for (int key = ReadWholeKey(); key != kEsc && key != -1; key = ReadWholeKey()) {
  }
  return 0;
}

int Contact() {
  PrintBox(kContactLines);
  return 0;
}
