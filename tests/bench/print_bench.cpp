// SPDX-License-Identifier: MIT
// Printing a long document (print_document.h) into a file: printer sink. A document must
// print well under a second; the bytes per second are the printer bytes made.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "print_document.h"
#include "screen_grid.h"

namespace {

using print_document::kLines;
using print_document::MakeDocument;
using print_document::PrintCopy;
using print_document::Scratch;

void BM_PrintDocument(benchmark::State& state) {
  Scratch scratch;
  platform::reset_machine();
  const std::vector<std::string> lines = MakeDocument();
  PrintCopy(lines);
  const std::uintmax_t bytes = std::filesystem::file_size(scratch.printer_file());
  const std::string console = testing_support::grid_text(0, 0, 79, 24);
  if (console.find("Too Long") != std::string::npos ||
      console.find("Cannot read") != std::string::npos)
    return state.SkipWithError(("the document did not print whole: " + console).c_str());
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(scratch.printer_file());
    state.ResumeTiming();
    PrintCopy(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["printer_bytes"] = static_cast<double>(bytes);
  state.counters["lines"] = kLines;
}
BENCHMARK(BM_PrintDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
