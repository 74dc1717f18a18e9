// SPDX-License-Identifier: MIT
// Converting a full document (32,767 lines, the editor's limit) to UTF-8 and back. The goal:
// more than 50 MB/s each way on one core (bytes of the input per second; measure in a release
// build).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "glyphtext/convert.h"

namespace {

// Lines of Tamil as the key composition writes it, with English, print commands and every
// kind of unit: prefix and around signs, two- and three-cell letters, grantha, the AU mark.
std::string full_document() {
  const char* words[] = {
      "\xF4\xED\xDA\xD5\xFE",      // தமிழ்
      "\xA7\xD0\xE2\xA8\xEA\xB2",  // வணக்கம்
      "\x86\xEA\xD9\xB3\x90",      // கோப்பு
      "\x85\xF4\xF9\xDA\x97",      // தெளிவு
      "word",
      "\xD3\x96\x9D\xA6",                  // ணூல்
      "\x86\xDD\x81\xB1\xF4\xDA\xB7\xB2",  // க்ஷேத்திரம்
      "^u",
      "\x85\xF0\xD6\xE2\x85\xD0\xE2\xD9\x89\xB1\xF4\xDA",  // பெண்ணொருத்தி
      "\xE9\xD9\x8C\xB2",                                  // யாதும்
      "\x85\xEA\xF9\xB7\xA7\xB2",                          // கௌரவம்
  };
  std::string doc;
  std::size_t w = 0;
  for (int line = 0; line < 32767; ++line) {
    if (line > 0) doc += "\r\n";
    std::size_t len = 0;
    while (len < 60) {
      const std::string word = words[w++ % std::size(words)];
      doc += word;
      doc += ' ';
      len += word.size() + 1;
    }
  }
  return doc;
}

void BM_DocumentToUnicode(benchmark::State& state) {
  const std::string doc = full_document();
  std::string out;
  std::vector<glyphtext::ConvertProblem> problems;
  for (auto _ : state) {
    if (!glyphtext::document_to_unicode(doc, {}, &out, &problems)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_DocumentToUnicode)->Unit(benchmark::kMillisecond);

void BM_UnicodeToDocument(benchmark::State& state) {
  std::string text;
  std::vector<glyphtext::ConvertProblem> problems;
  glyphtext::document_to_unicode(full_document(), {}, &text, &problems);
  std::string out;
  for (auto _ : state) {
    if (!glyphtext::unicode_to_document(text, {}, &out, &problems)) state.SkipWithError("failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UnicodeToDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
