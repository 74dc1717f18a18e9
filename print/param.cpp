#include "param.h"

#include <cstdio>

#include "platform/dos.h"

PrintParameters Param = {16, 2, 0, 0, 1260, 1620, 1, 180, 180};
std::int16_t Resolution = 39;
int NoLines = 0;
int UndLineTog = 0;
unsigned char Numbering = 1;
int ItalicAdj = 3;

int InitPrintParam() {
  NoLines = 0;
  UndLineTog = 0;
  Numbering = 1;
  // clang-format off
  Param.WordSpacing = 16;
  Param.CharSpacing = 2;
  Param.LineSpacing = 0;
  Param.ExtraDots   = 0;
  Param.PrnWid      = 1260;  // 7 inches
  Param.PrnLen      = 1620;  // 9 inches
  Param.NoCopies    = 1;
  Param.TopEdge     = 180;   // 1 inch
  Param.BotEdge     = 180;   // 1 inch
  // clang-format on
  ItalicAdj = 3;
  ReadSys();
  return 0;
}

void ReadSys() {
  std::FILE* f = dos::fopen("printer.sys", "r");
  if (f == nullptr) f = dos::fopen("\\oruvel\\printer.sys", "r");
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
