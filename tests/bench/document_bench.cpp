// SPDX-License-Identifier: MIT
// The document at its largest: 32,767 lines (the editor's line counters are 16-bit signed)
// of 77 bytes (a full line buffer). Opening and saving it must stay well under 100 ms;
// FindLineNo over every line is the quadratic walk that search and block copy pay for.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fileutil.h"
#include "platform/conio.h"

namespace {

constexpr int kLines = 32767;
constexpr int kLineBytes = 77;

// A scratch directory, the current directory while it lives, holding the big document.
class BigDocument {
 public:
  BigDocument() {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) saved_cwd_ = cwd;
    char tmpl[] = "/tmp/oruvel-bench-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    if (dir_.empty() || ::chdir(dir_.c_str()) != 0) std::abort();
    std::FILE* f = std::fopen("big.orv", "wb");
    if (!f) std::abort();
    for (int k = 0; k < kLines; ++k) {
      std::string line(kLineBytes, ' ');
      for (int i = 0; i < kLineBytes; ++i)
        line[static_cast<std::size_t>(i)] =
            static_cast<char>(i % 3 ? 'a' + (k + i) % 26 : 0x80 + (k + i) % 100);
      if (k) std::fputs("\r\n", f);
      std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
  }
  ~BigDocument() {
    if (!saved_cwd_.empty() && ::chdir(saved_cwd_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
  std::string saved_cwd_;
};

BigDocument& big() {
  static BigDocument doc;
  return doc;
}

void BM_RetrieveToMemory(benchmark::State& state) {
  big();
  for (auto _ : state) {
    Document d;
    const int n = d.RetrieveToMemory("big.orv");
    if (n != kLines) state.SkipWithError("wrong line count");
    state.PauseTiming();
    d.DelEntireDoc();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kLines * (kLineBytes + 2));
}
BENCHMARK(BM_RetrieveToMemory)->Unit(benchmark::kMillisecond);

void BM_Retrieve(benchmark::State& state) {
  big();
  window(2, 5, 79, 23);
  for (auto _ : state) {
    Document d;
    const int n = d.Retrieve("big.orv");
    if (n != kLines) state.SkipWithError("wrong line count");
    state.PauseTiming();
    d.DelEntireDoc();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kLines * (kLineBytes + 2));
}
BENCHMARK(BM_Retrieve)->Unit(benchmark::kMillisecond);

void BM_Saving(benchmark::State& state) {
  big();
  Document d;
  d.RetrieveToMemory("big.orv");
  for (auto _ : state) {
    if (d.saving("saved.orv") != 1) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * kLines * (kLineBytes + 2));
  d.DelEntireDoc();
}
BENCHMARK(BM_Saving)->Unit(benchmark::kMillisecond);

void BM_FindLineNoOverAllLines(benchmark::State& state) {
  big();
  Document d;
  d.RetrieveToMemory("big.orv");
  for (auto _ : state) {
    for (int n = 1; n <= kLines; ++n) benchmark::DoNotOptimize(d.FindLineNo(n));
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  d.DelEntireDoc();
}
BENCHMARK(BM_FindLineNoOverAllLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
