// SPDX-License-Identifier: MIT
// What the desktop shows of a program: the title its window gets for the document it names,
// and the icon read from the program's installed PNG.
#include "core/desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/backend.h"
#include "core/machine.h"
#include "core/options.h"
#include "core/screen_image.h"
#include "platform/program.h"
#include "screen_grid.h"

namespace {

constexpr char kTitle[] = "Oruvel Word Processor";

TEST(WindowTitle, NamesTheDocumentInUnicodeBeforeTheProgram) {
  struct Case {
    const char* name;
    const char* title;
  };
  // clang-format off
  const Case cases[] = {
      {"",                             "Oruvel Word Processor"},
      {"LETTER.TXT",                   "LETTER.TXT - Oruvel Word Processor"},
      // The editor's default name, and "ptm" as the keys p t m compose it.
      {"\x85\xF0\xE9\xB7\xDA\xEC\xDA", "பெயரிலி - Oruvel Word Processor"},
      {"\xF0\xF4\xED.txt",             "பதம.txt - Oruvel Word Processor"},
      // A lone half of a two-cell letter, and a code the Tamil font keeps: marked, not lost.
      {"a\xD0" "b\xBA",                "a_b_ - Oruvel Word Processor"},
      // A host's UTF-8 name (from the command line) as it is; glyph codes win where the
      // bytes are both (0xDC 0x80, the letter HA, is U+0700 in UTF-8).
      {"கடிதம்.txt",                    "கடிதம்.txt - Oruvel Word Processor"},
      {"\xDC\x80",                      "ஹ - Oruvel Word Processor"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::compose_window_title(c.name, kTitle), c.title);
  }
}

class TitleBackend : public platform::Backend {
 public:
  void wait(int, bool) override {}
  std::uint64_t now_ms() override { return 0; }
  void tone(unsigned) override {}
  bool has_graphics() override { return false; }
  bool has_mouse() override { return false; }
  void shutdown() override {}
  void show_title(const std::string& utf8) override { shown.push_back(utf8); }

  std::vector<std::string> shown;
};

class DocumentTitle : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = &platform::this_program();
    // Whatever else a program tells the platform stays as it was.
    program_ = *before_;
    program_.name = "wordproc";
    program_.desktop_id = "oruvel-wordproc";
    program_.window_title = kTitle;
    platform::set_this_program(program_);
    platform::set_document_title("");
    auto owned = std::make_unique<TitleBackend>();
    back_end_ = owned.get();
    platform::set_backend(std::move(owned));
  }
  void TearDown() override {
    platform::set_backend(nullptr);
    platform::set_document_title("");
    platform::set_this_program(*before_);
  }

  platform::ProgramInfo program_{};
  const platform::ProgramInfo* before_ = nullptr;
  TitleBackend* back_end_ = nullptr;
};

TEST_F(DocumentTitle, TheBackEndIsToldEachChangeOnce) {
  EXPECT_EQ(platform::window_title(), kTitle);
  platform::set_document_title("\xF0\xF4\xED");
  platform::set_document_title("\xF0\xF4\xED");  // the status row redrawn: nothing new
  EXPECT_EQ(platform::window_title(), "பதம - Oruvel Word Processor");
  platform::set_document_title("NOTES");
  platform::set_document_title(nullptr);  // no name any more: the program's title alone
  const std::vector<std::string> expected = {"பதம - Oruvel Word Processor",
                                             "NOTES - Oruvel Word Processor", kTitle};
  EXPECT_EQ(back_end_->shown, expected);
  EXPECT_EQ(platform::window_title(), kTitle);
}

// Each test in a scratch directory of its own (removed afterwards).
class Icon : public testing_support::ScratchDirTest {};

TEST_F(Icon, ReadsThePicturesPixelsAsArgb) {
  const std::vector<std::uint32_t> picture = {0xFF0000AA, 0xFFFFFF55, 0xFF000000,
                                              0xFF123456, 0xFFFFFFFF, 0xFFAA5500};
  const std::string path = dir_ + "/icon.png";
  ASSERT_TRUE(platform::write_png(path, picture, 3, 2, nullptr));
  const platform::IconImage icon = platform::read_icon(path);
  EXPECT_EQ(icon.width, 3);
  EXPECT_EQ(icon.height, 2);
  EXPECT_EQ(icon.argb, picture);
}

// A program whose icon is missing or broken still opens its window: there is just no icon.
TEST_F(Icon, NoPictureWhenTheFileIsMissingBrokenOrTooLarge) {
  const std::string broken = dir_ + "/broken.png";
  std::FILE* f = std::fopen(broken.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("\x89PNG\r\n\x1a\n not the rest of a PNG", f);
  std::fclose(f);
  const std::string huge = dir_ + "/huge.png";
  const int side = platform::kMaxIconSide + 1;
  ASSERT_TRUE(
      platform::write_png(huge, std::vector<std::uint32_t>(side, 0xFF000000), side, 1, nullptr));
  for (const std::string& path : {dir_ + "/absent.png", broken, huge, dir_}) {
    SCOPED_TRACE(path);
    const platform::IconImage icon = platform::read_icon(path);
    EXPECT_TRUE(icon.argb.empty());
    EXPECT_EQ(icon.width, 0);
  }
}

}  // namespace
