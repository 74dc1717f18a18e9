#include "render.h"

#include <cairo.h>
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
    EXPECT_GE(r.stride * 8, r.width);
    EXPECT_EQ(r.stride % 4, 0);
  }
  // What cairo cannot draw, and options out of range, give no raster.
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

TEST_F(RenderFileTest, PdfHasItsPagesAtTrueSizeWithOneBitImages) {
  if (!Have("pdfinfo") || !Have("pdfimages")) GTEST_SKIP() << "poppler-utils are not installed";
  const std::string pdf = path("out.pdf");
  {
    vprinter::PdfWriter writer(pdf);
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
  const auto info = PdfInfo("-f 1 -l 3 " + pdf);
  EXPECT_EQ(info.at("Pages"), "3");
  EXPECT_EQ(info.at("Page 1 size"), "612 x 792 pts (letter)");
  EXPECT_EQ(info.at("Page 2 size"), "612 x 792 pts (letter)");
  EXPECT_EQ(info.at("Page 3 size"), "612 x 864 pts");

  // page num type width height color comp bpc enc interp object ID ...
  std::string list;
  ASSERT_TRUE(Run("pdfimages -list " + pdf, &list)) << list;
  std::istringstream lines(list);
  std::string line;
  std::getline(lines, line);
  std::getline(lines, line);  // the heading and its rule
  std::vector<std::string> pages_with_images;
  while (std::getline(lines, line)) {
    std::istringstream f(line);
    std::string page, num, type, width, height, color, comp, bpc;
    f >> page >> num >> type >> width >> height >> color >> comp >> bpc;
    pages_with_images.push_back(page);
    EXPECT_EQ(width, "3060") << line;
    EXPECT_EQ(bpc, "1") << line;
    EXPECT_EQ(type, "stencil") << line;
    EXPECT_EQ(height, page == "3" ? "4320" : "3960") << line;
  }
  EXPECT_EQ(pages_with_images, (std::vector<std::string>{"1", "3"})) << list;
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

// What a PNG holds, read back through cairo: its size, and the page's dots black on white.
TEST_F(RenderFileTest, PngPagesAreBlackDotsOnWhiteAtTheirDpi) {
  std::vector<std::pair<int, int>> dots;
  for (auto [x, y] : Dots()) dots.push_back({x & ~1, y & ~1});
  const Page page = PageWith(dots);
  vprinter::PngWriter writer(dir_, {180, vprinter::kPinDiameter});
  ASSERT_TRUE(writer.add_page(page)) << writer.error();
  ASSERT_TRUE(writer.add_page(Page(3060, 3960))) << writer.error();
  EXPECT_EQ(writer.path_of(2), path("page-0002.png"));

  cairo_surface_t* png = cairo_image_surface_create_from_png(path("page-0001.png").c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(png), 50);
  ASSERT_EQ(cairo_image_surface_get_height(png), 30);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, data + y * stride + 4 * x, 4);
      ASSERT_EQ(pixel & 0xFFFFFFu, page.dot(2 * x, 2 * y) ? 0u : 0xFFFFFFu) << x << "," << y;
    }
  cairo_surface_destroy(png);

  png = cairo_image_surface_create_from_png(path("page-0002.png").c_str());
  EXPECT_EQ(cairo_image_surface_get_width(png), 1530);
  EXPECT_EQ(cairo_image_surface_get_height(png), 1980);
  cairo_surface_destroy(png);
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
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
}

}  // namespace
