// SPDX-License-Identifier: MIT
// The desktop clipboard in the editor: Ctrl-Ins puts the block or the line on it as Unicode,
// a paste types Unicode as glyph codes. Each case checks the document, the clipboard and the
// invariants the editing loop keeps between keys (editor_invariants).
#include "clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard_texts.h"
#include "core/machine.h"
#include "editor_fixture.h"
#include "editor_keys.h"
#include "file_texts.h"
#include "glyphtext/convert.h"
#include "lineops.h"
#include "platform/conio.h"
#include "platform/program.h"
#include "screen_grid.h"
#include "tamil.h"
#include "write.h"

namespace {

using testing_support::document_lines;
using testing_support::editor_invariants;
using testing_support::expect_exact_keys;
using testing_support::KeyRun;
using testing_support::run_keys;
using testing_support::start_editor;
using testing_support::type;
using Lines = std::vector<std::string>;

// The glyph codes of a Unicode text (which must have them all).
std::string glyphs(const std::string& utf8) {
  std::string out;
  std::vector<glyphtext::ConvertProblem> problems;
  EXPECT_TRUE(glyphtext::unicode_to_document(utf8, {}, &out, &problems)) << utf8;
  return out;
}

const std::string& clipboard() { return platform::machine().clipboard; }

class Clipboard : public testing_support::ScratchDirTest {};

TEST_F(Clipboard, CtrlInsCopiesTheBlockOrElseTheCurrentLineAsUnicode) {
  struct Case {
    const char* what;
    Lines doc;
    const char* keys;  // before Ctrl-Ins
    std::string copied;
  };
  const std::string amma = glyphs("அம்மா");
  const std::string kone = glyphs("கோனார் ஸ்ரீ");
  // clang-format off
  const Case cases[] = {
      {"the current line, no line end",  {"one", amma, "three"},   "Down",             "அம்மா"},
      {"a marked block, each line ended", {"one", amma, kone, "4"}, "Down F3 Down Down F4",
                                                                     "அம்மா\nகோனார் ஸ்ரீ\n"},
      {"a block marked backwards: none",  {"a", "b", "c"},          "Down Down F3 Up F4", "b"},
      {"print commands pass unchanged",   {"^2^c" + amma + "^b1"},  "",                 "^2^cஅம்மா^b1"},
      {"a lone tail code is seen as U+FFFD", {"x\x80y"},            "",                 "x\uFFFDy"},
      {"an empty document",               {},                       "",                 ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    MenuBar M = start_editor(c.doc);
    platform::machine().clipboard = "before";
    type(M, std::string(c.keys) + " Ctrl-Ins");
    EXPECT_EQ(clipboard(), c.copied) << c.what;
    EXPECT_EQ(document_lines(), c.doc) << c.what << ": the copy changed the document";
  }
}

TEST_F(Clipboard, APasteTypesItsGlyphCodesWhateverTheLanguage) {
  struct Case {
    const char* what;
    Lines doc;
    const char* keys;  // before the paste
    const char* pasted;
    Lines after;
  };
  const std::string amma = glyphs("அம்மா");
  // clang-format off
  const Case cases[] = {
      {"Tamil into an empty document", {}, "", "அம்மா", {amma}},
      {"decomposed vowels read composed", {}, "", "கெ\u0bbeடு", {glyphs("கொடு")}},
      {"into the middle of a line", {"abc"}, "Right", "xy", {"axybc"}},
      {"LF, CR LF and a lone CR end lines", {}, "", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
      {"a line end at the end opens a line", {"z"}, "Home", "அம்மா\n", {amma, "z"}},
      {"a tab is Tab: three spaces", {}, "", "a\tb", {"a   b"}},
      {"print commands are text", {}, "", "^u^2அம்மா", {"^u^2" + amma}},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (int language : {0, 1}) {
      MenuBar M = start_editor(c.doc);
      type(M, c.keys);
      tamilon = static_cast<std::int16_t>(language);
      const KeyRun run = run_keys("", [&] { PasteText(c.pasted); });
      expect_exact_keys(run);
      EXPECT_EQ(document_lines(), c.after) << c.what << ", language " << language;
      EXPECT_EQ(tamilon, language) << c.what << ": the paste changed the language";
      EXPECT_EQ(editor_invariants(), "") << c.what;
    }
  }
}

// The paste key itself, as the keyboard delivers it, goes through the editing loop; and a
// vowel typed after a paste does not combine with a pasted consonant.
TEST_F(Clipboard, ThePasteKeyPastesAndTypingGoesOnAfterIt) {
  MenuBar M = start_editor({});
  platform::machine().clipboard = "க";
  type(M, "Shift-Ins F7 \"!\" F7");
  EXPECT_EQ(document_lines(), (Lines{glyphs("க") + "!"}));
  // A key that makes a vowel sign after a consonant typed just before it makes the vowel
  // alone after a paste: it neither steps back over the pasted text into the syllable typed
  // before it nor joins the pasted consonant.
  type(M, "End Enter \"a\"");
  const std::string vowel_alone = document_lines().back();
  type(M, "Enter \"ka\"");
  ASSERT_NE(document_lines().back(), glyphs("க") + vowel_alone) << "the key is no vowel sign";
  type(M, "Enter \"k\"");
  const std::string k_alone = document_lines().back();
  run_keys("", [] { PasteText("ம"); });
  type(M, "\"a\"");
  EXPECT_EQ(document_lines().back(), k_alone + glyphs("ம") + vowel_alone);
}

TEST_F(Clipboard, ALongPasteWrapsByWordsAndKeepsEverySyllableWhole) {
  start_editor({});
  std::string text;
  for (int i = 0; i < 60; ++i) text += "வணக்கம் கொள்கை ";
  const KeyRun run = run_keys("", [&] { PasteText(text); });
  expect_exact_keys(run);
  const Lines lines = document_lines();
  EXPECT_GT(lines.size(), 10u);
  std::string back;
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 78u);
    std::string unicode;
    std::vector<glyphtext::ConvertProblem> problems;
    EXPECT_TRUE(glyphtext::document_to_unicode(line, {}, &unicode, &problems))
        << "a split syllable";
    back += unicode;
    if (!back.empty() && back.back() != ' ') back += ' ';
  }
  EXPECT_EQ(back, text);
  EXPECT_EQ(T.RetTotalLines(), static_cast<int>(lines.size()));
  EXPECT_EQ(editor_invariants(), "");
}

// What has no glyph code is left out and told in one box, whatever the cause: a character
// the font lacks, a control character (it would be a command), malformed UTF-8.
TEST_F(Clipboard, WhatCannotBePastedIsToldInOneBox) {
  struct Case {
    const char* what;
    const char* pasted;
    const char* after;
    int count;
    const char* first;
  };
  // clang-format off
  const Case cases[] = {
      {"accents and a Devanagari letter", "caf\u00e9 \u0915 ok", "caf  ok", 2, "U+00E9"},
      {"control characters",              "a\bb\x19" "c",         "abc",     2, "U+0008"},
      {"both: the character comes first", "\x01x\u00e9",           "x",       2, "U+00E9"},
      {"malformed UTF-8",                 "a\xFF\xC0\x80z",         "az",      3, "U+FFFD"},
  };
  // clang-format on
  for (const Case& c : cases) {
    start_editor({});
    const KeyRun run = run_keys("Esc", [&] { PasteText(c.pasted); });
    expect_exact_keys(run);
    ASSERT_EQ(run.at_read.size(), 1u) << c.what << ": one box";
    EXPECT_TRUE(run.at_read[0].shows(std::string(kNotPastedLine) + std::to_string(c.count)))
        << c.what;
    EXPECT_TRUE(run.at_read[0].shows(std::string(kFirstNotPastedLine) + c.first)) << c.what;
    EXPECT_EQ(document_lines(), (Lines{c.after})) << c.what;
    EXPECT_EQ(editor_invariants(), "") << c.what;
  }
}

TEST_F(Clipboard, APasteStopsWhereTheDocumentIsFull) {
  Lines doc;
  for (int i = 0; i < kMaxDocumentLines - 2; ++i) doc.push_back("");
  start_editor(doc);
  const KeyRun run = run_keys("Esc", [] { PasteText("a\nb\nc\nd\n"); });
  expect_exact_keys(run);
  ASSERT_EQ(run.at_read.size(), 1u) << "the limit's box, once";
  EXPECT_TRUE(run.at_read[0].shows(kTooManyLinesLine));
  EXPECT_EQ(T.RetTotalLines(), kMaxDocumentLines);
  const Lines lines = document_lines();
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), (Lines{"a", "b", "c"}));
  EXPECT_EQ(editor_invariants(), "");
}

}  // namespace
