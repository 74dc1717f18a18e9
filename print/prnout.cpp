// SPDX-License-Identifier: MIT
#include "prnout.h"

#include "layout.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "prnfont.h"
#include "prnhead.h"
#include "prnstate.h"

namespace {

// Dots a line of enlarged glyphs is fed down before it prints: the rows of a line's glyphs
// that the line below overlaps.
constexpr int kEnlargedRise = 12;

// The Tamil signs that attach to the glyph before them: the head moves by their dir first.
bool IsAttachingSign(unsigned char g) {
  return g == 0x9D || g == 0xD7 || g == 0xD8 || g == 0xDA || g == 0xDB;
}

// One pass over the line: upper band (up 1) or lower band (up 0).
void PrintPass(const unsigned char* str, int up) {
  for (const unsigned char* s = str; *s != 0; ++s) {
    const unsigned char g = *s;
    if (g == ' ') {
      if (EDots > 0) {
        --EDots;
        MoveHead(Param.WordSpacing + 1);
      } else {
        MoveHead(Param.WordSpacing);
      }
      continue;
    }
    if (g == '^') {
      s += CheckControl(&Param, s, up);
      continue;
    }
    const PrnCharInfo* p = &Ch[g];
    if (IsAttachingSign(g)) prn_head_pos(p->dir);
    if (Columns(*p) == 0) continue;  // no glyph: nothing printed, no gap
    if (up != 0) {
      prn_char_up(p);
    } else {
      prn_char_down(p, UndLineTog);
    }
    if (s[1] != 0) MoveHead(Param.CharSpacing);
    CheckItalicFont();
  }
}

}  // namespace

int prn_line(const unsigned char* str) {
  EDots = 0;
  ++DocLine;
  if (NoLines == 0) VerFeed(Param.TopEdge);
  prn_proportional(1);
  const int width = LineCounting(str);
  // Every line prints with the fixed spacings, whatever the dialog was given; a refused line
  // is no exception, or the dialog's spacing would go on refusing every line after it.
  Param.CharSpacing = 2;
  Param.WordSpacing = 16;
  int pitch = Param.LineSpacing + 36;
  if (width > Param.PrnWid) {
    dos::printf("\r\nLine %d Too Long.", DocLine);
    dos::printf("\r\nSorry, unable print\r\nShorten line or use smaller font!\r\n");
    dos::printf("Press any key to continue");
    if (getch() == 0) getch();  // an extended key whole, so that it stops nothing later
  } else {
    if (HoldsEnlargedGlyphs(str)) {
      // Enlarged glyphs reach from the top row of their 48 to row 43. Fed down first by the
      // rows a line shares with the one above, they clear what that line printed; the line
      // below, starting 36 rows on, has its glyphs from row 17 on, or is fed down itself.
      VerFeed(kEnlargedRise);
      pitch += kEnlargedRise;
    }
    DownPrint = 0;
    PrintPass(str, 1);
    prn_next_band();
    EDots = 0;
    DownPrint = 1;
    PrintPass(str, 0);
  }
  ++NoLines;
  PageDepth += pitch;
  // The page ends after the line that goes past the page length: its bottom edge feeds the
  // paper to the form length in place of the line's own feed.
  const bool page_ends = PageDepth > Param.PrnLen;
  if (page_ends) {
    BottomEdge();
  } else {
    prn_line_feed(Param.LineSpacing + 12);
  }
  prn_proportional(0);
  // A sink that draws pages hears of the page's end apart from the bytes, so that the next
  // page starts on a sheet of its own.
  if (page_ends) dos::printer_end_page();
  return 0;
}
