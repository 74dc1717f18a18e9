// SPDX-License-Identifier: MIT
#include "glyphtext/convert.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphtext/glyphtext.h"
#include "hex.h"

namespace {

using glyphtext::ConvertOptions;
using glyphtext::ConvertProblem;

using testing_support::hex;

std::string to_unicode(const std::string& doc, const ConvertOptions& o = {}) {
  std::string out;
  std::vector<ConvertProblem> problems;
  EXPECT_TRUE(glyphtext::document_to_unicode(doc, o, &out, &problems)) << hex(doc);
  EXPECT_TRUE(problems.empty()) << hex(doc);
  return out;
}

std::string to_document(const std::string& text, const ConvertOptions& o = {}) {
  std::string out;
  std::vector<ConvertProblem> problems;
  EXPECT_TRUE(glyphtext::unicode_to_document(text, o, &out, &problems)) << text;
  EXPECT_TRUE(problems.empty()) << text;
  return out;
}

// Every unit the keyboard composition produces: the multi-byte syllables and the codes that
// read alone as Unicode. Each goes to Unicode and back to its own bytes, and its Unicode (NFC
// in the tables) comes back from its bytes unchanged.
TEST(Convert, EverySyllableRoundTrips) {
  std::vector<std::string> units;
  for (const glyphtext::TamilSyllable& s : glyphtext::tamil_syllables()) {
    units.emplace_back(reinterpret_cast<const char*>(s.bytes), static_cast<std::size_t>(s.length));
  }
  for (int c = 128; c < 256; ++c) {
    if (*glyphtext::tamil_glyph(static_cast<unsigned char>(c)).utf8 != 0) {
      units.emplace_back(1, static_cast<char>(c));
    }
  }
  ASSERT_EQ(units.size(), 238u + 83u);
  for (const std::string& bytes : units) {
    const std::string text = to_unicode(bytes);
    ASSERT_FALSE(text.empty()) << hex(bytes);
    EXPECT_EQ(hex(to_document(text)), hex(bytes)) << text;
    EXPECT_EQ(to_unicode(to_document(text)), text) << hex(bytes);
    // Between ASCII, as in a line of a document, nothing changes either.
    EXPECT_EQ(hex(to_document(to_unicode("a " + bytes + " ^c"))), hex("a " + bytes + " ^c"));
  }
}

// Real words and sentences both ways (the bytes as the programs' key composition writes them).
TEST(Convert, WordsBothWays) {
  struct Case {
    const char* unicode;
    const char* document;
  };
  // clang-format off
  const Case cases[] = {
      {"தமிழ்", "\xF4\xED\xDA\xD5\xFE"},
      {"வணக்கம்", "\xA7\xD0\xE2\xA8\xEA\xB2"},
      {"கோப்பு", "\x86\xEA\xD9\xB3\x90"},                      // ோ around the consonant
      {"தெளிவு", "\x85\xF4\xF9\xDA\x97"},                      // F9 DA is ளி, not ௌ + ி
      {"ஒளி", "\xF6\xF9\xDA"},
      {"ஔவையார்", "\xF6\xF9\x87\xA7\xE9\xD9\xAB"},
      {"கூட்டம்", "\xD4\x9A\xAE\xE7\xB2"},                     // கூ in two cells
      {"ணூல்", "\xD3\x96\x9D\xA6"},                           // ணூ in three cells
      {"நூல்", "\x99\x9D\xA6"},
      {"ஸ்ரீ", "\xC0\x83"},
      {"க்ஷேத்திரம்", "\x86\xDD\x81\xB1\xF4\xDA\xB7\xB2"},
      {"ஜுரம்", "\xBD\xD7\xB7\xB2"},
      {"ஹொ", "\x85\xDC\x80\xD9"},
      {"எழுத்து", "\xE5\xD3\x95\xB1\x8C"},
      {"கௌரவம்", "\x85\xEA\xF9\xB7\xA7\xB2"},
      {"பெண்ணொருத்தி", "\x85\xF0\xD6\xE2\x85\xD0\xE2\xD9\x89\xB1\xF4\xDA"},
      {"ஃ", "\xFA"},
      {"யாதும் ஊரே யாவரும் கேளிர்",
       "\xE9\xD9\x8C\xB2 \xD1\xF8\x86\xB7 \xE9\xD9\xA7\x89\xB2 \x86\xEA\xF9\xDA\xAB"},
      // Print commands and English pass through; lines end in LF and CR LF.
      {"^c^1தமிழ் ^uword^u\n^b3\n", "^c^1\xF4\xED\xDA\xD5\xFE ^uword^u\r\n^b3\r\n"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(to_unicode(c.document), c.unicode) << hex(c.document);
    EXPECT_EQ(hex(to_document(c.unicode)), hex(c.document)) << c.unicode;
  }
}

// Decomposed vowels (as some editors write them) give the same bytes as the composed forms.
TEST(Convert, DecomposedVowelsReadAsComposed) {
  EXPECT_EQ(hex(to_document("\u0B95\u0BC6\u0BBE")), hex(to_document("கொ")));
  EXPECT_EQ(hex(to_document("\u0B95\u0BC7\u0BBE")), hex(to_document("கோ")));
  EXPECT_EQ(hex(to_document("\u0B95\u0BC6\u0BD7")), hex(to_document("கௌ")));
  EXPECT_EQ(hex(to_document("\u0B92\u0BD7")), hex(to_document("ஔ")));
  EXPECT_EQ(to_unicode(to_document("\u0B95\u0BC6\u0BBE")), "கொ");
}

// ஒ + ள and ஔ have the same bytes (F6 F9), so the former comes back as the latter: the
// reading of the code space, not a fault of the converter.
TEST(Convert, OAndLlaReadBackAsAu) {
  EXPECT_EQ(hex(to_document("ஒள")), "F6 F9");
  EXPECT_EQ(to_unicode("\xF6\xF9"), "ஔ");
}

// Zero bytes after a syllable are bytes of their own, never a longer spelling of it: each
// stays in the text, however many follow.
TEST(Convert, ZeroBytesAfterASyllableKept) {
  for (const std::string syllable : {"\xC2\xEF", "\xF4\xED\xDA", "\xA7"}) {
    for (int zeros = 1; zeros <= 3; ++zeros) {
      const std::string doc = syllable + std::string(static_cast<std::size_t>(zeros), '\0') + "-";
      EXPECT_EQ(hex(to_unicode(doc)), hex(to_unicode(syllable) + doc.substr(syllable.size())))
          << hex(doc);
    }
  }
}

TEST(Convert, LineEnds) {
  EXPECT_EQ(to_unicode("a\r\nb\rc\nd\r\n"), "a\nb\rc\nd\n");
  ConvertOptions crlf;
  crlf.crlf = true;
  EXPECT_EQ(to_unicode("a\r\nb\rc\nd", crlf), "a\r\nb\rc\nd");
  EXPECT_EQ(to_document("a\nb\r\nc\rd\n"), "a\r\nb\r\nc\rd\r\n");
}

TEST(Convert, MissingGlyphCodesReportedWithPosition) {
  const std::string text = "க ஶ\nabc ௐ x\r\nक";
  std::string out;
  std::vector<ConvertProblem> problems;
  EXPECT_FALSE(glyphtext::unicode_to_document(text, {}, &out, &problems));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].line, 1);
  EXPECT_EQ(problems[0].column, 3);
  EXPECT_NE(problems[0].message.find("U+0BB6"), std::string::npos) << problems[0].message;
  EXPECT_EQ(problems[1].line, 2);
  EXPECT_EQ(problems[1].column, 5);
  EXPECT_NE(problems[1].message.find("U+0BD0"), std::string::npos) << problems[1].message;
  EXPECT_EQ(problems[2].line, 3);
  EXPECT_EQ(problems[2].column, 1);
  EXPECT_EQ(problems[0].character, U'\u0BB6');
  EXPECT_EQ(problems[1].character, U'\u0BD0');
  EXPECT_EQ(problems[2].character, U'\u0915');
  EXPECT_EQ(hex(out), hex("\xEA \r\nabc  x\r\n")) << "what has a glyph code is still there";

  ConvertOptions mark;
  mark.replacement = "?";
  problems.clear();
  EXPECT_TRUE(glyphtext::unicode_to_document(text, mark, &out, &problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(hex(out), hex("\xEA ?\r\nabc ? x\r\n?"));
}

TEST(Convert, CodesWithoutUnicodeReportedWithPosition) {
  // A lone tail (80), a lone lead (D0 before a space), a code the font keeps (BA).
  const std::string doc = "\x80 ab\r\n\xD0 \xBA\xEA";
  std::string out;
  std::vector<ConvertProblem> problems;
  EXPECT_FALSE(glyphtext::document_to_unicode(doc, {}, &out, &problems));
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].line, 1);
  EXPECT_EQ(problems[0].column, 1);
  EXPECT_NE(problems[0].message.find("0x80"), std::string::npos) << problems[0].message;
  EXPECT_EQ(problems[1].line, 2);
  EXPECT_EQ(problems[1].column, 1);
  EXPECT_EQ(problems[2].line, 2);
  EXPECT_EQ(problems[2].column, 3);
  EXPECT_NE(problems[2].message.find("no Tamil glyph code"), std::string::npos);

  ConvertOptions mark;
  mark.replacement = "\u25A1";
  problems.clear();
  EXPECT_TRUE(glyphtext::document_to_unicode(doc, mark, &out, &problems));
  EXPECT_EQ(out, "\u25A1 ab\n\u25A1 \u25A1க");
}

TEST(Convert, MalformedUtf8RejectedWithPosition) {
  struct Case {
    const char* text;
    int line, column;
    const char* why;
  };
  // clang-format off
  const Case cases[] = {
      {"ab\xFF", 1, 3, "never occurs"},
      {"\xFE", 1, 1, "never occurs"},
      {"x\x80", 1, 2, "continuation byte"},
      {"a\n\xC0\x80", 2, 1, "overlong"},
      {"\xC1\xBF", 1, 1, "overlong"},
      {"த\xE0\x80\x80", 1, 2, "overlong"},
      {"\xF0\x80\x80\x80", 1, 1, "overlong"},
      {"ab\r\ncd\xED\xA0\x80", 2, 3, "surrogate"},
      {"\xED\xBF\xBF", 1, 1, "surrogate"},
      {"தமிழ்\xE0\xAE", 1, 6, "cut short"},
      {"\xE0\xAE" "A", 1, 1, "cut short"},
      {"\xF4\x90\x80\x80", 1, 1, "above U+10FFFF"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string out;
    std::vector<ConvertProblem> problems;
    EXPECT_FALSE(glyphtext::unicode_to_document(c.text, {}, &out, &problems)) << hex(c.text);
    ASSERT_EQ(problems.size(), 1u) << hex(c.text);
    EXPECT_EQ(problems[0].line, c.line) << hex(c.text);
    EXPECT_EQ(problems[0].column, c.column) << hex(c.text);
    EXPECT_NE(problems[0].message.find("malformed UTF-8"), std::string::npos) << hex(c.text);
    EXPECT_NE(problems[0].message.find(c.why), std::string::npos)
        << hex(c.text) << ": " << problems[0].message;
    // Mended, the same text converts: what was malformed is a U+FFFD, which has no glyph
    // code, and the rest is there.
    const std::string mended = glyphtext::mend_utf8(c.text);
    problems.clear();
    EXPECT_FALSE(glyphtext::unicode_to_document(mended, {}, &out, &problems)) << hex(c.text);
    ASSERT_FALSE(problems.empty()) << hex(c.text);
    for (const ConvertProblem& p : problems) EXPECT_EQ(p.character, U'\uFFFD') << hex(c.text);
  }
}

TEST(Convert, MendingMarksEachMalformedByte) {
  struct Case {
    const char* text;
    const char* mended;
  };
  // clang-format off
  const Case cases[] = {
      {"", ""},
      {"தமிழ் ok\r\n", "தமிழ் ok\r\n"},
      {"a\xFF" "b", "a\uFFFDb"},
      {"\xC0\x80", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80x", "\uFFFD\uFFFD\uFFFDx"},
      {"த\xE0\xAE", "த\uFFFD\uFFFD"},
      {"\xE0\xAEக", "\uFFFD\uFFFDக"},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(hex(glyphtext::mend_utf8(c.text)), hex(c.mended)) << hex(c.text);
}

}  // namespace
