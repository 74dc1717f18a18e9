// SPDX-License-Identifier: MIT
#include "param.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editline.h"
#include "param_texts.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "popup.h"
#include "prnbox.h"
#include "prnstate.h"

namespace {

// The most bytes of printer.sys read.
constexpr std::size_t kMostSysBytes = 4096;

// The one bit-image density the layout prints at: 24-pin columns of 3 bytes, 180 of them to
// the inch, as every width, move and gap of the layout counts them.
constexpr std::int16_t kDensity = 39;

}  // namespace

int InitPrintParam() {
  ResetPrintState(StateReset::kPrintout);
  ReadSys();
  return 0;
}

void ReadSys() {
  const char* name = "printer.sys";
  std::FILE* file = dos::fopen(name, "r");
  if (file == nullptr) {
    name = "\\oruvel\\printer.sys";
    file = dos::fopen(name, "r");
  }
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
  long density = 0;
  const bool read = std::fscanf(f, "%*s") != EOF && std::fscanf(f, "%ld", &density) == 1;
  std::fclose(f);
  if (!read) return;
  if (density == kDensity) {
    Resolution = kDensity;
    return;
  }
  // Any other density prints the layout's columns at another width, or reads them as 8 or
  // 48 pins: the pages would be garbage. The user hears which file and value, once per
  // printout, and the printout goes on at the density the layout is made for.
  Resolution = kDensity;
  PrintEngineBox({kDensityRefused, std::string(name) + ": " + std::to_string(density),
                  kDensityDefault, kEscToGoOn});
}

int RetNoCopies() { return Param.NoCopies; }

namespace {

// The dialog's Tamil texts are the texts file's (param_texts.h, made by the build); the
// labels stay within the 15 cells the value column leaves them.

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
    {kParamWidthLabel,        &Param.PrnWid,      Kind::kInches, 2.0f, true,  16.0f},
    {kParamLengthLabel,       &Param.PrnLen,      Kind::kInches, 1.0f, true,  100.0f},
    {kParamTopLabel,          &Param.TopEdge,     Kind::kInches, 0.0f, false, 100.0f},
    {kParamBottomLabel,       &Param.BotEdge,     Kind::kInches, 0.0f, false, 100.0f},
    {kParamCharSpacingLabel,  &Param.CharSpacing, Kind::kInches, 0.0f, false, 1.0f},
    {kParamWordSpacingLabel,  &Param.WordSpacing, Kind::kInches, 0.0f, false, 16.0f},
    {kParamLineSpacingLabel,  &Param.LineSpacing, Kind::kInches, 0.0f, true,  100.0f},
    {kParamCopiesLabel,       &Param.NoCopies,    Kind::kCount,  0.0f, false, 100.0f},
    {kParamNumberingLabel,    nullptr,            Kind::kZeroOrOne, 0.0f, true, 2.0f},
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
    // Nothing typed keeps the value the field shows: Enter through the dialog changes
    // nothing (an empty entry read as a number would be 0, and switch numbering off).
    const char* typed = line.RetBufLine();
    const bool empty = typed[std::strspn(typed, " ")] == '\0';
    const float v = static_cast<float>(std::atof(typed));
    if (!empty && InRange(f, v)) {
      Store(f, v);
    } else if (!empty) {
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
