// SPDX-License-Identifier: MIT
// The editor's keys on the largest document: 32,767 lines (the line counters are 16-bit
// signed). Every key of the editing loop must cost far less than a millisecond, whatever the
// document's size: the line operations touch the lines around the cursor and the rows of
// the window, never the whole document.
//
// 10,000 keys of Tamil typing, line wraps, Enter, Backspace joins, Ctrl-Y, cursor moves and
// paging go through the keyboard queue into the editing loop (EditKey), as keys typed would.
// The invariant checks of the tests are left out: they walk the whole document.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/machine.h"
#include "editloop.h"
#include "editor_fixture.h"
#include "tamil.h"

namespace {

constexpr int kLines = 32767;
constexpr int kKeys = 10000;

struct Key {
  bool extended;       // arrives as 0 and then the scan code
  unsigned char code;  // the byte of an ordinary key, or the scan code
};

// Scan codes (PC keyboard).
constexpr unsigned char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                        kDown = 80, kPgDn = 81, kDel = 83;

// Lines of 0-70 bytes, as the editor's own wrap leaves text: words of ASCII and glyph codes
// between spaces, so that typing at their ends wraps them at a space.
std::vector<std::string> big_document() {
  std::vector<std::string> lines;
  lines.reserve(kLines);
  for (int k = 0; k < kLines; ++k) {
    std::string s;
    const int len = (k * 37) % 71;
    for (int i = 0; i < len; ++i)
      s += i % 6 == 5 ? ' ' : static_cast<char>(i % 2 ? 'a' + (k + i) % 26 : 0x80 + (k + i) % 100);
    lines.push_back(s);
  }
  return lines;
}

// One cycle of about a hundred keys; every cycle deletes at least as many lines as it can
// add, so the document never grows past the counters' limit.
void add_cycle(std::vector<Key>& keys, int cycle) {
  auto text = [&keys](const char* s) {
    for (; *s; ++s) keys.push_back({false, static_cast<unsigned char>(*s)});
  };
  auto ext = [&keys](unsigned char scan, int times = 1) {
    for (int i = 0; i < times; ++i) keys.push_back({true, scan});
  };
  keys.push_back({false, 25});  // Ctrl-Y three times: up to three lines gone
  keys.push_back({false, 25});
  keys.push_back({false, 25});
  ext(kEnd);
  // Tamil words typed at the end of the line: consonants with vowel signs, and a wrap (at
  // most two) when the line fills.
  text("kamalam padikkiRaaL ");
  text("aval veettukku ");
  text("thirumbi vanthaaL ");
  keys.push_back({false, 13});  // Enter at the end opens an empty line ...
  keys.push_back({false, 8});   // ... and Backspace joins it back
  ext(kUp, 2);
  ext(kHome);
  ext(kRight, 5);
  text("nal ");  // typed inside a line: the tail moves right
  ext(kLeft, 3);
  ext(kDel, 2);
  keys.push_back({false, 6});  // Ctrl-F
  ext(kDown, 3);
  ext(kHome);
  keys.push_back({false, 8});   // a join of two lines, or nothing when they would not fit
  keys.push_back({false, 13});  // and a split at the cursor
  ext(cycle % 3 == 2 ? kPgUp : kPgDn);
  ext(kDown, 2);
}

std::vector<Key> bench_keys() {
  std::vector<Key> keys;
  for (int cycle = 0; keys.size() < kKeys; ++cycle) add_cycle(keys, cycle);
  keys.resize(kKeys);
  return keys;
}

// What the untimed pass counts.
struct Tally {
  int most_lines = 0;  // the most lines the document held
  int wraps = 0;       // keys typed into a full line
};

// Plays keys into the editing loop; 0 when a key did not end as one whole key read.
int play(MenuBar& M, const std::vector<Key>& keys, Tally* tally) {
  auto& q = platform::machine().keyboard.queue;
  for (const Key& k : keys) {
    if (tally && !k.extended && k.code >= 32 && L.IsLineBufferFull()) ++tally->wraps;
    if (k.extended) q.push_back(0);
    q.push_back(k.code);
    if (EditKey(M, getch()) != 1 || !q.empty()) return 0;
    if (tally && T.RetTotalLines() > tally->most_lines) tally->most_lines = T.RetTotalLines();
  }
  return 1;
}

void BM_EditorKeys(benchmark::State& state) {
  const std::vector<std::string> doc = big_document();
  const std::vector<Key> keys = bench_keys();
  {
    // The same keys once untimed with the checks the timed runs leave out: whole keys, the
    // invariants at the end, and never more lines than the counters hold.
    MenuBar M = testing_support::start_editor(doc);
    Tally tally;
    if (!play(M, keys, &tally)) return state.SkipWithError("a key read further keys");
    const std::string broken = testing_support::editor_invariants();
    if (!broken.empty()) return state.SkipWithError(broken.c_str());
    if (tally.most_lines > kLines)
      return state.SkipWithError("the document grew past 32,767 lines");
    state.counters["wraps"] = tally.wraps;
    state.counters["lines_after"] = T.RetTotalLines();
  }
  for (auto _ : state) {
    state.PauseTiming();
    MenuBar M = testing_support::start_editor(doc);
    state.ResumeTiming();
    if (!play(M, keys, nullptr)) state.SkipWithError("a key read further keys");
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
  state.counters["time_per_key"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kKeys,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
