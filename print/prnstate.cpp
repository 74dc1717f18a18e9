// SPDX-License-Identifier: MIT
#include "prnstate.h"

namespace {

// The dialog's starting values.
// clang-format off
constexpr PrintParameters kDefaultParam = {
    16,    // WordSpacing
    2,     // CharSpacing
    0,     // LineSpacing
    0,     // ExtraDots
    1260,  // PrnWid: 7 inches
    1620,  // PrnLen: 9 inches
    1,     // NoCopies
    180,   // TopEdge: 1 inch
    180,   // BotEdge: 1 inch
};
// clang-format on

}  // namespace

PrintParameters Param = kDefaultParam;
std::int16_t Resolution = 39;
unsigned char Numbering = 1;
unsigned MissingFonts = 0;
int UndLineTog = 0;
int ItalicAdj = 3;

int NoLines = 0;
int PageDots = 0;
int PageDepth = 0;
int DocLine = 0;
int PgNum = 1;
int PrevFont = 1;
int Font = 1;

LineInfo LineCount = {0, 0, 0, 0};
int EDots = 0;
int DownPrint = 0;

void ResetPrintState(StateReset what) {
  if (what == StateReset::kPrintout) {
    Param = kDefaultParam;
    Numbering = 1;
    UndLineTog = 0;
    ItalicAdj = 3;
    MissingFonts = 0;
  }
  NoLines = 0;
  PageDots = 0;
  PageDepth = 0;
  DocLine = 0;
  PgNum = 1;
  PrevFont = 1;
  Font = 1;
}
