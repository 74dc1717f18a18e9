// SPDX-License-Identifier: MIT
#include "prnhead.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "platform/dos.h"
#include "prnstate.h"

namespace {

// One primitive's bytes at a time to the printer stream, as they are made.
void Send(const unsigned char* bytes, std::size_t n) {
  if (n != 0) std::fwrite(bytes, 1, n, dos::stdprn());
}
void Send(std::initializer_list<unsigned char> bytes) { Send(bytes.begin(), bytes.size()); }

// Both halves work on negative numbers too, in two's complement: -5 gives 251 and 255.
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

// ESC J n, and the sheet's count of the dots fed with it.
void Feed(int n) {
  // Only the low byte is sent but all of n is counted, so callers must pass 0 to 255 or PageDots
  // drifts from the paper.
  Send({27, 74, Low(n)});
  PageDots += n;
}

bool Underlining() { return UndLineTog != 0 && DownPrint != 0; }

}  // namespace

// A colcount of 27 takes in one column past the 26 packed ones, which CalPrnData has zeroed, so it
// prints blank.
int Columns(const PrnCharInfo& p) { return std::min<int>(p.colcount, kDotCols); }

void prn_char_up(const PrnCharInfo* p) {
  BitImage(Columns(*p), [p](int c, std::vector<unsigned char>& out) {
    out.insert(out.end(), {p->dotcol[0][0][c], p->dotcol[0][1][c], p->dotcol[0][2][c]});
  });
}

void prn_char_down(const PrnCharInfo* p, int underline) {
  const unsigned char pins = underline != 0 ? 0xC0 : 0;
  BitImage(Columns(*p), [p, pins](int c, std::vector<unsigned char>& out) {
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
  // A negative count must not reach BitImage: -1 would announce 65535 columns and send none.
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
  // 300 dots go as 255 and then 45; the last subtraction takes No to zero or below and ends the
  // loop.
  for (; No > 0; No -= 255) Feed(std::min(No, 255));
  prn_cr();
}

void prn_cr() { Send({13}); }

void prn_next_band() {
  // The return comes first so that the lower band starts at the same left edge as the upper one.
  prn_cr();
  Feed(24);
}

void prn_line_feed(int dots) {
  prn_cr();
  // Cut to a byte before Feed, so that PageDots counts what is really fed: 300 feeds and counts
  // 44.
  Feed(Low(dots));
}

void prn_proportional(int on) { Send({27, 112, Low(on)}); }
