// SPDX-License-Identifier: MIT
#include "render.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "png_read.h"
#include "scratch_dir.h"

namespace {

using vprinter::Page;
using vprinter::Raster;
using vprinter::RenderOptions;
using vprinter::RenderPage;

// The raster as text, '#' for ink, one line a row: what a failing mark looks like.
std::string Picture(const Raster& r, int x0, int y0, int x1, int y1) {
  std::string s;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) s += r.ink(x, y) ? '#' : '.';
    s += '\n';
  }
  return s;
}

// Dots on a small page that catch a misplaced bit: the corners, both sides of byte and word
// boundaries, a run and a lone dot.
std::vector<std::pair<int, int>> Dots() {
  return {{0, 0},  {99, 0}, {0, 59}, {99, 59}, {7, 3},   {8, 3},   {31, 4},  {32, 4},
          {33, 4}, {63, 9}, {64, 9}, {50, 30}, {52, 30}, {54, 30}, {40, 41}, {40, 43}};
}

Page PageWith(const std::vector<std::pair<int, int>>& dots, int width = 100, int length = 60) {
  Page page(width, length);
  for (auto [x, y] : dots) page.strike(x, y);
  return page;
}

TEST(RenderTest, OnePixelPerDotReproducesThePage) {
  const Page page = PageWith(Dots());
  const Raster r = RenderPage(page, {360, 0});
  ASSERT_EQ(r.width, 100);
  ASSERT_EQ(r.height, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(r.ink(x, y), page.dot(x, y)) << x << "," << y;
  EXPECT_EQ(r.inked(), page.dots());
}

// At 180 dpi a dot of the head's 180-dpi grid (even positions) is its own pixel whenever its
// mark is at most a pixel (2 units) across, and the pin's own mark (1.4 pixels) is too.
TEST(RenderTest, At180DpiEachDotOfTheGridIsItsPixel) {
  std::vector<std::pair<int, int>> dots;
  for (auto [x, y] : Dots()) dots.push_back({x & ~1, y & ~1});
  const Page page = PageWith(dots);
  for (double diameter : {0.0, 1.0, 2.0, vprinter::kPinDiameter}) {
    const Raster r = RenderPage(page, {180, diameter});
    ASSERT_EQ(r.width, 50);
    ASSERT_EQ(r.height, 30);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 50; ++x)
        ASSERT_EQ(r.ink(x, y), page.dot(2 * x, 2 * y))
            << "diameter " << diameter << " at " << x << "," << y;
  }
}

TEST(RenderTest, PinMarksAreDiscsOfThePinsDiameter) {
  const Page page = PageWith({{10, 10}});
  struct Case {
    int dpi;
    double diameter;
    const char* picture;  // 9 x 9 pixels around the dot's pixel(s)
  };
  // clang-format off
  const Case cases[] = {
    // The pin at 360 dpi: a disc of 1.4 pixels' radius holds the centre's pixel and its four
    // neighbours, the diagonal ones lying 1.41 away.
    {360, vprinter::kPinDiameter,
     ".........\n"
     ".........\n"
     ".........\n"
     "....#....\n"
     "...###...\n"
     "....#....\n"
     ".........\n"
     ".........\n"
     ".........\n"},
    // At 720 dpi the centre lies on a pixel corner: rows of 2, 4, 6, 6, 4, 2.
    {720, vprinter::kPinDiameter,
     ".........\n"
     ".........\n"
     "....##...\n"
     "...####..\n"
     "..######.\n"
     "..######.\n"
     "...####..\n"
     "....##...\n"
     ".........\n"},
    // A mark of 3 units at 360 dpi reaches the diagonals (1.41 < 1.5) but not 2 away.
    {360, 3.0,
     ".........\n"
     ".........\n"
     ".........\n"
     "...###...\n"
     "...###...\n"
     "...###...\n"
     ".........\n"
     ".........\n"
     ".........\n"},
    // Smaller than a pixel whose centre it misses: still the pixel its centre lies in.
    {720, 0.5,
     ".........\n"
     ".........\n"
     ".........\n"
     ".........\n"
     ".........\n"
     ".....#...\n"
     ".........\n"
     ".........\n"
     ".........\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Raster r = RenderPage(page, {c.dpi, c.diameter});
    const int centre = 10 * c.dpi / 360;
    EXPECT_EQ(Picture(r, centre - 4, centre - 4, centre + 4, centre + 4), c.picture)
        << c.dpi << " dpi, diameter " << c.diameter;
  }
}

// Pins 2 units apart down a column overlap into one stroke; a mark at the sheet's corner is
// cut at the edges (the sanitizers watch the writes).
TEST(RenderTest, ColumnsJoinAndMarksAreCutAtTheEdges) {
  Page page(8, 9);
  for (int y = 0; y < 9; y += 2) page.strike(7, y);
  page.strike(0, 0);
  const Raster r = RenderPage(page, {360, vprinter::kPinDiameter});
  EXPECT_EQ(Picture(r, 0, 0, 7, 8),
            "##....##\n"
            "#......#\n"
            "......##\n"
            ".......#\n"
            "......##\n"
            ".......#\n"
            "......##\n"
            ".......#\n"
            "......##\n");
}

TEST(RenderTest, RasterSizeFollowsTheDpiAndCoversTheSheet) {
  struct Case {
    int width, length, dpi, px_width, px_height;
  };
  // clang-format off
  const Case cases[] = {
    {3060, 3960, 180, 1530, 1980},  // letter
    {3060, 3960, 360, 3060, 3960},
    {3060, 3960,  72,  612,  792},
    {2976, 4209, 100,  827, 1170},  // A4 (210 x 297 mm): part pixels rounded up
    {   1,    1, 180,    1,    1},
  };
  // clang-format on
  for (const Case& c : cases) {
    const Raster r = RenderPage(Page(c.width, c.length), {c.dpi, vprinter::kPinDiameter});
    EXPECT_EQ(r.width, c.px_width) << c.width << " at " << c.dpi;
    EXPECT_EQ(r.height, c.px_height) << c.length << " at " << c.dpi;
    EXPECT_EQ(r.stride, (c.px_width + 7) / 8) << c.width << " at " << c.dpi;
    EXPECT_EQ(r.bits.size(), static_cast<std::size_t>(r.stride) * c.px_height);
  }
  // A side past 32767 pixels, and options out of range, give no raster.
  EXPECT_EQ(RenderPage(Page(3060, 400 * 360), {360, 2.8}).width, 0);
  EXPECT_EQ(RenderPage(Page(10, 10), {0, 2.8}).width, 0);
  EXPECT_EQ(RenderPage(Page(10, 10), {180, -1}).width, 0);
}

// ---- files

class RenderFileTest : public vprinter_testing::ScratchDirTest {
 protected:
  // The standard output of a command, and whether it ran and succeeded.
  static bool Run(const std::string& command, std::string* out) {
    out->clear();
    std::FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) return false;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
    return ::pclose(p) == 0;
  }
  // pdfinfo's fields, their names' spaces made single ("Page 3 size") and the values trimmed;
  // empty when pdfinfo refuses the file.
  static std::map<std::string, std::string> PdfInfo(const std::string& args) {
    std::map<std::string, std::string> fields;
    std::string out;
    if (!Run("pdfinfo " + args + " 2>&1", &out)) {
      ADD_FAILURE() << "pdfinfo " << args << ": " << out;
      return fields;
    }
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      const std::size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::istringstream words(line.substr(0, colon));
      std::string key, word;
      while (words >> word) key += (key.empty() ? "" : " ") + word;
      const std::size_t start = line.find_first_not_of(' ', colon + 1);
      fields[key] = start == std::string::npos ? "" : line.substr(start);
    }
    return fields;
  }
  static bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
  }
};

const char* FilterName(vprinter::PdfFilter filter) {
  return filter == vprinter::PdfFilter::kFlate ? "Flate" : "RunLength";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// What is wrong with the file's cross-reference table, empty when nothing: startxref must
// name the table's offset, and each object in use must start at its entry's offset with
// its own "N 0 obj"; the trailer's /Size must count the entries.
std::string XrefFault(const std::string& pdf) {
  const std::size_t start = pdf.rfind("startxref\n");
  if (start == std::string::npos) return "no startxref";
  const std::size_t xref = std::stoul(pdf.substr(start + 10));
  if (pdf.compare(xref, 5, "xref\n") != 0)
    return "startxref " + std::to_string(xref) + " is not at xref";
  std::istringstream table(pdf.substr(xref + 5));
  std::size_t first = 0, count = 0;
  table >> first >> count;
  if (first != 0 || count < 2)
    return "xref section " + std::to_string(first) + " " + std::to_string(count);
  const std::size_t entries = pdf.find('\n', xref + 5) + 1;
  for (std::size_t n = 0; n < count; ++n) {
    const std::string entry = pdf.substr(entries + 20 * n, 20);
    if (entry.size() != 20 || entry.compare(18, 2, " \n") != 0)
      return "entry " + std::to_string(n) + " is not 20 bytes: " + entry;
    if (n == 0) {
      if (entry != "0000000000 65535 f \n") return "entry 0: " + entry;
      continue;
    }
    if (entry[17] != 'n') return "object " + std::to_string(n) + " is not in use: " + entry;
    const std::size_t offset = std::stoul(entry.substr(0, 10));
    const std::string head = std::to_string(n) + " 0 obj";
    if (pdf.compare(offset, head.size(), head) != 0)
      return "object " + std::to_string(n) + " at " + std::to_string(offset) + " reads " +
             pdf.substr(offset, 12);
  }
  const std::string trailer = "trailer\n<< /Size ";
  if (pdf.compare(entries + 20 * count, trailer.size(), trailer) != 0)
    return "no trailer after the entries: " + pdf.substr(entries + 20 * count, trailer.size());
  if (std::stoul(pdf.substr(entries + 20 * count + trailer.size())) != count)
    return "trailer /Size is not " + std::to_string(count);
  return "";
}

// A letter page with a line of dots, a blank page, a 12-inch page with a dot in its last
// corner: the sizes, the images' listing and the file's structure, for both filters and
// at the dpi asked.
TEST_F(RenderFileTest, PdfHasItsPagesAtTrueSizeWithOneBitImages) {
  if (!Have("pdfinfo") || !Have("pdfimages")) GTEST_SKIP() << "poppler-utils are not installed";
  struct Case {
    vprinter::PdfFilter filter;
    int dpi;
  };
  const Case cases[] = {{vprinter::PdfFilter::kFlate, 360},
                        {vprinter::PdfFilter::kRunLength, 360},
                        {vprinter::PdfFilter::kRunLength, 180}};
  for (const Case& c : cases) {
    const std::string what = std::string(FilterName(c.filter)) + " at " + std::to_string(c.dpi);
    const std::string pdf = path("out.pdf");
    {
      vprinter::PdfWriter writer(pdf, {c.dpi, vprinter::kPinDiameter}, c.filter);
      ASSERT_TRUE(writer.ok()) << writer.error();
      Page letter(3060, 3960);
      for (int x = 100; x < 2000; x += 2) letter.strike(x, 500);
      EXPECT_TRUE(writer.add_page(letter));
      EXPECT_TRUE(writer.add_page(Page(3060, 3960)));  // blank: a page without an image
      Page twelve(3060, 12 * 360);                     // a longer form
      twelve.strike(3059, 4319);
      EXPECT_TRUE(writer.add_page(twelve));
      EXPECT_TRUE(writer.close()) << writer.error();
      EXPECT_EQ(writer.pages(), 3);
    }
    const std::string bytes = Slurp(pdf);
    EXPECT_EQ(bytes.rfind("%PDF-1.4\n", 0), 0u) << what;
    EXPECT_EQ(XrefFault(bytes), "") << what;
    EXPECT_NE(
        bytes.find(c.filter == vprinter::PdfFilter::kFlate ? "/FlateDecode" : "/RunLengthDecode"),
        std::string::npos)
        << what;

    const auto info = PdfInfo("-f 1 -l 3 " + pdf);
    EXPECT_EQ(info.at("Pages"), "3") << what;
    EXPECT_EQ(info.at("Page 1 size"), "612 x 792 pts (letter)") << what;
    EXPECT_EQ(info.at("Page 2 size"), "612 x 792 pts (letter)") << what;
    EXPECT_EQ(info.at("Page 3 size"), "612 x 864 pts") << what;

    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    std::string list;
    ASSERT_TRUE(Run("pdfimages -list " + pdf, &list)) << list;
    std::istringstream lines(list);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the heading and its rule
    std::vector<std::string> pages_with_images;
    const std::string dpi = std::to_string(c.dpi);
    while (std::getline(lines, line)) {
      std::istringstream f(line);
      std::vector<std::string> field;
      for (std::string word; f >> word;) field.push_back(word);
      ASSERT_GE(field.size(), 14u) << line;
      pages_with_images.push_back(field[0]);
      EXPECT_EQ(field[2], "stencil") << what << ": " << line;
      EXPECT_EQ(field[3], std::to_string(3060 * c.dpi / 360)) << what << ": " << line;
      EXPECT_EQ(field[4], std::to_string((field[0] == "3" ? 4320 : 3960) * c.dpi / 360))
          << what << ": " << line;
      EXPECT_EQ(field[7], "1") << what << ": " << line;
      EXPECT_EQ(field[12], dpi) << what << ": " << line;
      EXPECT_EQ(field[13], dpi) << what << ": " << line;
    }
    EXPECT_EQ(pages_with_images, (std::vector<std::string>{"1", "3"})) << what << ":\n" << list;
    if (Have("qpdf")) {
      std::string check;
      EXPECT_TRUE(Run("qpdf --check " + pdf + " 2>&1", &check)) << what << ":\n" << check;
    }
  }
}

// The page as a viewer draws it: rendered at the image's own dpi without smoothing, every
// pixel is the raster's, black where ink and white elsewhere, from the sheet's top left
// corner (a mirrored, shifted, inverted or wrongly decoded image shows here).
TEST_F(RenderFileTest, PdfPagesDrawTheRasterPixelForPixel) {
  if (!Have("pdftoppm")) GTEST_SKIP() << "poppler-utils are not installed";
  struct Case {
    vprinter::PdfFilter filter;
    int dpi, width, length;
  };
  const Case cases[] = {{vprinter::PdfFilter::kFlate, 360, 100, 60},
                        {vprinter::PdfFilter::kRunLength, 360, 100, 60},
                        {vprinter::PdfFilter::kRunLength, 180, 100, 60},
                        {vprinter::PdfFilter::kFlate, 720, 3060, 3960}};
  for (const Case& c : cases) {
    const std::string what = std::string(FilterName(c.filter)) + " at " + std::to_string(c.dpi) +
                             ", " + std::to_string(c.width) + " x " + std::to_string(c.length);
    Page page(c.width, c.length);
    for (auto [x, y] : Dots()) page.strike(x, y);
    page.strike(c.width - 1, c.length - 1);
    page.strike(c.width / 2, c.length - 1);
    const RenderOptions options{c.dpi, vprinter::kPinDiameter};
    {
      vprinter::PdfWriter writer(path("page.pdf"), options, c.filter);
      EXPECT_TRUE(writer.add_page(page));
      ASSERT_TRUE(writer.close()) << writer.error();
    }
    std::string out;
    ASSERT_TRUE(Run("pdftoppm -mono -aa no -aaVector no -r " + std::to_string(c.dpi) +
                        " -singlefile " + path("page.pdf") + " " + path("page") + " 2>&1",
                    &out))
        << what << ": " << out;
    // P4: "P4", the width and height, one white space, then rows of whole bytes, 1 black.
    std::istringstream pbm(Slurp(path("page.pbm")));
    std::string magic;
    int width = 0, height = 0;
    pbm >> magic >> width >> height;
    pbm.get();
    const Raster r = RenderPage(page, options);
    ASSERT_EQ(magic, "P4") << what;
    ASSERT_EQ(width, r.width) << what;
    ASSERT_EQ(height, r.height) << what;
    std::vector<char> rows(static_cast<std::size_t>((width + 7) / 8) *
                           static_cast<std::size_t>(height));
    ASSERT_TRUE(pbm.read(rows.data(), static_cast<std::streamsize>(rows.size()))) << what;
    long differ = 0;
    std::string first;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool black = (static_cast<unsigned char>(
                                rows[static_cast<std::size_t>(y * ((width + 7) / 8) + x / 8)]) &
                            (0x80u >> (x % 8))) != 0;
        if (black != r.ink(x, y) && differ++ == 0)
          first = std::to_string(x) + "," + std::to_string(y) + (black ? " black" : " white");
      }
    EXPECT_EQ(differ, 0) << what << ": first at " << first;
  }
}

// A sheet that is not a whole number of pixels (A4, 210 x 297 mm, at 100 dpi: 826.67 x
// 1169.17): the image keeps its dpi, 827 x 1170 pixels, 595.44 x 842.4 points, with its top
// at the sheet's top, so its bottom lies 0.6 point under the sheet's. (Viewers differ in how
// they round such a sheet to pixels, so this is read from the page's drawing.)
TEST_F(RenderFileTest, PdfImageOfAPartPixelSheetKeepsItsDpiFromTheTop) {
  Page page(2976, 4209);
  page.strike(0, 0);
  {
    vprinter::PdfWriter writer(path("a4.pdf"), {100, vprinter::kPinDiameter});
    EXPECT_TRUE(writer.add_page(page));
    ASSERT_TRUE(writer.close()) << writer.error();
  }
  const std::string pdf = Slurp(path("a4.pdf"));
  EXPECT_NE(pdf.find("/MediaBox [0 0 595.2 841.8]"), std::string::npos) << pdf.substr(0, 600);
  EXPECT_NE(pdf.find("/Width 827 /Height 1170 "), std::string::npos);
  EXPECT_NE(pdf.find("595.44 0 0 842.4 0 -0.6 cm /Im0 Do"), std::string::npos);
}

// The filter's own table: runs and literals at their limits, and an empty input (only the
// end-of-data mark). Runs of 2 are runs unless literals come before them.
TEST(RunLengthTest, EncodesRunsAndLiteralsAtTheirLimits) {
  using Bytes = std::vector<std::uint8_t>;
  auto repeat = [](std::size_t n, std::uint8_t b) { return Bytes(n, b); };
  auto counting = [](std::size_t n) {
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i));
    return b;
  };
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
  };
  struct Case {
    const char* name;
    Bytes in, out;
  };
  const Case cases[] = {
      {"empty", {}, {128}},
      {"run of 1", {7}, {0, 7, 128}},
      {"run of 2", {7, 7}, {255, 7, 128}},
      {"run of 3", {7, 7, 7}, {254, 7, 128}},
      {"run of 128", repeat(128, 0), {129, 0, 128}},
      {"run of 129", repeat(129, 0), {129, 0, 0, 0, 128}},
      {"run of 130", repeat(130, 0xFF), {129, 0xFF, 255, 0xFF, 128}},
      {"run of 256", repeat(256, 0), {129, 0, 129, 0, 128}},
      {"literal of 2", {1, 2}, {1, 1, 2, 128}},
      {"literal of 128", counting(128), cat({{127}, counting(128), {128}})},
      {"literal of 129", counting(129), cat({{127}, counting(128), {0, 128, 128}})},
      {"literal, run", {1, 2, 5, 5, 5}, {1, 1, 2, 254, 5, 128}},
      {"run, literal", {5, 5, 5, 1, 2}, {254, 5, 1, 1, 2, 128}},
      {"a 2-run amid literals", {1, 5, 5, 2}, {3, 1, 5, 5, 2, 128}},
      {"a 2-run after a run", {5, 5, 5, 6, 6}, {254, 5, 255, 6, 128}},
      {"literal byte 128", {128}, {0, 128, 128}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vprinter::RunLengthEncode(c.in.data(), c.in.size()), c.out) << c.name;
}

// The reader's side, as PDF defines it: false when the data breaks off before its mark.
bool RunLengthDecode(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size();) {
    const unsigned length = in[i++];
    if (length == 128) return i == in.size();  // nothing may follow the mark
    if (length < 128) {
      if (i + length + 1 > in.size()) return false;
      out->insert(out->end(), in.begin() + static_cast<long>(i),
                  in.begin() + static_cast<long>(i + length + 1));
      i += length + 1;
    } else {
      if (i >= in.size()) return false;
      out->insert(out->end(), 257 - length, in[i++]);
    }
  }
  return false;
}

// Decoding gives the input back, for rasters of pages and for bytes of every kind of mix,
// and the white of a page shrinks to about 2 bytes in 128.
TEST(RunLengthTest, DecodesToItsInput) {
  std::vector<std::vector<std::uint8_t>> inputs;
  unsigned seed = 12345;
  for (int n : {1, 2, 3, 127, 128, 129, 255, 256, 257, 1000, 5000}) {
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<std::uint8_t> b;
      for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned r = seed >> 16;
        // kind 0: noise; 1: few values, so runs of every length; 2: mostly zeros
        b.push_back(static_cast<std::uint8_t>(kind == 0   ? r
                                              : kind == 1 ? r % 2
                                                          : (r % 61 == 0 ? r : 0)));
      }
      inputs.push_back(std::move(b));
    }
  }
  const Raster page = RenderPage(PageWith(Dots()), {360, vprinter::kPinDiameter});
  inputs.push_back(page.bits);
  for (const auto& in : inputs) {
    const auto encoded = vprinter::RunLengthEncode(in.data(), in.size());
    std::vector<std::uint8_t> decoded;
    EXPECT_TRUE(RunLengthDecode(encoded, &decoded)) << in.size() << " bytes";
    EXPECT_EQ(decoded, in) << in.size() << " bytes";
    // Never more than a byte in 128 over the input, and its mark.
    EXPECT_LE(encoded.size(), in.size() + (in.size() + 127) / 128 + 1) << in.size() << " bytes";
  }
  const Raster white = RenderPage(Page(3060, 3960), {360, 0});
  EXPECT_EQ(vprinter::RunLengthEncode(white.bits.data(), white.bits.size()).size(),
            2 * ((white.bits.size() + 127) / 128) + 1);
}

TEST_F(RenderFileTest, PdfOfNoPageIsOneBlankPage) {
  if (!Have("pdfinfo")) GTEST_SKIP() << "poppler-utils are not installed";
  vprinter::PdfWriter writer(path("empty.pdf"));
  EXPECT_TRUE(writer.close()) << writer.error();
  const auto info = PdfInfo(path("empty.pdf"));
  EXPECT_EQ(info.at("Pages"), "1");
  EXPECT_EQ(info.at("Page size"), "612 x 792 pts (letter)");
}

TEST_F(RenderFileTest, PdfFailuresAreReportedNeverSuccess) {
  {
    vprinter::PdfWriter writer(path("no/such/dir/out.pdf"));
    EXPECT_FALSE(writer.ok());
    EXPECT_EQ(writer.error(),
              "cannot create " + path("no/such/dir/out.pdf") + ": No such file or directory");
    EXPECT_FALSE(writer.add_page(Page(10, 10)));
    EXPECT_FALSE(writer.close());
  }
  if (std::FILE* full = std::fopen("/dev/full", "wb")) {
    // The document fits in the stream's buffer until the end: the full disk shows at close.
    vprinter::PdfWriter writer(full, "/dev/full");
    writer.add_page(PageWith(Dots()));
    EXPECT_FALSE(writer.close());
    EXPECT_EQ(writer.error(), "cannot write /dev/full: No space left on device");
  }
  {
    vprinter::PdfWriter writer(path("big.pdf"));
    Page big(3060, 400 * 360);
    big.strike(0, 0);
    EXPECT_FALSE(writer.add_page(big));
    EXPECT_NE(writer.error().find("cannot be drawn at 360 dpi"), std::string::npos)
        << writer.error();
    EXPECT_FALSE(writer.close());
  }
}

// What a PNG holds, read back through libpng: its size, and the page's dots black on white.
TEST_F(RenderFileTest, PngPagesAreBlackDotsOnWhiteAtTheirDpi) {
  std::vector<std::pair<int, int>> dots;
  for (auto [x, y] : Dots()) dots.push_back({x & ~1, y & ~1});
  const Page page = PageWith(dots);
  vprinter::PngWriter writer(dir_, {180, vprinter::kPinDiameter});
  ASSERT_TRUE(writer.add_page(page)) << writer.error();
  ASSERT_TRUE(writer.add_page(Page(3060, 3960))) << writer.error();
  EXPECT_EQ(writer.path_of(2), path("page-0002.png"));

  const vprinter_testing::GreyPage png = vprinter_testing::ReadPng(path("page-0001.png"));
  ASSERT_EQ(png.width, 50);
  ASSERT_EQ(png.height, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) {
      ASSERT_EQ(png.grey[static_cast<std::size_t>(y * 50 + x)], page.dot(2 * x, 2 * y) ? 0 : 255)
          << x << "," << y;
    }

  const vprinter_testing::GreyPage blank = vprinter_testing::ReadPng(path("page-0002.png"));
  EXPECT_EQ(blank.width, 1530);
  EXPECT_EQ(blank.height, 1980);
  EXPECT_EQ(blank.black_pixels(), 0);
  // One bit a pixel, grey: the header's bit depth and colour type (bytes 24 and 25).
  std::ifstream file(path("page-0002.png"), std::ios::binary);
  char header[26] = {};
  file.read(header, sizeof header);
  EXPECT_EQ(header[24], 1);
  EXPECT_EQ(header[25], 0);
}

TEST_F(RenderFileTest, PngFailuresAreReported) {
  vprinter::PngWriter writer(path("missing"));
  EXPECT_FALSE(writer.add_page(Page(10, 10)));
  EXPECT_EQ(writer.error(),
            "cannot create " + path("missing/page-0001.png") + ": No such file or directory");
  EXPECT_FALSE(writer.add_page(Page(10, 10)));
  EXPECT_EQ(writer.pages(), 0);
  std::string error;
  EXPECT_FALSE(vprinter::WritePng(Page(10, 10), "/dev/full", {180, 2.8}, &error));
  EXPECT_EQ(error, "/dev/full: not a regular file; not replaced");
}

}  // namespace
