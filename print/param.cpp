// SPDX-License-Identifier: MIT
#include "param.h"

#include <cstdio>
#include <cstdlib>

#include "editline.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "popup.h"
#include "prnstate.h"

namespace {

// The most bytes of printer.sys read.
constexpr std::size_t kMostSysBytes = 4096;

}  // namespace

int InitPrintParam() {
  ResetPrintState(StateReset::kPrintout);
  ReadSys();
  return 0;
}

void ReadSys() {
  std::FILE* file = dos::fopen("printer.sys", "r");
  if (file == nullptr) file = dos::fopen("\\oruvel\\printer.sys", "r");
  if (file == nullptr) return;
  // A printer's name and a number fit in far less: a larger file is no settings file, and
  // is not read on to its end (a file as large as a disk would hold the print for minutes).
  // Nor is it read in part, where its end could cut a number short.
  static char text[kMostSysBytes + 1];
  const std::size_t got = std::fread(text, 1, sizeof text, file);
  const bool whole = std::ferror(file) == 0 && got <= kMostSysBytes;
  std::fclose(file);
  if (!whole || got == 0) return;
  std::FILE* f = ::fmemopen(text, got, "r");
  if (f == nullptr) return;
  // The printer's name is skipped whole, however long, so that a long name cannot be
  // taken for the number after it.
  int density = 0;
  if (std::fscanf(f, "%*s") != EOF && std::fscanf(f, "%d", &density) == 1 && density >= 0 &&
      density <= 255) {
    Resolution = static_cast<std::int16_t>(density);
  }
  std::fclose(f);
}

int RetNoCopies() { return Param.NoCopies; }

namespace {

// The dialog's Tamil texts, in the glyph codes of the screen font; each comment gives the
// Unicode text the bytes spell and their cells (one a byte). The labels stay within the 15
// cells the value column leaves them.
// "அச்சு அளவுகள்" (print measures), 9 cells.
const char kParamTitle[] = "\xE6\xAC\x8E \xE6\xF9\x97\xEA\xAF";
// "மதிப்பை மாற்றி Enter அழுத்தவும்" (change the value and press Enter), 26 cells.
const char kParamHowTo[] =
    "\xED\xF4\xDA\xB3\x87\xF0 \xED\xD9\xB4\xB8\xDA Enter \xE6\xD3\x95\xB1\xF4\x97\xB2";
// "முடிக்க" (to finish), after "ESC ", 4 cells.
const char kParamEscToEnd[] = "\x8F\x82\xA8\xEA";
// "அளவுகள் அங்குலத்தில்" (the measures are in inches), 14 cells.
const char kParamInInches[] = "\xE6\xF9\x97\xEA\xAF \xE6\xA9\x8B\xEC\xB1\xF4\xDA\xA6";

enum class Kind { kInches, kCount, kZeroOrOne };

struct Field {
  const char* label;
  std::int16_t* value;  // null: Numbering
  Kind kind;
  float low;  // lowest value taken, or just above it when !low_taken
  bool low_taken;
  float high;  // values taken lie below it
};

// In dialog order, one row each from row 3.
// clang-format off
const Field kFields[] = {
    // "அச்சு அகலம்" (print width), 8 cells
    {"\xE6\xAC\x8E \xE6\xEA\xEC\xB2",                        &Param.PrnWid,      Kind::kInches, 2.0f, true,  16.0f},
    // "பக்க நீளம்" (page length), 8 cells
    {"\xF0\xA8\xEA \xEE\xDB\xF9\xB2",                        &Param.PrnLen,      Kind::kInches, 1.0f, true,  100.0f},
    // "மேல் ஓரம்" (top margin), 7 cells
    {"\x86\xED\xA6 \xE3\xB7\xB2",                            &Param.TopEdge,     Kind::kInches, 0.0f, false, 100.0f},
    // "கீழ் ஓரம்" (bottom margin), 8 cells
    {"\xEA\xDB\xD5\xFE \xE3\xB7\xB2",                        &Param.BotEdge,     Kind::kInches, 0.0f, false, 100.0f},
    // "எழுத்து இடைவெளி" (letter spacing), 13 cells
    {"\xE5\xD3\x95\xB1\x8C \xF3\x87\xE7\x85\xA7\xF9\xDA",    &Param.CharSpacing, Kind::kInches, 0.0f, false, 1.0f},
    // "சொல் இடைவெளி" (word spacing), 12 cells
    {"\x85\xE8\xD9\xA6 \xF3\x87\xE7\x85\xA7\xF9\xDA",        &Param.WordSpacing, Kind::kInches, 0.0f, false, 16.0f},
    // "வரி இடைவெளி" (line spacing), 11 cells
    {"\xA7\xB7\xDA \xF3\x87\xE7\x85\xA7\xF9\xDA",            &Param.LineSpacing, Kind::kInches, 0.0f, true,  100.0f},
    // "பிரதிகள்" (copies), 7 cells
    {"\xF0\xDA\xB7\xF4\xDA\xEA\xAF",                         &Param.NoCopies,    Kind::kCount,  0.0f, false, 100.0f},
    // "பக்க எண் (0/1)" (page numbers, 0 or 1), 13 cells
    {"\xF0\xA8\xEA \xE5\xD6\xE2 (0/1)",                      nullptr,            Kind::kZeroOrOne, 0.0f, true, 2.0f},
};
// clang-format on
constexpr int kValueColumn = 19;

int CurrentValue(const Field& f) { return f.value != nullptr ? *f.value : Numbering; }

void ShowField(const Field& f) {
  if (f.kind == Kind::kInches) {
    cprintf("%-15s%5.2f \"", f.label, CurrentValue(f) / 180.0);
  } else {
    cprintf("%-16s%d", f.label, CurrentValue(f));
  }
}

bool InRange(const Field& f, float v) {
  if (f.kind == Kind::kZeroOrOne) return v == 0.0f || v == 1.0f;
  return (f.low_taken ? v >= f.low : v > f.low) && v < f.high;
}

void Store(const Field& f, float v) {
  switch (f.kind) {
    case Kind::kInches:
      // In double precision, truncated: 7.1 inches is 1277 dots.
      *f.value = static_cast<std::int16_t>(static_cast<double>(v) * 180.0);
      break;
    case Kind::kCount:
      *f.value = static_cast<std::int16_t>(v);
      break;
    case Kind::kZeroOrOne:
      Numbering = static_cast<unsigned char>(v);
      break;
  }
}

}  // namespace

int PrnParamBox() {
  EnterLine line(5);
  PopUp box(0, 5, 60, 23, 1, 15, 4, 14);
  gotoxy(10, 1);
  cputs(kParamTitle);
  for (int i = 0; i < 9; ++i) {
    gotoxy(3, 3 + i);
    ShowField(kFields[i]);
  }
  gotoxy(3, 14);
  cputs(kParamHowTo);
  cputs("\r\n  ESC ");
  cputs(kParamEscToEnd);
  cputs("\r\n  ");
  cputs(kParamInInches);
  cputs("\r\n");

  _setcursortype(_SOLIDCURSOR);
  gotoxy(kValueColumn, 3);
  char nothing[1] = {0};
  for (int I = 1; I < 10; ++I) {
    line.EditLineBuffer();
    if (line.RetLastChar() == 27) break;
    const Field& f = kFields[I - 1];
    const int row = I + 2;
    const float v = static_cast<float>(std::atof(line.RetBufLine()));
    if (InRange(f, v)) {
      Store(f, v);
    } else {
      gotoxy(kValueColumn, row);
      if (f.kind == Kind::kInches) {
        cprintf("%-5.2f", CurrentValue(f) / 180.0);
      } else {
        cprintf("%d   ", CurrentValue(f));
      }
      gotoxy(kValueColumn, row);
    }
    gotoxy(kValueColumn, row + 1);
    line.NewLine(0, nothing);
  }
  _setcursortype(_NOCURSOR);
  return 0;
}
