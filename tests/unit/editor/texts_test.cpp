// SPDX-License-Identifier: MIT
// The programs' texts: every table the build generated from data/tamil-texts.txt reads back,
// through the screen's own reading of the glyph codes, as the Unicode the file gives it, with
// the width the file names; and the faults of a texts file stop the generator with the
// file's line and the character.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "glyphtext/glyphtext.h"
#include "screen_grid.h"
#include "texts_file.h"

// One generated string: element -1 for a text that is not an array. The index includes the
// generated headers, so it stands outside any namespace.
struct IndexedText {
  const char* group;
  const char* name;
  int element;
  const char* bytes;
};

#include "hex.h"
#include "tamil_texts_index.inc"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string without_marks(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '~') out += c;
  return out;
}

using testing_support::hex;

std::string key(const std::string& group, const std::string& name, int element) {
  return group + " " + name + " " + std::to_string(element);
}

TEST(TamilTexts, EveryGeneratedTextReadsAsItsUnicodeWithItsWidth) {
  tamiltexts::TextsFile file;
  std::vector<std::string> errors;
  ASSERT_TRUE(tamiltexts::read_texts_file(read_file(ORUVEL_TAMIL_TEXTS), ORUVEL_TAMIL_TEXTS, &file,
                                          &errors))
      << (errors.empty() ? "cannot read " ORUVEL_TAMIL_TEXTS : errors[0]);

  std::map<std::string, const char*> generated;
  std::set<std::string> built;  // the groups that the build compiles
  for (const IndexedText& t : kIndexedTexts) {
    generated[key(t.group, t.name, t.element)] = t.bytes;
    built.insert(t.group);
  }

  std::size_t checked = 0;
  for (const tamiltexts::Group& g : file.groups) {
    if (built.count(tamiltexts::group_id(g)) == 0) continue;
    for (const tamiltexts::Item& item : g.items) {
      if (item.type != tamiltexts::Item::Type::entry) continue;
      const tamiltexts::Entry& e = item.entry;
      if (e.kind == tamiltexts::Kind::from) continue;
      const bool array = e.kind == tamiltexts::Kind::lines || e.kind == tamiltexts::Kind::ulines;
      for (std::size_t i = 0; i < e.elements.size(); ++i) {
        const tamiltexts::Element& want = e.elements[i];
        const int element = array ? static_cast<int>(i) : -1;
        SCOPED_TRACE(tamiltexts::group_id(g) + " " + e.name +
                     (array ? "[" + std::to_string(i) + "]" : "") + " (line " +
                     std::to_string(want.line) + ")");
        const auto found = generated.find(key(tamiltexts::group_id(g), e.name, element));
        ASSERT_NE(found, generated.end()) << "not generated";
        const std::string bytes = found->second;
        ++checked;
        // The hot-letter marks stand between the glyphs of a letter: read without them.
        EXPECT_EQ(testing_support::tamil_reading(without_marks(bytes).c_str()),
                  without_marks(want.unicode))
            << hex(bytes);
        if (want.width >= 0) {
          EXPECT_EQ(bytes.size(), static_cast<std::size_t>(want.width)) << hex(bytes);
        }
        // A pull-down menu's hot letter is the letter's own glyph, never the prefix sign
        // written before it; a bar's is the entry's first cell, whatever it is.
        std::size_t marks = 0;
        for (std::size_t k = 0; k < bytes.size(); ++k) {
          if (bytes[k] != '~') continue;
          ++marks;
          ASSERT_LT(k + 1, bytes.size()) << "a mark at the end";
          if (e.kind == tamiltexts::Kind::menu) {
            EXPECT_FALSE(tamiltexts::is_prefix_sign(static_cast<unsigned char>(bytes[k + 1])))
                << "the mark at byte " << k << " takes a prefix sign: " << hex(bytes);
          }
        }
        std::size_t written = 0;
        for (char c : want.unicode) written += c == '~';
        EXPECT_EQ(marks, written);
      }
    }
  }
  EXPECT_EQ(checked, generated.size()) << "the index holds texts that the file does not";
  EXPECT_GT(checked, 150u) << "the file was read short";
}

// The prefix signs are exactly the glyphs of ெ ே ை, the codes the keyboard types after
// their consonant but the screen shows before it.
TEST(TamilTexts, ThePrefixSignsAreTheThreeSignsWrittenBeforeTheConsonant) {
  std::vector<int> signs;
  for (int c = 128; c < 256; ++c)
    if (tamiltexts::is_prefix_sign(static_cast<unsigned char>(c))) signs.push_back(c);
  EXPECT_EQ(signs, (std::vector<int>{0x85, 0x86, 0x87}));
}

// A file's texts converted: what the generator writes into the tables.
struct Converted {
  bool ok;
  std::vector<std::string> errors;
  std::vector<std::string> bytes;  // of every element, in the file's order
};

Converted convert(const std::string& content) {
  Converted out;
  tamiltexts::TextsFile file;
  out.ok = tamiltexts::read_texts_file(content, "t.txt", &file, &out.errors);
  for (const auto& g : file.groups)
    for (const auto& item : g.items)
      for (const auto& el : item.entry.elements) out.bytes.push_back(el.bytes);
  return out;
}

TEST(TamilTextsFile, ConvertsAsTamilconvWithTheHotLetterWhereEachCaptionWantsIt) {
  struct Case {
    const char* name;
    std::string line;  // after a group line
    std::vector<std::string> bytes;
  };
  // clang-format off
  const Case cases[] = {
      {"text", "kA text 5 \"தமிழ்\" Tamil", {"\xF4\xED\xDA\xD5\xFE"}},
      {"ASCII stays, escapes", "kA text - \"\\tA \\\"b\\\" \\\\\"", {"\tA \"b\" \\"}},
      {"gloss not needed in English", "kA utext - \"English\"", {"English"}},
      {"menu: past the prefix sign", "kA menu - \"~சேமி|~திற\" save, open",
       {"\x86~\xE8\xED\xDA|~\xF4\xDA\xB8"}},
      {"bar: before it", "kA bar - \"~கோப்பு|~F~1\" file, F1", {"~\x86\xEA\xD9\xB3\x90|~F~1"}},
      {"text: a mark is a mark", "kA text - \"~சே\" EE", {"~\x86\xE8"}},
      {"lines", "kA lines\n  - \"தமிழ்\" Tamil\n  7 \"English\"\n  - \"\"",
       {"\xF4\xED\xDA\xD5\xFE", "English", ""}},
      {"decomposed vowels as composed", "kA text - \"\u0B95\u0BC6\u0BBE\" KO", {"\x85\xEA\xD9"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted got = convert("[a/b]\n" + c.line + "\n");
    EXPECT_TRUE(got.ok) << (got.errors.empty() ? "" : got.errors[0]);
    EXPECT_EQ(got.bytes, c.bytes);
  }
}

TEST(TamilTextsFile, FaultsAreReportedWithTheFileAndLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string error;  // the first one
  };
  // clang-format off
  const Case cases[] = {
      {"no glyph code", "[a/b]\n\nkA text - \"தமிழ்é\" Tamil\n",
       "t.txt:3: kA, character 6 of the text: U+00E9 (é) has no glyph code"},
      {"no glyph code in an element", "[a/b]\nkA lines\n  - \"ok\"\n  - \"x€\"\n",
       "t.txt:4: kA[1], character 2 of the text: U+20AC (€) has no glyph code"},
      {"width", "[a/b]\nkA text 4 \"தமிழ்\" Tamil\n",
       "t.txt:2: kA takes 5 cells, not the 4 the layout fixes"},
      {"width of an element", "[a/b]\nkA lines\n  3 \"ab\"\n",
       "t.txt:3: kA[0] takes 2 cells, not the 3 the layout fixes"},
      {"no meaning", "[a/b]\nkA text - \"தமிழ்\"\n",
       "t.txt:2: kA: a Tamil text needs its meaning in English after it"},
      {"name twice", "[a/b]\nkA text - \"x\"\n[a/c]\nkA text - \"y\"\n", "t.txt:4: kA is named twice"},
      {"from nothing", "[a/b]\nkA from a/c\n", "t.txt:2: a/c defines no kA"},
      {"unknown kind", "[a/b]\nkA texts - \"x\"\n",
       "t.txt:2: unknown kind \"texts\" (text, utext, bar, menu, lines, ulines or from)"},
      {"caption width", "[a/b]\nkA menu 3 \"~ab\"\n",
       "t.txt:2: kA: a caption has entries, not a width of its own: write -"},
      {"no closing quote", "[a/b]\nkA text - \"ab\n", "t.txt:2: the text has no closing quote"},
      {"unknown escape", "[a/b]\nkA text - \"a\\nb\"\n",
       "t.txt:2: unknown escape \\n (the text takes \\\" \\\\ \\t)"},
      {"bad width", "[a/b]\nkA text x \"ab\"\n", "t.txt:2: expected a width in cells or -, not \"x\""},
      {"element without array", "[a/b]\n  - \"ab\"\n",
       "t.txt:2: an indented line belongs to an array (lines or ulines) above it"},
      {"empty array", "[a/b]\nkA lines\nkB text - \"x\"\n", "t.txt:2: kA: an array needs at least one element"},
      {"text before a group", "kA text - \"x\"\n", "t.txt:1: a text before the first group"},
      {"bad group", "[ab]\n", "t.txt:1: expected a group as [FOLDER/NAME]"},
      {"group twice", "[a/b]\n[a/b]\n", "t.txt:2: group a/b is there twice"},
      {"no group", "# nothing\n", "t.txt:1: no group"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted got = convert(c.content);
    EXPECT_FALSE(got.ok);
    ASSERT_FALSE(got.errors.empty());
    EXPECT_EQ(got.errors[0], c.error);
  }
}

// The generator as the build runs it: a fault stops it with the message and no table
// written; a group of the file that the build does not compile is one too.
TEST(TamilTextsTool, StopsTheBuildWithTheMessageAndWritesNothing) {
  const std::string dir = ::testing::TempDir() + "tamiltexts_tool";
  ASSERT_EQ(std::system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
  const auto run = [&](const std::string& content, const std::string& args, std::string* err) {
    std::ofstream(dir + "/t.txt", std::ios::binary) << content;
    const std::string cmd = std::string("'") + TAMILTEXTS_TOOL + "' '" + dir + "/t.txt' " + args +
                            " 2>'" + dir + "/err'";
    const int status = std::system(cmd.c_str());
    *err = read_file(dir + "/err");
    return status;
  };
  std::string err;
  EXPECT_NE(run("[a/b]\nkA text 1 \"ab\"\n", "'" + dir + "' a b", &err), 0);
  EXPECT_EQ(err, dir + "/t.txt:2: kA takes 2 cells, not the 1 the layout fixes\n");
  EXPECT_FALSE(std::ifstream(dir + "/b.h").good());

  EXPECT_NE(run("[a/b]\nkA text - \"ab\"\n[a/c]\nkB text - \"c\"\n", "'" + dir + "' a b", &err), 0);
  EXPECT_EQ(err, dir +
                     "/t.txt:3: group a/c is not built: name c among a's texts in "
                     "a/CMakeLists.txt\n");
  EXPECT_FALSE(std::ifstream(dir + "/b.h").good());

  EXPECT_EQ(run("[a/b]\n// What b holds.\n\nkA text - \"தமிழ்\" Tamil\n", "'" + dir + "' a b", &err),
            0)
      << err;
  const std::string header = read_file(dir + "/b.h");
  EXPECT_NE(header.find("// What b holds.\n#pragma once\n"), std::string::npos) << header;
  EXPECT_NE(header.find("// \"தமிழ்\" (Tamil), 5 cells.\nextern const char kA[];\n"),
            std::string::npos)
      << header;
  EXPECT_NE(read_file(dir + "/b.cpp").find("const char kA[] = \"\\xF4\\xED\\xDA\\xD5\\xFE\";"),
            std::string::npos);
}

}  // namespace
