// SPDX-License-Identifier: MIT
// Tamil keystroke composition: the key classes, the stand-alone results, every consonant with
// every vowel key, the state rules, the Caps Lock warning, and the results as the line buffer
// applies them.
//
// The expected glyph codes are written here from the keyboard layout on their own (not read
// from the engine's tables), and checked once more by reading the composed bytes back as
// Unicode: a consonant and a vowel key must read as that consonant with that vowel sign.
#include "write.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/screen_text.h"
#include "editline.h"
#include "headless/headless.h"
#include "hex.h"
#include "platform/conio.h"
#include "platform/sound.h"
#include "platform/textpage.h"
#include "screen_grid.h"

namespace {

using Bytes = std::vector<unsigned char>;

using testing_support::hex;

// "85 EB" -> {0x85, 0xEB}
Bytes from_hex(const std::string& s) {
  Bytes out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<unsigned char>(std::stoi(s.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// A key sequence as the test prints it: control and high codes as <NN>.
std::string show_keys(const std::string& keys) {
  std::string out;
  for (unsigned char c : keys) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    }
  }
  return out;
}

std::string unicode(const Bytes& b) { return testing_support::tamil_reading(b.data(), b.size()); }

struct Result {
  std::string bytes;  // hex
  int shift;
};

Result press(int ch) {
  int shift = 99;
  const unsigned char* r = write_tamil_chars(ch, shift);
  return {hex(r), shift};
}

// A line as the line buffer changes it when a result arrives at its end: step back over
// -shift bytes, then write the result.
struct LineModel {
  Bytes text;
  void apply(const unsigned char* result, int shift) {
    ASSERT_LE(-shift, static_cast<int>(text.size()));
    text.resize(text.size() - static_cast<std::size_t>(-shift));
    for (const unsigned char* p = result; *p != 0; ++p) text.push_back(*p);
  }
};

// Types keys from a fresh state into a LineModel (every key is an ordinary key of the text).
Bytes type_line(const std::string& keys) {
  ResetComposition();
  LineModel line;
  for (unsigned char c : keys) {
    int shift = 0;
    const unsigned char* r = write_tamil_chars(c, shift);
    line.apply(r, shift);
  }
  return line.text;
}

class Composition : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ResetComposition();
  }
};

// --- The keyboard layout, written out for the tests ----------------------------------------

// The consonant keys: what each gives alone (P), its fused U, UU and pulli forms, and the
// letter it stands for. Grantha keys have no U and UU forms of their own ("").
struct Consonant {
  char key;
  const char* p;
  const char* d;
  const char* x;
  const char* f;
  bool grantha;
  const char* letter;
};

// clang-format off
const Consonant kConsonants[] = {
  {'\'', "A7",    "97",    "9E",       "B0",    false, "வ"},
  {';',  "B7",    "89",    "A2",       "AB",    false, "ர"},
  {'[',  "B8",    "94",    "A4",       "B4",    false, "ற"},
  {']',  "B9",    "98",    "98 9D",    "B6",    false, "ஞ"},
  {'b',  "D0 E2", "D3 96", "D3 96 9D", "D6 E2", false, "ண"},
  {'g',  "E7",    "8A",    "9F",       "AE",    false, "ட"},
  {'h',  "E8",    "8E",    "A0",       "AC",    false, "ச"},
  {'i',  "E9",    "93",    "A1",       "B5",    false, "ய"},
  {'j',  "EA",    "8B",    "D4 9A",    "A8",    false, "க"},
  {'k',  "EB",    "88",    "88 9D",    "AA",    false, "ன"},
  {'l',  "EC",    "8D",    "9B",       "A6",    false, "ல"},
  {'m',  "ED",    "8F",    "9C",       "B2",    false, "ம"},
  {'n',  "EE",    "99",    "99 9D",    "AD",    false, "ந"},
  {'o',  "C2 EF", "D3 95", "D3 A5",    "D5 FE", false, "ழ"},
  {'p',  "F0",    "90",    "A3",       "B3",    false, "ப"},
  {'t',  "F4",    "8C",    "8C 9D",    "B1",    false, "த"},
  {'u',  "F5",    "91",    "91 9D",    "A9",    false, "ங"},
  {'y',  "F9",    "C1 92", "D2 92",    "AF",    false, "ள"},
  {'J',  "BD",    "",      "",         "FB",    true,  "ஜ"},
  {'K',  "BE",    "",      "",         "FC",    true,  "ஷ"},
  {'L',  "BF",    "",      "",         "FD",    true,  "ஸ"},
  {'U',  "DC 80", "",      "",         "DE 80", true,  "ஹ"},
  {'I',  "DD 81", "",      "",         "DF 81", true,  "க்ஷ"},
};

// The lower-case vowel keys: the vowel each types alone and the sign it adds to a consonant.
struct Vowel {
  char key;
  const char* alone;
  const char* letter;
  const char* sign;
};
const Vowel kVowels[] = {
  {'a', "E1",    "ஆ", "ா"},
  {'c', "E3",    "ஓ", "ோ"},
  {'d', "E4",    "உ", "ு"},
  {'e', "E5",    "எ", "ெ"},
  {'f', "E6",    "அ", "்"},
  {'q', "F1",    "ஈ", "ீ"},
  {'r', "F2",    "ஐ", "ை"},
  {'s', "F3",    "இ", "ி"},
  {'v', "F6",    "ஒ", "ொ"},
  {'w', "F7",    "ஏ", "ே"},
  {'x', "D1 F8", "ஊ", "ூ"},
  {'z', "F6 F9", "ஔ", "ௌ"},
};
// clang-format on

int cells(const char* hex_bytes) { return static_cast<int>(from_hex(hex_bytes).size()); }

// What vowel key v gives right after consonant c: bytes and shift, from the sign rules.
Result expected_after(const Consonant& c, char v) {
  const std::string p = c.p;
  const int n = -cells(c.p);
  // clang-format off
  switch (v) {
    case 'a': return {"D9", 0};
    case 's': return c.key == 'g' ? Result{"82", -1} : Result{"DA", 0};
    case 'q': return c.key == 'g' ? Result{"84", -1} : Result{"DB", 0};
    case 'e': return {"85 " + p, n};
    case 'w': return {"86 " + p, n};
    case 'r': return {"87 " + p, n};
    case 'v': return {"85 " + p + " D9", n};
    case 'c': return {"86 " + p + " D9", n};
    case 'z': return {"85 " + p + " F9", n};
    case 'd': return c.grantha ? Result{"D7", 0} : Result{c.d, n};
    case 'x': return c.grantha ? Result{"D8", 0} : Result{c.x, n};
    case 'f': return {c.f, n};
  }
  // clang-format on
  ADD_FAILURE() << "no rule for vowel key " << v;
  return {"", 0};
}

const char* alone(char v) {
  if (v == 'Z') return "FA";
  for (const Vowel& w : kVowels)
    if (w.key == v || w.key - 32 == v) return w.alone;
  return "?";
}

// --- Key classes -------------------------------------------------------------------------

TEST_F(Composition, EveryKeyCodeHasItsClass) {
  // clang-format off
  struct Class { int cls; std::vector<int> codes; };
  const Class classes[] = {
    {2, {8, 9, 10, 27}},
    {3, {'A', 'C', 'D', 'E', 'F', 'Q', 'R', 'S', 'V', 'W', 'X', 'Z'}},
    {4, {'a', 'c', 'd', 'e', 'f', 'q', 'r', 's', 'v', 'w', 'x', 'z'}},
    {5, {'\'', ';', '[', ']', 'b', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 't', 'u', 'y'}},
    {6, {'I', 'J', 'K', 'L', 'U'}},
    {7, {'B', 'G', 'H', 'M', 'N', 'P', 'T', 'Y'}},
    {8, {'O'}},
    {9, {13}},
  };
  // clang-format on
  int want[128];
  for (int c = 0; c < 128; ++c) want[c] = c >= 32 && c < 127 ? 1 : 0;  // then the exceptions
  for (const Class& k : classes)
    for (int code : k.codes) want[code] = k.cls;
  for (int c = 0; c < 128; ++c) EXPECT_EQ(tam_char_type[c], want[c]) << "code " << c;
}

// --- kStandAlone: every key alone ---------------------------------------------------------

TEST_F(Composition, EveryKeyAloneGivesItsStandAloneResult) {
  struct Case {
    char key;
    const char* bytes;
    const char* text;
  };
  std::vector<Case> cases;
  for (const Vowel& v : kVowels) {
    cases.push_back({v.key, v.alone, v.letter});
    cases.push_back({static_cast<char>(v.key - 32), v.alone, v.letter});  // upper case
  }
  cases.back() = {'Z', "FA", "ஃ"};  // Z is the aytham, not the AU of z
  for (const Consonant& c : kConsonants) cases.push_back({c.key, c.p, c.letter});
  cases.push_back({'O', "C0 83", "ஸ்ரீ"});
  ASSERT_EQ(cases.size(), 12u + 12u + 23u + 1u);  // vowels, upper-case vowels, consonants, O

  for (const Case& k : cases) {
    ResetComposition();
    const Result r = press(k.key);
    EXPECT_EQ(r.bytes, k.bytes) << "key " << k.key;
    EXPECT_EQ(r.shift, 0) << "key " << k.key;
    EXPECT_EQ(unicode(from_hex(k.bytes)), k.text) << "key " << k.key;
  }
}

TEST_F(Composition, PassThroughKeysGiveThemselves) {
  for (int c = 0; c < 128; ++c) {
    if (tam_char_type[c] != 1) continue;
    ResetComposition();
    int shift = 99;
    const unsigned char* r = write_tamil_chars(c, shift);
    EXPECT_EQ(hex(r), hex(Bytes{static_cast<unsigned char>(c)})) << "code " << c;
    EXPECT_EQ(shift, 0) << "code " << c;
  }
}

TEST_F(Composition, KeysThatTypeNothingGiveAnEmptyString) {
  for (int c : {0, 1, 7, 11, 12, 13, 14, 26, 28, 31, 127}) {
    ResetComposition();
    press('j');
    const Result r = press(c);
    EXPECT_EQ(r.bytes, "") << "code " << c;
    EXPECT_EQ(r.shift, 0) << "code " << c;
  }
}

// --- Tables B and D: every consonant key with every vowel key ------------------------------

TEST_F(Composition, EveryConsonantWithEveryVowelKey) {
  for (const Consonant& c : kConsonants) {
    for (const Vowel& v : kVowels) {
      for (char key : {v.key, static_cast<char>(v.key - 32)}) {
        ResetComposition();
        LineModel line;
        int shift = 99;
        const unsigned char* r = write_tamil_chars(c.key, shift);
        EXPECT_EQ(hex(r), c.p) << c.key;
        EXPECT_EQ(shift, 0) << c.key;
        line.apply(r, shift);

        r = write_tamil_chars(key, shift);
        const bool lower = key == v.key;
        const Result want = lower ? expected_after(c, key) : Result{alone(key), 0};
        EXPECT_EQ(hex(r), want.bytes) << c.key << " then " << key;
        EXPECT_EQ(shift, want.shift) << c.key << " then " << key;
        // What the line buffer relies on: the result covers the glyphs it replaces.
        const int len = static_cast<int>(std::strlen(reinterpret_cast<const char*>(r)));
        EXPECT_LE(len, 4) << c.key << " then " << key;
        EXPECT_GE(len + shift, 0) << c.key << " then " << key;
        line.apply(r, shift);

        // Read back: the consonant with the vowel's sign, or the two letters side by side.
        const std::string text = key == 'Z' ? std::string(c.letter) + "ஃ"
                                 : lower    ? std::string(c.letter) + v.sign
                                            : std::string(c.letter) + v.letter;
        EXPECT_EQ(unicode(line.text), text) << c.key << " then " << key << ": " << hex(line.text);
      }
    }
  }
}

// The rows of the sign table spelled out, including both sides of every exception.
TEST_F(Composition, VowelSignsAfterConsonants) {
  struct Case {
    const char* keys;
    const char* bytes;  // result of the last key
    int shift;
  };
  // clang-format off
  const Case cases[] = {
    {"ka", "D9", 0},           {"ba", "D9", 0},           {"Ia", "D9", 0},
    {"ks", "DA", 0},           {"gs", "82", -1},          {"bs", "DA", 0},
    {"kq", "DB", 0},           {"gq", "84", -1},          {"Jq", "DB", 0},
    {"ke", "85 EB", -1},       {"be", "85 D0 E2", -2},    {"ge", "85 E7", -1},
    {"kw", "86 EB", -1},       {"ow", "86 C2 EF", -2},
    {"kr", "87 EB", -1},       {"Ur", "87 DC 80", -2},
    {"kv", "85 EB D9", -1},    {"ov", "85 C2 EF D9", -2},
    {"kc", "86 EB D9", -1},    {"bc", "86 D0 E2 D9", -2},
    {"kz", "85 EB F9", -1},    {"Iz", "85 DD 81 F9", -2}, {"yz", "85 F9 F9", -1},
    {"Jd", "D7", 0},           {"Id", "D7", 0},           {"kd", "88", -1},
    {"bd", "D3 96", -2},       {"yd", "C1 92", -1},
    {"Jx", "D8", 0},           {"Ux", "D8", 0},           {"kx", "88 9D", -1},
    {"bx", "D3 96 9D", -2},    {"jx", "D4 9A", -1},       {"ox", "D3 A5", -2},
    {"Jf", "FB", -1},          {"Lf", "FD", -1},          {"Uf", "DE 80", -2},
    {"If", "DF 81", -2},       {"kf", "AA", -1},          {"of", "D5 FE", -2},
    {"jf", "A8", -1},          {"gf", "AE", -1},
  };
  // clang-format on
  for (const Case& k : cases) {
    ResetComposition();
    Result r{"", 0};
    for (const char* p = k.keys; *p != 0; ++p) r = press(*p);
    EXPECT_EQ(r.bytes, k.bytes) << k.keys;
    EXPECT_EQ(r.shift, k.shift) << k.keys;
  }
}

// --- One key of look-back: what ends a syllable --------------------------------------------

TEST_F(Composition, WorkedSequence) {
  LineModel line;
  struct Step {
    char key;
    const char* bytes;
    int shift;
    const char* line;
  };
  const Step steps[] = {
      {'k', "EB", 0, "EB"}, {'e', "85 EB", -1, "85 EB"}, {'z', "F6 F9", 0, "85 EB F6 F9"}};
  for (const Step& s : steps) {
    int shift = 99;
    const unsigned char* r = write_tamil_chars(s.key, shift);
    EXPECT_EQ(hex(r), s.bytes) << s.key;
    EXPECT_EQ(shift, s.shift) << s.key;
    line.apply(r, shift);
    EXPECT_EQ(hex(line.text), s.line) << s.key;
    // Between keys: the result remembered, nothing being built.
    EXPECT_EQ(hex(prevtamilchars), s.bytes) << s.key;
    EXPECT_EQ(prevchar, s.key);
    EXPECT_EQ(char_count, 0);
    EXPECT_EQ(bufstatus, s.shift);
  }
  EXPECT_EQ(unicode(line.text), "னெஔ");
}

TEST_F(Composition, OnlyAVowelRightAfterAConsonantCombines) {
  struct Case {
    std::string keys;
    const char* bytes;  // result of the last key, always with shift 0
  };
  // clang-format off
  const std::vector<Case> cases = {
    {"aa",      "E1"},     // after a vowel
    {"jaa",     "E1"},     // after a vowel that combined
    {"jfa",     "E1"},     // after the pulli
    {"Oa",      "E1"},     // after the fixed SRI
    {"Oe",      "E5"},
    {"1a",      "E1"},     // after a digit
    {" a",      "E1"},     // after a space
    {"j.a",     "E1"},     // after punctuation
    {"kE",      "E5"},     // upper-case vowel never combines...
    {"kEe",     "E5"},     // ...and ends the syllable
    {"jAs",     "F3"},
    {"jj",      "EA"},     // a consonant after a consonant stands alone
    {"jJ",      "BD"},
    {"Jk",      "EB"},
    {"jO",      "C0 83"},
    {"j\ba",    "E1"},     // Backspace between: no combination
    {"j\ta",    "E1"},     // Tab
    {"j\x1b" "a", "E1"},   // Esc
    {"j\na",    "E1"},     // Ctrl-J
    {"j\ra",    "E1"},     // Enter
    {"j\x01" "a", "E1"},   // a control code that types nothing
    {"j\x7f" "a", "E1"},   // DEL
    {"jBa",     "E1"},     // the Caps Lock warning
    {"j\xe9" "a", "E1"},   // a glyph code typed directly
  };
  // clang-format on
  for (const Case& k : cases) {
    ResetComposition();
    Result r{"", 0};
    for (unsigned char c : k.keys) r = press(c);
    EXPECT_EQ(r.bytes, k.bytes) << show_keys(k.keys);
    EXPECT_EQ(r.shift, 0) << show_keys(k.keys);
  }
}

TEST_F(Composition, EditingKeysLeaveThePreviousResultInPlace) {
  // The line buffer and the editor act on Backspace, Tab and Esc; the engine must not hand
  // them a new string, only forget the consonant.
  for (int key : {8, 9, 27}) {
    ResetComposition();
    press('b');
    const Result r = press(key);
    EXPECT_EQ(r.bytes, "D0 E2") << "key " << key;
    EXPECT_EQ(r.shift, 0) << "key " << key;
    EXPECT_EQ(prevchartype, 2) << "key " << key;
    EXPECT_EQ(prevchar, key);
  }
}

TEST_F(Composition, CtrlJInsertsNothing) {
  press('b');
  const Result r = press(10);
  EXPECT_EQ(r.bytes, "");  // not a second copy of the previous syllable
  EXPECT_EQ(r.shift, 0);
  EXPECT_EQ(prevchartype, 2);
  EXPECT_EQ(hex(prevtamilchars), "");
}

TEST_F(Composition, GlyphCodesPassThroughAndEndTheSyllable) {
  for (int c = 128; c < 256; ++c) {
    ResetComposition();
    press('j');
    const Result r = press(c);
    EXPECT_EQ(r.bytes, hex(Bytes{static_cast<unsigned char>(c)})) << "code " << c;
    EXPECT_EQ(r.shift, 0) << "code " << c;
    EXPECT_EQ(prevchartype, 1) << "code " << c;
    EXPECT_EQ(press('e').bytes, "E5") << "code " << c;
  }
}

TEST_F(Composition, ValuesOutsideAByteTypeNothing) {
  for (int c : {-1, -128, 256, 1000, 32767}) {
    ResetComposition();
    press('j');
    const Result r = press(c);
    EXPECT_EQ(r.bytes, "") << "value " << c;
    EXPECT_EQ(r.shift, 0) << "value " << c;
    EXPECT_EQ(prevchartype, 0) << "value " << c;
    EXPECT_EQ(press('a').bytes, "E1") << "value " << c;
  }
}

TEST_F(Composition, UpperCaseVowelKeepsItsKeyAndClass) {
  press('E');
  EXPECT_EQ(curkey, 'E');
  EXPECT_EQ(curchartype, 3);
  EXPECT_EQ(prevchar, 'E');
  EXPECT_EQ(prevchartype, 3);
  EXPECT_EQ(hex(tamilchars), "E5");
}

TEST_F(Composition, ResetForgetsAPendingConsonant) {
  press('j');
  ResetComposition();
  EXPECT_EQ(prevchartype, 0);
  EXPECT_EQ(hex(prevtamilchars), "");
  EXPECT_EQ(hex(tamilchars), "");
  const Result r = press('a');
  EXPECT_EQ(r.bytes, "E1");
  EXPECT_EQ(r.shift, 0);
}

TEST_F(Composition, TamilModeStartsOn) { EXPECT_EQ(tamilon, 1); }

// --- The helpers ---------------------------------------------------------------------------

TEST_F(Composition, TwoGlyphLeads) {
  for (int c = 0; c < 256; ++c) {
    const bool lead = (c >= 0xC0 && c <= 0xD6) || (c >= 0xDC && c <= 0xDF);
    const unsigned char s[2] = {static_cast<unsigned char>(c), 0};
    EXPECT_EQ(Istwochar(s), lead ? 1 : 0) << "code " << c;
    EXPECT_EQ(FindBufStatus(s), lead ? -2 : -1) << "code " << c;
  }
}

TEST_F(Composition, FusedFormsOnlyForConsonantsThatHaveThem) {
  struct Case {
    char prev;
    int (*process)();
    const char* bytes;  // tamilchars afterwards; "C3" = left as it was
    int rewrote;
  };
  const Case cases[] = {
      {'k', process_hu, "88", 1}, {'k', process_huuuu, "88 9D", 1}, {'k', process_iq, "AA", 1},
      {'J', process_hu, "C3", 0}, {'J', process_huuuu, "C3", 0},    {'J', process_iq, "FB", 1},
      {'a', process_iq, "C3", 0}, {'O', process_hu, "C3", 0},       {'1', process_huuuu, "C3", 0},
  };
  for (const Case& k : cases) {
    prevchar = k.prev;
    tamilchars[0] = 0xC3;
    tamilchars[1] = 0;
    EXPECT_EQ(k.process(), k.rewrote) << k.prev;
    EXPECT_EQ(hex(tamilchars), k.bytes) << k.prev;
  }
}

// --- Properties of all key pairs and of typed lines ----------------------------------------

bool keyboard_code(unsigned char c) {
  return (c >= 128 && c <= 185) || (c >= 189 && c <= 194) || (c >= 208 && c <= 223) ||
         (c >= 225 && c <= 254);
}

TEST_F(Composition, EveryKeyPairGivesOnlyKeyboardCodes) {
  for (int a = 0; a < 128; ++a) {
    for (int b = 0; b < 128; ++b) {
      if (tam_char_type[a] == 7 || tam_char_type[b] == 7) continue;  // the warning: below
      ResetComposition();
      int shift = 0;
      write_tamil_chars(a, shift);
      const unsigned char* r = write_tamil_chars(b, shift);
      const std::size_t len = std::strlen(reinterpret_cast<const char*>(r));
      ASSERT_LE(len, 4u) << a << " then " << b;
      ASSERT_GE(static_cast<int>(len) + shift, 0) << a << " then " << b;
      ASSERT_GE(shift, -2) << a << " then " << b;
      for (std::size_t i = 0; i < len; ++i)
        ASSERT_TRUE(r[i] < 128 || keyboard_code(r[i])) << a << " then " << b << ": " << hex(r);
    }
  }
}

// Random lines of letter and punctuation keys always read as whole Tamil syllables: no sign
// without its letter, no half of a two-cell letter.
TEST_F(Composition, TypedLinesReadAsWholeSyllables) {
  std::string keys_pool;
  for (int c = 32; c < 127; ++c)
    if (tam_char_type[c] != 7) keys_pool += static_cast<char>(c);
  std::mt19937 gen(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, keys_pool.size() - 1);
  for (int line = 0; line < 3000; ++line) {
    std::string keys;
    for (int i = 0; i < 12; ++i) keys += keys_pool[pick(gen)];
    const Bytes text = type_line(keys);
    for (const auto& syl : platform::split_tamil(text.data(), static_cast<int>(text.size()))) {
      const bool tamil = text[static_cast<std::size_t>(syl.first)] >= 128;
      ASSERT_FALSE(syl.orphan_sign) << show_keys(keys) << " -> " << hex(text);
      ASSERT_FALSE(tamil && syl.utf8.empty()) << show_keys(keys) << " -> " << hex(text);
    }
  }
}

TEST_F(Composition, WordsReadAsTyped) {
  struct Case {
    const char* keys;
    const char* bytes;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
    {"'bjfjmf",        "A7 D0 E2 A8 EA B2",             "வணக்கம்"},
    {"tmsof",          "F4 ED DA D5 FE",                "தமிழ்"},
    {"tmsof nagd",     "F4 ED DA D5 FE 20 EE D9 8A",    "தமிழ் நாடு"},
    {"pvufjlf",        "85 F0 D9 A9 EA A6",             "பொங்கல்"},
    {"teys'd",         "85 F4 F9 DA 97",                "தெளிவு"},
    {"Jk';s",          "BD EB A7 B7 DA",                "ஜனவரி"},
    {"O;amf 12",       "C0 83 B7 D9 B2 20 31 32",       "ஸ்ரீராம் 12"},
    {"ehfh;sjfjr",     "E5 AC E8 B7 DA A8 87 EA",       "எச்சரிக்கை"},
  };
  // clang-format on
  for (const Case& k : cases) {
    const Bytes text = type_line(k.keys);
    EXPECT_EQ(hex(text), k.bytes) << k.keys;
    EXPECT_EQ(unicode(text), k.text) << k.keys;
  }
}

// --- The Caps Lock warning -----------------------------------------------------------------

std::string zstring(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

TEST(CapsWarning, LinesAreTamilAsTheKeyboardTypesThem) {
  const Bytes title(kCapsWarningTitle, kCapsWarningTitle + zstring(kCapsWarningTitle).size());
  const Bytes text(kCapsWarningText, kCapsWarningText + zstring(kCapsWarningText).size());
  EXPECT_EQ(unicode(title), "எச்சரிக்கை");                  // "Warning!"
  EXPECT_EQ(unicode(text), "CAPS LOCK விசையை அணைக்கவும்");  // "Switch off the CAPS LOCK key"
  // The same bytes as typing the words gives, so the screen shows them as the user types them.
  EXPECT_EQ(hex(type_line("ehfh;sjfjr")), hex(title));
  EXPECT_EQ("43 41 50 53 20 4C 4F 43 4B 20 " + hex(type_line("'shrir fbrjfj'dmf")), hex(text));
}

// The headless back end keeps virtual time, so the one-second wait can be measured; the
// machine fixture removes it again afterwards.
class CapsWarningShown : public testing_support::MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ResetComposition();
  }
};

TEST_F(CapsWarningShown, ShowsForOneSecondAndRestoresEverything) {
  testing_support::start_headless("\"x\"");
  std::uint16_t* page = text_page_cells();
  for (int i = 0; i < kTextColumns * kTextRows; ++i)
    page[i] = static_cast<std::uint16_t>((i % 94 + 33) | ((i % 7 + 1) << 12) | 0x0F00);
  window(3, 4, 60, 20);
  textattr(0x1E);
  gotoxy(5, 6);
  std::array<std::uint16_t, kTextColumns * kTextRows> before;
  std::memcpy(before.data(), page, sizeof before);
  text_info was;
  gettextinfo(&was);

  for (char key : {'B', 'G', 'H', 'M', 'N', 'P', 'T', 'Y'}) {
    press('j');
    const std::uint64_t t0 = clock_ms();
    const Result r = press(key);
    EXPECT_EQ(clock_ms() - t0, 1000u) << key;
    EXPECT_EQ(r.bytes, "") << key;
    EXPECT_EQ(r.shift, 0) << key;
    EXPECT_EQ(prevchartype, 7) << key;
    EXPECT_EQ(press('a').bytes, "E1") << key;  // the consonant before it is forgotten

    EXPECT_EQ(std::memcmp(before.data(), page, sizeof before), 0) << key;
    text_info now;
    gettextinfo(&now);
    EXPECT_EQ(now.winleft, was.winleft) << key;
    EXPECT_EQ(now.wintop, was.wintop) << key;
    EXPECT_EQ(now.winright, was.winright) << key;
    EXPECT_EQ(now.winbottom, was.winbottom) << key;
    EXPECT_EQ(now.attribute, was.attribute) << key;
    EXPECT_EQ(now.curx, was.curx) << key;
    EXPECT_EQ(now.cury, was.cury) << key;
  }
  // The warning reads no key: the one typed meanwhile is still there.
  ASSERT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'x');
}

// The headless back end, with a look at the screen at every wait: what the user sees while
// the program waits.
class WatchingBackend : public platform::HeadlessBackend {
 public:
  struct Wait {
    int timeout_ms;
    bool want_input;
    std::array<std::uint16_t, kTextColumns * kTextRows> page;
  };
  explicit WatchingBackend(std::vector<Wait>* log) : HeadlessBackend({}, "", "."), log_(log) {}
  void wait(int timeout_ms, bool want_input) override {
    Wait w{timeout_ms, want_input, {}};
    std::memcpy(w.page.data(), text_page_cells(), sizeof w.page);
    log_->push_back(w);
    HeadlessBackend::wait(timeout_ms, want_input);
  }

 private:
  std::vector<Wait>* log_;
};

TEST_F(CapsWarningShown, WhileOpenShowsBothLinesInTheWarningBox) {
  std::vector<WatchingBackend::Wait> waits;
  platform::set_backend(std::make_unique<WatchingBackend>(&waits));
  press('B');
  ASSERT_EQ(waits.size(), 1u);  // one wait of one second, reading no key
  EXPECT_EQ(waits[0].timeout_ms, 1000);
  EXPECT_FALSE(waits[0].want_input);

  const auto& page = waits[0].page;
  auto row_bytes = [&](int row, int left, int right) {
    Bytes b;
    for (int x = left; x <= right; ++x)
      b.push_back(static_cast<unsigned char>(page[static_cast<std::size_t>(row * 80 + x)]));
    return hex(b);
  };
  auto row_attrs = [&](int row, int left, int right) {
    Bytes b;
    for (int x = left; x <= right; ++x)
      b.push_back(static_cast<unsigned char>(page[static_cast<std::size_t>(row * 80 + x)] >> 8));
    return hex(b);
  };
  // The frame from (10, 7) to (55, 11), yellow on cyan; inside it columns 11-54 of rows
  // 8-10, magenta on red, each line centred on its row: the title on the first, the advice
  // on the last.
  EXPECT_EQ(row_attrs(7, 10, 55), hex(Bytes(46, 0x3E)));
  EXPECT_EQ(row_attrs(11, 10, 55), hex(Bytes(46, 0x3E)));
  const std::string title = zstring(kCapsWarningTitle);
  const std::string text = zstring(kCapsWarningText);
  Bytes line1(44, ' ');
  Bytes line3(44, ' ');
  std::memcpy(line1.data() + (44 - title.size()) / 2, title.data(), title.size());
  std::memcpy(line3.data() + (44 - text.size()) / 2, text.data(), text.size());
  EXPECT_EQ(row_bytes(8, 11, 54), hex(line1));
  EXPECT_EQ(row_bytes(9, 11, 54), hex(Bytes(44, ' ')));
  EXPECT_EQ(row_bytes(10, 11, 54), hex(line3));
  for (int row = 8; row <= 10; ++row) {
    EXPECT_EQ(row_attrs(row, 11, 54), hex(Bytes(44, 0x4D))) << "row " << row;
    EXPECT_EQ(row_attrs(row, 10, 10), "3E") << "row " << row;
    EXPECT_EQ(row_attrs(row, 55, 55), "3E") << "row " << row;
  }
}

// --- The results in the line buffer --------------------------------------------------------

// Keys through the composition and the line buffer as the editor passes them: an ordinary key
// is composed first and its result handed to FillBuffer (the composition must run before the
// shift is read, so it is a statement of its own); Backspace is the editor's own delete after
// that. Extended keys reach the line buffer only. The text window is the editor's.
class LineTyping : public testing_support::MachineTest {
 protected:
  static constexpr int kRow = 3;  // the line's row in the text window

  void SetUp() override {
    MachineTest::SetUp();
    ResetComposition();
    window(2, 5, 79, 23);
    gotoxy(1, kRow);
  }

  void key(unsigned char ch) {
    int pos = 0;
    unsigned char* result = write_tamil_chars(ch, pos);
    L.FillBuffer(reinterpret_cast<char*>(result), ch, 1, pos, 1);
    if (ch == 8) L.DelPrevChar();
  }
  void keys(const std::string& ks) {
    for (unsigned char c : ks) key(c);
  }
  void extended(int scan) { L.FillBuffer(reinterpret_cast<char*>(tamilchars), scan, 0, 0, 1); }

  std::string line() { return hex(reinterpret_cast<const unsigned char*>(L.RetBufLine())); }
  // The line's screen row, from the window's first column for n cells.
  std::string shown(std::size_t n) {
    Bytes b;
    for (std::size_t x = 0; x < n; ++x)
      b.push_back(static_cast<unsigned char>(text_page_cells()[(4 + kRow - 1) * 80 + 1 + x]));
    return hex(b);
  }
  // The line's bytes as the row shows them, and blanks after it (a freed cell may hold the
  // zero byte that a delete echoes).
  void expect_row(const std::string& label) {
    const Bytes text = from_hex(line());
    EXPECT_EQ(shown(text.size()), hex(text)) << label;
    for (std::size_t x = text.size(); x < 78; ++x) {
      const auto c = static_cast<unsigned char>(text_page_cells()[(4 + kRow - 1) * 80 + 1 + x]);
      EXPECT_TRUE(c == ' ' || c == 0) << label << ": cell " << x << " holds " << int{c};
    }
  }

  EnterLine L{77};
};

constexpr int kHomeKey = 71;
constexpr int kLeftKey = 75;
constexpr int kInsKey = 82;

TEST_F(LineTyping, AtTheEndOfTheLine) {
  struct Case {
    std::string keys;
    const char* line;
  };
  // clang-format off
  const Case cases[] = {
    {"jf",         "A8"},
    {"ke",         "85 EB"},
    {"bc",         "86 D0 E2 D9"},
    {"gs",         "82"},
    {"Jd",         "BD D7"},
    {"Ux",         "DC 80 D8"},
    {"kez",        "85 EB F6 F9"},
    {"kE",         "EB E5"},
    {"j\ba",       "E1"},                 // Backspace: the vowel stands alone
    {"jk\ba",      "EA E1"},
    {"j\na",       "EA E1"},              // Ctrl-J types nothing
    {"j\ra",       "EA E1"},              // Enter: the editor opens the new line
    {"j\ta",       "EA 20 20 20 E1"},     // Tab: three blanks from the line buffer
    {"j\xe9" "a",  "EA E9 E1"},           // a glyph code typed directly
    {"tmsof nagd 'bjfjmf",
                   "F4 ED DA D5 FE 20 EE D9 8A 20 A7 D0 E2 A8 EA B2"},
    {"ehfh;sjfjr, pvufjlf 2024.",
                   "E5 AC E8 B7 DA A8 87 EA 2C 20 85 F0 D9 A9 EA A6 20 32 30 32 34 2E"},
  };
  // clang-format on
  for (const Case& k : cases) {
    ResetComposition();
    gotoxy(1, kRow);
    clreol();
    char empty[] = "";
    L.NewLine(0, empty);
    keys(k.keys);
    EXPECT_EQ(line(), k.line) << show_keys(k.keys);
    expect_row(show_keys(k.keys));
    const int len = static_cast<int>(from_hex(k.line).size());
    EXPECT_EQ(wherex(), 1 + len) << show_keys(k.keys);  // the cursor after the last glyph
    EXPECT_EQ(wherey(), kRow) << show_keys(k.keys);
  }
}

TEST_F(LineTyping, SentenceReadsAsTyped) {
  keys("tmsof nagd 'bjfjmf");
  const Bytes text = from_hex(line());
  EXPECT_EQ(unicode(text), "தமிழ் நாடு வணக்கம்");
}

TEST_F(LineTyping, InsertModeInsideTheLine) {
  struct Case {
    const char* before;  // typed first, at the end
    int lefts;           // then the cursor moved this many bytes left (99: Home)
    const char* keys;    // then these keys typed there
    const char* line;
    int cursor;  // bytes before the cursor afterwards
  };
  // clang-format off
  const Case cases[] = {
    {"tmsof", 99, "ke", "85 EB F4 ED DA D5 FE", 2},   // a sign before the consonant: grows 2
    {"kk",    1,  "bc", "EB 86 D0 E2 D9 EB",    5},   // two glyphs, then a four-byte result
    {"k",     99, "gs", "82 EB",                1},   // one glyph for one: the tail stays
    {"k",     99, "jf", "A8 EB",                1},
    {"k",     99, "Jd", "BD D7 EB",             2},   // a grantha sign appended
    {"tmsof", 3,  " ",  "F4 ED 20 DA D5 FE",    3},
  };
  // clang-format on
  for (const Case& k : cases) {
    ResetComposition();
    gotoxy(1, kRow);
    clreol();
    char empty[] = "";
    L.NewLine(0, empty);
    keys(k.before);
    for (int i = 0; i < (k.lefts == 99 ? 0 : k.lefts); ++i) extended(kLeftKey);
    if (k.lefts == 99) extended(kHomeKey);
    keys(k.keys);
    const std::string label = std::string(k.before) + " / " + k.keys;
    EXPECT_EQ(line(), k.line) << label;
    expect_row(label);
    EXPECT_EQ(wherex(), 1 + k.cursor) << label;
  }
}

TEST_F(LineTyping, OverwriteModeInsideTheLine) {
  struct Case {
    const char* before;
    int lefts;  // 99: Home
    const char* keys;
    const char* line;
    int cursor;
  };
  // clang-format off
  const Case cases[] = {
    {"jjj",  99, "ke", "85 EB EA",       2},   // the sign covers the next byte
    {"kkkk", 99, "bc", "86 D0 E2 D9",    4},   // four bytes over four
    {"kk",   1,  "b",  "EB D0 E2",       3},   // runs past the end: the line grows
    {"kkk",  2,  "gs", "EB 82 EB",       2},   // one glyph for one
  };
  // clang-format on
  extended(kInsKey);  // overwrite mode for all cases: the mode lasts
  for (const Case& k : cases) {
    ResetComposition();
    gotoxy(1, kRow);
    clreol();
    char empty[] = "";
    L.NewLine(0, empty);
    keys(k.before);
    for (int i = 0; i < (k.lefts == 99 ? 0 : k.lefts); ++i) extended(kLeftKey);
    if (k.lefts == 99) extended(kHomeKey);
    keys(k.keys);
    const std::string label = std::string(k.before) + " / " + k.keys;
    EXPECT_EQ(line(), k.line) << label;
    expect_row(label);
    EXPECT_EQ(wherex(), 1 + k.cursor) << label;
  }
}

}  // namespace
