// SPDX-License-Identifier: MIT
// escp2pdf: a captured raw printer file (the bytes a 24-pin ESC/P printer would have
// received) printed on the virtual printer, its pages written as one PDF document and/or as
// PNG files. Silent on success unless --verbose; a message and a non-zero status otherwise:
// 2 for a command line it cannot use, 1 when the input cannot be read or the output written.
// Its files are written as every file of the project is (hostfile, through the writers of
// render.h): an old file is replaced only by a whole new one.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "escp.h"
#include "oruvel/version.h"
#include "render.h"

namespace {

constexpr const char* kUsage =
    "Usage: escp2pdf [OPTION]... INPUT\n"
    "Prints INPUT, the raw bytes sent to a 24-pin ESC/P printer (- for standard input), on a\n"
    "virtual printer and writes its pages as a PDF document, as PNG pages, or both.\n"
    "\n"
    "  -o FILE, --output=FILE  write the pages to the PDF document FILE (- for standard\n"
    "                          output): replaced only when whole, a link written through,\n"
    "                          its mode kept; anything but a regular file is refused\n"
    "  --png=DIR               write page-0001.png, page-0002.png ... into DIR (made if missing)\n"
    "  --dpi=N                 resolution of the PNG pages, 1 to 1440 (default 180: a pixel\n"
    "                          for each dot of the head's 180-dpi grid)\n"
    "  --paper=WxL             paper width and page length in inches (default 8.5x11), or\n"
    "                          letter (8.5x11), legal (8.5x14), a4 (210x297 mm)\n"
    "  --form-length=INCHES    page length as the printing program states it, up to 22\n"
    "                          (default: the paper's length); the printout's ESC C may change it\n"
    "  --left-margin=INCHES    how far in from the sheet's left edge the head's first column\n"
    "                          prints (default 0), less than the paper's width\n"
    "  --verbose               tell what the printer did (pages, commands, skipped, clipped)\n"
    "  --help                  show this and exit\n"
    "  --version               print the version and exit\n"
    "\n"
    "The PDF keeps each page's dots as a 1-bit image at 360 dpi.\n"
    "\n"
    "A capture of wordproc's own printouts (--printer=file:PATH) lands on the page as its\n"
    "pdf: printer places it with --left-margin=0.75 and --form-length set to the print\n"
    "dialog's top margin, text length and bottom margin added up (11 with the defaults).\n"
    "A capture holds no page ends and no text: its pages end by the form length, and its\n"
    "PDF is the dots alone.\n"
    "Exit status: 0 done, 1 input unreadable or output not written, 2 bad command line.\n";

// Bounds whatever Inches accepts, so it limits both sides of --paper as well as --form-length. In
// units it is 22 * 360 = 7920, the same as kMaxFormLength.
constexpr double kMaxInches = 22;  // the longest form a printer takes, and as wide

struct Options {
  std::string input;
  std::string pdf;
  std::string png_dir;
  int dpi = 180;
  vprinter::Paper paper;
  std::optional<int> form_length;  // units
  std::optional<int> left_margin;  // units
  bool verbose = false;
};

// A length in inches as units of 1/360 inch, within (0, kMaxInches]; nothing when the text
// is not such a number.
std::optional<int> Inches(std::string_view text) {
  // strtod needs a terminated string, and the view may be only part of an argument, such as the
  // "8.5" of "8.5x11".
  const std::string s(text);
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double inches = std::strtod(s.c_str(), &end);
  // The end test refuses trailing text such as "11in". Writing !(inches > 0) instead of inches <=
  // 0 also refuses NaN, for which every comparison is false; infinity fails the upper limit.
  if (errno != 0 || end != s.c_str() + s.size() || !(inches > 0) || inches > kMaxInches)
    return std::nullopt;
  // Adding 0.5 before the cast rounds to the nearest unit: 8.27 inches is 2977.2 and gives 2977. A
  // tiny positive length can still round to 0 (0.001 inch gives 0.86, cut to 0), hence the test
  // that follows.
  const int units = static_cast<int>(inches * vprinter::kUnitsPerInch + 0.5);
  if (units < 1) return std::nullopt;
  return units;
}

// Names are matched exactly, in lower case, before the text is tried as WIDTHxLENGTH; nothing is
// returned when neither fits.
std::optional<vprinter::Paper> PaperOf(std::string_view text) {
  // clang-format off
  // Named sizes: ANSI letter and legal in inches, ISO A4 as 210 x 297 mm in 1/360 inch
  // (210 / 25.4 * 360 = 2976.4, 297 / 25.4 * 360 = 4209.4).
  struct Named { std::string_view name; int width, length; };
  static constexpr Named kNamed[] = {
    {"letter", 3060, 3960},
    {"legal",  3060, 5040},
    {"a4",     2976, 4209},
  };
  // clang-format on
  for (const Named& n : kNamed)
    if (text == n.name) return vprinter::Paper{n.width, n.length};
  // The first x splits the text: "8.5x11" gives 3060 by 3960 units. A second x stays in the length
  // part, where Inches refuses it as trailing text.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = Inches(text.substr(0, x));
  const auto length = Inches(text.substr(x + 1));
  if (!width || !length) return std::nullopt;
  return vprinter::Paper{*width, *length};
}

// Returns the exit status, so that Parse can print the message and stop in one statement.
int Usage(const std::string& message) {
  std::fprintf(stderr, "escp2pdf: %s\nTry 'escp2pdf --help'.\n", message.c_str());
  return 2;
}

// Parses the command line; a status to exit with when the run ends here (help or a bad
// option).
std::optional<int> Parse(int argc, char** argv, Options* o) {
  bool inputs_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value_of = [&](std::string_view name, std::string_view* value) {
      if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
          arg[name.size()] == '=') {
        *value = arg.substr(name.size() + 1);
        return true;
      }
      return false;
    };
    std::string_view value;
    if (inputs_only || arg == "-" || arg.empty() || arg[0] != '-') {
      if (!o->input.empty()) return Usage("one input file only (also given: " + o->input + ")");
      o->input = arg;
      if (o->input.empty()) return Usage("an empty input file name");
    } else if (arg == "--") {
      inputs_only = true;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      return oruvel::PrintVersion("escp2pdf");
    } else if (arg == "--verbose") {
      o->verbose = true;
    } else if (arg == "-o") {
      if (i + 1 == argc) return Usage("-o needs a file name");
      o->pdf = argv[++i];
    } else if (value_of("--output", &value)) {
      o->pdf = value;
    } else if (value_of("--png", &value)) {
      o->png_dir = value;
    } else if (value_of("--dpi", &value)) {
      const std::string s(value);
      char* end = nullptr;
      errno = 0;
      const long dpi = std::strtol(s.c_str(), &end, 10);
      if (s.empty() || errno != 0 || *end != '\0' || dpi < 1 || dpi > 1440)
        return Usage("--dpi takes a whole number from 1 to 1440, not '" + s + "'");
      o->dpi = static_cast<int>(dpi);
    } else if (value_of("--paper", &value)) {
      const auto paper = PaperOf(value);
      if (!paper)
        return Usage(
            "--paper takes WIDTHxLENGTH in inches (each at most 22) or letter, legal, "
            "a4, not '" +
            std::string(value) + "'");
      o->paper = *paper;
    } else if (value_of("--form-length", &value)) {
      const auto units = Inches(value);
      if (!units)
        return Usage("--form-length takes inches above 0 and at most 22, not '" +
                     std::string(value) + "'");
      o->form_length = *units;
    } else if (value_of("--left-margin", &value)) {
      // 0 is a margin too (the sheet's edge), which Inches does not take.
      const auto units = value == "0" ? std::optional<int>(0) : Inches(value);
      if (!units)
        return Usage("--left-margin takes inches from 0 to 22, not '" + std::string(value) + "'");
      o->left_margin = *units;
    } else {
      return Usage("unknown option '" + std::string(arg) + "'");
    }
  }
  if (o->input.empty()) return Usage("no input file (- for standard input)");
  if (o->pdf.empty() && o->png_dir.empty())
    return Usage("no output: give -o FILE.pdf, --png=DIR or both");
  if (o->left_margin) {
    if (*o->left_margin >= o->paper.width)
      return Usage("--left-margin must be less than the paper's width");
    o->paper.left = *o->left_margin;
  }
  if (o->pdf.empty() == false && o->pdf == o->input && o->input != "-")
    return Usage("the output would replace the input " + o->input);
  return std::nullopt;
}

// Gives the status 1, for the caller to return or to keep while it goes on with other outputs.
int Fail(const std::string& message) {
  std::fprintf(stderr, "escp2pdf: %s\n", message.c_str());
  return 1;
}

int Run(const Options& o) {
  std::FILE* in = stdin;
  const std::string in_name = o.input == "-" ? "standard input" : o.input;
  if (o.input != "-") {
    errno = 0;
    in = std::fopen(o.input.c_str(), "rb");
    if (in == nullptr) return Fail("cannot open " + in_name + ": " + std::strerror(errno));
  }
  // Outputs are opened before anything is read, so that a wrong output path says so at once.
  std::unique_ptr<vprinter::PdfWriter> pdf;
  if (o.pdf == "-") {
    pdf = std::make_unique<vprinter::PdfWriter>(stdout, "standard output");
  } else if (!o.pdf.empty()) {
    pdf = std::make_unique<vprinter::PdfWriter>(o.pdf);
    if (!pdf->ok()) {
      if (in != stdin) std::fclose(in);
      return Fail(pdf->error());
    }
  }
  std::unique_ptr<vprinter::PngWriter> png;
  if (!o.png_dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.png_dir, ec);
    if (ec) {
      if (in != stdin) std::fclose(in);
      if (pdf) pdf->discard();
      return Fail("cannot make the directory " + o.png_dir + ": " + ec.message());
    }
    png = std::make_unique<vprinter::PngWriter>(
        o.png_dir, vprinter::RenderOptions{o.dpi, vprinter::kPinDiameter});
  }

  vprinter::Interpreter printer(o.paper, [&](const vprinter::Page& page) {
    if (pdf) pdf->add_page(page);
    if (png) png->add_page(page);
  });
  if (o.form_length) printer.set_form_length(*o.form_length);
  static unsigned char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) printer.write(buffer, n);
  const bool read_failed = std::ferror(in) != 0;
  const int read_error = errno;
  if (in != stdin) std::fclose(in);
  if (read_failed) {
    if (pdf) pdf->discard();  // the pages read so far are no printout: an old file stays
    return Fail("cannot read " + in_name + ": " + std::strerror(read_error));
  }
  printer.finish();

  int status = 0;
  if (pdf && !pdf->close()) status = Fail(pdf->error());
  if (png && !png->ok()) status = Fail(png->error());
  if (o.verbose) {
    const vprinter::Stats& s = printer.stats();
    std::fprintf(stderr,
                 "escp2pdf: %ld pages (%ld blank pages dropped), %ld commands, %ld skipped, %ld "
                 "cut off at the end, %ld dots and %ld characters clipped\n",
                 s.pages, s.dropped_pages, s.commands, s.skipped, s.truncated, s.clipped_dots,
                 s.clipped_chars);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  // Tests whether a status is present, not its value, so the 0 from --help also ends the program
  // here.
  if (const auto status = Parse(argc, argv, &options)) return *status;
  return Run(options);
}
