// SPDX-License-Identifier: MIT
#include "prnout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "layout.h"
#include "param.h"
#include "platform/conio.h"
#include "platform/dos.h"

int DownPrint = 0;

namespace {

// One primitive's bytes at a time to the printer stream, as they are made.
void Send(const unsigned char* bytes, std::size_t n) {
  if (n != 0) std::fwrite(bytes, 1, n, dos::stdprn());
}
void Send(std::initializer_list<unsigned char> bytes) { Send(bytes.begin(), bytes.size()); }

unsigned char Low(int n) { return static_cast<unsigned char>(n & 0xFF); }
unsigned char High(int n) { return static_cast<unsigned char>((n >> 8) & 0xFF); }

// ESC * Resolution n1 n2 and n columns of three bytes made by column(c, out).
template <typename Column>
void BitImage(int n, Column column) {
  std::vector<unsigned char> bytes;
  bytes.reserve(5 + 3 * static_cast<std::size_t>(n));
  bytes.insert(bytes.end(), {27, 42, Low(Resolution), Low(n), High(n)});
  for (int c = 0; c < n; ++c) column(c, bytes);
  Send(bytes.data(), bytes.size());
}

// A record's colcount, held to the 50 columns it has: a font file from elsewhere may claim
// more, and the printer must never be told of columns that are not sent.
int Columns(const PrnCharInfo* p) { return std::min<int>(p->colcount, kDotCols); }

bool Underlining() { return UndLineTog != 0 && DownPrint != 0; }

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
    if (Columns(p) == 0) continue;  // no glyph: nothing printed, no gap
    if (up != 0) {
      prn_char_up(p);
    } else {
      prn_char_down(p, UndLineTog);
    }
    if (s[1] != 0) MoveHead(Param.CharSpacing);
    if (Font % 2 == 0) CheckItalicFont();
  }
}

}  // namespace

void prn_char_up(const PrnCharInfo* p) {
  BitImage(Columns(p), [p](int c, std::vector<unsigned char>& out) {
    out.insert(out.end(), {p->dotcol[0][0][c], p->dotcol[0][1][c], p->dotcol[0][2][c]});
  });
}

void prn_char_down(const PrnCharInfo* p, int underline) {
  const unsigned char pins = underline != 0 ? 0xC0 : 0;
  BitImage(Columns(p), [p, pins](int c, std::vector<unsigned char>& out) {
    out.insert(out.end(), {p->dotcol[1][0][c], p->dotcol[1][1][c],
                           static_cast<unsigned char>(p->dotcol[1][2][c] | pins)});
  });
}

void UnderLineSpace(int ColCount) {
  BitImage(ColCount, [](int, std::vector<unsigned char>& out) {
    out.insert(out.end(), {0, 0, 0xC0});
  });
}

void MoveHead(int num) {
  if (num < 0) {
    prn_head_pos(num);
  } else if (Underlining() && num > 0) {
    UnderLineSpace(num);
  } else {
    BitImage(num, [](int, std::vector<unsigned char>& out) { out.insert(out.end(), {0, 0, 0}); });
  }
}

void prn_head_pos(int NoDots) {
  if (Underlining() && NoDots > 0) {
    UnderLineSpace(NoDots);
  } else {
    Send({27, 92, Low(NoDots), High(NoDots)});
  }
}

void VerFeed(int No) {
  for (; No > 0; No -= 255) Send({27, 74, static_cast<unsigned char>(std::min(No, 255))});
  prn_cr();
}

void prn_cr() { Send({13}); }

void prn_next_band() { Send({13, 27, 74, 24}); }

int prn_line(const unsigned char* str) {
  EDots = 0;
  if (NoLines == 0) VerFeed(Param.TopEdge);
  Send({27, 112, 1});
  const int width = LineCounting(str);
  // Every line prints with the fixed spacings, whatever the dialog was given; a refused line
  // is no exception, or the dialog's spacing would go on refusing every line after it.
  Param.CharSpacing = 2;
  Param.WordSpacing = 16;
  if (width > Param.PrnWid) {
    dos::printf("\r\nLine %d Too Long.", NoLines + 1);
    dos::printf("\r\nSorry, unable print\r\nShorten line or use smaller font!\r\n");
    dos::printf("Press any key to continue");
    if (getch() == 0) getch();  // an extended key whole, so that it stops nothing later
  } else {
    DownPrint = 0;
    PrintPass(str, 1);
    prn_next_band();
    EDots = 0;
    DownPrint = 1;
    PrintPass(str, 0);
  }
  ++NoLines;
  const bool page_ends = (Param.LineSpacing + 36) * NoLines > Param.PrnLen;
  if (page_ends) {
    if (Numbering != 0) {
      NumberPage();
    } else {
      VerFeed(Param.BotEdge);
    }
    NoLines = 0;
  }
  Send({13, 27, 74, Low(Param.LineSpacing + 12), 27, 112, 0});
  // The page ends with its last line's feed; a sink that draws pages hears of it apart from
  // the bytes, so that the next page starts on a sheet of its own.
  if (page_ends) dos::printer_end_page();
  return 0;
}
