// SPDX-License-Identifier: MIT
#include "derive.h"

#include <algorithm>
#include <cstring>

void ItalicsGlyph(unsigned char Dots[48][50], unsigned char D[48][50]) {
  std::memset(D, 0, 48 * 50);
  for (int r = 0; r < kDotRows; ++r) {
    for (int c = 0; c < 36 + r / 4; ++c) {
      if (Dots[r][c] != 0) D[r][c + (48 - r) / 4] = 1;
    }
  }
}

void EnlargeGlyph(unsigned char Dots[48][50], unsigned char D[48][50]) {
  std::memset(D, 0, 48 * 50);
  // Only the top needs a bounds check: row 17 maps to -4 and -3, while row 40 ends at 43 and
  // column 23 at 47.
  for (int r = 17; r <= 40; ++r) {
    for (int c = 0; c <= 23; ++c) {
      if (Dots[r][c] == 0) continue;
      for (int y = 2 * r - 38; y <= 2 * r - 37; ++y) {
        if (y < 0) continue;
        D[y][2 * c] = 1;
        D[y][2 * c + 1] = 1;
      }
    }
  }
}

namespace {

using GlyphRule = void (*)(unsigned char[48][50], unsigned char[48][50]);
using DirRule = signed char (*)(signed char);

signed char SameDir(signed char dir) { return dir; }
// The offset is a distance in the glyph's own dots, which the enlargement doubles like every
// other: kept as it was, a sign would land half a letter away from the letter it joins.
// Kept within the record's range for a font whose offsets are already large.
signed char DoubledDir(signed char dir) {
  return static_cast<signed char>(std::clamp(2 * dir, -128, 127));
}

void Derive(PrnCharInfo* font, PrnCharInfo* It, GlyphRule rule, DirRule dir_rule) {
  unsigned char Dots[48][50];
  unsigned char D[48][50];
  for (int k = 0; k < 256; ++k) {
    RetrievePinInfo(static_cast<unsigned char>(k), font, Dots);
    rule(Dots, D);
    CalPrnData(&It[k], D);
    It[k].dir = dir_rule(font[k].dir);
  }
}

}  // namespace

void DeriveItalics(PrnCharInfo* font, PrnCharInfo* It) { Derive(font, It, ItalicsGlyph, SameDir); }
void DeriveEnlarged(PrnCharInfo* font, PrnCharInfo* It) {
  Derive(font, It, EnlargeGlyph, DoubledDir);
}
