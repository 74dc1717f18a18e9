// SPDX-License-Identifier: MIT
// Tamil keystroke composition. The tables below are the keyboard layout of the system: which
// key gives which glyph codes alone (kStandAlone), which vowel sign a vowel key adds after a
// consonant (kVowelSigns) and the fused forms of the consonants (kFused). What every code
// draws is listed in data/tamil-glyphs.tsv; the Caps Lock warning is written in the same
// codes.
#include "write.h"

#include <cstddef>
#include <cstring>

#include "platform/conio.h"
#include "platform/sound.h"
#include "popup.h"

// clang-format off

// Key classes of the codes 0-127, the keyboard layout's own classification:
//   0 no output: the control codes the editor does not use, and DEL
//   1 passes through unchanged: space, digits and all punctuation except ' ; [ ]
//   2 leaves the result buffer alone: Backspace 8, Tab 9, Ctrl-J 10, Esc 27
//   3 upper-case vowel keys A C D E F Q R S V W X Z: a stand-alone vowel, never combines
//   4 lower-case vowel keys a c d e f q r s v w x z: a stand-alone vowel, or a vowel sign
//     right after a consonant key
//   5 consonant keys ' ; [ ] b g h i j k l m n o p t u y
//   6 the grantha consonant keys I J K L U (upper case only)
//   7 upper-case letters B G H M N P T Y that type nothing: the Caps Lock warning
//   8 O: a fixed two-glyph result that takes no vowel
//   9 Enter 13: no output
const unsigned char tam_char_type[128] = {
  //  0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F
      0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 0, 0, 9, 0, 0,  // 0x00 control codes
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0,  // 0x10 control codes, Esc
      1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1,  // 0x20   ! " # $ % & ' ( ) * + , - . /
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 1, 1, 1, 1,  // 0x30 0 - 9 : ; < = > ?
      1, 3, 7, 3, 3, 3, 3, 7, 7, 6, 6, 6, 6, 7, 7, 8,  // 0x40 @ A B C D E F G H I J K L M N O
      7, 3, 3, 3, 7, 6, 3, 3, 3, 7, 3, 5, 1, 5, 1, 1,  // 0x50 P Q R S T U V W X Y Z [ \ ] ^ _
      1, 4, 5, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5,  // 0x60 ` a b c d e f g h i j k l m n o
      5, 4, 4, 4, 5, 5, 4, 4, 4, 5, 4, 1, 1, 1, 1, 0,  // 0x70 p q r s t u v w x y z { | } ~ DEL
};

// clang-format on

unsigned char tamilchars[5] = {};
unsigned char prevtamilchars[5] = {};
std::int16_t char_count = 0;
std::int16_t curkey = 0;
std::int16_t prevchar = 0;
std::int16_t curchartype = 0;
std::int16_t prevchartype = 0;
std::int16_t bufstatus = 0;
std::int16_t tamilon = 1;

namespace {

enum KeyClass : int {
  kNoOutput = 0,
  kPassThrough = 1,
  kKeepResult = 2,
  kUpperVowel = 3,
  kVowel = 4,
  kConsonant = 5,
  kGrantha = 6,
  kCapsLock = 7,
  kFixed = 8,
  kEnter = 9,
};

// A glyph string of up to three codes, unused codes 0.
struct Glyphs {
  unsigned char code[3];
};

struct StandAlone {
  char key;
  Glyphs glyphs;
};

// clang-format off

// kStandAlone: the result of each key of classes 3-6 and 8 when it stands alone. Most are the key
// code plus 80h; the wide letters (b o U I O) and the vowels x (UU) and z (AU) take two codes,
// and Z is the aytham FA. The other upper-case vowel keys give their lower-case key's result
// (see write_tamil_chars).
constexpr StandAlone kStandAlone[] = {
  // vowel keys            consonant keys          consonant keys
  {'a', {{0xE1}}},         {'g', {{0xE7}}},         {'\'', {{0xA7}}},
  {'c', {{0xE3}}},         {'h', {{0xE8}}},         {';',  {{0xB7}}},
  {'d', {{0xE4}}},         {'i', {{0xE9}}},         {'[',  {{0xB8}}},
  {'e', {{0xE5}}},         {'j', {{0xEA}}},         {']',  {{0xB9}}},
  {'f', {{0xE6}}},         {'k', {{0xEB}}},         {'b',  {{0xD0, 0xE2}}},
  {'q', {{0xF1}}},         {'l', {{0xEC}}},         {'o',  {{0xC2, 0xEF}}},
  {'r', {{0xF2}}},         {'m', {{0xED}}},         {'J',  {{0xBD}}},
  {'s', {{0xF3}}},         {'n', {{0xEE}}},         {'K',  {{0xBE}}},
  {'v', {{0xF6}}},         {'p', {{0xF0}}},         {'L',  {{0xBF}}},
  {'w', {{0xF7}}},         {'t', {{0xF4}}},         {'U',  {{0xDC, 0x80}}},
  {'x', {{0xD1, 0xF8}}},   {'u', {{0xF5}}},         {'I',  {{0xDD, 0x81}}},
  {'z', {{0xF6, 0xF9}}},   {'y', {{0xF9}}},         {'O',  {{0xC0, 0x83}}},
  {'Z', {{0xFA}}},
};

// kFused: the fused forms that replace a consonant's glyphs P, for the vowel keys d (U-form),
// x (UU-form) and f (pulli form). The grantha keys J K L U I have no U and UU forms: they take
// the separate signs D7 and D8 instead (kVowelSigns), so those columns are empty.
struct Fused {
  char key;
  Glyphs alone;  // the consonant alone (P), as in kStandAlone
  Glyphs u;      // with the vowel sign of d (u)
  Glyphs uu;     // with the vowel sign of x (uu)
  Glyphs pulli;  // with the pulli of f: the consonant without its vowel
};

constexpr Fused kFused[] = {
  // key   alone (P)          u (d)              uu (x)                   pulli (f)
  {'\'',  {{0xA7}},          {{0x97}},          {{0x9E}},                {{0xB0}}},
  {';',   {{0xB7}},          {{0x89}},          {{0xA2}},                {{0xAB}}},
  {'[',   {{0xB8}},          {{0x94}},          {{0xA4}},                {{0xB4}}},
  {']',   {{0xB9}},          {{0x98}},          {{0x98, 0x9D}},          {{0xB6}}},
  {'b',   {{0xD0, 0xE2}},    {{0xD3, 0x96}},    {{0xD3, 0x96, 0x9D}},    {{0xD6, 0xE2}}},
  {'g',   {{0xE7}},          {{0x8A}},          {{0x9F}},                {{0xAE}}},
  {'h',   {{0xE8}},          {{0x8E}},          {{0xA0}},                {{0xAC}}},
  {'i',   {{0xE9}},          {{0x93}},          {{0xA1}},                {{0xB5}}},
  {'j',   {{0xEA}},          {{0x8B}},          {{0xD4, 0x9A}},          {{0xA8}}},
  {'k',   {{0xEB}},          {{0x88}},          {{0x88, 0x9D}},          {{0xAA}}},
  {'l',   {{0xEC}},          {{0x8D}},          {{0x9B}},                {{0xA6}}},
  {'m',   {{0xED}},          {{0x8F}},          {{0x9C}},                {{0xB2}}},
  {'n',   {{0xEE}},          {{0x99}},          {{0x99, 0x9D}},          {{0xAD}}},
  {'o',   {{0xC2, 0xEF}},    {{0xD3, 0x95}},    {{0xD3, 0xA5}},          {{0xD5, 0xFE}}},
  {'p',   {{0xF0}},          {{0x90}},          {{0xA3}},                {{0xB3}}},
  {'t',   {{0xF4}},          {{0x8C}},          {{0x8C, 0x9D}},          {{0xB1}}},
  {'u',   {{0xF5}},          {{0x91}},          {{0x91, 0x9D}},          {{0xA9}}},
  {'y',   {{0xF9}},          {{0xC1, 0x92}},    {{0xD2, 0x92}},          {{0xAF}}},
  {'J',   {{0xBD}},          {{}},              {{}},                    {{0xFB}}},
  {'K',   {{0xBE}},          {{}},              {{}},                    {{0xFC}}},
  {'L',   {{0xBF}},          {{}},              {{}},                    {{0xFD}}},
  {'U',   {{0xDC, 0x80}},    {{}},              {{}},                    {{0xDE, 0x80}}},
  {'I',   {{0xDD, 0x81}},    {{}},              {{}},                    {{0xDF, 0x81}}},
};

// kVowelSigns: what a lower-case vowel key does right after a consonant key whose result was
// P.
//   append:   the sign after P; P stays in the line, shift 0.
//   surround: `before`, P, then `after` (when not 0), replacing P: shift -(glyphs of P).
//   fused:    the vowel's column of kFused, replacing P; after a grantha key the separate
//             sign `after` is appended instead (shift 0), where the vowel has one.
// TTA (key g) has its own ligatures for i and ii: one glyph replacing P, shift -1.
enum class SignForm : unsigned char { append, surround, fused };
enum class FusedColumn : unsigned char { none, u, uu, pulli };

struct VowelSign {
  char key;
  SignForm form;
  unsigned char before;
  unsigned char after;
  unsigned char tta_ligature;
  FusedColumn column;
};

constexpr VowelSign kVowelSigns[] = {
  // key  form                 before  after  TTA    kFused
  {'a',   SignForm::append,    0x00,   0xD9,  0x00,  FusedColumn::none},  // aa
  {'s',   SignForm::append,    0x00,   0xDA,  0x82,  FusedColumn::none},  // i
  {'q',   SignForm::append,    0x00,   0xDB,  0x84,  FusedColumn::none},  // ii
  {'e',   SignForm::surround,  0x85,   0x00,  0x00,  FusedColumn::none},  // e
  {'w',   SignForm::surround,  0x86,   0x00,  0x00,  FusedColumn::none},  // ee
  {'r',   SignForm::surround,  0x87,   0x00,  0x00,  FusedColumn::none},  // ai
  {'v',   SignForm::surround,  0x85,   0xD9,  0x00,  FusedColumn::none},  // o
  {'c',   SignForm::surround,  0x86,   0xD9,  0x00,  FusedColumn::none},  // oo
  {'z',   SignForm::surround,  0x85,   0xF9,  0x00,  FusedColumn::none},  // au
  {'d',   SignForm::fused,     0x00,   0xD7,  0x00,  FusedColumn::u},     // u
  {'x',   SignForm::fused,     0x00,   0xD8,  0x00,  FusedColumn::uu},    // uu
  {'f',   SignForm::fused,     0x00,   0x00,  0x00,  FusedColumn::pulli}, // pulli
};

// clang-format on

// The class of any key code. Codes 128-255 (typed with Alt and the numeric pad) are glyph
// codes already: they pass through unchanged and end a pending syllable, like class 1. The
// class table covers 0-127 only and is never indexed past it. ch is a byte, so values outside
// 0-255 do not occur; should one arrive it types nothing (class 0).
int key_class(int ch) {
  if (ch < 0 || ch > 255) return kNoOutput;
  if (ch >= 128) return kPassThrough;
  return tam_char_type[ch];
}

const StandAlone* find_stand_alone(int key) {
  for (const StandAlone& row : kStandAlone)
    if (row.key == key) return &row;
  return nullptr;
}

const Fused* find_fused(int key) {
  for (const Fused& row : kFused)
    if (row.key == key) return &row;
  return nullptr;
}

const VowelSign* find_vowel_sign(int key) {
  for (const VowelSign& row : kVowelSigns)
    if (row.key == key) return &row;
  return nullptr;
}

// Places one code at the end of the result being built. A result never exceeds 4 codes (a
// prefix sign, two glyphs of a wide consonant and a suffix); the guard keeps the terminator.
void put(unsigned char code) {
  if (char_count >= 4) return;
  tamilchars[char_count] = code;
  ++char_count;
  tamilchars[char_count] = 0;
}

void put_glyphs(const unsigned char* s) {
  for (std::size_t i = 0; i < 4 && s[i] != 0; ++i) put(s[i]);
}

void put_glyphs(const Glyphs& g) {
  for (unsigned char code : g.code) {
    if (code == 0) break;
    put(code);
  }
}

void start_result() {
  char_count = 0;
  tamilchars[0] = 0;
}

// Replaces tamilchars with one column of prevchar's kFused row, if that column is filled.
int rewrite_fused(FusedColumn column) {
  const Fused* row = find_fused(prevchar);
  if (row == nullptr) return 0;
  if (column == FusedColumn::none) return 0;
  const Glyphs& form = column == FusedColumn::u    ? row->u
                       : column == FusedColumn::uu ? row->uu
                                                   : row->pulli;
  if (form.code[0] == 0) return 0;
  start_result();
  put_glyphs(form);
  char_count = 0;
  return 1;
}

}  // namespace

// The two lines of the Caps Lock warning, in the glyph codes of the keys that type them.
// "எச்சரிக்கை" (Warning!): e, h f, h, ; s, j f, j r.
const unsigned char kCapsWarningTitle[] = {0xE5, 0xAC, 0xE8, 0xB7, 0xDA, 0xA8, 0x87, 0xEA, 0x00};
// "CAPS LOCK விசையை அணைக்கவும்" (Switch off the CAPS LOCK key): ' s, h r, i r, space, f, b r,
// j f, j, ' d, m f.
// clang-format off
const unsigned char kCapsWarningText[] = {
    'C', 'A', 'P', 'S', ' ', 'L', 'O', 'C', 'K', ' ',
    0xA7, 0xDA, 0x87, 0xE8, 0x87, 0xE9,   // விசையை  வி சை யை
    ' ',
    0xE6, 0x87, 0xD0, 0xE2, 0xA8, 0xEA,   // அணைக்க  அ ணை க் க
    0x97, 0xB2,                           // வும்     வு ம்
    0x00};
// clang-format on

unsigned char* write_tamil_chars(int ch, int& pos_sta) {
  bufstatus = 0;
  const int cls = key_class(ch);
  // Out-of-range values are not key codes; remember them as a key that typed nothing.
  curkey = static_cast<std::int16_t>(cls == kNoOutput && (ch < 0 || ch > 255) ? 0 : ch);
  curchartype = static_cast<std::int16_t>(cls);

  switch (cls) {
    case kNoOutput:
    case kEnter:
      start_result();
      break;
    case kPassThrough:
      start_result();
      put(static_cast<unsigned char>(ch));
      break;
    case kKeepResult:
      // Backspace, Tab and Esc leave the previous result where it is: the editor and the line
      // buffer handle those keys themselves. Ctrl-J has nothing to type, and repeating the
      // previous result would insert a stray copy of the last syllable, so it gives nothing.
      if (ch == 10) start_result();
      break;
    case kUpperVowel:
    case kVowel:
    case kConsonant:
    case kGrantha:
    case kFixed: {
      // An upper-case vowel key types its lower-case key's vowel, except Z (the aytham).
      const int key = cls == kUpperVowel && ch != 'Z' ? ch + 32 : ch;
      start_result();
      if (const StandAlone* row = find_stand_alone(key)) put_glyphs(row->glyphs);
      break;
    }
    case kCapsLock:
      start_result();
      CapsOnMessage();
      break;
  }

  char_count = 0;
  if ((prevchartype == kConsonant || prevchartype == kGrantha) && curchartype == kVowel)
    process_char(curkey, 0);

  std::memcpy(prevtamilchars, tamilchars, sizeof tamilchars);
  prevchar = curkey;
  prevchartype = static_cast<std::int16_t>(key_class(curkey));
  pos_sta = bufstatus;
  return tamilchars;
}

int process_char(int c, int pos) {
  static_cast<void>(pos);  // the callers always pass 0: the sign goes at the cursor
  const VowelSign* sign = find_vowel_sign(c);
  if (sign == nullptr) return bufstatus;
  const int replace = FindBufStatus(prevtamilchars);

  switch (sign->form) {
    case SignForm::append:
      start_result();
      if (prevchar == 'g' && sign->tta_ligature != 0) {
        put(sign->tta_ligature);
        bufstatus = -1;
      } else {
        put(sign->after);
        bufstatus = 0;
      }
      break;
    case SignForm::surround:
      start_result();
      put(sign->before);
      put_glyphs(prevtamilchars);
      if (sign->after != 0) put(sign->after);
      bufstatus = static_cast<std::int16_t>(replace);
      break;
    case SignForm::fused:
      if (prevchartype == kGrantha && sign->after != 0) {
        start_result();
        put(sign->after);
        bufstatus = 0;
      } else {
        if (sign->column == FusedColumn::u) process_hu();
        if (sign->column == FusedColumn::uu) process_huuuu();
        if (sign->column == FusedColumn::pulli) process_iq();
        bufstatus = static_cast<std::int16_t>(replace);
      }
      break;
  }
  char_count = 0;
  return bufstatus;
}

int process_iq() { return rewrite_fused(FusedColumn::pulli); }

int process_hu() { return rewrite_fused(FusedColumn::u); }

int process_huuuu() { return rewrite_fused(FusedColumn::uu); }

int Istwochar(const unsigned char* p) {
  const unsigned char lead = p[0];
  return (lead >= 0xC0 && lead <= 0xD6) || (lead >= 0xDC && lead <= 0xDF) ? 1 : 0;
}

int FindBufStatus(const unsigned char* p) { return Istwochar(p) ? -2 : -1; }

void CapsOnMessage() {
  PopUp box(10, 7, 55, 11, 4, 13, 3, 14);
  // The console window is now the inside of the frame; each line centred on a row of its own,
  // the title on the first row and the advice on the last.
  text_info inside;
  gettextinfo(&inside);
  const int width = inside.winright - inside.winleft + 1;
  const int height = inside.winbottom - inside.wintop + 1;
  const unsigned char* const lines[2] = {kCapsWarningTitle, kCapsWarningText};
  const int rows[2] = {1, height};
  for (int i = 0; i < 2; ++i) {
    const int len = static_cast<int>(std::strlen(reinterpret_cast<const char*>(lines[i])));
    gotoxy((width - len) / 2 + 1, rows[i]);
    cputs(reinterpret_cast<const char*>(lines[i]));
  }
  delay(1000);
}

void ResetComposition() {
  std::memset(tamilchars, 0, sizeof tamilchars);
  std::memset(prevtamilchars, 0, sizeof prevtamilchars);
  char_count = 0;
  curkey = 0;
  prevchar = 0;
  curchartype = 0;
  prevchartype = 0;
  bufstatus = 0;
}

KeepComposition::KeepComposition()
    : count_(char_count),
      cur_(curkey),
      prev_(prevchar),
      cur_type_(curchartype),
      prev_type_(prevchartype),
      status_(bufstatus) {
  static_assert(sizeof chars_ == sizeof tamilchars && sizeof prev_chars_ == sizeof prevtamilchars);
  std::memcpy(chars_, tamilchars, sizeof chars_);
  std::memcpy(prev_chars_, prevtamilchars, sizeof prev_chars_);
}

KeepComposition::~KeepComposition() {
  std::memcpy(tamilchars, chars_, sizeof chars_);
  std::memcpy(prevtamilchars, prev_chars_, sizeof prev_chars_);
  char_count = count_;
  curkey = cur_;
  prevchar = prev_;
  curchartype = cur_type_;
  prevchartype = prev_type_;
  bufstatus = status_;
}
