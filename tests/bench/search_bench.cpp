// SPDX-License-Identifier: MIT
// The scans and the file insertion at the document's largest: 32,767 lines (the editor's
// line counters are 16-bit signed), a match on every line, one key per stop queued as the
// keyboard would deliver them. Each runs at two sizes, so that the figures show the cost
// growing with the document's length and not with its square: the scans walk the document one
// line down at a time and Alt-N walks the inserted file from its end, neither looks lines up
// by number.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/machine.h"
#include "editor_fixture.h"
#include "filecmds.h"
#include "search.h"
#include "tamil.h"

namespace {

constexpr int kLineBytes = 76;

// Line k: ASCII letters with "42" once in the middle, the only digits of the line.
std::string line_of(int k) {
  std::string s(kLineBytes, ' ');
  for (int i = 0; i < kLineBytes; ++i)
    s[static_cast<std::size_t>(i)] = static_cast<char>('a' + (k + i) % 26);
  s.replace(37, 2, "42");
  return s;
}

std::vector<std::string> document(int lines) {
  std::vector<std::string> doc;
  doc.reserve(static_cast<std::size_t>(lines));
  for (int k = 0; k < lines; ++k) doc.push_back(line_of(k));
  return doc;
}

void queue(const std::string& bytes) {
  auto& q = platform::machine().keyboard.queue;
  for (char c : bytes) q.push_back(static_cast<unsigned char>(c));
}

// The entries' keys, then one key (a blank: go on) for each of `stops` stops.
void queue_scan(const std::string& entries, int stops) {
  queue(entries);
  queue(std::string(static_cast<std::size_t>(stops), ' '));
}

void BM_FindTextEveryLineMatches(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const auto doc = document(lines);
  for (auto _ : state) {
    state.PauseTiming();
    testing_support::start_editor(doc);
    queue_scan("42\r", lines);
    state.ResumeTiming();
    FindText();
    if (T.RetLineNo() != lines || !platform::machine().keyboard.queue.empty())
      state.SkipWithError("the scan did not stop on every line");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_FindTextEveryLineMatches)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_FindReplaceEveryLine(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const auto doc = document(lines);
  for (auto _ : state) {
    state.PauseTiming();
    testing_support::start_editor(doc);
    queue_scan("42\r7\r", lines);
    state.ResumeTiming();
    FindReplace();
    if (T.RetLineNo() != lines || !platform::machine().keyboard.queue.empty() ||
        std::string(File.RetCurLine()).find('7') == std::string::npos)
      state.SkipWithError("the scan did not replace on every line");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_FindReplaceEveryLine)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

// A scratch directory, the current directory while it lives, holding the files to insert.
class ScratchDir {
 public:
  ScratchDir() {
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd)) saved_cwd_ = cwd;
    char tmpl[] = "/tmp/oruvel-bench-XXXXXX";
    if (::mkdtemp(tmpl)) dir_ = tmpl;
    if (dir_.empty() || ::chdir(dir_.c_str()) != 0) std::abort();
  }
  ~ScratchDir() {
    if (!saved_cwd_.empty() && ::chdir(saved_cwd_.c_str()) != 0) std::perror("chdir");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
  std::string saved_cwd_;
};

// The file typed as "jt" in the entry: the glyph codes EA F4.
void write_insert_file(int lines) {
  std::FILE* f = std::fopen("\xEA\xF4", "wb");
  if (!f) std::abort();
  for (int k = 0; k < lines; ++k) {
    if (k) std::fputs("\r\n", f);
    std::fputs(line_of(k).c_str(), f);
  }
  std::fclose(f);
}

void BM_InsertFileIntoEmptyDocument(benchmark::State& state) {
  static ScratchDir dir;
  const int lines = static_cast<int>(state.range(0));
  write_insert_file(lines);
  for (auto _ : state) {
    state.PauseTiming();
    testing_support::start_editor({});
    queue("jt\r");
    state.ResumeTiming();
    InsertFile();
    if (T.RetTotalLines() != lines || T.RetLineNo() != 1) state.SkipWithError("wrong line count");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_InsertFileIntoEmptyDocument)->Arg(4096)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
