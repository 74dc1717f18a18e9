// SPDX-License-Identifier: MIT
#include "testprint.h"

#include <cstdio>

#include "platform/dos.h"

namespace {

// A printout's pages, out of band: the 11-inch form the printer is set up for.
constexpr int kFormLengthDots = 11 * 180;

void Put(int byte) { std::fputc(byte, dos::stdprn()); }

// ESC * 39 (24 pins, 180 dpi) with the three pin bytes of each column of one band. A record
// holds 50 columns: those a wide glyph's count reaches beyond them print blank, so the
// printer still gets the columns the command announced.
void BitImage(const PrnCharInfo& p, int band) {
  const int n = p.colcount + 3;
  Put(27);
  Put(42);
  Put(39);
  Put(n % 256);
  Put(n / 256);
  for (int i = 0; i < n; ++i) {
    for (int r = 0; r < 3; ++r) Put(i < kDotCols ? p.dotcol[band][r][i] : 0);
  }
}

}  // namespace

namespace fontedit {

void prn_char(PrnCharInfo* p) {
  Put(13);
  BitImage(*p, 0);
  Put(13);
  Put(27);
  Put(74);
  Put(24);
  BitImage(*p, 1);
}

void prn_head_pos(int NoDots) {
  // The distance as the printer takes it: 16-bit two's complement, low byte first.
  const unsigned n = static_cast<unsigned>(NoDots) & 0xFFFFu;
  Put(27);
  Put(92);
  Put(static_cast<int>(n & 0xFFu));
  Put(static_cast<int>(n >> 8));
}

}  // namespace fontedit

void PrnTestChar(unsigned char i) {
  dos::printer_begin_job(kFormLengthDots);
  if (Ch[i].dir < 0) fontedit::prn_head_pos(Ch[i].dir);
  fontedit::prn_char(&Ch[i]);
  std::fprintf(dos::stdprn(), "%d ", i);
  for (int b : {27, 112, 1, 10, 13, 13, 27, 112, 0}) Put(b);
  dos::printer_end_job();
}

void PrnCharSet() {
  dos::printer_begin_job(kFormLengthDots);
  for (int b : {27, 112, 1}) Put(b);
  for (int i = 0; i < 256; ++i) {
    if (Ch[i].dir < 0) fontedit::prn_head_pos(Ch[i].dir);
    if (Ch[i].colcount > 0) fontedit::prn_char(&Ch[i]);
    if (i % 32 == 0) {
      Put(10);
      Put(13);
    }
  }
  for (int b : {13, 27, 112, 0}) Put(b);
  dos::printer_end_job();
}
