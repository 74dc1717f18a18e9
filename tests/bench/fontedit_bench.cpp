// fontedit's work as it ends: the italic and the enlarged font derived from a full font and
// written (MakeItalics, EnlargeFont), and the derivation alone without the files, which are
// synced to the disk before they replace the old ones.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "derive.h"
#include "derived.h"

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

}  // namespace

BENCHMARK_MAIN();
