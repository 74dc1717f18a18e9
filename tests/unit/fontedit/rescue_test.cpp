// SPDX-License-Identifier: MIT
// The copy of the font being edited that a sudden end leaves: written only when the font
// (with the glyph on the grid) differs from its file, beside the font, else in the user's
// data directory, refreshed and removed by a pause.
#include "rescue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "fontedit_state.h"
#include "savecopy.h"
#include "screen_grid.h"

namespace {

bool exists(const std::string& name) {
  struct stat st;
  return ::lstat(name.c_str(), &st) == 0;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string font_bytes(const PrnCharInfo* font) {
  return std::string(reinterpret_cast<const char*>(font), kFontBytes);
}

class Rescue : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    const char* old = std::getenv("XDG_DATA_HOME");
    saved_xdg_ = old ? std::optional<std::string>(old) : std::nullopt;
    ::mkdir(path("data").c_str(), 0700);
    ::setenv("XDG_DATA_HOME", path("data").c_str(), 1);
    std::memset(static_cast<void*>(Ch), 0, sizeof Ch);
    std::memset(Dots, 0, sizeof Dots);
    std::snprintf(FontFile, sizeof FontFile, "my.tfn");
    curchar = 65;
    SetEditing(false);
    MarkFontSaved();
  }
  void TearDown() override {
    RemoveRescue();
    SetEditing(false);
    if (saved_xdg_)
      ::setenv("XDG_DATA_HOME", saved_xdg_->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    ScratchDirTest::TearDown();
  }
  std::optional<std::string> saved_xdg_;
};

TEST_F(Rescue, OnlyUnsavedWorkIsWrittenAndTheGlyphOnTheGridIsInIt) {
  EXPECT_EQ(RescueFont(), "the font had no unsaved changes");
  EXPECT_FALSE(exists(path(".my.tfn.sav")));
  // A dot on the grid, not yet stored: the copy holds it under the glyph being edited.
  SetEditing(true);
  Dots[0][0] = 1;
  EXPECT_EQ(IsFontChanged(), 1);
  EXPECT_EQ(RescueFont(), "the unsaved font is in " + path(".my.tfn.sav"));
  static PrnCharInfo want[256];
  std::memcpy(static_cast<void*>(want), Ch, sizeof want);
  CalPrnData(&want[65], Dots);
  EXPECT_EQ(read_file(path(".my.tfn.sav")), font_bytes(want));
  EXPECT_EQ(Ch[65].colcount, 0) << "the font itself is not changed by the rescue";
}

TEST_F(Rescue, APauseRefreshesTheCopyAndRemovesItWhenNothingIsUnsaved) {
  Ch[10].colcount = 1;
  KeepRescueFresh();
  ASSERT_TRUE(exists(path(".my.tfn.sav")));
  EXPECT_EQ(read_file(path(".my.tfn.sav")), font_bytes(Ch));
  Ch[11].colcount = 2;
  KeepRescueFresh();
  EXPECT_EQ(read_file(path(".my.tfn.sav")), font_bytes(Ch));
  Ch[10].colcount = 0;
  Ch[11].colcount = 0;
  KeepRescueFresh();
  EXPECT_FALSE(exists(path(".my.tfn.sav"))) << "back to what the file holds: the copy goes";
}

TEST_F(Rescue, WhereTheFontsDirectoryTakesNoFileTheCopyGoesToTheUsersData) {
  ::mkdir(path("gone").c_str(), 0755);
  std::snprintf(FontFile, sizeof FontFile, "gone/my.tfn");
  ::rmdir(path("gone").c_str());
  Ch[3].dir = -2;
  // Named by the font's whole path: another my.tfn elsewhere has a copy of its own.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  const std::string elsewhere =
      path("data/oruvel/." + EscapedPath(std::string(cwd) + "/gone/my.tfn") + ".sav");
  EXPECT_EQ(RescueFont(), "the unsaved font is in " + elsewhere);
  EXPECT_EQ(read_file(elsewhere), font_bytes(Ch));
  EXPECT_EQ(FindRescue(FontFile), elsewhere);
  RemoveRescue();
  EXPECT_FALSE(exists(elsewhere));
}

TEST_F(Rescue, ACopyDeclinedIsSetAsideWhereNoCopyOfThisRunReplacesIt) {
  Ch[7].colcount = 4;
  ASSERT_EQ(WriteRescue(), path(".my.tfn.sav"));
  const std::string earlier = read_file(path(".my.tfn.sav"));
  EXPECT_EQ(FindRescue("my.tfn"), path(".my.tfn.sav"));
  EXPECT_EQ(SetRescueAside(path(".my.tfn.sav")), path("my.tfn.sav"));
  EXPECT_EQ(FindRescue("my.tfn"), "");
  Ch[7].colcount = 5;
  RescueFont();
  EXPECT_EQ(read_file(path("my.tfn.sav")), earlier);
}

}  // namespace

// The copy holds the user's work: nobody else may read it, and a link planted under its name
// must not choose which file the copy overwrites (it goes to the data directory instead, and
// the link's target stays as it was).
TEST_F(Rescue, TheCopyIsPrivateAndNeverWrittenThroughALink) {
  const mode_t old_mask = ::umask(022);
  Ch[10].colcount = 1;
  ASSERT_EQ(RescueFont(), "the unsaved font is in " + path(".my.tfn.sav"));
  struct stat st;
  ASSERT_EQ(::stat(path(".my.tfn.sav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  RemoveRescue();

  {
    std::ofstream victim(path("victim"), std::ios::binary);
    victim << "not to be overwritten";
  }
  ASSERT_EQ(::symlink("victim", path(".my.tfn.sav").c_str()), 0);
  const std::string said = RescueFont();
  EXPECT_EQ(read_file(path("victim")), "not to be overwritten");
  EXPECT_EQ(said.find(path(".my.tfn.sav")), std::string::npos) << said;
  EXPECT_NE(said.find(path("data")), std::string::npos) << said;
  ::umask(old_mask);
}
