// SPDX-License-Identifier: MIT
// Helpers for tests that look at the screen and drive the headless back end.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/options.h"

namespace testing_support {

// The characters of the screen rectangle (0-based columns left ... right, rows top ...
// bottom, inclusive) as lines joined by '\n', each cell as the screen text files show it:
// code page 437 as Unicode, the Tamil glyphs (while loaded) as whole syllables at their
// first cell and blanks in the cells after.
std::string grid_text(int left, int top, int right, int bottom);
// The attributes of the same rectangle, two hex digits a cell, lines joined by '\n'.
std::string grid_attr(int left, int top, int right, int bottom);

// The text page's cells, as the tests copy and compare it.
using Page = std::array<std::uint16_t, 80 * 25>;

// Fills the page with a pattern in which every cell differs from its neighbours, so that a
// cell put back in the wrong place, or left alone where it should have been restored, shows;
// salt gives another pattern of the same kind.
void fill_pattern(unsigned char salt = 0);
// "" when the pages agree, else the first few cells that differ, as (x,y) want/got.
std::string page_diff(const Page& want, const Page& got);
// The character generator's flags as they are while the Tamil screen font is loaded: codes
// 128-255 show the program's own glyphs, except the frame pieces the font leaves alone, so
// that grid_text shows Tamil as text.
void show_tamil_font();

// What glyph bytes read as, through the same tables as the screen text: ASCII as itself,
// glyph codes as whole syllables; a code that reads as no letter shows as "<?>" and a sign
// with no letter before it as "<orphan SIGN>", so that a wrong byte cannot pass unseen.
std::string tamil_reading(const unsigned char* bytes, std::size_t n);
std::string tamil_reading(const char* text);

// Resets the machine and installs a headless back end that plays `script` (key-script
// syntax). Fails the test when the script does not parse. The headless back end ends the
// process with status 0 when the code asks for more input than the script has; until the
// test ends that counts as a failure (exit status 1), unless end_allowed is true (for death
// tests of the end itself).
void start_headless(std::string_view script, bool end_allowed = false);

// A fixture that starts every test on a fresh machine without a back end, and removes the
// back end again afterwards.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// A fixture that runs every test inside a fresh temporary directory, its current directory
// while the test runs, and saves and restores the platform's options; the directory and
// everything in it is removed afterwards, so tests never leave files elsewhere.
class ScratchDirTest : public MachineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // rel inside the scratch directory, as a host path.
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

  std::string dir_;

 private:
  std::string saved_cwd_;
  platform::Options saved_config_;
};

}  // namespace testing_support
