// SPDX-License-Identifier: MIT
#include "layout.h"

#include <string>

#include "platform/dos.h"
#include "prncmd.h"
#include "prnfont.h"
#include "prnhead.h"
#include "prnstate.h"

namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsItalicFont() { return Font == 2 || Font == 4 || Font == 6; }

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
        if (FindPrnCommand(s[1]).action == PrnAction::kFont) CheckFontFile(s[1] - '0');
        s += PrnCommandLength(s);  // 0 at the line's end, where the loop then stops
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
  const int length = PrnCommandLength(str);
  switch (FindPrnCommand(str[1]).action) {
    case PrnAction::kFont:
      CheckFontFile(str[1] - '0');
      break;
    case PrnAction::kBorder:
      Prn_Border(str + 1, UpDown);
      break;
    case PrnAction::kMargin:
      SetMargin(str + 1, UpDown);
      break;
    case PrnAction::kCentre:
      prn_head_pos(Center(Prn, str + 1 + length));
      break;
    case PrnAction::kJustify:
      Justify(Prn, str + 1 + length);
      EDots = Prn->ExtraDots;
      break;
    case PrnAction::kUnderline:
      if (UpDown == 0) UndLineTog = 1 - UndLineTog;
      break;
    case PrnAction::kNormal:  // ^n, every byte that is no command, and a '^' that ends the line
      NormalSpacing(Prn);
      break;
  }
  return length;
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

int CheckFontFile(int CurFont) {
  if (CurFont != PrevFont) {
    Font = CurFont;
    ReadCharInfo(CurFont);
    PrevFont = CurFont;
  }
  return 1;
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

int BottomEdge() {
  if (Numbering != 0) {
    NumberPage();
  } else {
    VerFeed(Param.BotEdge);
  }
  return 0;
}

int EndOfPage() {
  VerFeed(Param.PrnLen - (Param.LineSpacing + 48) * NoLines);
  BottomEdge();
  dos::printer_end_page();
  return 0;
}

int InitNoLines() {
  ResetPrintState(StateReset::kCopy);
  return 0;
}
