// SPDX-License-Identifier: MIT
// libFuzzer target for the virtual printer's interpreter: any bytes as a printer stream. The
// first bytes choose the sheet, the stated form length and where the stream is cut into
// writes and page ends; the interpreter must finish, hand out only whole sheets of the
// paper's width, never more blank pages in a row than its limit, and print the same however
// the stream is cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "escp.h"

namespace {

struct Outcome {
  std::vector<long> dots;
  vprinter::Stats stats;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

Outcome Play(const std::uint8_t* data, std::size_t size, vprinter::Paper paper, int form_length,
             std::size_t piece, std::size_t page_every) {
  Outcome out;
  int blank_run = 0;
  vprinter::Interpreter in(paper, [&](const vprinter::Page& p) {
    Check(p.width() == paper.width);
    Check(p.length() >= 1 && p.length() <= vprinter::kMaxFormLength);
    blank_run = p.blank() ? blank_run + 1 : 0;
    Check(blank_run <= vprinter::kMaxBlankRun + 1);
    out.dots.push_back(p.dots());
  });
  in.set_form_length(form_length);
  std::size_t written = 0;
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t n = size - at < piece ? size - at : piece;
    in.write(data + at, n);
    written += n;
    if (page_every != 0 && (at / piece) % page_every == page_every - 1) in.end_page();
  }
  in.finish();
  Check(written == size);
  out.stats = in.stats();
  Check(out.stats.pages == static_cast<long>(out.dots.size()) && !out.dots.empty());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  // Small sheets most of the time, so that a run is quick and the edges are often reached.
  const vprinter::Paper paper{1 + (data[0] | (data[1] & 0x0F) << 8),
                              1 + (data[2] | (data[3] & 0x1F) << 8)};
  const int form_length = (data[4] & 0x80) != 0 ? (data[4] & 0x7F) * 37 : 0;
  const std::size_t piece = 1 + (data[5] & 0x0F);
  const std::size_t page_every = data[5] >> 4;
  data += 6;
  size -= 6;
  const Outcome cut = Play(data, size, paper, form_length, piece, page_every);
  if (page_every == 0) {
    const Outcome whole = Play(data, size, paper, form_length, size == 0 ? 1 : size, 0);
    Check(cut.dots == whole.dots);
    Check(cut.stats.clipped_dots == whole.stats.clipped_dots);
    Check(cut.stats.skipped == whole.stats.skipped);
  }
  return 0;
}
