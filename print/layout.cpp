// SPDX-License-Identifier: MIT
#include "layout.h"

#include <algorithm>
#include <string>

#include "platform/dos.h"
#include "prnfont.h"
#include "prnout.h"

LineInfo LineCount = {0, 0, 0, 0};
int EDots = 0;
int UndLineTog = 0;
unsigned char Numbering = 1;
int NoLines = 0;
int PgNum = 1;
int ItalicAdj = 3;

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsItalicFont() { return Font == 2 || Font == 4 || Font == 6; }
int Columns(const PrnCharInfo& p) { return std::min<int>(p.colcount, kDotCols); }

void NormalSpacing(PrintParameters* Prn) {
  Prn->WordSpacing = 16;
  Prn->CharSpacing = 2;
}

}  // namespace

int StringLen(const unsigned char* str) {
  int n = 0;
  for (; *str != 0; ++str) n += *str != '^' ? 1 : 0;
  return n;
}

int LineCounting(const unsigned char* str) {
  int dots = 0;
  int chars = 0;
  int spaces = 0;
  if (StringLen(str) > 0) {
    for (const unsigned char* s = str; *s != 0; ++s) {
      if (*s == ' ') {
        ++spaces;
      } else if (*s == '^') {
        const unsigned char c = s[1];
        if (c == 0) break;
        if (IsDigit(c)) CheckFontFile(c - '0');
        ++s;
        if ((c == 'b' || c == 'm') && s[1] != 0) ++s;  // the design or the inches
      } else if (const PrnCharInfo& g = Ch[*s]; Columns(g) > 0) {
        dots += Columns(g) + g.dir;
        ++chars;
        if (IsItalicFont()) dots -= ItalicAdj;
      }
    }
  }
  LineCount = {0, static_cast<std::int16_t>(dots), static_cast<std::int16_t>(chars),
               static_cast<std::int16_t>(spaces)};
  const int cs = Param.CharSpacing;
  return dots + cs * (chars - 1) + cs * spaces;
}

int Justify(PrintParameters* Prn, const unsigned char* str) {
  LineCounting(str);
  const int x = LineCount.TotDots + Prn->CharSpacing * (LineCount.TotChars - 1);
  if (LineCount.TotSpace == 0) {
    Prn->WordSpacing = 16;
    Prn->ExtraDots = 0;
  } else {
    // Truncating toward zero, the remainder keeping the sign of what is left over.
    const int room = Prn->PrnWid - x;
    Prn->WordSpacing = static_cast<std::int16_t>(room / LineCount.TotSpace);
    Prn->ExtraDots = static_cast<std::int16_t>(room - Prn->WordSpacing * LineCount.TotSpace);
  }
  return Prn->ExtraDots >= 0 ? 1 : 0;
}

int Center(PrintParameters* Prn, const unsigned char* str) {
  LineCounting(str);
  const int width =
      Prn->CharSpacing * (LineCount.TotChars - 1) + LineCount.TotDots + 16 * LineCount.TotSpace;
  Prn->WordSpacing = 16;
  return (Prn->PrnWid - width) / 2;
}

int CheckControl(PrintParameters* Prn, const unsigned char* str, int UpDown) {
  const unsigned char c = str[1];
  if (c == 0) {
    NormalSpacing(Prn);  // a '^' that ends the line: the byte after it is the line's end
    return 0;
  }
  if (IsDigit(c)) {
    CheckFontFile(c - '0');
    return 1;
  }
  switch (c) {
    case 'b':
      Prn_Border(str + 1, UpDown);
      return str[2] != 0 ? 2 : 1;
    case 'm':
      SetMargin(str + 1, UpDown);
      return str[2] != 0 ? 2 : 1;
    case 'c':
      prn_head_pos(Center(Prn, str + 2));
      return 1;
    case 'j':
      Justify(Prn, str + 2);
      EDots = Prn->ExtraDots;
      return 1;
    case 'u':
      if (UpDown == 0) UndLineTog = 1 - UndLineTog;
      return 1;
    default:  // ^n and every byte that is no command
      NormalSpacing(Prn);
      return 1;
  }
}

int SetMargin(const unsigned char* str, int /*UpDown*/) {
  if (!IsDigit(str[1])) return 0;  // cut off, or no count of inches: no margin
  prn_cr();
  MoveHead((str[1] - '0') * 180);
  return 0;
}

int Prn_Border(const unsigned char* str, int UpDown) {
  if (str[1] == 0) return 0;  // cut off at the line's end
  const PrnCharInfo* design = IsDigit(str[1]) ? &Ch[str[1] - '0'] : nullptr;
  const int w = design != nullptr ? Columns(*design) : 0;
  if (w == 0) {
    dos::printf("No Border Found\r\n");
    return 0;
  }
  for (int total = 0; total < Param.PrnWid; total += w) {
    if (UpDown != 0) {
      prn_char_up(design);
    } else {
      prn_char_down(design, UndLineTog);
    }
  }
  return 0;
}

int CheckItalicFont() {
  if (IsItalicFont()) {
    ItalicAdj = 3;
    prn_head_pos(-ItalicAdj);
  }
  return 0;
}

int NumberPage() {
  // Every digit of the number, also beyond four: a page is never numbered wrongly.
  const std::string digits = std::to_string(PgNum);
  const int half = Param.BotEdge / 2;
  VerFeed(half);
  prn_head_pos(Param.PrnWid / 2);
  for (char d : digits) prn_char_up(&Ch[static_cast<unsigned char>(d)]);
  prn_next_band();
  prn_head_pos(Param.PrnWid / 2);
  for (char d : digits) prn_char_down(&Ch[static_cast<unsigned char>(d)], 0);
  VerFeed(Param.BotEdge - half - Param.LineSpacing - 48);
  ++PgNum;
  return 0;
}

int EndOfPage() {
  VerFeed(Param.PrnLen - (Param.LineSpacing + 48) * NoLines);
  if (Numbering != 0) {
    NumberPage();
  } else {
    VerFeed(Param.BotEdge);
  }
  dos::printer_end_page();
  return 0;
}

int InitNoLines() {
  NoLines = 0;
  PrevFont = 1;
  PgNum = 1;
  Font = 1;
  return 0;
}
