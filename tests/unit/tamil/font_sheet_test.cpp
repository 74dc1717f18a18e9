// SPDX-License-Identifier: MIT
// The pictures of the Tamil screen font in docs/: they show the font as it is now (redraw
// them with tamil_font_sheet after changing data/tamil-font.txt), and the texts they show
// are written in glyph codes that read back as the Tamil they were made from.
#include "font_sheet.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/screen_text.h"
#include "platform/bios.h"
#include "r_char.h"
#include "screen_grid.h"

namespace {

class FontSheetTest : public testing_support::MachineTest {};

// The outline font's renderings, grey levels 0-9, one record per code the font replaces.
const unsigned char kReference[][16][8] = {
#include "tamil_font_reference.inc"
};

// The pixels of a PNG file as 0xFFRRGGBB, or false.
bool read_png(const std::string& path, font_sheet::Picture* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  const bool ok = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->argb.clear();
  for (std::size_t i = 0; ok && i + 2 < rgb.size(); i += 3) {
    out->argb.push_back(0xFF000000u | static_cast<std::uint32_t>(rgb[i]) << 16 |
                        static_cast<std::uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  png_image_free(&image);
  return ok;
}

TEST_F(FontSheetTest, TheCommittedPicturesShowTheFontAsItIsNow) {
  struct Item {
    const char* file;
    bool (*draw)(font_sheet::Picture*, std::string*);
  };
  const Item items[] = {{font_sheet::kCharsetFile, font_sheet::charset_picture},
                        {font_sheet::kWordsFile, font_sheet::words_picture},
                        {font_sheet::kCompareFile, font_sheet::compare_picture}};
  for (const Item& item : items) {
    font_sheet::Picture now;
    std::string error;
    ASSERT_TRUE(item.draw(&now, &error)) << error;
    font_sheet::Picture committed;
    const std::string path = std::string(ORUVEL_SOURCE_DIR) + "/docs/" + item.file;
    ASSERT_TRUE(read_png(path, &committed)) << "cannot read " << path;
    EXPECT_EQ(committed.width, now.width) << item.file;
    EXPECT_EQ(committed.height, now.height) << item.file;
    EXPECT_TRUE(committed.argb == now.argb)
        << "docs/" << item.file << " no longer shows the font: run tamil_font_sheet docs";
  }
}

TEST_F(FontSheetTest, TheComparisonShowsEachCodesOwnRenderingWhereTheFontDrawsIt) {
  // The records of both are one per code the font replaces, in ascending order: a run loaded
  // at the wrong code would set another letter's rendering beside a glyph.
  replace_char();
  std::vector<int> codes;
  for (int c = 128; c < 256; ++c) {
    if (bios_glyph_is_user(static_cast<unsigned char>(c))) codes.push_back(c);
  }
  ASSERT_EQ(codes.size(), std::size(kReference));
  font_sheet::load_reference_font();
  for (int c = 0; c < 256; ++c) {
    const auto at = std::find(codes.begin(), codes.end(), c);
    EXPECT_EQ(bios_glyph_is_user(static_cast<unsigned char>(c)), at != codes.end()) << c;
    if (at == codes.end()) continue;
    const auto& levels = kReference[at - codes.begin()];
    const unsigned char* shown = bios_glyph(static_cast<unsigned char>(c));
    for (int y = 0; y < 16; ++y) {
      unsigned char bits = 0;
      for (int x = 0; x < 8; ++x) {
        if (levels[y][x] >= 5) bits = static_cast<unsigned char>(bits | 0x80 >> x);
      }
      EXPECT_EQ(shown[y], bits) << "code " << c << ", scan line " << y;
    }
  }
}

TEST_F(FontSheetTest, TextsBecomeGlyphCodesThatReadBackAsTheSameTamil) {
  // clang-format off
  const char* const cases[] = {
      "தமிழ் ஒரு செம்மொழி",
      "கொ கோ கௌ ணொ ஹௌ க்ஷோ",   // prefix signs before one- and two-cell letters
      "ணூ ழூ ளூ கூ தூ ஸ்ரீ",      // the two- and three-cell units
      "ஔவை ஒளி",                // ஔ, and ள taking a sign after ஒ
      "F1 உதவி",                 // ASCII stays as it is
  };
  // clang-format on
  for (const char* text : cases) {
    std::string codes;
    std::string error;
    ASSERT_TRUE(font_sheet::to_glyph_codes(text, &codes, &error)) << text << ": " << error;
    std::string back;
    for (const platform::Syllable& s :
         platform::split_tamil(reinterpret_cast<const unsigned char*>(codes.data()),
                               static_cast<int>(codes.size()))) {
      back += s.utf8.empty() ? "?" : s.utf8;
    }
    EXPECT_EQ(back, text);
  }
}

TEST_F(FontSheetTest, ATextTheCodeSpaceCannotWriteIsRefused) {
  std::string codes;
  std::string error;
  EXPECT_FALSE(font_sheet::to_glyph_codes("ஶ்ரீ", &codes, &error));  // SHA, not on the keyboard
  EXPECT_NE(error.find("ஶ"), std::string::npos) << error;
}

}  // namespace
