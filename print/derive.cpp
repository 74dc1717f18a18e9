// SPDX-License-Identifier: MIT
#include "derive.h"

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

void Derive(PrnCharInfo* font, PrnCharInfo* It, GlyphRule rule) {
  unsigned char Dots[48][50];
  unsigned char D[48][50];
  for (int k = 0; k < 256; ++k) {
    RetrievePinInfo(static_cast<unsigned char>(k), font, Dots);
    rule(Dots, D);
    CalPrnData(&It[k], D);
    It[k].dir = font[k].dir;
  }
}

}  // namespace

void DeriveItalics(PrnCharInfo* font, PrnCharInfo* It) { Derive(font, It, ItalicsGlyph); }
void DeriveEnlarged(PrnCharInfo* font, PrnCharInfo* It) { Derive(font, It, EnlargeGlyph); }
