// SPDX-License-Identifier: MIT
// What the terminal back end writes: the bytes of the frames while a line of Tamil is typed
// into the editor, key by key, and of a full redraw of the screen that leaves. The rows are
// written in natural flow with the C library's widths (as in tmux), so a key typed costs the
// rewriting of its row from the changed cell on; the figures are bytes, the time is what
// encoding them takes.
#include <benchmark/benchmark.h>
#include <locale.h>
#include <wchar.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/machine.h"
#include "editloop.h"
#include "editor_fixture.h"
#include "r_char.h"
#include "tamil.h"
#include "tty/tty_frame.h"

namespace {

// Keys of Tamil words in the programs' layout: கோப்பு விளையாட்டு கூடு மூன்று, each
// followed by a space, and again until the line is nearly full (76 cells).
std::string line_keys() {
  const std::string words = "jcpfpd 'syriagfgd jxgd mxkf[d ";
  return words + words + words;
}

// The columns the C library gives text in C.UTF-8, as tmux draws it.
int c_library_width(const std::string& text) {
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  const locale_t was = ::uselocale(utf8);
  int columns = 0;
  std::mbstate_t state{};
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, p, left, &state);
    if (n == 0 || n > left) break;
    const int w = ::wcwidth(wc);
    columns += w > 0 ? w : 0;
    p += n;
    left -= n;
  }
  ::uselocale(was);
  return columns;
}

platform::TermFrame current_frame() {
  const platform::Machine& m = platform::machine();
  const platform::VideoState& v = m.video;
  return platform::frame_from_page(m.page.data(), v.user_glyph, v.cursor_x, v.cursor_y,
                                   v.cursor_start, v.cursor_end);
}

struct Typed {
  std::vector<platform::TermFrame> frames;  // the screen after each key, the first before any
  int keys = 0;
};

// The editor on an empty document with the Tamil font loaded, the line's keys typed.
Typed type_line() {
  Typed t;
  MenuBar M = testing_support::start_editor({});
  replace_char();
  t.frames.push_back(current_frame());
  auto& q = platform::machine().keyboard.queue;
  for (char c : line_keys()) {
    q.push_back(static_cast<unsigned char>(c));
    EditKey(M, getch());
    t.frames.push_back(current_frame());
    ++t.keys;
  }
  return t;
}

// The typed line as the first row of the text window shows it, blanks left out.
std::string first_text_row(const platform::TermFrame& f) {
  std::string s;
  for (int x = 1; x < kTextColumns - 1; ++x) {
    const platform::TermCell& c = f.cells[static_cast<std::size_t>(4 * kTextColumns + x)];
    if (c.span != 0 && c.text != " ") s += c.text;
  }
  return s;
}

void BM_TtyBytesPerTamilKey(benchmark::State& state) {
  const Typed typed = type_line();
  // கோப்பு விளையாட்டு கூடு மூன்று, three times: the keys composed what they should
  std::string words =
      "\u0B95\u0BCB\u0BAA\u0BCD\u0BAA\u0BC1\u0BB5\u0BBF\u0BB3\u0BC8\u0BAF\u0BBE\u0B9F\u0BCD"
      "\u0B9F\u0BC1\u0B95\u0BC2\u0B9F\u0BC1\u0BAE\u0BC2\u0BA9\u0BCD\u0BB1\u0BC1";
  if (first_text_row(typed.frames.back()) != words + words + words)
    return state.SkipWithError(
        ("the line typed reads " + first_text_row(typed.frames.back())).c_str());
  const platform::TermWidths widths =
      platform::widths_by(platform::width_samples(), c_library_width);
  std::size_t bytes = 0;
  std::size_t most = 0;
  for (auto _ : state) {
    platform::TermState st;
    bytes = 0;
    most = 0;
    platform::encode_frame(nullptr, typed.frames.front(), widths, st);
    for (std::size_t i = 1; i < typed.frames.size(); ++i) {
      const std::string out =
          platform::encode_frame(&typed.frames[i - 1], typed.frames[i], widths, st);
      bytes += out.size();
      most = std::max(most, out.size());
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["keys"] = typed.keys;
  state.counters["bytes_per_key"] = static_cast<double>(bytes) / typed.keys;
  state.counters["most_bytes_for_a_key"] = static_cast<double>(most);
}
BENCHMARK(BM_TtyBytesPerTamilKey)->Unit(benchmark::kMicrosecond);

void BM_TtyFullRedraw(benchmark::State& state) {
  const Typed typed = type_line();
  const platform::TermWidths widths =
      platform::widths_by(platform::width_samples(), c_library_width);
  std::size_t bytes = 0;
  for (auto _ : state) {
    platform::TermState st;
    bytes = platform::encode_frame(nullptr, typed.frames.back(), widths, st).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TtyFullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
