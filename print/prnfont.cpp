// SPDX-License-Identifier: MIT
#include "prnfont.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos.h"

PrnCharInfo Ch[256];

int ReadFontFile(const char* path, PrnCharInfo* font) {
  std::FILE* f = dos::fopen(path, "rb");
  if (f == nullptr) return 0;
  // Read into a copy first: a short file must not leave the font half replaced.
  static unsigned char buf[kFontBytes];
  const std::size_t got = std::fread(buf, 1, kFontBytes, f);
  std::fclose(f);
  if (got != kFontBytes) return 0;
  std::memcpy(static_cast<void*>(font), buf, kFontBytes);
  return 1;
}

int WriteFontFile(const char* path, const PrnCharInfo* font) {
  std::FILE* f = dos::fopen(path, "wb");
  if (f == nullptr) return 0;
  const std::size_t put = std::fwrite(font, 1, kFontBytes, f);
  // Buffered bytes may be written only at the close, so its result matters as much as the count.
  const int closed = std::fclose(f);
  return put == kFontBytes && closed == 0 ? 1 : 0;
}

std::string FontFileName(int FontNum) { return "Font" + std::to_string(FontNum) + ".TFN"; }

std::string FontFilePath(int FontNum) {
  const std::string name = FontFileName(FontNum);
  // The current directory's file is taken when it is there, even when it is unreadable,
  // short or no file at all (a FIFO, a device): the user then hears of their own file
  // instead of printing with another. Only a name with nothing behind it goes on to the
  // shipped fonts.
  std::FILE* probe = dos::fopen(name.c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
    return name;
  }
  return errno == ENOENT ? kShippedFontDir + name : name;
}

int LoadFont(int FontNum) { return ReadFontFile(FontFilePath(FontNum).c_str(), Ch); }

int ReadCharInfo(int FontNum) {
  if (LoadFont(FontNum) == 0) {
    dos::printf("Cannot read file\n");
    return 0;
  }
  return 1;
}

unsigned char CalPrnData(PrnCharInfo* P, unsigned char Dots[48][50]) {
  int index = 0;
  for (int c = 0; c < kDotCols; ++c) {
    unsigned char tot[6] = {};
    for (int row = 0; row < kDotRows; ++row) {
      // Row 10 sets bit 5 of byte 1; row 47 sets bit 0 of byte 5.
      if (Dots[row][c] != 0) tot[row / 8] |= static_cast<unsigned char>(1u << (7 - row % 8));
    }
    bool any = false;
    for (unsigned char t : tot) any = any || t != 0;
    if (!any) continue;
    for (int r = 0; r < 3; ++r) {
      P->dotcol[0][r][index] = tot[r];
      P->dotcol[1][r][index] = tot[3 + r];
    }
    ++index;
  }
  // Clears what a wider earlier glyph left behind, since RetrievePinInfo unpacks all 50 columns.
  for (int c = index; c < kDotCols; ++c) {
    for (int b = 0; b < 2; ++b) {
      for (int r = 0; r < 3; ++r) P->dotcol[b][r][c] = 0;
    }
  }
  // For 26, the extra column counted was zeroed above; the caller still gets 26.
  P->colcount = static_cast<unsigned char>(index == 26 ? 27 : index);
  return static_cast<unsigned char>(index);
}

void RetrievePinInfo(unsigned char c, PrnCharInfo* font, unsigned char Dots[48][50]) {
  const PrnCharInfo& p = font[c];
  for (int col = 0; col < kDotCols; ++col) {
    for (int b = 0; b < 2; ++b) {
      for (int r = 0; r < 3; ++r) {
        const unsigned char byte = p.dotcol[b][r][col];
        for (int i = 0; i < 8; ++i) {
          // Zeros are written too, so Dots needs no clearing first.
          Dots[24 * b + 8 * r + i][col] = static_cast<unsigned char>((byte >> (7 - i)) & 1u);
        }
      }
    }
  }
}
