// SPDX-License-Identifier: MIT
// Any bytes as a printer font file (Font<n>.TFN) through the font reader. A file shorter than
// a whole font is refused and leaves the font in memory as it was; a whole one (anything
// after its 77,312 bytes ignored) is taken byte for byte, written back by the font writer to
// the same bytes, and each of its glyphs survives fontedit's way through the bitmap: packed
// once from its dots, a glyph packs to the same record again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "prnfont.h"

namespace {

PrnCharInfo font[256];
PrnCharInfo again[256];
unsigned char dots[kDotRows][kDotCols];
std::string font_path;  // the scratch file the bytes are written to
std::string copy_path;  // and the one the font writer writes

// What the reader must not touch when it refuses.
void Pattern(PrnCharInfo* f) {
  auto* bytes = reinterpret_cast<unsigned char*>(f);
  for (std::size_t k = 0; k < kFontBytes; ++k) bytes[k] = static_cast<unsigned char>(k * 31 + 7);
}

bool IsPattern(const PrnCharInfo* f) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(f);
  for (std::size_t k = 0; k < kFontBytes; ++k)
    if (bytes[k] != static_cast<unsigned char>(k * 31 + 7)) return false;
  return true;
}

int DotColumns() {
  int n = 0;
  for (int c = 0; c < kDotCols; ++c) {
    bool any = false;
    for (int r = 0; r < kDotRows; ++r) any = any || dots[r][c] != 0;
    n += any ? 1 : 0;
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = fuzz::MakeScratchDir("oruvel-font-fuzz");
  font_path = dir + "/Font4.TFN";
  copy_path = dir + "/Copy.TFN";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteWhole(font_path.c_str(), data, size);
  Pattern(font);
  const int read = ReadFontFile(font_path.c_str(), font);
  if (size < kFontBytes) {
    fuzz::Check(read == 0 && IsPattern(font));
    return 0;
  }
  fuzz::Check(read == 1 && std::memcmp(font, data, kFontBytes) == 0);

  fuzz::Check(WriteFontFile(copy_path.c_str(), font) == 1);
  fuzz::Check(ReadFontFile(copy_path.c_str(), again) == 1);
  fuzz::Check(std::memcmp(again, font, kFontBytes) == 0);

  for (int c = 0; c < 256; ++c) {
    RetrievePinInfo(static_cast<unsigned char>(c), font, dots);
    PrnCharInfo once = font[c];
    const int columns = CalPrnData(&once, dots);
    fuzz::Check(columns == DotColumns() && columns <= kDotCols);
    fuzz::Check(once.colcount == (columns == 26 ? 27 : columns) && once.dir == font[c].dir);
    RetrievePinInfo(0, &once, dots);
    PrnCharInfo twice = once;
    fuzz::Check(CalPrnData(&twice, dots) == columns);
    fuzz::Check(std::memcmp(&twice, &once, sizeof once) == 0);
  }
  return 0;
}
