// Helpers for tests that look at the screen and drive the headless back end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testing_support {

// The characters of the screen rectangle (0-based columns left ... right, rows top ...
// bottom, inclusive) as lines joined by '\n', each cell as the screen text files show it:
// code page 437 as Unicode, the Tamil glyphs (while loaded) as whole syllables at their
// first cell and blanks in the cells after.
std::string grid_text(int left, int top, int right, int bottom);
// The attributes of the same rectangle, two hex digits a cell, lines joined by '\n'.
std::string grid_attr(int left, int top, int right, int bottom);

// Resets the machine and installs a headless back end that plays `script` (key-script
// syntax). Fails the test when the script does not parse.
void start_headless(std::string_view script);

// A fixture that starts every test on a fresh machine without a back end, and removes the
// back end again afterwards.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace testing_support
