// SPDX-License-Identifier: MIT
// The virtual printer on the print-engine benchmark's printout (print_document.h): its bytes
// interpreted into pages, and those pages written as one PDF document (with either filter)
// and as 180-dpi PNG pages. A page must render well under a second; the figures are pages a
// second and the files' sizes.
//
// Page ends are told to the interpreter where the engine told them to the printer sink, as
// the page sinks hear them, so the pages do not drift across the sheets.
//
// The document's lines run up to 16 inches (the widest print width the dialog takes), so it
// prints on 17-inch fanfold, as wide as the widest carriage, and nothing is clipped.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/printer.h"
#include "escp.h"
#include "glyphtext/convert.h"
#include "print_document.h"
#include "prncmd.h"
#include "render.h"
#include "screen_grid.h"

namespace {

constexpr vprinter::Paper kPaper{17 * vprinter::kUnitsPerInch, 11 * vprinter::kUnitsPerInch};

// The printout's bytes, made once by the print engine.
struct Printout {
  std::vector<unsigned char> bytes;
  int form_length = 0;                   // units: the engine's page, as the print command states it
  std::vector<std::size_t> page_ends;    // where in the bytes the engine said a page ended
  std::vector<std::size_t> line_starts;  // where each line's bytes begin
  std::vector<std::string> line_texts;   // each line's text (UTF-8), as the print command tells it
  std::string error;                     // why there is no printout
};

const Printout& ThePrintout() {
  static const Printout printout = [] {
    Printout p;
    print_document::Scratch scratch;
    platform::reset_machine();
    // The page ends the engine tells the sink apart from the bytes, as offsets into them.
    int told = platform::printer_page_ends();
    const std::vector<std::string> lines = print_document::MakeDocument();
    p.line_starts.push_back(0);
    print_document::PrintCopy(lines, [&] {
      platform::printer_flush_at_exit();  // the file sink appends from here on
      const std::size_t here = std::filesystem::file_size(scratch.printer_file());
      p.line_starts.push_back(here);
      if (platform::printer_page_ends() == told) return;
      told = platform::printer_page_ends();
      p.page_ends.push_back(here);
    });
    // The text of each line as the print command tells it: without the print commands.
    for (const std::string& line : lines) {
      std::string glyphs;
      const auto* s = reinterpret_cast<const unsigned char*>(line.c_str());
      for (; *s != 0; ++s) {
        if (*s == '^')
          s += PrnCommandLength(s);
        else
          glyphs += static_cast<char>(*s);
      }
      std::string utf8;
      std::vector<glyphtext::ConvertProblem> problems;
      glyphtext::document_to_unicode(glyphs, {}, &utf8, &problems);
      p.line_texts.push_back(utf8);
    }
    const std::string console = testing_support::grid_text(0, 0, 79, 24);
    if (console.find("Too Long") != std::string::npos ||
        console.find("Cannot read") != std::string::npos)
      p.error = "the document did not print whole: " + console;
    // The print command tells the sink its pages' length, TopEdge + PrnLen + BotEdge dots of
    // 1/180 inch, apart from the bytes.
    p.form_length = 2 * (Param.TopEdge + Param.PrnLen + Param.BotEdge);
    std::ifstream in(scratch.printer_file(), std::ios::binary);
    p.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (p.bytes.empty() && p.error.empty()) p.error = "no printout";
    return p;
  }();
  return printout;
}

// Runs the printout through the interpreter, each page handed to page_out, and with_text
// each line's text told before its bytes; its statistics.
template <typename PageOut>
vprinter::Stats Print(PageOut&& page_out, bool with_text = false) {
  const Printout& p = ThePrintout();
  vprinter::Interpreter printer(kPaper, page_out);
  printer.set_form_length(p.form_length);
  std::size_t done = 0;
  std::size_t line = 0;
  auto write_to = [&](std::size_t end) {
    for (; with_text && line < p.line_texts.size() && p.line_starts[line] < end; ++line) {
      printer.write(p.bytes.data() + done, p.line_starts[line] - done);
      done = p.line_starts[line];
      printer.text_line(p.line_texts[line]);
    }
    printer.write(p.bytes.data() + done, end - done);
    done = end;
  };
  for (std::size_t end : p.page_ends) {
    write_to(end);
    printer.end_page();
  }
  write_to(p.bytes.size());
  printer.finish();
  return printer.stats();
}

// A scratch directory for the files written.
class OutDir {
 public:
  OutDir() {
    char tmpl[] = "/tmp/oruvel-vprinter-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) std::abort();
    dir_ = tmpl;
  }
  ~OutDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& path() const { return dir_; }
  std::uintmax_t bytes() const {
    std::uintmax_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) n += e.file_size();
    return n;
  }

 private:
  std::string dir_;
};

void Report(benchmark::State& state, const vprinter::Stats& stats, std::uintmax_t file_bytes) {
  const auto pages = static_cast<double>(stats.pages);
  state.counters["pages/s"] = benchmark::Counter(pages * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  state.counters["pages"] = pages;
  state.counters["clipped_dots"] = static_cast<double>(stats.clipped_dots);
  state.counters["form_length_in"] = ThePrintout().form_length / double{vprinter::kUnitsPerInch};
  if (file_bytes > 0) {
    state.counters["file_bytes"] = static_cast<double>(file_bytes);
    state.counters["bytes/page"] = static_cast<double>(file_bytes) / pages;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(ThePrintout().bytes.size()) *
                          state.iterations());
}

// The interpreter alone: what the writers' figures include.
void BM_Interpret(benchmark::State& state) {
  if (!ThePrintout().error.empty()) return state.SkipWithError(ThePrintout().error.c_str());
  vprinter::Stats stats;
  long dots = 0;
  for (auto _ : state) stats = Print([&](const vprinter::Page& page) { dots += page.dots(); });
  benchmark::DoNotOptimize(dots);
  Report(state, stats, 0);
}
BENCHMARK(BM_Interpret)->Unit(benchmark::kMillisecond);

// The pages rendered into rasters at 360 dpi (the PDF's) without writing anything.
void BM_Raster360(benchmark::State& state) {
  if (!ThePrintout().error.empty()) return state.SkipWithError(ThePrintout().error.c_str());
  vprinter::Stats stats;
  long inked = 0;
  for (auto _ : state)
    stats = Print([&](const vprinter::Page& page) {
      inked += vprinter::RenderPage(page, {360, vprinter::kPinDiameter}).bits[0];
    });
  benchmark::DoNotOptimize(inked);
  Report(state, stats, 0);
}
BENCHMARK(BM_Raster360)->Unit(benchmark::kMillisecond);

// The PDF with each of its filters: Flate (the native build's) and RunLength (the browser
// build's, which has no zlib), and with the text layer.
void BM_Pdf(benchmark::State& state, vprinter::PdfFilter filter, bool with_text) {
  if (!ThePrintout().error.empty()) return state.SkipWithError(ThePrintout().error.c_str());
  OutDir dir;
  const std::string file = dir.path() + "/printout.pdf";
  vprinter::Stats stats;
  for (auto _ : state) {
    vprinter::PdfWriter pdf(file, {}, filter);
    stats = Print([&](const vprinter::Page& page) { pdf.add_page(page); }, with_text);
    if (!pdf.close()) return state.SkipWithError(pdf.error().c_str());
  }
  Report(state, stats, std::filesystem::file_size(file));
}
BENCHMARK_CAPTURE(BM_Pdf, Flate, vprinter::PdfFilter::kFlate, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Pdf, RunLength, vprinter::PdfFilter::kRunLength, false)
    ->Unit(benchmark::kMillisecond);
// With the lines' text laid over them, as the program's PDFs have it.
BENCHMARK_CAPTURE(BM_Pdf, FlateWithText, vprinter::PdfFilter::kFlate, true)
    ->Unit(benchmark::kMillisecond);

void BM_Png180(benchmark::State& state) {
  if (!ThePrintout().error.empty()) return state.SkipWithError(ThePrintout().error.c_str());
  OutDir dir;
  vprinter::Stats stats;
  for (auto _ : state) {
    vprinter::PngWriter png(dir.path(), {180, vprinter::kPinDiameter});
    stats = Print([&](const vprinter::Page& page) { png.add_page(page); });
    if (!png.ok()) return state.SkipWithError(png.error().c_str());
  }
  Report(state, stats, dir.bytes());
}
BENCHMARK(BM_Png180)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
