// SPDX-License-Identifier: MIT
// The font file named at the first prompt: read only when it is a whole font, else refused
// with what was wrong, and the files a save may replace without asking.
#include "fontfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>

#include "screen_grid.h"

namespace {

class FontFileTest : public testing_support::ScratchDirTest {
 protected:
  void Write(const std::string& name, std::size_t bytes, char fill) {
    std::ofstream(path(name), std::ios::binary) << std::string(bytes, fill);
  }
};

TEST(FontSizeRefusal, SaysTheSizeOfAnythingButAFont) {
  struct Case {
    long long size;
    const char* why;
  };
  for (const Case& k : {Case{77312, ""}, Case{0, "not a font: 0 bytes, a font has 77,312"},
                        Case{1, "not a font: 1 byte, a font has 77,312"},
                        Case{36, "not a font: 36 bytes, a font has 77,312"},
                        Case{77311, "not a font: 77,311 bytes, a font has 77,312"},
                        Case{77313, "not a font: 77,313 bytes, a font has 77,312"},
                        Case{1234567, "not a font: 1,234,567 bytes, a font has 77,312"}})
    EXPECT_EQ(FontSizeRefusal(k.size), k.why) << k.size;
}

TEST_F(FontFileTest, OnlyAWholeFontIsReadAndTheFontStaysOtherwise) {
  static PrnCharInfo font[256];
  std::memset(static_cast<void*>(font), 0x11, sizeof font);
  Write("letter.txt", 36, 'a');
  Write("short.tfn", 77311, 'b');
  Write("long.tfn", 77313, 'c');
  ASSERT_EQ(::mkdir(path("dir.tfn").c_str(), 0777), 0);
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& k : {Case{"letter.txt", "not a font: 36 bytes, a font has 77,312"},
                        Case{"short.tfn", "not a font: 77,311 bytes, a font has 77,312"},
                        Case{"long.tfn", "not a font: 77,313 bytes, a font has 77,312"},
                        Case{"none.tfn", "No such file or directory"}}) {
    std::string why;
    EXPECT_EQ(ReadEditedFont(k.name, font, why), 0) << k.name;
    EXPECT_EQ(why, k.why) << k.name;
    EXPECT_EQ(font[255].dotcol[1][2][49], 0x11) << k.name;
  }
  std::string why;
  EXPECT_EQ(ReadEditedFont("dir.tfn", font, why), 0);
  EXPECT_FALSE(why.empty());
  Write("good.tfn", 77312, 'd');
  EXPECT_EQ(ReadEditedFont("good.tfn", font, why), 1);
  EXPECT_EQ(font[255].dotcol[1][2][49], 'd');
}

TEST_F(FontFileTest, ASaveAsksBeforeReplacingAnyFileButTheFontRead) {
  Write("letter.txt", 36, 'a');
  Write("other.tfn", 77312, 'o');
  Write("good.tfn", 77312, 'g');
  static PrnCharInfo font[256];
  std::string why;
  ASSERT_EQ(ReadEditedFont("letter.txt", font, why), 0);
  EXPECT_EQ(SaveNeedsConsent("letter.txt"), 1);  // refused: it holds something else
  EXPECT_EQ(SaveNeedsConsent("other.tfn"), 1);
  EXPECT_EQ(SaveNeedsConsent("new.tfn"), 0);
  ASSERT_EQ(ReadEditedFont("good.tfn", font, why), 1);
  EXPECT_EQ(SaveNeedsConsent("good.tfn"), 0);
  EXPECT_EQ(SaveNeedsConsent("GOOD.TFN"), 0);  // the same file by another spelling
  EXPECT_EQ(SaveNeedsConsent("letter.txt"), 1);
  // Once saved there, a file is the session's own: saving again asks nothing, and a derived
  // font about to replace it knows it.
  NoteSavedAs("other.tfn");
  EXPECT_EQ(SaveNeedsConsent("other.tfn"), 0);
  EXPECT_EQ(IsSavedFont("other.tfn"), 1);
  EXPECT_EQ(IsSavedFont("good.tfn"), 0);
}

}  // namespace
