// SPDX-License-Identifier: MIT
// The whole program on a machine without a mouse: it says so, and the font is still saved
// and the derived fonts made, as at the end of an edit.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/keyscript.h"
#include "core/machine.h"
#include "headless/headless.h"
#include "screen_grid.h"

namespace {

class NoMouseBackend : public platform::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  bool has_mouse() override { return false; }
};

// The headless back end ends the process with status 0 when the program asks for more
// input than the script holds (as it would if it went on to edit): that is a failure here.
bool script_must_last = false;
void fail_if_ended_early() {
  if (script_must_last) std::_Exit(1);
}

class NoMouseTest : public testing_support::ScratchDirTest {};

TEST_F(NoMouseTest, SaidAndTheFontStillSaved) {
  const auto parsed = platform::parse_key_script(
      "\" \" \" \" \"mine.tfn\" Enter \"65\" Enter dump nomouse.txt \"n\" \"n\" Esc");
  ASSERT_EQ(parsed.error, "");
  platform::set_backend(std::make_unique<NoMouseBackend>(parsed.items, "", dir_));
  static const int registered = std::atexit(fail_if_ended_early);
  (void)registered;
  script_must_last = true;
  EXPECT_EQ(FontEditor(), 0);
  script_must_last = false;
  std::ifstream dump(path("nomouse.txt"));
  const std::string screen{std::istreambuf_iterator<char>(dump), {}};
  EXPECT_NE(screen.find("No mouse found: glyphs cannot be edited without one."), std::string::npos)
      << screen;
  EXPECT_EQ(std::filesystem::file_size(path("mine.tfn")), 77312u);
  EXPECT_TRUE(std::filesystem::exists(path("Italics.tfn")));
  EXPECT_TRUE(std::filesystem::exists(path("Enlarge.tfn")));
}

// A terminal's back end has no graphics: the program says how to start it in the window,
// and halts on a key with status 1.
class NoGraphicsBackend : public platform::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  bool has_graphics() override { return false; }
};

class NoGraphicsTest : public testing_support::ScratchDirTest {};

TEST_F(NoGraphicsTest, SaysToStartTheWindow) {
  const auto parsed = platform::parse_key_script("dump refused.txt \" \"");
  ASSERT_EQ(parsed.error, "");
  EXPECT_EXIT(
      {
        platform::set_backend(std::make_unique<NoGraphicsBackend>(parsed.items, "", dir_));
        initgraphics();
      },
      testing::ExitedWithCode(1), "");
  std::ifstream dump(path("refused.txt"));
  const std::string screen{std::istreambuf_iterator<char>(dump), {}};
  for (const char* line :
       {"Graphics error: Graphics hardware not detected",
        "fontedit's graphics need the window (--backend=sdl), which a terminal has not.",
        "Start it with: fontedit --backend=sdl  or  ./oruvel.sh fontedit",
        "Press any key to halt:"})
    EXPECT_NE(screen.find(line), std::string::npos) << line << "\n" << screen;
}

}  // namespace
