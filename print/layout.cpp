// SPDX-License-Identifier: MIT
#include "layout.h"

#include <algorithm>
#include <string>

#include "param_texts.h"
#include "platform/dos.h"
#include "prnbox.h"
#include "prncmd.h"
#include "prnfont.h"
#include "prnhead.h"
#include "prnstate.h"

namespace {

// Shows that font n could not be read: the file, where it was looked for, and what follows.
void TellFontMissing(int n, const char* outcome) {
  const std::string path = FontFilePath(n);
  std::string looked = path;
  if (path != FontFileName(n)) looked = FontFileName(n) + ", " + path;
  PrintEngineBox({"Cannot read file " + FontFileName(n), std::string(kFontLookedFor) + " " + looked,
                  outcome, kEscToGoOn});
}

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
    // With room 100 and 6 spaces, each gets 16 and 4 dots remain; with room -10 and 3 spaces, each
    // gets -3 and -1 remains, so the result is 0.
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
  // The return comes first so that the indent counts from the left edge: at 180 columns an inch,
  // ^m3 moves 540 columns.
  prn_cr();
  MoveHead((str[1] - '0') * 180);
  return 0;
}

int Prn_Border(const unsigned char* str, int UpDown) {
  if (str[1] == 0) return 0;  // cut off at the line's end
  const PrnCharInfo* design = IsDigit(str[1]) ? &Ch[str[1] - '0'] : nullptr;
  const int w = design != nullptr ? Columns(*design) : 0;
  // A zero width must stop here, as total would never grow in the loop below.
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
    if (LoadFont(CurFont) == 0 && (MissingFonts & (1u << CurFont)) == 0) {
      MissingFonts |= 1u << CurFont;
      TellFontMissing(CurFont, kFontKeptBefore);
    }
    PrevFont = CurFont;
  }
  return 1;
}

int LoadFirstFont() {
  Font = PrevFont = 1;
  if (LoadFont(1) != 0) return 1;
  TellFontMissing(1, kFirstFontRefused);
  return 0;
}

bool HoldsEnlargedGlyphs(const unsigned char* str) {
  int font = Font;  // printing starts in the font measuring left in force
  for (const unsigned char* s = str; *s != 0; ++s) {
    if (*s == '^') {
      if (FindPrnCommand(s[1]).action == PrnAction::kFont) font = s[1] - '0';
      s += PrnCommandLength(s);
    } else if (*s != ' ' && font == kEnlargedFont) {
      return true;
    }
  }
  return false;
}

int CheckItalicFont() {
  if (IsItalicFont()) {
    ItalicAdj = 3;
    prn_head_pos(-ItalicAdj);
  }
  return 0;
}

int FormLength() { return Param.TopEdge + Param.PrnLen + Param.BotEdge; }

int NumberRow() {
  // Half the bottom edge below the lower band of the deepest line a page can hold (one
  // starting at the page length), but wholly on the sheet, and never above the paper.
  const int row = Param.TopEdge + Param.PrnLen + 24 + Param.BotEdge / 2;
  return std::max(std::min(row, FormLength() - kDotRows), PageDots);
}

int NumberPage() {
  // Every digit of the number, also beyond four: a page is never numbered wrongly.
  const std::string digits = std::to_string(PgNum);
  VerFeed(NumberRow() - PageDots);
  prn_head_pos(Param.PrnWid / 2);
  for (char d : digits) prn_char_up(&Ch[static_cast<unsigned char>(d)]);
  prn_next_band();
  prn_head_pos(Param.PrnWid / 2);
  for (char d : digits) prn_char_down(&Ch[static_cast<unsigned char>(d)], 0);
  VerFeed(FormLength() - PageDots);
  ++PgNum;
  return 0;
}

int BottomEdge() {
  if (Numbering != 0) {
    NumberPage();
  } else {
    VerFeed(FormLength() - PageDots);
  }
  NoLines = 0;
  PageDots = 0;
  PageDepth = 0;
  return 0;
}

int EndOfPage() {
  // A copy whose last page was filled has ended it already: no empty page follows.
  if (NoLines == 0) return 0;
  BottomEdge();
  dos::printer_end_page();
  return 0;
}

int InitNoLines() {
  ResetPrintState(StateReset::kCopy);
  return 0;
}
