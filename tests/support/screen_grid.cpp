// SPDX-License-Identifier: MIT
#include "screen_grid.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/backend.h"
#include "core/keyscript.h"
#include "core/machine.h"
#include "core/screen_text.h"
#include "headless/headless.h"

namespace testing_support {

std::string grid_text(int left, int top, int right, int bottom) {
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    if (y != top) out += '\n';
    unsigned char chars[80];
    // All 80 cells are decoded even for a narrow rectangle, so that a syllable beginning left of
    // it is still read from its first cell.
    for (int x = 0; x < 80; ++x)
      chars[x] = static_cast<unsigned char>(
          platform::machine().page[static_cast<std::size_t>(y * 80 + x)]);
    platform::CellText cells[80];
    platform::row_cells(chars, platform::machine().video.user_glyph, cells);
    for (int x = left; x <= right; ++x) out += cells[x].utf8;
  }
  return out;
}

std::string grid_attr(int left, int top, int right, int bottom) {
  std::string out;
  for (int y = top; y <= bottom; ++y) {
    if (y != top) out += '\n';
    for (int x = left; x <= right; ++x) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X",
                    platform::machine().page[static_cast<std::size_t>(y * 80 + x)] >> 8);
      out += hex;
    }
  }
  return out;
}

void fill_pattern(unsigned char salt) {
  auto& page = platform::machine().page;
  for (int i = 0; i < 80 * 25; ++i) {
    // Characters run from '!' to 'z', attributes from 0x10 to 0xEF. With salt 0, cell 0 is 0x1021,
    // cell 1 is 0x1722 and cell 80, just below cell 0, is 0x8071.
    const auto ch = static_cast<unsigned char>('!' + (i + salt) % 90);
    const auto attr = static_cast<unsigned char>(0x10 + (i * 7 + salt) % 0xE0);
    page[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(ch | attr << 8);
  }
}

std::string page_diff(const Page& want, const Page& got) {
  std::string out;
  int shown = 0;
  for (int i = 0; i < 80 * 25; ++i) {
    const auto w = want[static_cast<std::size_t>(i)], g = got[static_cast<std::size_t>(i)];
    if (w == g) continue;
    if (++shown > 8) return out + " ...";
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%d,%d) want %04X got %04X", i % 80, i / 80, w, g);
    out += buf;
  }
  return out;
}

std::string tamil_reading(const unsigned char* bytes, std::size_t n) {
  std::string out;
  // The empty reading is tested first, so a code without text shows as <?> even if it is flagged
  // as an orphan sign.
  for (const auto& syl : platform::split_tamil(bytes, static_cast<int>(n)))
    out += syl.utf8.empty() ? "<?>" : syl.orphan_sign ? "<orphan " + syl.utf8 + ">" : syl.utf8;
  return out;
}

std::string tamil_reading(const char* text) {
  return tamil_reading(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

void show_tamil_font() {
  // Codes 186-188, 195-207, 224 and 255 get false; codes below 128 keep the flag they had.
  for (int c = 128; c < 256; ++c)
    platform::machine().video.user_glyph[c] =
        !((c >= 186 && c <= 188) || (c >= 195 && c <= 207) || c == 224 || c == 255);
}

namespace {
bool script_guard_armed = false;  // a test is running on a key script
// Runs at process exit. While armed, it turns an exit in the middle of a test into status 1;
// TearDown disarms it, so the normal end of the run keeps its own status.
void script_guard() {
  if (!script_guard_armed) return;
  std::fputs("FAILED: the code under test read past the end of its key script\n", stderr);
  // exit may not be called again from an exit handler; _Exit ends the process at once with the new
  // status.
  std::_Exit(1);
}
}  // namespace

void start_headless(std::string_view script, bool end_allowed) {
  // The static's initializer runs once, so the handler is registered a single time however many
  // tests come here.
  static const int registered = std::atexit(script_guard);
  (void)registered;
  script_guard_armed = !end_allowed;
  auto parsed = platform::parse_key_script(script);
  ASSERT_EQ(parsed.error, "") << "script: " << script;
  platform::reset_machine();
  platform::set_backend(
      std::make_unique<platform::HeadlessBackend>(std::move(parsed.items), "", "."));
}

void MachineTest::SetUp() {
  platform::set_backend(nullptr);
  platform::reset_machine();
}

void MachineTest::TearDown() {
  script_guard_armed = false;
  platform::set_backend(nullptr);
}

void ScratchDirTest::SetUp() {
  MachineTest::SetUp();
  char buf[4096];
  ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
  saved_cwd_ = buf;
  saved_config_ = platform::config();
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char tmpl[] = "/tmp/oruvel-test-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  ASSERT_EQ(::chdir(dir_.c_str()), 0);
}

void ScratchDirTest::TearDown() {
  platform::mutable_config() = saved_config_;
  // The process steps out of the directory before it is deleted.
  EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
  MachineTest::TearDown();
}

}  // namespace testing_support
