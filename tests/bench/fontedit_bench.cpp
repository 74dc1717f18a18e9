// SPDX-License-Identifier: MIT
// fontedit's work as it ends: the italic and the enlarged font derived from a full font and
// written (MakeItalics, EnlargeFont), and the derivation alone without the files, which are
// synced to the disk before they replace the old ones; and the pen dragged across the whole
// glyph grid, 2,400 mouse polls through the headless back end, each painting one cell and its
// preview pixel: a drag must keep up with a mouse, far below a millisecond a poll.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "core/keyscript.h"
#include "core/machine.h"
#include "derive.h"
#include "derived.h"
#include "grid.h"
#include "headless/headless.h"
#include "platform/graphics.h"

namespace {

// A font whose every glyph is a full 48 x 50 pattern of dots, so no glyph is skipped.
void FillFont() {
  for (int k = 0; k < 256; ++k) {
    for (int r = 0; r < kDotRows; ++r) {
      for (int c = 0; c < kDotCols; ++c)
        Dots[r][c] = static_cast<unsigned char>((r * 7 + c * 3 + k) % 5 < 2);
    }
    SaveImageArray(static_cast<unsigned char>(k));
  }
}

void BM_MakeItalicsAndEnlargeFont(benchmark::State& state) {
  char tmpl[] = "/tmp/oruvel-bench-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) return state.SkipWithError("no scratch directory");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(tmpl);
  FillFont();
  for (auto _ : state) {
    if (MakeItalics() != 1 || EnlargeFont() != 1) {
      state.SkipWithError("a derived font was not written");
      break;
    }
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_MakeItalicsAndEnlargeFont)->Unit(benchmark::kMillisecond);

void BM_DeriveBothFontsInMemory(benchmark::State& state) {
  FillFont();
  for (auto _ : state) {
    DeriveItalics(Ch, It);
    DeriveEnlarged(Ch, It);
    benchmark::DoNotOptimize(It);
  }
}
BENCHMARK(BM_DeriveBothFontsInMemory)->Unit(benchmark::kMillisecond);

// Row by row through the middle of every cell, the left button held, then a key so that the
// script never runs dry while polled.
std::string drag_script() {
  std::string s;
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 50; ++c)
      s += "mouse " + std::to_string(164 + 8 * c) + " " + std::to_string(54 + 8 * r) + " 1\n";
  return s + "\" \"\n";
}

void BM_DragPenAcrossGrid(benchmark::State& state) {
  const auto parsed = platform::parse_key_script(drag_script());
  if (!parsed.error.empty()) {
    state.SkipWithError(parsed.error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    platform::reset_machine();
    platform::set_backend(std::make_unique<platform::HeadlessBackend>(parsed.items, "", "."));
    int driver = VGA;
    int mode = VGAHI;
    initgraph(&driver, &mode, "");
    bufput = buf = SaveImage(1, 1, 7, 7, 15);
    bufdel = SaveImage(9, 1, 15, 7, 0);
    std::memset(Dots, 0, sizeof Dots);
    G.DrawRect(160, 50, 50, 48, 7);
    G.LoadImage();
    state.ResumeTiming();
    for (int poll = 0; poll < 48 * 50; ++poll) benchmark::DoNotOptimize(G.Mark());
    state.PauseTiming();
    if (Dots[47][49] != 1) state.SkipWithError("the drag did not reach the last cell");
    closegraph();
    std::free(bufput);
    std::free(bufdel);
    platform::set_backend(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 48 * 50);
}
BENCHMARK(BM_DragPenAcrossGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
