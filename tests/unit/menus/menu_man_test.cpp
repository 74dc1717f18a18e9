// SPDX-License-Identifier: MIT
// The File and Edit menus, the message and question boxes, the text entries and the
// directory commands, driven with keys and asserted on the screen each time a key was
// awaited, on the speaker and on the files in a scratch directory.
//
// The Tamil texts are read back as Unicode (the screen text's reading of the glyph codes) and
// compared with the Tamil they were written from.
#include "menu_man.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/dosfs.h"
#include "core/machine.h"
#include "core/screen_text.h"
#include "dirscr.h"
#include "editline.h"
#include "editor_fixture.h"
#include "editor_keys.h"
#include "file_edit_menus.h"
#include "file_texts.h"
#include "help.h"
#include "hex.h"
#include "menu_texts.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/textpage.h"
#include "popup.h"
#include "screen_grid.h"
#include "songs.h"
#include "tutor.h"
#include "write.h"

namespace {

using testing_support::fill_pattern;
using testing_support::Page;
using testing_support::page_diff;
using testing_support::show_tamil_font;

namespace fs = std::filesystem;
using testing_support::KeyRun;
using testing_support::run_keys;
using testing_support::ScreenShot;
using Bytes = std::vector<unsigned char>;

Page& page() { return platform::machine().page; }

Bytes bytes_of(const char* s) { return Bytes(s, s + std::strlen(s)); }
Bytes bytes_of(const unsigned char* s) { return bytes_of(reinterpret_cast<const char*>(s)); }

using testing_support::hex;

std::string unicode(const Bytes& b) { return testing_support::tamil_reading(b.data(), b.size()); }
std::string unicode(const char* s) { return unicode(bytes_of(s)); }

// Cells left ... right of row y of a screen as text, trailing blanks dropped. Only for cells
// without frame pieces: every code 128-255 is read as a Tamil glyph.
std::string read(const ScreenShot& s, int left, int right, int y) {
  Bytes b;
  for (int x = left; x <= right; ++x) b.push_back(s.ch(x, y) == 0 ? ' ' : s.ch(x, y));
  std::string text = unicode(b);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
ScreenShot now() {
  ScreenShot s;
  s.page = page();
  return s;
}

// The attributes of cells left ... right of row y, two hex digits each.
std::string attrs(const ScreenShot& s, int left, int right, int y) {
  std::string out;
  for (int x = left; x <= right; ++x) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02X", s.attr(x, y));
    out += buf;
  }
  return out;
}
std::string repeat(const std::string& cell, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += cell;
  return out;
}

// The frame of a box (double line) as the screen text shows it, corner to corner.
// With sides false only the top edge is checked (another box covers part of the sides).
void expect_frame(const ScreenShot& s, int x1, int y1, int x2, int y2, const std::string& attr,
                  bool sides = true) {
  SCOPED_TRACE(testing::Message() << "frame (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                                  << ")");
  const Page saved = page();
  page() = s.page;
  std::string top = "╔", bottom = "╚";
  for (int x = x1 + 1; x < x2; ++x) top += "═", bottom += "═";
  top += "╗";
  bottom += "╝";
  EXPECT_EQ(testing_support::grid_text(x1, y1, x2, y1), top);
  if (sides) {
    EXPECT_EQ(testing_support::grid_text(x1, y2, x2, y2), bottom);
  }
  for (int y = y1 + 1; sides && y < y2; ++y) {
    EXPECT_EQ(testing_support::grid_text(x1, y, x1, y), "║") << "row " << y;
    EXPECT_EQ(testing_support::grid_text(x2, y, x2, y), "║") << "row " << y;
  }
  EXPECT_EQ(attrs(s, x1, x2, y1), repeat(attr, x2 - x1 + 1));
  page() = saved;
}

// The speaker's two sweeps, as tone changes: each tone then silence.
std::vector<unsigned> low_beep() {
  std::vector<unsigned> t;
  for (unsigned i = 1; i <= 8; ++i) t.insert(t.end(), {128 * i, 0});
  return t;
}
std::vector<unsigned> high_beep() {
  std::vector<unsigned> t;
  for (unsigned i = 9; i >= 1; --i) t.insert(t.end(), {128 * i, 0});
  return t;
}
std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The page but for row 1, where a menu leaves its idle status text.
std::string diff_but_status_row(const Page& want, const Page& got) {
  Page w = want;
  for (int x = 0; x < kTextColumns; ++x)
    w[static_cast<std::size_t>(kTextColumns + x)] = got[static_cast<std::size_t>(kTextColumns + x)];
  return page_diff(w, got);
}

// The codes the keyboard produces: a text made of anything else could not have been typed.
bool typeable(unsigned char c) {
  return c < 128 || c <= 185 || (c >= 189 && c <= 194) || (c >= 208 && c <= 223) ||
         (c >= 225 && c <= 254);
}

// What keys type from the start of a syllable, as a line holds it afterwards.
Bytes type(std::string_view keys) {
  ResetComposition();
  Bytes line;
  for (unsigned char k : keys) {
    int shift = 0;
    const unsigned char* r = write_tamil_chars(k, shift);
    line.resize(line.size() - static_cast<std::size_t>(-shift));
    for (; *r != 0; ++r) line.push_back(*r);
  }
  ResetComposition();
  return line;
}

void write_host(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}
std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Document names as the Tamil entry types them.
const std::string kKaa = "\xEA\xD9";  // கா, keys "ja"
const std::string kMaa = "\xED\xD9";  // மா, keys "ma"

// Every test on a fresh machine in a scratch directory, the Tamil font shown, no document
// name, drive C: current.
class MenuMan : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::dosfs_reset();
    show_tamil_font();
    FileName[0] = '\0';
    ResetComposition();
  }
  void TearDown() override {
    platform::dosfs_reset();
    ScratchDirTest::TearDown();
  }
  // Runs command with the keys of script and expects every key to be read, and no more.
  template <class Command>
  KeyRun keys(const std::string& script, Command command) {
    KeyRun run = run_keys(script, command);
    EXPECT_EQ(run.over_reads, 0) << script << ": read past its keys";
    EXPECT_EQ(run.keys_left, 0) << script << ": keys left unread";
    return run;
  }
  // The files of the scratch directory, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// --- The texts -------------------------------------------------------------------------------

struct MessageCase {
  const char* name;
  const char* const* lines;
  std::size_t count;  // the lines before the empty one that ends the message
};

TEST(MenuTexts, MessagesAreLinesOfCodesTheKeyboardTypes) {
  const MessageCase cases[] = {
      {"open", kOpenFileHelp, 2},          {"save", kSaveFileHelp, 3},
      {"save as", kSaveAsHelp, 2},         {"insert", kInsertFileHelp, 2},
      {"word", kDeleteWordHelp, 3},        {"line", kDeleteLineHelp, 3},
      {"block begin", kBlockBeginHelp, 5}, {"block end", kBlockEndHelp, 4},
      {"copy", kCopyBlockHelp, 4},         {"clear", kClearBlockHelp, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.count; ++i) {
      ASSERT_NE(c.lines[i][0], '\0') << "line " << i << " missing";
      for (unsigned char b : bytes_of(c.lines[i])) EXPECT_TRUE(typeable(b)) << hex({b});
    }
    EXPECT_STREQ(c.lines[c.count], "") << "the message has more lines";
  }
}

TEST(MenuTexts, PromptsQuestionsAndTheContactMessageFitTheirRoom) {
  struct Case {
    const char* name;
    const char* bytes;
    int room;  // the cells it has where it is shown
  };
  const Case cases[] = {
      {"make sure", kMakeSureQuestion, 38},  // after a blank
      {"print", kPrintQuestion, 41},
      {"pause", kEscPauseLine, 63},
      {"directory heading", kDirectoryHeading, 71 - 20},
      // Prompts: the entry at (3, 12) must keep its shadow on the screen.
      {"directory", kDirectoryPrompt, 80 - 2 - 8 - 20},
      {"drive", kDrivePrompt, 80 - 2 - 8 - 2},
      {"present name", kPresentNamePrompt, 80 - 2 - 8 - 20},
      {"remove", kRemovePrompt, 80 - 2 - 8 - 20},
      {"contact 0", kContactMessage[0], 66},
      {"contact 1", kContactMessage[1], 66},
      {"contact 2", kContactMessage[2], 66},
      {"contact 3", kContactMessage[3], 66},
      {"contact 4", kContactMessage[4], 66},
      {"contact 5", kContactMessage[5], 66},
      {"contact 6", kContactMessage[6], 66},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(static_cast<int>(std::strlen(c.bytes)), c.room);
    for (unsigned char b : bytes_of(c.bytes)) EXPECT_TRUE(typeable(b)) << hex({b});
  }
}

struct CaptionCase {
  const char* name;
  const unsigned char* caption;
  std::vector<const char*> entries;  // in Unicode, key names after the blanks
};

TEST(MenuTexts, MenuEntriesReadAsWrittenWithTheirKeyNamesRightAligned) {
  const CaptionCase cases[] = {
      {"File",
       kFileMenuCaption,
       {"திற              F2", "சேமி             F9", "வேறு பெயரில் சேமி", "கோப்புப் பட்டியல்",
        "அச்சிடு            F8", "அடைவை மாற்று", "கோப்பைச் செருகு  Alt-N", "இயக்ககத்தை மாற்று",
        "பெயர் மாற்று", "கோப்பை நீக்கு"}},
      {"Edit",
       kEditMenuCaption,
       {"சொல்லை நீக்கு  Ctrl அ", "வரியை நீக்கு   Ctrl ள", "தொகுதித் தொடக்கம்  F3", "தொகுதி முடிவு       F4",
        "தொகுதியைப் படியெடு  F5", "தேர்வை நீக்கு   Alt-F4", "செயல்தவிர்", "சொல்லைத் தேடு      F6",
        "தேடி மாற்று     Alt-F6"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> entries(1);
    for (const unsigned char* b = c.caption; *b; ++b) {
      if (*b == '|')
        entries.emplace_back();
      else
        entries.back().push_back(*b);
    }
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "entry " << i << ": " << hex(entries[i]));
      // Exactly one '~', before the entry's first letter (a prefix sign stands before it).
      Bytes shown;
      int tildes = 0;
      for (std::size_t k = 0; k < entries[i].size(); ++k) {
        if (entries[i][k] != '~') {
          shown.push_back(entries[i][k]);
          continue;
        }
        ++tildes;
        ASSERT_LT(k + 1, entries[i].size());
        const unsigned char hot = entries[i][k + 1];
        EXPECT_GE(hot, 128) << "the hot letter is a glyph code";
        EXPECT_TRUE(hot < 0x85 || hot > 0x87) << "not a prefix sign";
        for (std::size_t j = 0; j < k; ++j)
          EXPECT_TRUE(entries[i][j] >= 0x85 && entries[i][j] <= 0x87);
      }
      EXPECT_EQ(tildes, 1);
      EXPECT_EQ(unicode(shown), c.entries[i]);
      // An entry with a key name ends it at the nineteenth cell.
      const std::string text = c.entries[i];
      if (text.find("  ") != std::string::npos) {
        EXPECT_EQ(shown.size(), 19u);
      } else {
        EXPECT_LT(shown.size(), 19u);
      }
    }
  }
}

TEST(MenuTexts, CtrlKeysAreNamedByTheGlyphsTheirLettersType) {
  // Ctrl-F deletes a word and Ctrl-Y a line; the menu and its boxes name them by the glyphs
  // that keys f and y type.
  const Bytes f = type("f"), y = type("y");
  ASSERT_EQ(f.size(), 1u);
  ASSERT_EQ(y.size(), 1u);
  const std::string edit = reinterpret_cast<const char*>(kEditMenuCaption);
  EXPECT_NE(edit.find(std::string("Ctrl ") + static_cast<char>(f[0]) + "|"), std::string::npos);
  EXPECT_NE(edit.find(std::string("Ctrl ") + static_cast<char>(y[0]) + "|"), std::string::npos);
  EXPECT_EQ(bytes_of(kDeleteWordHelp[2]).at(5), f[0]);
  EXPECT_EQ(bytes_of(kDeleteLineHelp[2]).at(5), y[0]);
  EXPECT_EQ(std::string(kDeleteWordHelp[2]).substr(0, 5), "Ctrl-");
  EXPECT_EQ(std::string(kDeleteLineHelp[2]).substr(0, 5), "Ctrl-");
}

// --- Message and question boxes --------------------------------------------------------------

TEST(DetBoxDim, CentresTheBoxOnTheScreen) {
  const std::string l30(30, 'x'), l10(10, 'y'), l31(31, 'z'), l76(76, 'w');
  struct Case {
    std::vector<const char*> lines;
    int x, y, len, wid;
  };
  const Case cases[] = {
      {{"a", l30.c_str(), "bc"}, 23, 9, 30, 3},  // frame (23, 9)-(56, 13)
      {{l10.c_str()}, 33, 10, 10, 1},
      {{l31.c_str(), "", "not counted"}, 22, 10, 31, 1},  // the empty line ends it
      {{"1", "2", "3", "4", "5", "6"}, 37, 7, 1, 6},
      {{l76.c_str()}, 0, 10, 76, 1},
      {{}, 38, 10, 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<const char*> mes = c.lines;
    mes.push_back("");
    SCOPED_TRACE(testing::Message()
                 << mes.size() - 1 << " lines, the first " << std::strlen(mes[0]));
    int x = -9, y = -9, len = -9, wid = -9;
    EXPECT_EQ(DetBoxDim(x, y, len, wid, mes.data()), 0);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(len, c.len);
    EXPECT_EQ(wid, c.wid);
  }
}

TEST_F(MenuMan, PrintBoxShowsTheMessageCentredAndClosesOnlyOnEsc) {
  const std::string l30 = "abcdefghijklmnopqrstuvwxyz0123";
  const char* const mes[] = {"first", l30.c_str(), kKaa.c_str(), ""};
  fill_pattern();
  const Page before = page();
  // Other keys, also an extended key whose scan code is 27, are read and ignored.
  const KeyRun run = keys("\"x\" Enter F1 Scan-27 Esc", [&] { EXPECT_EQ(PrintBox(mes), 0); });
  ASSERT_EQ(run.at_read.size(), 5u);
  for (const ScreenShot& s : run.at_read) {
    expect_frame(s, 23, 9, 56, 13, "3E");
    EXPECT_EQ(read(s, 24, 55, 10), " first");
    EXPECT_EQ(read(s, 24, 55, 11), " " + l30);
    EXPECT_EQ(read(s, 24, 55, 12), " கா");
    EXPECT_EQ(attrs(s, 24, 55, 11), repeat("4D", 32));  // text 13 on 4 inside
    EXPECT_EQ(attrs(s, 57, 58, 12), "0E0E");            // the shadow
  }
  EXPECT_EQ(run.tones, low_beep());
  EXPECT_EQ(page_diff(before, page()), "");
}

TEST_F(MenuMan, PrintBoxTakesTheEndOfTheKeyboardAsEsc) {
  const char* const mes[] = {"x", ""};
  // Without a back end the keyboard has ended at once.
  EXPECT_EQ(PrintBox(mes), 0);
}

TEST_F(MenuMan, DialogBoxAnswersZeroForAOnlyAndBeepsHighOtherwise) {
  const char* const mes[] = {"question", "line two", ""};
  struct Case {
    const char* keys;
    int want;
  };
  const Case cases[] = {{"\"A\"", 0}, {"\"a\"", 0}, {"Enter", 1}, {"Esc", 1},
                        {"\"b\"", 1}, {"F1", 1},    {"Alt-A", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    int got = -1;
    const KeyRun run = keys(c.keys, [&] { got = DialogBox(mes); });
    EXPECT_EQ(got, c.want);
    ASSERT_EQ(run.at_read.size(), 1u);
    // (80 - 8) / 2 - 2 = 34, (25 - 2) / 2 - 2 = 9: the frame to (45, 12).
    expect_frame(run.at_read[0], 34, 9, 45, 12, "3E");
    EXPECT_EQ(read(run.at_read[0], 35, 44, 10), " question");
    EXPECT_EQ(read(run.at_read[0], 35, 44, 11), " line two");
    EXPECT_EQ(run.tones, c.want == 0 ? low_beep() : low_beep() + high_beep());
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, MakeSureAsksInColourSetTwoAndLeavesOnlyOnA) {
  struct Case {
    const char* keys;
    int want;
  };
  const Case cases[] = {{"\"A\"", 0}, {"\"a\"", 0}, {"Enter", 1},
                        {"Esc", 1},   {"\"n\"", 1}, {"Del", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    int got = -1;
    const KeyRun run = keys(c.keys, [&] { got = MakeSure(); });
    EXPECT_EQ(got, c.want);
    ASSERT_EQ(run.at_read.size(), 1u);
    const ScreenShot& s = run.at_read[0];
    expect_frame(s, 10, 11, 50, 13, "4E");
    EXPECT_EQ(read(s, 11, 49, 12), " நிரலை விட்டு வெளியேறவா? ஆம் எனில் A");
    EXPECT_EQ(attrs(s, 11, 49, 12), repeat("0E", 39));
    EXPECT_EQ(run.tones, c.want == 0 ? low_beep() : low_beep() + high_beep());
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, PrintingMessageAnswersOneForAOnlyWithoutBeeps) {
  struct Case {
    const char* keys;
    int want;
  };
  const Case cases[] = {{"\"A\"", 1}, {"\"a\"", 1}, {"Enter", 0},
                        {"Esc", 0},   {"\"y\"", 0}, {"F8", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    int got = -1;
    const KeyRun run = keys(c.keys, [&] { got = PrintingMessage(); });
    EXPECT_EQ(got, c.want);
    ASSERT_EQ(run.at_read.size(), 1u);
    expect_frame(run.at_read[0], 12, 13, 55, 15, "4E");
    EXPECT_EQ(read(run.at_read[0], 13, 54, 14), " ஆவணத்தை அச்சிடவா? ஆம் எனில் A");
    EXPECT_TRUE(run.tones.empty());
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, EscPauseWritesItsLineAtTheCursorAndWaitsForEsc) {
  window(11, 6, 70, 12);
  clrscr();
  gotoxy(3, 2);
  const KeyRun run = keys("\"q\" Enter Left Scan-27 Esc", [] { EscPause(); });
  ASSERT_EQ(run.at_read.size(), 5u);
  EXPECT_EQ(read(run.at_read[0], 0, 79, 6), "            தொடர Esc விசையை அழுத்தவும்");
}

TEST_F(MenuMan, MessageWritesSevenLinesEachOnARowOfItsOwn) {
  window(5, 7, 70, 20);
  clrscr();
  EXPECT_EQ(Message(), 0);
  const ScreenShot s = now();
  EXPECT_EQ(read(s, 4, 69, 6), "");  // the first "\r\n" leaves the cursor's row
  const char* const want[] = {
      "Oruvel - தமிழ் ஆங்கிலச் சொல் செயலாக்கி",
      "இது கட்டற்ற மென்பொருள் (free software).",
      "இதைப் பயன்படுத்தலாம், மாற்றலாம், பகிரலாம்.",
      "குறைகளையும் கருத்துகளையும்",
      "Oruvel திட்டத்தின் issue tracker-இல் தெரிவிக்கவும்.",
      "Report problems on the Oruvel project's issue tracker.",
      "நன்றி!",
  };
  for (int i = 0; i < 7; ++i) EXPECT_EQ(read(s, 4, 69, 7 + i), want[i]) << "line " << i;
  EXPECT_EQ(wherey(), 8);
}

// --- Text entry ------------------------------------------------------------------------------

TEST_F(MenuMan, EnterStrComposesTamilAndKeepsWhatWasTypedOnEnterAndOnEsc) {
  struct Case {
    const char* keys;
    const char* want;  // null: nothing entered
  };
  const Case cases[] = {
      {"Enter", nullptr},
      {"Esc", nullptr},
      {"\"ja\" Esc", "\xEA\xD9"},  // கா: the vowel joins the consonant
      {"\"ja\" Enter", "\xEA\xD9"},
      {"\"jf\" Enter", "\xA8"},                       // க்
      {"\"jw\" Enter", "\x86\xEA"},                   // கே: the sign before the consonant
      {"\"bc\" Enter", "\x86\xD0\xE2\xD9"},           // ணோ
      {"\"j\" Backspace \"a\" Enter", "\xE1"},        // the vowel alone after Backspace
      {"\"j\" Backspace Esc", nullptr},               // typed and taken back
      {"\"ja\" Home \"m\" Enter", "\xED\xEA\xD9"},    // மகா
      {"\"jam\" Left Left Del Enter", "\xEA\xED"},    // Del takes the sign
      {"\"1\" Tab \"k\" Enter", "1   \xEB"},          // Tab: three blanks
      {"F1 Up Down PgUp \"ma\" Enter", "\xED\xD9"},   // other keys do nothing
      {"\"jjjjjjj\" Enter", "\xEA\xEA\xEA\xEA\xEA"},  // at most BufSize - 1 bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    const char* got = "unset";
    keys(c.keys, [&] { got = EnterStr("ab", 6, 3, 12); });
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(hex(bytes_of(got)), hex(bytes_of(c.want)));
    }
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, EnterStrOpensItsWindowInColourSetTwoWithThePrompt) {
  const KeyRun run = keys("\"ma\" Esc", [] { EnterStr(kRemovePrompt, 20, 3, 12); });
  ASSERT_EQ(run.at_read.size(), 3u);
  // (3, 12)-(3 + 17 + 20 + 5, 14): the prompt is 17 bytes.
  const int x2 = 3 + static_cast<int>(std::strlen(kRemovePrompt)) + 20 + 5;
  expect_frame(run.at_read[0], 3, 12, x2, 14, "4E");
  EXPECT_EQ(read(run.at_read[0], 4, x2 - 1, 13), "நீக்க வேண்டிய கோப்பு >");
  EXPECT_EQ(attrs(run.at_read[0], 4, x2 - 1, 13), repeat("0E", x2 - 4));
  // The cursor waits after "> ", and moves on as the name is typed.
  EXPECT_EQ(run.at_read[0].cursor_x, 4 + 17 + 3);
  EXPECT_EQ(run.at_read[0].cursor_y, 13);
  EXPECT_EQ(read(run.at_read[2], 4, x2 - 1, 13), "நீக்க வேண்டிய கோப்பு > மா");
  EXPECT_EQ(run.at_read[2].cursor_x, 4 + 17 + 3 + 2);
}

TEST_F(MenuMan, EnterStrShowsTheCursorAgainWhenItCloses) {
  int start = -1, end = -1;
  keys("\"j\" Enter", [&] {
    EnterStr("x", 5, 3, 12);
    bios_get_cursor_shape(&start, &end);
  });
  EXPECT_EQ(start, 3);  // the window's closing shows the editor's cursor again
  EXPECT_EQ(end, 4);
}

TEST_F(MenuMan, EnterStrStartsAndEndsWithAFreshSyllable) {
  // A consonant typed in the document just before: the entry's first vowel stands alone
  // (it would otherwise reach back before the start of the name and be refused).
  type("j");
  int shift = 0;
  write_tamil_chars('j', shift);
  const char* got = nullptr;
  keys("\"a\" Enter", [&] { got = EnterStr("x", 5, 3, 12); });
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(hex(bytes_of(got)), "E1");
  // The name's last consonant does not take the document's next vowel.
  keys("\"m\" Enter", [&] { got = EnterStr("x", 5, 3, 12); });
  const unsigned char* r = write_tamil_chars('a', shift);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(hex(bytes_of(r)), "E1");
}

TEST_F(MenuMan, EnterStrPutsTheEditorsModeIndicatorBack) {
  dwritestr(kModeIndicatorColumn, kModeIndicatorRow, kInsertIndicator);
  const Page before = page();
  const KeyRun run = keys("Ins \"jd\" Enter", [] { EnterStr("x", 5, 3, 12); });
  ASSERT_EQ(run.at_read.size(), 4u);
  // While the entry runs, its own line is in overwrite mode and says so.
  EXPECT_EQ(run.at_read[1].bytes(kModeIndicatorColumn, kModeIndicatorRow, 6),
            std::string(reinterpret_cast<const char*>(kOverwriteIndicator)));
  EXPECT_EQ(page_diff(before, page()), "");
}

TEST_F(MenuMan, EnterStrHandsBackItsOwnCopy) {
  const char* first = nullptr;
  keys("\"ja\" Enter", [&] { first = EnterStr("x", 20, 3, 12); });
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first), kKaa);
  const char* second = nullptr;
  keys("\"ma\" Enter", [&] { second = EnterStr("x", 20, 3, 12); });
  EXPECT_EQ(second, first) << "one buffer, valid until the next call";
  EXPECT_EQ(std::string(second), kMaa);
}

TEST_F(MenuMan, EnterEngStrKeepsPlainKeysAndOnlyAnEnteredLine) {
  struct Case {
    const char* keys;
    int buf;
    const char* want;
  };
  const Case cases[] = {
      {"Enter", 20, nullptr},           {"Esc", 20, nullptr},
      {"\"abc\" Esc", 20, nullptr},  // Esc cancels
      {"\"abc\" Enter", 20, "abc"},  // no composition
      {"\"a\\\\b\" Enter", 20, "a\\b"}, {"\"abc\" Backspace Enter", 20, "ab"},
      {"\"d\" Enter", 2, "d"},          {"\"abc\" Enter", 2, "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    const char* got = "unset";
    keys(c.keys, [&] { got = EnterEngStr("dir", c.buf); });
    if (c.want == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.want);
    }
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, EnterEngStrOpensItsWindowInColourSetOne) {
  const KeyRun run = keys("\"ab\" Enter", [] { EnterEngStr(kDirectoryPrompt, 20); });
  ASSERT_EQ(run.at_read.size(), 3u);
  const int x2 = static_cast<int>(std::strlen(kDirectoryPrompt)) + 20 + 8;  // 39
  expect_frame(run.at_read[0], 3, 12, x2, 14, "3E");
  EXPECT_EQ(read(run.at_read[2], 4, x2 - 1, 13), "அடைவின் பெயர் > ab");
  EXPECT_EQ(attrs(run.at_read[2], 4, x2 - 1, 13), repeat("4D", x2 - 4));
}

// --- The directory listing ------------------------------------------------------------------

// Names of documents as the Tamil entry makes them, in byte order.
const char* const kNames[] = {
    "\x85\xEA",              // கெ
    "\x86\xF0\xD9",          // போ
    "\xE1",                  // ஆ
    "\xEA\xD9",              // கா
    "\xED\xD9\xB4\x94",      // மாற்று
    "\xF4\xED\xDA\xD5\xFE",  // தமிழ்
    "\xF9\xDA",              // ளி
};
const char* const kNamesRead[] = {"கெ", "போ", "ஆ", "கா", "மாற்று", "தமிழ்", "ளி"};

TEST_F(MenuMan, ListDirecShowsTamilNamesFiveToARowAndLeavesAsciiNamesOut) {
  for (const char* n : kNames) write_host(path(n), "x");
  for (const char* n : {"readme.txt", "Notes", "zz.orv"}) write_host(path(n), "x");
  fs::create_directory(path("\xEE\xDA"));  // a directory with a Tamil name: not a file
  // The document list's window: 71 columns inside.
  PopUp w(0, 3, 72, 23, 6, 15, 5, 15);
  ListDirec("*.*");
  const ScreenShot s = now();
  std::string row2, row3;
  for (int i = 0; i < 5; ++i) {
    std::string cell = kNamesRead[i];
    row2 += cell + std::string(static_cast<std::size_t>(14 - std::strlen(kNames[i])), ' ');
  }
  while (row2.back() == ' ') row2.pop_back();
  EXPECT_EQ(read(s, 1, 71, 5), row2);
  EXPECT_EQ(read(s, 1, 71, 6), std::string("தமிழ்") + std::string(9, ' ') + "ளி");
  EXPECT_EQ(read(s, 1, 71, 7), "");
  // The names' columns start every 14 cells.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(s.ch(1 + 14 * i, 5), static_cast<unsigned char>(kNames[i][0])) << i;
  EXPECT_EQ(wherex(), 1 + 2 * 14);
  EXPECT_EQ(wherey(), 3);
}

TEST_F(MenuMan, ListDirecOfAsciiNamesOnlyShowsTheHeadingAlone) {
  for (const char* n : {"a.txt", "B.DOC", "1.orv", "~x"}) write_host(path(n), "x");
  PopUp w(0, 3, 72, 23, 6, 15, 5, 15);
  ListDirec("*.*");
  const ScreenShot s = now();
  EXPECT_EQ(read(s, 1, 11, 4), "நடப்பு அடைவு:");
  for (int y = 5; y <= 22; ++y) EXPECT_EQ(read(s, 1, 71, y), "") << "row " << y;
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 2);
}

TEST_F(MenuMan, ListDirecHeadingShowsTheCurrentDirectoryAsItFitsTwentyBytes) {
  fs::create_directories(path("d/\xEA\xD9"));
  platform::mutable_config().drives = {{'D', dir_ + "/d"}};
  std::vector<char> whole(4096);
  ASSERT_NE(dos::getcwd(whole.data(), 4096), nullptr);
  const std::string cwd = whole.data();
  ASSERT_GT(cwd.size(), 19u) << "the scratch directory's path is long enough for the test";
  struct Case {
    int drive;
    const char* chdir;  // on that drive, or null
    std::string shown;
  };
  const Case cases[] = {
      {2, nullptr, "..." + cwd.substr(cwd.size() - 16)},  // the end of a long path
      {3, nullptr, "D:\\"},
      {3, "D:\xEA\xD9", "D:\\கா"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    platform::dosfs_reset();
    platform::mutable_config().drives = {{'D', dir_ + "/d"}};
    dos::setdisk(c.drive);
    if (c.chdir) {
      ASSERT_EQ(dos::chdir(c.chdir), 0);
    }
    window(1, 1, 80, 25);
    clrscr();
    ListDirec("*.*");
    EXPECT_EQ(read(now(), 0, 79, 0), "நடப்பு அடைவு: " + c.shown);
  }
}

TEST_F(MenuMan, ListDirecKeepsWholeNamesInANarrowWindowAndGivesLongNamesTwoColumns) {
  // The directory commands' window has 63 columns inside: four names to a row.
  for (const char* n : kNames) write_host(path(n), "x");
  const std::string longer =
      "\xF4\xED\xDA\xD5\xFE"
      "0123456789";  // 15 bytes
  write_host(path(longer), "x");
  PopUp w(3, 5, 67, 20, 4, 13, 3, 14);
  ListDirec("*.*");
  const ScreenShot s = now();
  // Rows 7 ... : names from column 4, 14 cells apart.
  auto starts = [&](int y) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += hex({s.ch(4 + 14 * i, y)}) + " ";
    return out;
  };
  EXPECT_EQ(starts(7), "85 86 E1 EA ");
  // மாற்று, தமிழ், then தமிழ்0123456789 in two columns (its last byte under the fourth).
  EXPECT_EQ(starts(8), "ED F4 F4 39 ");
  EXPECT_EQ(read(s, 4 + 28, 66, 8), "தமிழ்0123456789");
  EXPECT_EQ(starts(9), "F9 20 20 20 ");
  for (int y = 7; y <= 9; ++y) EXPECT_EQ(s.ch(4 + 62, y), ' ') << "no name reaches the last column";
}

TEST_F(MenuMan, ListDirecOfSeveralHundredFilesScrollsTheWindow) {
  std::vector<std::string> names;
  for (int i = 0; i < 400; ++i) {
    char n[8];
    std::snprintf(n, sizeof n, "\xEA%03d", i);  // க000 ... க399
    names.push_back(n);
    write_host(path(n), "");
  }
  for (int i = 0; i < 50; ++i) write_host(path("ascii" + std::to_string(i)), "");
  PopUp w(0, 3, 72, 23, 6, 15, 5, 15);
  ListDirec("*.*");
  const ScreenShot s = now();
  // 80 full rows: the last row of the window is empty, the one above holds the last five.
  EXPECT_EQ(read(s, 1, 71, 22), "");
  std::string last, before_last;
  for (int i = 395; i < 400; ++i)
    last +=
        unicode(names[static_cast<std::size_t>(i)].c_str()) + (i < 399 ? std::string(10, ' ') : "");
  for (int i = 390; i < 395; ++i)
    before_last +=
        unicode(names[static_cast<std::size_t>(i)].c_str()) + (i < 394 ? std::string(10, ' ') : "");
  EXPECT_EQ(read(s, 1, 71, 21), last);
  EXPECT_EQ(read(s, 1, 71, 20), before_last);
  // The window's 19 rows hold the last 18 rows of names and the empty row after them.
  EXPECT_EQ(read(s, 1, 71, 4),
            unicode(names[310].c_str()) + std::string(10, ' ') + unicode(names[311].c_str()) +
                std::string(10, ' ') + unicode(names[312].c_str()) + std::string(10, ' ') +
                unicode(names[313].c_str()) + std::string(10, ' ') + unicode(names[314].c_str()));
}

TEST_F(MenuMan, CurrentDirectoryListsThePatternAndWaitsForEsc) {
  for (const char* n : kNames) write_host(path(n), "x");
  fill_pattern();
  const Page before = page();
  const KeyRun run = keys("\"x\" Esc", [] { CurrentDirectory("\xEA*"); });
  EXPECT_STREQ(PathName, "\xEA*");
  ASSERT_EQ(run.at_read.size(), 2u);
  const ScreenShot& s = run.at_read[0];
  expect_frame(s, 3, 5, 67, 20, "3E");
  EXPECT_EQ(read(s, 4, 14, 6), "நடப்பு அடைவு:");
  EXPECT_EQ(read(s, 4, 66, 7), "கா");  // only the names the pattern matches
  EXPECT_EQ(read(s, 4, 66, 8), "தொடர Esc விசையை அழுத்தவும்");
  EXPECT_EQ(attrs(s, 4, 66, 8), repeat("4D", 63));
  EXPECT_EQ(page_diff(before, page()), "");
}

TEST_F(MenuMan, CurrentDirectoryStartsTheEscLineOnARowOfItsOwnAfterAFullRow) {
  for (int i = 0; i < 4; ++i) write_host(path(kNames[i]), "x");  // one full row of four
  const KeyRun run = keys("Esc", [] { CurrentDirectory("*.*"); });
  ASSERT_EQ(run.at_read.size(), 1u);
  EXPECT_EQ(read(run.at_read[0], 4, 66, 8), "தொடர Esc விசையை அழுத்தவும்");
  EXPECT_EQ(read(run.at_read[0], 4, 66, 9), "");
}

// --- Directory and drive commands -----------------------------------------------------------

std::string dos_cwd() {
  std::vector<char> buf(4096);
  return dos::getcwd(buf.data(), 4096) ? buf.data() : "";
}

TEST_F(MenuMan, ChangeDirectoryEntersANamedDirectoryAndNothingElse) {
  fs::create_directory(path("sub"));
  const std::string home = dos_cwd();
  struct Case {
    const char* keys;
    std::string cwd;
  };
  const Case cases[] = {
      {"\"sub\" Enter", home + "\\sub"},
      {"\"SUB\" Enter", home + "\\sub"},  // names are matched without regard to case
      {"\"nope\" Enter", home},           // a missing directory: nothing, silently
      {"\"sub\" Esc", home},              // cancelled
      {"Enter", home},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_EQ(dos::chdir(dir_.c_str()), 0);
    fill_pattern();
    const Page before = page();
    const KeyRun run = keys(c.keys, [] { ChangeDirectory(); });
    expect_frame(run.at_read.at(0), 3, 12, 39, 14, "3E");
    EXPECT_EQ(dos_cwd(), c.cwd);
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, ChangeDriveSelectsAMappedDriveAndIgnoresTheRest) {
  fs::create_directory(path("d"));
  struct Case {
    const char* keys;
    int drive;
  };
  const Case cases[] = {
      {"\"d\" Enter", 3}, {"\"D\" Enter", 3}, {"\"d:\" Enter", 3}, {"\"q\" Enter", 2},  // unmapped
      {"\"1\" Enter", 2}, {"\"?\" Enter", 2}, {"Enter", 2},        {"\"d\" Esc", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::dosfs_reset();
    platform::mutable_config().drives = {{'D', dir_ + "/d"}};
    fill_pattern();
    const Page before = page();
    const KeyRun run = keys(c.keys, [] { ChangeDrive(); });
    const ScreenShot& s = run.at_read.at(0);
    expect_frame(s, 3, 5, 67, 20, "3E", false);  // the listing behind the entry
    expect_frame(s, 3, 12, static_cast<int>(std::strlen(kDrivePrompt)) + 2 + 8, 14, "3E");
    EXPECT_EQ(read(s, 4, 14, 6), "நடப்பு அடைவு:");
    EXPECT_EQ(dos::getdisk(), c.drive);
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

TEST_F(MenuMan, RenameFileRenamesOnlyWhenBothNamesAreGiven) {
  struct Case {
    const char* keys;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {"\"ja\" Enter \"ma\" Enter", {"notes.txt", kMaa}},
      {"\"ja\" Esc \"ma\" Esc", {"notes.txt", kMaa}},  // Esc keeps the names too
      {"Enter", {"notes.txt", kKaa}},                  // no second question
      {"\"ja\" Enter Enter", {"notes.txt", kKaa}},
      {"\"pa\" Enter \"ma\" Enter", {"notes.txt", kKaa}},  // no such file
      {"\"ja\" Enter \"1\" Enter", {"1", "notes.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    for (const auto& f : files()) fs::remove(path(f));
    write_host(path(kKaa), "content");
    write_host(path("notes.txt"), "ascii");
    fill_pattern();
    const Page before = page();
    const KeyRun run = keys(c.keys, [] { EXPECT_EQ(RenameFile(), 0); });
    expect_frame(run.at_read.at(0), 3, 5, 67, 20, "3E", false);
    EXPECT_EQ(read(run.at_read.at(0), 4, 66, 7), "கா");  // the listing
    EXPECT_EQ(files(), c.files);
    EXPECT_EQ(page_diff(before, page()), "");
  }
  // The second entry has the prompt " " at the same place.
  write_host(path(kKaa), "content");
  const KeyRun run = keys("\"ja\" Enter Esc", [] { RenameFile(); });
  ASSERT_EQ(run.at_read.size(), 4u);
  expect_frame(run.at_read[3], 3, 12, 3 + 1 + 20 + 5, 14, "4E");
  EXPECT_EQ(read(run.at_read[3], 4, 28, 13), "  >");
}

TEST_F(MenuMan, RenameFileNeverReplacesAnExistingFile) {
  write_host(path(kKaa), "first");
  write_host(path(kMaa), "second");
  keys("\"ja\" Enter \"ma\" Enter", [] { RenameFile(); });
  EXPECT_EQ(read_host(path(kKaa)), "first");
  EXPECT_EQ(read_host(path(kMaa)), "second");
}

TEST_F(MenuMan, RemoveFileDeletesTheNamedFileButNeverTheDocumentsOwn) {
  struct Case {
    const char* file_name;  // FileName, the document being edited
    const char* keys;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {"", "\"ja\" Enter", {kMaa}},
      {"", "\"ja\" Esc", {kMaa}},                       // Esc keeps the name: deleted
      {"\xED\xD9", "\"ja\" Enter", {kMaa}},             // another document is open
      {"\xEA\xD9", "\"ja\" Enter", {kKaa, kMaa}},       // the open document: refused
      {"\xEA\xD9", "\".\\\\ja\" Enter", {kKaa, kMaa}},  // the same file by another path
      {"", "Enter", {kKaa, kMaa}},
      {"", "\"pa\" Enter", {kKaa, kMaa}},  // no such file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    for (const auto& f : files()) fs::remove(path(f));
    write_host(path(kKaa), "x");
    write_host(path(kMaa), "x");
    std::snprintf(FileName, sizeof FileName, "%s", c.file_name);
    fill_pattern();
    const Page before = page();
    const KeyRun run = keys(c.keys, [] { EXPECT_EQ(RemoveFile(), 0); });
    const ScreenShot& s = run.at_read.at(0);
    expect_frame(s, 3, 5, 67, 20, "3E", false);
    expect_frame(s, 3, 12, 3 + static_cast<int>(std::strlen(kRemovePrompt)) + 20 + 5, 14, "4E");
    EXPECT_EQ(files(), c.left);
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

// --- File names ------------------------------------------------------------------------------

TEST(IsValidFileName, TakesWhatDosTakesAsAFileName) {
  struct Case {
    const char* name;
    int want;
  };
  // clang-format off
  const Case cases[] = {
      {"abc", 1}, {"\xEA\xD9", 1}, {"\xF4\xED\xDA\xD5\xFE 2", 1},  // glyph codes, a blank inside
      {"abc.txt", 1}, {".abc", 1}, {"abc.", 1},
      {"", 0}, {" ", 0}, {"   ", 0},                      // nothing, or blanks only
      {" abc", 0}, {"abc ", 0},                          // an invisible blank at an end
      {"a*", 0}, {"a?c", 0}, {"a<c", 0}, {"a>c", 0}, {"a|c", 0}, {"a\"c", 0},
      {"a\x01" "c", 0}, {"a\tc", 0}, {"a\x1F", 0}, {"a\x7F", 0},  // control bytes
      // Paths: a drive prefix, directories before the name, '\\' or '/' between them.
      {"C:abc", 1}, {"d:\\docs\\abc", 1}, {"\\abc", 1}, {"docs/abc", 1}, {"..\\abc", 1},
      {".\\abc", 1}, {"a\\..\\b", 1},
      {"a:b", 1}, {"ab:c", 0}, {"C:a:b", 0}, {"1:abc", 0}, {"\xEA:abc", 0}, {"C:", 0}, {"C:\\", 0}, {"\\", 0}, {"/", 0},
      {"docs\\", 0}, {"a\\\\b", 0}, {"a//b", 0},         // no name, or an empty part
      {".", 0}, {"..", 0}, {"...", 0}, {"docs\\..", 0},  // directories, not files
      {"...\\abc", 0}, {" \\abc", 0}, {"docs \\abc", 0}, {"d*\\abc", 0},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.want) << hex(bytes_of(c.name));
  EXPECT_EQ(IsValidFileName(nullptr), 0);
}

TEST(MenuTexts, TheBadFileNameLineReadsAsWritten) {
  EXPECT_EQ(unicode(kBadFileNameLine), "இந்தப் பெயர் கோப்பின் பெயராக முடியாது");
  for (unsigned char b : bytes_of(kBadFileNameLine)) EXPECT_TRUE(typeable(b)) << hex({b});
}

TEST_F(MenuMan, ShowBadFileNameSaysSoUntilEsc) {
  fill_pattern();
  const Page before = page();
  const KeyRun run = keys("Enter Esc", [] { ShowBadFileName(); });
  ASSERT_EQ(run.at_read.size(), 2u);
  EXPECT_TRUE(run.at_read[0].shows(kBadFileNameLine));
  EXPECT_TRUE(run.at_read[0].shows(kPressEscLine));
  EXPECT_EQ(run.tones, low_beep());
  EXPECT_EQ(page_diff(before, page()), "");
}

// A name DOS would refuse makes no file and touches none: the box says so, and the command
// ends there (a refused present name is not followed by the question for the new one).
TEST_F(MenuMan, RenameAndRemoveRefuseANameThatCannotBeAFileName) {
  struct Case {
    const char* keys;  // the entries' keys, then the Esc that closes the box
    int (*command)();
    std::size_t box_read;  // the read at which the box waits for Esc
  };
  const Case cases[] = {
      {"\"*\" Enter Esc", RenameFile, 2},
      {"\"   \" Enter Esc", RenameFile, 4},
      {"\"ja\" Enter \"   \" Enter Esc", RenameFile, 7},
      {"\"ja\" Enter \"ma?\" Enter Esc", RenameFile, 7},
      {"\"ja\" Enter \"m<a\" Esc Esc", RenameFile, 7},  // Esc keeps the name, as Enter
      {"\"*\" Enter Esc", RemoveFile, 2},
      {"\" \" Enter Esc", RemoveFile, 2},
      {"\"ja|\" Enter Esc", RemoveFile, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    for (const auto& f : files()) fs::remove(path(f));
    write_host(path(kKaa), "x");
    fill_pattern();
    const Page before = page();
    const KeyRun run = keys(c.keys, [&] { EXPECT_EQ(c.command(), 0); });
    ASSERT_EQ(run.at_read.size(), c.box_read + 1);
    EXPECT_TRUE(run.at_read[c.box_read].shows(kBadFileNameLine));
    EXPECT_EQ(files(), std::vector<std::string>{kKaa});
    EXPECT_EQ(page_diff(before, page()), "");
  }
}

// The entry never holds more than BufSize - 1 bytes, whatever way a key would lengthen it, so
// a caller that keeps BufSize - 1 bytes keeps the whole name: the key that would not fit is
// refused, and the screen shows only what is held.
TEST_F(MenuMan, EnterStrRefusesTheByteItsCallerWouldNotKeep) {
  struct Case {
    const char* keys;
    int buf;
    const char* want;
  };
  // clang-format off
  const Case cases[] = {
      {"\"123456789012345\" Enter", 13, "123456789012"},                // F9's entry: 12 bytes
      {"\"12345678901234567890123\" Enter", 20, "1234567890123456789"},  // 19
      {"\"12345678901\" \"jw\" Enter", 13, "12345678901\xEA"},          // the sign finds no room
      {"\"1234567890\" Tab Enter", 13, "1234567890"},                  // nor three blanks
      {"\"123456789012\" Home \"j\" Enter", 13, "123456789012"},         // nor an insertion
      {"\"123456789012\" Ins Home \"jw\" Enter", 13, "\x86\xEA" "3456789012"},  // overwritten
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const char* got = nullptr;
    const KeyRun run = keys(c.keys, [&] { got = EnterStr("x", c.buf, 3, 12); });
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(hex(bytes_of(got)), hex(bytes_of(c.want)));
    // What the line shows at Enter, after "x > ": exactly the bytes kept.
    const std::string held(c.want);
    EXPECT_EQ(run.at_read.back().bytes(8, 13, static_cast<int>(held.size()) + 1), held + " ");
  }
}

// --- The menus --------------------------------------------------------------------------------

TEST(MakeTable, BindsTheFiveMenusInBarOrder) {
  for (auto& entry : p) entry = nullptr;
  MakeTable();
  EXPECT_EQ(p[0], &File);
  EXPECT_EQ(p[1], &Edit);
  EXPECT_EQ(p[2], &Songs);
  EXPECT_EQ(p[3], &Games);
  EXPECT_EQ(p[4], &Help);
}

// The status row (row 1 from column 2) and the menu's entries at each read.
struct MenuCase {
  const char* name;
  int (*menu)();
  int x1, x2, y2;  // the frame, from row 3
  std::vector<const char*> status;
  std::vector<const char*> entries;
};

const MenuCase kMenus[] = {
    {"File",
     File,
     3,
     25,
     14,
     {"To open a file", "To save a file", "To save the current file with a different name",
      "To obtain a directory listing", "To Print current File", "To Change Directory",
      "To insert a file", "To change drive", "To rename a file", "To delete a file"},
     {"திற              F2", "சேமி             F9", "வேறு பெயரில் சேமி", "கோப்புப் பட்டியல்",
      "அச்சிடு            F8", "அடைவை மாற்று", "கோப்பைச் செருகு  Alt-N", "இயக்ககத்தை மாற்று", "பெயர் மாற்று",
      "கோப்பை நீக்கு"}},
    {"Edit",
     Edit,
     6,
     28,
     13,
     {"To delete a word", "To delete a Line", "To mark the beginning of a block",
      "To mark the ending of a block", "To copy a block", "To clear block", "To undo",
      "To Find a word", "To find and Replace a word"},
     {"சொல்லை நீக்கு  Ctrl அ", "வரியை நீக்கு   Ctrl ள", "தொகுதித் தொடக்கம்  F3", "தொகுதி முடிவு       F4",
      "தொகுதியைப் படியெடு  F5", "தேர்வை நீக்கு   Alt-F4", "செயல்தவிர்", "சொல்லைத் தேடு      F6",
      "தேடி மாற்று     Alt-F6"}},
};

TEST_F(MenuMan, MenusShowTheirEntriesAndTheStatusLineOfTheEntryUnderTheBar) {
  for (const auto& m : kMenus) {
    SCOPED_TRACE(m.name);
    fill_pattern();
    const Page before = page();
    std::string script;
    for (std::size_t i = 1; i < m.status.size(); ++i) script += "Down ";
    script += "Down Esc";  // round to the first entry again, and leave
    int got = 0;
    const KeyRun run = keys(script, [&] { got = m.menu(); });
    EXPECT_EQ(got, -1);
    ASSERT_EQ(run.at_read.size(), m.status.size() + 1);
    for (std::size_t i = 0; i <= m.status.size(); ++i) {
      const ScreenShot& s = run.at_read[i];
      const std::size_t under = i % m.status.size();
      EXPECT_EQ(read(s, 2, 79, 1), m.status[under]) << "read " << i;
      EXPECT_EQ(attrs(s, m.x1 + 1, m.x2 - 1, 4 + static_cast<int>(under)).substr(0, 2), "2E")
          << "the bar on entry " << under;
    }
    const ScreenShot& s = run.at_read[0];
    expect_frame(s, m.x1, 3, m.x2, m.y2, "12");
    for (std::size_t k = 0; k < m.entries.size(); ++k)
      EXPECT_EQ(read(s, m.x1 + 2, m.x2 - 2, 4 + static_cast<int>(k)), m.entries[k])
          << "entry " << k;
    // One hot letter an entry, in white: the entry's first letter (after a prefix sign).
    for (std::size_t k = 1; k < m.entries.size(); ++k) {
      const int y = 4 + static_cast<int>(k);
      int white = 0, first = m.x1 + 2;
      if (s.ch(first, y) >= 0x85 && s.ch(first, y) <= 0x87) ++first;
      for (int x = m.x1 + 2; x <= m.x2 - 2; ++x) white += s.attr(x, y) == 0x0F;
      EXPECT_EQ(white, 1) << "entry " << k;
      EXPECT_EQ(s.attr(first, y), 0x0F) << "entry " << k;
    }
    EXPECT_EQ(diff_but_status_row(before, page()), "");
  }
}

TEST_F(MenuMan, MenusHandLeftAndRightToTheMenuBarWithoutActing) {
  for (const auto& m : kMenus) {
    SCOPED_TRACE(m.name);
    struct Case {
      const char* keys;
      int want;
    };
    const Case cases[] = {{"Left", 100}, {"Right", 101}, {"Down Down Left", 100}, {"Esc", -1}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.keys);
      int got = 0;
      keys(c.keys, [&] { got = m.menu(); });
      EXPECT_EQ(got, c.want);
    }
  }
}

// The screen while the key after the menu is awaited: the box an entry opened.
struct ActionCase {
  const char* keys;  // the entry is chosen by these, then the box's keys
  int chosen;
  int reads_in_menu;        // keys the menu itself read
  const char* const* box;   // the message box shown next, or null
  const char* dialog_read;  // else a text the next screen shows on row 6 or 13, or null
};

TEST_F(MenuMan, FileMenuEntriesExplainTheirKeysOrRunTheirCommands) {
  write_host(path(kKaa), "x");
  const ActionCase cases[] = {
      {"Enter Esc", 0, 1, kOpenFileHelp, nullptr},
      {"Down Enter Esc", 1, 2, kSaveFileHelp, nullptr},
      {"Down Down Enter \"x\"", 2, 3, kSaveAsHelp, nullptr},  // a question box: any key
      {"Down Down Down Enter Esc", 3, 4, nullptr, "நடப்பு அடைவு:"},
      {"Down Down Down Down Enter", 4, 5, nullptr, nullptr},  // printing: nothing yet
      {"Up Up Up Up Enter Esc", 6, 5, kInsertFileHelp, nullptr},
      {"Up Up Up Enter Enter", 7, 4, nullptr, "இயக்ககத்தின் எழுத்து >"},
      {"Up Up Enter Enter", 8, 3, nullptr, "தற்போதைய பெயர் >"},
      {"Up Enter Enter", 9, 2, nullptr, "நீக்க வேண்டிய கோப்பு >"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    int got = -1;
    const KeyRun run = keys(c.keys, [&] { got = File(); });
    EXPECT_EQ(got, c.chosen);
    const std::size_t reads = static_cast<std::size_t>(c.reads_in_menu);
    if (c.box == nullptr && c.dialog_read == nullptr) {
      EXPECT_EQ(run.at_read.size(), reads);
      EXPECT_TRUE(run.tones.empty());
    } else {
      ASSERT_GT(run.at_read.size(), reads);
      const ScreenShot& s = run.at_read[reads];
      // The menu is closed before its entry acts.
      EXPECT_EQ(s.ch(3, 3), static_cast<unsigned char>(before[3 * 80 + 3] & 0xFF)) << "menu closed";
      if (c.box) {
        int x, y, len, wid;
        DetBoxDim(x, y, len, wid, c.box);
        expect_frame(s, x, y, x + len + 3, y + wid + 1, "3E");
        for (int i = 0; i < wid; ++i)
          EXPECT_EQ(read(s, x + 1, x + len + 2, y + 1 + i), " " + unicode(c.box[i]))
              << "line " << i;
      } else {
        const std::string r6 = read(s, 4, 66, 6), r13 = read(s, 4, 66, 13);
        EXPECT_TRUE(r6.rfind(c.dialog_read, 0) == 0 || r13.rfind(c.dialog_read, 0) == 0)
            << "row 6: " << r6 << "\nrow 13: " << r13;
      }
    }
    EXPECT_EQ(diff_but_status_row(before, page()), "");
  }
  EXPECT_TRUE(fs::exists(path(kKaa)));
}

TEST_F(MenuMan, FileMenuChangesTheDirectoryAndThenListsIt) {
  fs::create_directory(path("sub"));
  write_host(path("sub/" + kMaa), "x");
  write_host(path(kKaa), "x");
  const KeyRun run = keys("Down Down Down Down Down Enter \"sub\" Enter Esc", [] { File(); });
  ASSERT_EQ(run.at_read.size(), 11u);
  const ScreenShot& s = run.at_read.back();  // the directory window after the change
  expect_frame(s, 3, 5, 67, 20, "3E");
  EXPECT_EQ(read(s, 4, 66, 7), "மா");
  EXPECT_EQ(dos_cwd().substr(dos_cwd().size() - 4), "\\sub");
}

TEST_F(MenuMan, FileMenuRenamesAndDeletes) {
  write_host(path(kKaa), "x");
  keys("Up Up Enter \"ja\" Enter \"ma\" Enter", [] { File(); });
  EXPECT_EQ(files(), std::vector<std::string>{kMaa});
  keys("Up Enter \"ma\" Enter", [] { File(); });
  EXPECT_TRUE(files().empty());
}

TEST_F(MenuMan, EditMenuEntriesExplainTheEditorsKeys) {
  const ActionCase cases[] = {
      {"Enter Esc", 0, 1, kDeleteWordHelp, nullptr},
      {"Down Enter Esc", 1, 2, kDeleteLineHelp, nullptr},
      {"Down Down Enter Esc", 2, 3, kBlockBeginHelp, nullptr},
      {"Down Down Down Enter Esc", 3, 4, kBlockEndHelp, nullptr},
      {"Up Up Up Up Up Enter Esc", 4, 6, kCopyBlockHelp, nullptr},
      {"Up Up Up Up Enter Esc", 5, 5, kClearBlockHelp, nullptr},
      {"Up Up Up Enter", 6, 4, nullptr, nullptr},  // undo: the menu only closes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    fill_pattern();
    const Page before = page();
    int got = -1;
    const KeyRun run = keys(c.keys, [&] { got = Edit(); });
    EXPECT_EQ(got, c.chosen);
    const std::size_t reads = static_cast<std::size_t>(c.reads_in_menu);
    if (c.box == nullptr) {
      EXPECT_EQ(run.at_read.size(), reads);
      EXPECT_TRUE(run.tones.empty());
    } else {
      ASSERT_EQ(run.at_read.size(), reads + 1);
      const ScreenShot& s = run.at_read[reads];
      int x, y, len, wid;
      DetBoxDim(x, y, len, wid, c.box);
      expect_frame(s, x, y, x + len + 3, y + wid + 1, "3E");
      for (int i = 0; i < wid; ++i)
        EXPECT_EQ(read(s, x + 1, x + len + 2, y + 1 + i), " " + unicode(c.box[i])) << "line " << i;
      EXPECT_EQ(run.tones, low_beep());
    }
    EXPECT_EQ(diff_but_status_row(before, page()), "");
  }
}

TEST_F(MenuMan, EditMenuFindsAWordInTheDocument) {
  testing_support::start_editor({"abc", "x " + kKaa + " y", "z"});
  show_tamil_font();
  // Entry 7, the search text கா, and Esc at the match.
  const KeyRun run = keys("Up Up Enter \"ja\" Enter Esc", [] { EXPECT_EQ(Edit(), 7); });
  EXPECT_EQ(testing_support::current_line_number(), 2);
  EXPECT_EQ(wherex(), 3);  // on the match
  EXPECT_EQ(run.tones, high_beep());
  EXPECT_EQ(testing_support::editor_invariants(), "");
}

TEST_F(MenuMan, EditMenuFindsAndReplacesAWord) {
  testing_support::start_editor({"abc", "x " + kKaa + " y"});
  show_tamil_font();
  // Entry 8, search கா, replace with மா, any key at the match.
  keys("Up Enter \"ja\" Enter \"ma\" Enter \"n\"", [] { EXPECT_EQ(Edit(), 8); });
  EXPECT_EQ(testing_support::document_lines(),
            (std::vector<std::string>{"abc", "x " + kMaa + " y"}));
  EXPECT_EQ(testing_support::editor_invariants(), "");
}

}  // namespace
