// SPDX-License-Identifier: MIT
// Any bytes are a small printout to the print engine: parameters, glyph records and lines.
// Whatever they are, the printer must get only whole commands whose bit images send the
// columns they announce, each line must be left as it was, and nothing may be read past a
// line's zero (each line lies in a heap buffer of exactly its size).
//
// Input: 12 bytes of parameters, a count of glyph records and 3 bytes for each (code,
// colcount, dir), then the lines, separated by zero bytes. The font files Font0 ... Font9
// are made once in a scratch directory, a few of them missing or short, so that font
// commands load fonts in the middle of measuring and printing.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/options.h"
#include "core/printer.h"
#include "layout.h"
#include "param.h"
#include "printer_stream.h"
#include "prnfont.h"
#include "prnout.h"

namespace {

std::string scratch;
std::string sink;

// A font whose records run through every colcount, the packed 27 and those over 50
// included, and through signed dirs.
void PatternFont(PrnCharInfo* font, int salt) {
  for (int c = 0; c < 256; ++c) {
    PrnCharInfo& p = font[c];
    p = PrnCharInfo{};
    p.colcount = static_cast<unsigned char>((c * 7 + salt) % 60 == 0 ? 0 : (c * 13 + salt) % 64);
    if (c % 31 == salt % 31) p.colcount = 255;
    p.dir = static_cast<signed char>(c % 5 == 0 ? (c * 3 + salt) % 256 - 128 : 0);
    for (int b = 0; b < 2; ++b)
      for (int r = 0; r < 3; ++r)
        for (int col = 0; col < kDotCols; ++col)
          p.dotcol[b][r][col] = static_cast<unsigned char>(c + 3 * col + 50 * r + 7 * b + salt);
  }
}

void WriteFile(const std::string& path, const void* data, std::size_t n) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, n, f);
    std::fclose(f);
  }
}

std::vector<unsigned char> TakeSink() {
  platform::printer_flush_at_exit();
  std::vector<unsigned char> b;
  if (std::FILE* f = std::fopen(sink.c_str(), "rb")) {
    unsigned char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
      b.insert(b.end(), chunk, chunk + n);
    std::fclose(f);
  }
  std::remove(sink.c_str());
  return b;
}

int U16(const std::uint8_t* d) { return d[0] | d[1] << 8; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/oruvel-print-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) std::abort();
  scratch = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  });
  if (::chdir(scratch.c_str()) != 0) std::abort();
  const std::string data = scratch + "/data";
  if (::mkdir(data.c_str(), 0700) != 0) std::abort();
  platform::mutable_config().data_dir = data;
  sink = scratch + "/out.prn";
  platform::mutable_config().printer = "file:" + sink;
  platform::printer_reset();
  static PrnCharInfo font[256];
  for (int n = 0; n < 10; ++n) {
    if (n == 3) continue;  // missing
    PatternFont(font, n);
    const std::string name = "Font" + std::to_string(n) + ".TFN";
    const std::string where = n == 8 ? data + "/" + name : scratch + "/" + name;
    WriteFile(where, font, n == 5 ? kFontBytes - 1 : n == 7 ? 0 : kFontBytes);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 13) return 0;
  platform::reset_machine();
  PatternFont(Ch, 1);
  InitPrintParam();
  InitNoLines();
  // Within the dialog's ranges, as the print command leaves them.
  Param.PrnWid = static_cast<std::int16_t>(360 + U16(data) % 2520);
  Param.PrnLen = static_cast<std::int16_t>(180 + U16(data + 2) % 17820);
  Param.LineSpacing = static_cast<std::int16_t>(U16(data + 4) % 18000);
  Param.TopEdge = static_cast<std::int16_t>(1 + data[6] * 70);
  Param.BotEdge = static_cast<std::int16_t>(1 + data[7] * 70);
  Numbering = data[8] & 1;
  UndLineTog = data[8] >> 1 & 1;
  Font = PrevFont = data[8] >> 2 & 7;
  Resolution = data[9];
  PgNum = 1 + U16(data + 10) % 30000;
  std::size_t i = 12;
  for (int n = data[i++]; n > 0 && i + 3 <= size; --n, i += 3) {
    PrnCharInfo& p = Ch[data[i]];
    p.colcount = data[i + 1];
    p.dir = static_cast<signed char>(data[i + 2]);
  }

  auto& keys = platform::machine().keyboard.queue;
  for (int lines = 0; i <= size && lines < 64; ++lines) {
    std::size_t end = i;
    while (end < size && data[end] != 0) ++end;
    const std::size_t len = end - i;
    std::unique_ptr<unsigned char[]> line(new unsigned char[len + 1]);
    std::memcpy(line.get(), data + i, len);
    line[len] = 0;
    // The key a line too long waits for; without a back end nothing else could come.
    keys.clear();
    keys.push_back('k');
    prn_line(line.get());
    if (std::memcmp(line.get(), data + i, len) != 0 || line[len] != 0) std::abort();
    i = end + 1;
  }
  EndOfPage();
  InitNoLines();
  const std::string walk = print_testing::WalkStream(TakeSink(), Resolution);
  if (!walk.empty()) {
    std::fprintf(stderr, "malformed printer stream: %s\n", walk.c_str());
    std::abort();
  }
  return 0;
}
