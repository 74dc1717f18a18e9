// SPDX-License-Identifier: MIT
// The screen picture (text page through the character generator, or the graphics surface
// with the pointer) and its PNG files.
#include "core/screen_image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/bios.h"
#include "platform/graphics.h"

namespace {

// clang-format off
// The VGA's 16 default colours, written out here independently of the renderer's table.
constexpr std::uint32_t kVga[16] = {
  0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
// clang-format on

std::uint32_t argb(unsigned colour) { return 0xFF000000u | kVga[colour]; }

// Drives the renderer with no back end attached: a test changes the machine's state, calls
// render() and then inspects the picture with at(). The picture is a snapshot, so every change to
// cells, glyphs, cursor or pointer needs another render() before at() can see it.
class ScreenImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_backend(nullptr);
    platform::reset_machine();
  }
  void TearDown() override { platform::set_backend(nullptr); }

  void render(bool cursor_on) { platform::render_screen(pixels, width, height, cursor_on); }
  // Pixels are stored row by row, with the width of the last render() as the stride. There is no
  // bounds check, so render() must come first and x and y must lie inside the picture.
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }

  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
};

using ScreenImageText = ScreenImageTest;
using ScreenImageGraphics = ScreenImageTest;
using ScreenImagePng = ScreenImageTest;

// The low byte of a page word is the character code and the high byte its attribute: code 200
// (0xC8) with attribute 0x1E is stored as 0x1EC8. Column 3 of row 2 is word 2 * 80 + 3 = 163.
void set_cell(int col, int row, unsigned char code, unsigned char attr) {
  platform::machine().page[static_cast<std::size_t>(row * 80 + col)] =
      static_cast<std::uint16_t>(code | (attr << 8));
}

// Writes straight into the live character generator, one byte per scan line. The array reference
// makes the compiler reject a glyph that does not have exactly 16 lines.
void set_glyph(unsigned char code, const unsigned char (&lines)[16]) {
  for (int i = 0; i < 16; ++i) platform::machine().video.glyphs[code][i] = lines[i];
}

constexpr unsigned char kBlank[16] = {};

// --- Text mode ----------------------------------------------------------------------------

TEST_F(ScreenImageText, CellShowsItsGlyphInItsColours) {
  // Every scan line different, and not symmetric, so that a swapped bit order, a shifted
  // line or a wrong cell place all show.
  const unsigned char glyph[16] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                                   0xC0, 0x03, 0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00};
  set_glyph(200, glyph);
  set_glyph(201, kBlank);
  set_cell(3, 2, 200, 0x1E);  // yellow on blue
  // The blank neighbour shares the attribute, so any foreground pixel spilling over the right edge
  // of the glyph stands out against its plain background.
  set_cell(4, 2, 201, 0x1E);
  render(false);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 400);
  ASSERT_EQ(pixels.size(), 640u * 400u);
  for (int line = 0; line < 16; ++line) {
    for (int bit = 0; bit < 8; ++bit) {
      const bool set = (glyph[line] & (0x80 >> bit)) != 0;
      EXPECT_EQ(at(3 * 8 + bit, 2 * 16 + line), set ? argb(14) : argb(1))
          << "line " << line << " pixel " << bit;
      EXPECT_EQ(at(4 * 8 + bit, 2 * 16 + line), argb(1)) << "blank neighbour, line " << line;
    }
  }
}

TEST_F(ScreenImageText, AttributeGivesForegroundAndBrightBackground) {
  struct Case {
    unsigned char attr;
    unsigned fg, bg;
  };
  // The low four bits choose the foreground and the high four the background: 0x6E gives 14 on 6,
  // and 0x8B gives 11 on 8.
  const Case cases[] = {
      {0x07, 7, 0},  {0x1E, 14, 1}, {0x0F, 15, 0}, {0x70, 0, 7},
      {0xC0, 0, 12}, {0xF0, 0, 15}, {0x6E, 14, 6}, {0x8B, 11, 8},  // bit 7: bright, no blink
  };
  const unsigned char left_half[16] = {0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                       0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
  set_glyph(65, left_half);
  for (const Case& c : cases) {
    // The last cell of the page starts at (632, 384). With the left half of the glyph lit, its
    // first pixel shows the foreground and its last, which is also the last of the picture at
    // (639, 399), the background.
    set_cell(79, 24, 65, c.attr);
    render(false);
    EXPECT_EQ(at(79 * 8, 24 * 16), argb(c.fg)) << "attribute " << int(c.attr);
    EXPECT_EQ(at(79 * 8 + 7, 24 * 16 + 15), argb(c.bg)) << "attribute " << int(c.attr);
  }
}

TEST_F(ScreenImageText, LoadedGlyphsAreWhatIsDrawn) {
  // The picture comes from the character generator as it is now, user glyphs included.
  const unsigned char full[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  // The cell is written once and only the glyph changes between the two renders, so a picture
  // built from remembered glyph shapes would fail.
  set_cell(0, 0, 150, 0x07);
  set_glyph(150, kBlank);
  render(false);
  EXPECT_EQ(at(0, 0), argb(0));
  set_glyph(150, full);
  render(false);
  EXPECT_EQ(at(0, 0), argb(7));
  EXPECT_EQ(at(7, 15), argb(7));
  EXPECT_EQ(at(8, 0), at(8, 1)) << "the next cell is unaffected";
}

TEST_F(ScreenImageText, CursorCoversItsScanLines) {
  struct Case {
    int start, end;
    bool cursor_on;
    int first, last;  // scan lines in the foreground colour; first > last: none
  };
  const Case cases[] = {
      {13, 14, true, 13, 14},  // normal
      {0, 15, true, 0, 15},    // solid
      {7, 7, true, 7, 7},
      {6, 5, true, 1, 0},                // start after end: nothing
      {0x20 | 13, 14, true, 1, 0},       // hidden
      {13, 14, false, 1, 0},             // not blinked on
      {0x10 | 3, 0x10 | 4, true, 3, 4},  // the line numbers are masked to 0-15
  };
  const int corners[][2] = {{0, 0}, {79, 24}, {40, 12}};
  for (const auto& place : corners) {
    for (const Case& c : cases) {
      // The reset clears the cell and cursor of the previous case, so the glyph and cell have to
      // be set again after it.
      platform::reset_machine();
      set_glyph(32, kBlank);
      set_cell(place[0], place[1], 32, 0x1E);
      platform::machine().video.cursor_start = c.start;
      platform::machine().video.cursor_end = c.end;
      platform::machine().video.cursor_x = place[0];
      platform::machine().video.cursor_y = place[1];
      render(c.cursor_on);
      for (int line = 0; line < 16; ++line) {
        const bool lit = line >= c.first && line <= c.last;
        for (int x = 0; x < 8; ++x) {
          EXPECT_EQ(at(place[0] * 8 + x, place[1] * 16 + line), lit ? argb(14) : argb(1))
              << "cursor " << c.start << ".." << c.end << (c.cursor_on ? " on" : " off") << " at "
              << place[0] << "," << place[1] << ": line " << line << " pixel " << x;
        }
      }
    }
  }
}

// --- Graphics mode ------------------------------------------------------------------------

TEST_F(ScreenImageGraphics, SurfaceIs640x480InThePalette) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  for (int c = 0; c < 16; ++c) putpixel(c, 0, c);
  // The bottom right pixel shows that the whole 640 x 480 surface reaches the picture.
  putpixel(639, 479, 12);
  render(true);
  ASSERT_EQ(width, 640);
  ASSERT_EQ(height, 480);
  ASSERT_EQ(pixels.size(), 640u * 480u);
  for (unsigned c = 0; c < 16; ++c) EXPECT_EQ(at(static_cast<int>(c), 0), argb(c)) << c;
  EXPECT_EQ(at(639, 479), argb(12));

  // Leaving graphics mode must bring the picture back to the text page's size on the next render.
  restorecrtmode();
  render(true);
  EXPECT_EQ(height, 400) << "back in text mode";
}

TEST_F(ScreenImageGraphics, PointerDrawnOnlyWhileShown) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  // Filling the surface with colour 2 makes every black or white pixel found later part of the
  // pointer.
  setfillstyle(SOLID_FILL, 2);
  bar(0, 0, 639, 479);
  // The first value selects the mouse function: 0 resets, 1 shows, 2 hides and 4 moves to the x
  // and y in the last two. Moving a pointer that has not been shown must leave it invisible.
  mouse_driver({0, 0, 0, 0});
  mouse_driver({4, 0, 100, 50});
  render(false);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(at(x, y), argb(2)) << "hidden pointer at " << x << "," << y;
  }

  mouse_driver({1, 0, 0, 0});
  render(false);
  EXPECT_EQ(at(100, 50), argb(0)) << "the tip is outline";
  EXPECT_EQ(at(101, 53), argb(15)) << "the body is white";
  EXPECT_EQ(at(99, 50), argb(2)) << "nothing left of the tip";
  EXPECT_EQ(at(100, 49), argb(2)) << "nothing above the tip";
  EXPECT_EQ(at(120, 50), argb(2)) << "the arrow is small";
  // The scan bounds the arrow to 16 x 24 pixels from its tip, x 100 to 115 and y 50 to 73. Inside
  // that box only the two counts and the sampled pixels are checked, not the exact shape.
  int black = 0;
  int white = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (at(x, y) == argb(0)) ++black;
      if (at(x, y) == argb(15)) ++white;
      if (at(x, y) != argb(2)) {
        EXPECT_TRUE(x >= 100 && x < 116 && y >= 50 && y < 74)
            << "pointer pixel at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(black, 10);
  EXPECT_GT(white, 10);
  // The surface holds palette numbers rather than ARGB values, so the untouched pixel under the
  // tip still reads 2.
  EXPECT_EQ(platform::machine().graphics.pixels[50 * 640 + 100], 2)
      << "the pointer is drawn over the picture, not into the surface";

  // At the far corner only the tip is on the surface.
  mouse_driver({4, 0, 9999, 9999});
  // The position 9999, 9999 is held to 639, 479, and the rest of the arrow has to be clipped
  // instead of running past the pixel buffer.
  render(false);
  EXPECT_EQ(at(639, 479), argb(0));

  mouse_driver({2, 0, 0, 0});
  render(false);
  EXPECT_EQ(at(639, 479), argb(2));
}

// --- PNG files ----------------------------------------------------------------------------

class TempDir {
 public:
  // The process id and test name keep parallel runs and different tests apart, and a leftover
  // directory of the same name is emptied first. Build it only inside a running test, where
  // current_test_info() is not null, and only once per test: a second object would get the same
  // path and wipe the first one's files.
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("oruvel-screen-image-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

TEST_F(ScreenImagePng, WrittenFileReadsBackTheSamePixels) {
  // 37 and 11 are odd, so any 256 cells in a row cover every character code and every attribute
  // once the casts wrap the products to a byte.
  for (int i = 0; i < 80 * 25; ++i) {
    set_cell(i % 80, i / 80, static_cast<unsigned char>(i * 37),
             static_cast<unsigned char>(i * 11));
  }
  platform::machine().video.cursor_x = 5;
  platform::machine().video.cursor_y = 6;
  render(true);
  TempDir dir;
  const std::string path = dir.file("screen.png");
  std::string error;
  ASSERT_TRUE(platform::write_png(path, pixels, width, height, &error)) << error;

  // The header: 8 bits a sample, colour type 2 (RGB, no alpha).
  std::ifstream raw(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(raw)),
                                         std::istreambuf_iterator<char>());
  // A PNG starts with an 8-byte signature and a 4-byte chunk length, which puts the chunk name at
  // 12 to 15, the width and height at 16 to 23, the depth at 24 and the colour type at 25.
  ASSERT_GT(bytes.size(), 26u);
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  EXPECT_EQ(bytes[24], 8) << "bit depth";
  EXPECT_EQ(bytes[25], 2) << "colour type";

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 400u);
  EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
  // The format must be read before this line, while it still describes the file. From here on it
  // is the layout asked of libpng, and PNG_IMAGE_SIZE depends on it, so the buffer is sized
  // afterwards.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  int wrong = 0;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    // The file carries no alpha, so full opacity is put back before comparing with the rendered
    // pixels.
    const std::uint32_t got = 0xFF000000u | (std::uint32_t{rgb[i * 3]} << 16) |
                              (std::uint32_t{rgb[i * 3 + 1]} << 8) | rgb[i * 3 + 2];
    // Every mismatch is counted, but only the first five are reported, so a broken picture does
    // not flood the log.
    if (got != pixels[i] && wrong++ < 5) {
      ADD_FAILURE() << "pixel " << i % 640 << "," << i / 640 << ": " << std::hex << got << " want "
                    << pixels[i];
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ScreenImagePng, GraphicsPictureRoundTrips) {
  int driver = DETECT;
  int mode = 0;
  initgraph(&driver, &mode, "");
  for (int y = 0; y < 480; ++y) {
    // Colours run in bands 7 pixels wide and 3 high, each step to the right or down moving on by
    // one: pixel (13, 17) gets 1 + 5 = 6.
    for (int x = 0; x < 640; ++x) putpixel(x, y, (x / 7 + y / 3) % 16);
  }
  render(true);
  TempDir dir;
  const std::string path = dir.file("graphics.png");
  std::string error;
  ASSERT_TRUE(platform::write_png(path, pixels, width, height, &error)) << error;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0) << image.message;
  // Checks a sparse grid of 29 rows by 50 columns, against the test's own colour table rather than
  // the rendered pixels.
  for (int y = 0; y < 480; y += 17) {
    for (int x = 0; x < 640; x += 13) {
      const std::size_t i = static_cast<std::size_t>(y * 640 + x) * 3;
      const std::uint32_t got =
          (std::uint32_t{rgb[i]} << 16) | (std::uint32_t{rgb[i + 1]} << 8) | rgb[i + 2];
      ASSERT_EQ(got, kVga[(x / 7 + y / 3) % 16]) << x << "," << y;
    }
  }
}

TEST_F(ScreenImagePng, UnwritablePathFailsWithAMessage) {
  render(false);
  TempDir dir;
  const std::string missing_dir = dir.file("no-such-dir") + "/screen.png";
  std::string error;
  EXPECT_FALSE(platform::write_png(missing_dir, pixels, width, height, &error));
  EXPECT_NE(error.find(missing_dir), std::string::npos) << error;

  // A directory in the way of the file.
  const std::string is_dir = dir.file("taken.png");
  std::filesystem::create_directory(is_dir);
  // Cleared so that the next check cannot pass on the message left by the first failure.
  error.clear();
  EXPECT_FALSE(platform::write_png(is_dir, pixels, width, height, &error));
  EXPECT_NE(error.find(is_dir), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(is_dir));

  // A null error pointer is allowed.
  EXPECT_FALSE(platform::write_png(missing_dir, pixels, width, height, nullptr));
}

TEST_F(ScreenImagePng, PixelCountMustMatchTheSize) {
  TempDir dir;
  const std::string path = dir.file("bad.png");
  const std::vector<std::uint32_t> few(10, 0xFF000000u);
  struct Case {
    int width, height;
  };
  // The picture has ten pixels. -2 x -5 also multiplies to ten, so comparing the product alone
  // would let it through; the sides must be positive too. Only 5 x 2, tried after the loop, fits.
  const Case cases[] = {{640, 400}, {0, 10}, {10, 0}, {-2, -5}, {5, 3}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(platform::write_png(path, few, c.width, c.height, &error))
        << c.width << "x" << c.height;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // A refusal has to come before the file is created, or an empty file would be left behind.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.width << "x" << c.height;
  }
  EXPECT_TRUE(platform::write_png(path, few, 5, 2, nullptr));
}

// What a back end sends to its screen after a change: the box around what differs.
TEST(ChangedRect, TheBoxAroundEveryDifferingPixel) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> changed;  // pixels (x, y) of a 5 x 4 picture
    platform::PixelRect want;
  };
  // The right and bottom edges are exclusive: the single pixel (2, 1) gives 2, 1, 3, 2. For (3, 0)
  // and (1, 2) the left edge comes from the lower row and the right edge from the upper one,
  // giving 1, 0, 4, 3. Equal pictures give all zeros, which counts as empty.
  const Case cases[] = {
      {"the same picture", {}, {0, 0, 0, 0}},
      {"one pixel", {{2, 1}}, {2, 1, 3, 2}},
      {"the corners", {{0, 0}, {4, 3}}, {0, 0, 5, 4}},
      {"two rows apart", {{3, 0}, {1, 2}}, {1, 0, 4, 3}},
      {"the last column", {{4, 1}, {4, 2}}, {4, 1, 5, 3}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> a(20, 0xFF000000u), b = a;
    for (auto [x, y] : c.changed) b[static_cast<std::size_t>(y * 5 + x)] = 0xFFFFFFFFu;
    const platform::PixelRect r = platform::changed_rect(a.data(), b.data(), 5, 4);
    EXPECT_EQ(r.empty(), c.changed.empty()) << c.what;
    EXPECT_EQ(r.x0, c.want.x0) << c.what;
    EXPECT_EQ(r.y0, c.want.y0) << c.what;
    EXPECT_EQ(r.x1, c.want.x1) << c.what;
    EXPECT_EQ(r.y1, c.want.y1) << c.what;
  }
}

}  // namespace
