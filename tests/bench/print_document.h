// SPDX-License-Identifier: MIT
// The print-engine benchmark's document and how it prints, shared by the benchmarks that
// measure the printout (print_bench) and what the virtual printer makes of it
// (vprinter_bench): 1,000 full lines of Tamil and English (77 glyph bytes each, in words),
// every tenth line switching between font 1 and the italic font 2, printed into a file:
// printer sink. The fonts are made here (every code 33-126 and 128-255 with 15-30 columns, as
// wide as real glyphs run), so the figures do not hang on the fonts that ship. The print
// width is the widest the dialog takes, so that every line prints instead of being refused.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/options.h"
#include "core/printer.h"
#include "layout.h"
#include "param.h"
#include "prnfont.h"
#include "prnout.h"

namespace print_document {

inline constexpr int kLines = 1000;
inline constexpr int kGlyphBytes = 77;

// A font of glyphs 15-30 columns wide whose pins change from column to column, the digits
// (border designs) and the controls left empty.
inline void MakeFont(PrnCharInfo* font, int salt) {
  for (int c = 0; c < 256; ++c) {
    PrnCharInfo& p = font[c];
    p = PrnCharInfo{};
    if (c < 33 || c == 127) continue;
    p.colcount = static_cast<unsigned char>(15 + (c * 7 + salt) % 16);
    for (int col = 0; col < p.colcount; ++col)
      for (int b = 0; b < 2; ++b)
        for (int r = 0; r < 3; ++r)
          p.dotcol[b][r][col] = static_cast<unsigned char>((c + col * 5 + r * 3 + b + salt) * 37);
  }
}

// Words of four to seven bytes, two in three of Tamil glyph codes and the rest ASCII, a space
// between them.
inline std::vector<std::string> MakeDocument() {
  std::vector<std::string> lines;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int k = 0; k < kLines; ++k) {
    std::string line;
    line.reserve(kGlyphBytes + 2);
    if (k % 10 == 0) {
      line.push_back('^');
      line.push_back(k % 20 == 0 ? '2' : '1');
    }
    int glyphs = 0;
    while (glyphs < kGlyphBytes) {
      const unsigned len = 4 + next() % 4;
      const bool tamil = next() % 3 != 0;
      for (unsigned i = 0; i < len && glyphs < kGlyphBytes; ++i, ++glyphs)
        line += static_cast<char>(tamil ? 128 + next() % 128 : 'a' + next() % 26);
      if (glyphs < kGlyphBytes) {
        line += ' ';
        ++glyphs;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

// A scratch directory, the current directory while the benchmark runs, with the two fonts
// and the printer file.
class Scratch {
 public:
  Scratch() {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) saved_cwd_ = cwd;
    char tmpl[] = "/tmp/oruvel-print-bench-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    if (dir_.empty() || ::chdir(dir_.c_str()) != 0) std::abort();
    std::filesystem::create_directories(dir_ + "/data");
    platform::mutable_config().data_dir = dir_ + "/data";  // no fonts but these two
    platform::mutable_config().printer = "file:" + printer_file();
    platform::printer_reset();
    static PrnCharInfo font[256];
    for (int n : {1, 2}) {
      MakeFont(font, n);
      if (!WriteFontFile(("Font" + std::to_string(n) + ".TFN").c_str(), font)) std::abort();
    }
  }
  ~Scratch() {
    platform::printer_reset();
    if (!saved_cwd_.empty() && ::chdir(saved_cwd_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string printer_file() const { return dir_ + "/out.prn"; }

 private:
  std::string dir_;
  std::string saved_cwd_;
};

// One copy of the document, as the print command makes it: the parameters, font 1, every
// line, the end of the last page, and the printer sink closed.
// after_each (when given) runs after every line and after the copy's end, for a caller that
// watches the printer as it goes.
inline void PrintCopy(const std::vector<std::string>& lines,
                      const std::function<void()>& after_each = {}) {
  InitPrintParam();
  Param.PrnWid = 2879;  // 16 inches less a dot
  ReadCharInfo(1);
  for (const std::string& line : lines) {
    prn_line(reinterpret_cast<const unsigned char*>(line.c_str()));
    if (after_each) after_each();
  }
  EndOfPage();
  if (after_each) after_each();
  InitNoLines();
  platform::printer_flush_at_exit();
}

}  // namespace print_document
