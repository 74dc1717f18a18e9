// SPDX-License-Identifier: MIT
#include "core/keyscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/machine.h"
#include "platform/conio.h"
#include "platform/program.h"
#include "screen_grid.h"

namespace {

// The items of a script written out compactly: a key as its byte ("41") or as 0 and its
// scan code ("0:3B"), wait as "w100", dump as "d:NAME", mouse as "m10,20,1", close as
// "close", a paste as "p:TEXT" and Shift-Ins as "shift-ins".
std::string render(const platform::ScriptResult& r) {
  std::string out;
  for (const auto& it : r.items) {
    if (!out.empty()) out += ' ';
    char buf[64];
    switch (it.kind) {
      case platform::ScriptItem::Kind::key:
        std::snprintf(buf, sizeof buf, it.extended ? "0:%02X" : "%02X", it.byte);
        break;
      case platform::ScriptItem::Kind::wait:
        std::snprintf(buf, sizeof buf, "w%d", it.ms);
        break;
      case platform::ScriptItem::Kind::dump:
        std::snprintf(buf, sizeof buf, "d:%s", it.name.c_str());
        break;
      case platform::ScriptItem::Kind::mouse:
        std::snprintf(buf, sizeof buf, "m%d,%d,%d", it.x, it.y, it.buttons);
        break;
      case platform::ScriptItem::Kind::close:
        std::snprintf(buf, sizeof buf, "close");
        break;
      case platform::ScriptItem::Kind::paste:
        std::snprintf(buf, sizeof buf, "p:%s", it.name.c_str());
        break;
      case platform::ScriptItem::Kind::clipboard_paste:
        std::snprintf(buf, sizeof buf, "shift-ins");
        break;
    }
    out += buf;
  }
  return out;
}

TEST(KeyScript, EveryItemGivesItsKeys) {
  struct Case {
    const char* script;
    const char* items;
  };
  const Case cases[] = {
      {"\"ab\"", "61 62"},
      {"\"a b\\\\\\\"\"", "61 20 62 5C 22"},
      {"\"\\r\\n\\t\\e\\x80\\xfF\"", "0D 0A 09 1B 80 FF"},
      {"\"#not a comment\"", "23 6E 6F 74 20 61 20 63 6F 6D 6D 65 6E 74"},
      {"\"\xE0\xAE\x95\"", "E0 AE 95"},  // UTF-8 text: each byte a key
      {"Enter Esc Tab Backspace", "0D 1B 09 08"},
      {"Ctrl-A Ctrl-Z Ctrl-y", "01 1A 19"},
      {"F1 F10 F11 F12", "0:3B 0:44 0:85 0:86"},
      {"Home End PgUp PgDn Ins Del", "0:47 0:4F 0:49 0:51 0:52 0:53"},
      {"Up Down Left Right", "0:48 0:50 0:4B 0:4D"},
      {"Alt-Q Alt-P Alt-A Alt-L Alt-Z Alt-M Alt-N Alt-F",
       "0:10 0:19 0:1E 0:26 0:2C 0:32 0:31 0:21"},
      {"Alt-F4 Alt-F5 Alt-F6", "0:6B 0:6C 0:6D"},
      {"Scan-0 Scan-255 0x00 0x7f", "0:00 0:FF 00 7F"},
      {"wait 250 dump first.txt mouse 639 479 3", "w250 d:first.txt m639,479,3"},
      {"\"ab\" close Enter close", "61 62 close 0D close"},
      {"Ctrl-Ins Shift-Ins paste \"a\\tb\" paste \"\xE0\xAE\x95\"",
       "0:92 shift-ins p:a\tb p:\xE0\xAE\x95"},
      {"# a comment line\n  \"x\" # trailing\n\tEnter\r\n", "78 0D"},
      {"", ""},
  };
  for (const auto& c : cases) {
    auto r = platform::parse_key_script(c.script);
    EXPECT_EQ(r.error, "") << c.script;
    EXPECT_EQ(render(r), c.items) << c.script;
  }
}

TEST(KeyScript, ItemsKnowWhereTheyStand) {
  auto r = platform::parse_key_script("\"a\"\n  wait 5 F1");
  ASSERT_EQ(r.items.size(), 3u);
  EXPECT_EQ(r.items[1].line, 2);
  EXPECT_EQ(r.items[1].column, 3);
  EXPECT_EQ(r.items[2].column, 10);
}

TEST(KeyScript, ErrorsNameLineAndColumn) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"Enter\n  Frob", "2:3: unknown item 'Frob'"},
      {"\"abc", "1:1: unterminated string"},
      {"Esc \"abc\ndef\"", "1:5: unterminated string"},
      {"\"\\q\"", "1:1: unknown escape \\q"},
      {"\"\\x4\"", "1:1: \\x needs two hex digits"},
      {"wait", "1:1: wait needs a number"},
      {"wait -5", "1:6: wait wants a number from 0 to 86400000"},
      {"wait soon", "1:1: wait needs a number"},
      {"mouse 10 20", "1:1: mouse BUTTONS needs a number"},
      {"mouse 640 0 0", "1:7: mouse X wants a number from 0 to 639"},
      {"dump ../escape.txt", "dump needs a file name"},
      {"dump screen.jpg", "dump needs a file name"},
      {"Ctrl-1", "1:1: unknown item 'Ctrl-1'"},
      {"Scan-300", "1:1: Scan-N wants a scan code from 0 to 255"},
      {"0xZZ", "1:1: 0xNN wants two hex digits"},
      {"alt-x", "1:1: unknown item 'alt-x'"},
      {"Close", "1:1: unknown item 'Close'"},
      {"close5", "1:1: unknown item 'close5'"},
      {"Enter paste", "1:7: paste needs a \"text\""},
      {"paste Enter", "1:1: paste needs a \"text\""},
      {"paste \"\\z\"", "1:7: unknown escape \\z"},
  };
  for (const auto& c : cases) {
    auto r = platform::parse_key_script(c.script);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.script << " gave: " << r.error;
    EXPECT_TRUE(r.items.empty()) << c.script;
  }
}

// A headless run gives `close` as the sdl back end gives the window's close button: the
// request, which stays until the program takes it, and Esc.
class KeyScriptRun : public testing_support::MachineTest {};

TEST_F(KeyScriptRun, CloseIsTheCloseRequestAndEsc) {
  testing_support::start_headless("\"a\" close \"b\" Esc");
  EXPECT_EQ(getch(), 'a');
  EXPECT_FALSE(platform::close_requested());
  EXPECT_EQ(getch(), 27);
  EXPECT_TRUE(platform::close_requested());
  EXPECT_EQ(getch(), 'b');
  EXPECT_TRUE(platform::close_requested()) << "the request went before the program took it";
  platform::take_close_request();
  EXPECT_EQ(getch(), 27);
  EXPECT_FALSE(platform::close_requested()) << "a plain Esc asked to close";
}

// A paste is one key, 0 and kPasteScan, whose text the program takes once it has read it;
// each paste key brings its own text, even after one whose text nobody took.
TEST_F(KeyScriptRun, PastesAreKeysThatCarryTheirText) {
  testing_support::start_headless("paste \"one\" \"x\" paste \"two\" paste \"three\" Shift-Ins");
  EXPECT_EQ(platform::take_paste(), "") << "before its key was read";
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), platform::kPasteScan);
  EXPECT_EQ(platform::take_paste(), "one");
  EXPECT_EQ(platform::take_paste(), "") << "taken twice";
  EXPECT_EQ(getch(), 'x');
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), platform::kPasteScan);  // "two", which nobody takes
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), platform::kPasteScan);
  EXPECT_EQ(platform::take_paste(), "three");
  // Shift-Ins with nothing on the clipboard delivers no key; with text, that text.
  testing_support::start_headless("Shift-Ins \"y\" Shift-Ins");
  EXPECT_TRUE(platform::clipboard_put("\xE0\xAE\x95"));
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), platform::kPasteScan);
  EXPECT_EQ(platform::take_paste(), "\xE0\xAE\x95");
  EXPECT_TRUE(platform::clipboard_put(""));
  EXPECT_EQ(getch(), 'y');
  EXPECT_EQ(kbhit(), 0);
}

}  // namespace
