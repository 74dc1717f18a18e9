// SPDX-License-Identifier: MIT
// The keys of the PC keyboard as the programs read them, in one table: for every key its
// plain, Shift, Ctrl and Alt forms as (ASCII, scan), the two bytes the BIOS keyboard service
// reports for a key press. getch returns the ASCII byte, or for an extended key (ASCII 0) a
// 0 and then the scan code.
//
// Every back end's key map (the terminal's escape sequences, the SDL window's keys, the
// browser's key events) and the key scripts' key names take their codes from this table, so
// that a key gives the program the same bytes everywhere; the names below it are the
// programs' own for the keys they compare.
#pragma once

namespace platform {

// One form of a key: the ASCII byte (0 for an extended key) and the key's scan code. Both 0:
// the PC gave nothing for this form of the key.
struct PcCode {
  unsigned char ascii = 0;
  unsigned char scan = 0;

  constexpr bool given() const { return ascii != 0 || scan != 0; }
  constexpr bool extended() const { return ascii == 0 && scan != 0; }
  friend constexpr bool operator==(const PcCode&, const PcCode&) = default;
};

// The keys of the table, in its order: the function keys, the cursor block, the four named
// keys of the main block, and the keys that type a character (by their US legends).
// clang-format off
enum class PcKeyId : unsigned char {
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  home, up, pgup, left, right, end, down, pgdn, ins, del,
  enter, esc, tab, backspace,
  a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
  d0, d1, d2, d3, d4, d5, d6, d7, d8, d9,
  minus, equals, lbracket, rbracket, backslash, semicolon, quote, backquote, comma, period,
  slash,
  count,
};
// clang-format on

// A key's four forms. When several modifiers are held the BIOS reports the form of the
// strongest: Alt over Ctrl over Shift.
struct PcKeyForms {
  PcKeyId id;
  const char* name;  // the key's name as the key scripts and messages write it
  PcCode plain, shift, ctrl, alt;
};

// Values: IBM PC/AT keyboard scan codes (scan code set 1) and the enhanced keyboard service
// (interrupt 16h, function 10h), which reports the cursor block's Ctrl and Alt forms, Ctrl-
// and Alt-Tab, Alt-Esc, Alt-Enter, Alt-Backspace and Alt with the punctuation keys, and F11
// and F12. Shift changes nothing in the cursor block. The character keys' Shift forms are
// those of the US layout; a back end types the host layout's characters instead.
// clang-format off
inline constexpr PcKeyForms kPcKeys[] = {
  //                      plain       Shift       Ctrl        Alt
  {PcKeyId::f1,   "F1",   {0,  59},   {0,  84},   {0,  94},   {0, 104}},
  {PcKeyId::f2,   "F2",   {0,  60},   {0,  85},   {0,  95},   {0, 105}},
  {PcKeyId::f3,   "F3",   {0,  61},   {0,  86},   {0,  96},   {0, 106}},
  {PcKeyId::f4,   "F4",   {0,  62},   {0,  87},   {0,  97},   {0, 107}},
  {PcKeyId::f5,   "F5",   {0,  63},   {0,  88},   {0,  98},   {0, 108}},
  {PcKeyId::f6,   "F6",   {0,  64},   {0,  89},   {0,  99},   {0, 109}},
  {PcKeyId::f7,   "F7",   {0,  65},   {0,  90},   {0, 100},   {0, 110}},
  {PcKeyId::f8,   "F8",   {0,  66},   {0,  91},   {0, 101},   {0, 111}},
  {PcKeyId::f9,   "F9",   {0,  67},   {0,  92},   {0, 102},   {0, 112}},
  {PcKeyId::f10,  "F10",  {0,  68},   {0,  93},   {0, 103},   {0, 113}},
  {PcKeyId::f11,  "F11",  {0, 133},   {0, 135},   {0, 137},   {0, 139}},
  {PcKeyId::f12,  "F12",  {0, 134},   {0, 136},   {0, 138},   {0, 140}},
  {PcKeyId::home, "Home", {0,  71},   {0,  71},   {0, 119},   {0, 151}},
  {PcKeyId::up,   "Up",   {0,  72},   {0,  72},   {0, 141},   {0, 152}},
  {PcKeyId::pgup, "PgUp", {0,  73},   {0,  73},   {0, 132},   {0, 153}},
  {PcKeyId::left, "Left", {0,  75},   {0,  75},   {0, 115},   {0, 155}},
  {PcKeyId::right, "Right", {0, 77},  {0,  77},   {0, 116},   {0, 157}},
  {PcKeyId::end,  "End",  {0,  79},   {0,  79},   {0, 117},   {0, 159}},
  {PcKeyId::down, "Down", {0,  80},   {0,  80},   {0, 145},   {0, 154}},
  {PcKeyId::pgdn, "PgDn", {0,  81},   {0,  81},   {0, 118},   {0, 161}},
  {PcKeyId::ins,  "Ins",  {0,  82},   {0,  82},   {0, 146},   {0, 162}},
  {PcKeyId::del,  "Del",  {0,  83},   {0,  83},   {0, 147},   {0, 163}},
  {PcKeyId::enter, "Enter", {13, 28}, {13,  28},  {10,  28},  {0,  28}},
  {PcKeyId::esc,  "Esc",  {27,  1},   {27,   1},  {27,   1},  {0,   1}},
  {PcKeyId::tab,  "Tab",  {9,  15},   {0,   15},  {0,  148},  {0, 165}},
  {PcKeyId::backspace, "Backspace", {8, 14}, {8, 14}, {127, 14}, {0, 14}},
  {PcKeyId::a,    "A",    {'a', 30},  {'A', 30},  {1,  30},   {0,  30}},
  {PcKeyId::b,    "B",    {'b', 48},  {'B', 48},  {2,  48},   {0,  48}},
  {PcKeyId::c,    "C",    {'c', 46},  {'C', 46},  {3,  46},   {0,  46}},
  {PcKeyId::d,    "D",    {'d', 32},  {'D', 32},  {4,  32},   {0,  32}},
  {PcKeyId::e,    "E",    {'e', 18},  {'E', 18},  {5,  18},   {0,  18}},
  {PcKeyId::f,    "F",    {'f', 33},  {'F', 33},  {6,  33},   {0,  33}},
  {PcKeyId::g,    "G",    {'g', 34},  {'G', 34},  {7,  34},   {0,  34}},
  {PcKeyId::h,    "H",    {'h', 35},  {'H', 35},  {8,  35},   {0,  35}},
  {PcKeyId::i,    "I",    {'i', 23},  {'I', 23},  {9,  23},   {0,  23}},
  {PcKeyId::j,    "J",    {'j', 36},  {'J', 36},  {10, 36},   {0,  36}},
  {PcKeyId::k,    "K",    {'k', 37},  {'K', 37},  {11, 37},   {0,  37}},
  {PcKeyId::l,    "L",    {'l', 38},  {'L', 38},  {12, 38},   {0,  38}},
  {PcKeyId::m,    "M",    {'m', 50},  {'M', 50},  {13, 50},   {0,  50}},
  {PcKeyId::n,    "N",    {'n', 49},  {'N', 49},  {14, 49},   {0,  49}},
  {PcKeyId::o,    "O",    {'o', 24},  {'O', 24},  {15, 24},   {0,  24}},
  {PcKeyId::p,    "P",    {'p', 25},  {'P', 25},  {16, 25},   {0,  25}},
  {PcKeyId::q,    "Q",    {'q', 16},  {'Q', 16},  {17, 16},   {0,  16}},
  {PcKeyId::r,    "R",    {'r', 19},  {'R', 19},  {18, 19},   {0,  19}},
  {PcKeyId::s,    "S",    {'s', 31},  {'S', 31},  {19, 31},   {0,  31}},
  {PcKeyId::t,    "T",    {'t', 20},  {'T', 20},  {20, 20},   {0,  20}},
  {PcKeyId::u,    "U",    {'u', 22},  {'U', 22},  {21, 22},   {0,  22}},
  {PcKeyId::v,    "V",    {'v', 47},  {'V', 47},  {22, 47},   {0,  47}},
  {PcKeyId::w,    "W",    {'w', 17},  {'W', 17},  {23, 17},   {0,  17}},
  {PcKeyId::x,    "X",    {'x', 45},  {'X', 45},  {24, 45},   {0,  45}},
  {PcKeyId::y,    "Y",    {'y', 21},  {'Y', 21},  {25, 21},   {0,  21}},
  {PcKeyId::z,    "Z",    {'z', 44},  {'Z', 44},  {26, 44},   {0,  44}},
  {PcKeyId::d0,   "0",    {'0', 11},  {')', 11},  {},         {0, 129}},
  {PcKeyId::d1,   "1",    {'1',  2},  {'!',  2},  {},         {0, 120}},
  {PcKeyId::d2,   "2",    {'2',  3},  {'@',  3},  {0,   3},   {0, 121}},  // Ctrl-@: NUL
  {PcKeyId::d3,   "3",    {'3',  4},  {'#',  4},  {},         {0, 122}},
  {PcKeyId::d4,   "4",    {'4',  5},  {'$',  5},  {},         {0, 123}},
  {PcKeyId::d5,   "5",    {'5',  6},  {'%',  6},  {},         {0, 124}},
  {PcKeyId::d6,   "6",    {'6',  7},  {'^',  7},  {30,  7},   {0, 125}},  // Ctrl-^
  {PcKeyId::d7,   "7",    {'7',  8},  {'&',  8},  {},         {0, 126}},
  {PcKeyId::d8,   "8",    {'8',  9},  {'*',  9},  {},         {0, 127}},
  {PcKeyId::d9,   "9",    {'9', 10},  {'(', 10},  {},         {0, 128}},
  {PcKeyId::minus, "-",   {'-', 12},  {'_', 12},  {31, 12},   {0, 130}},  // Ctrl-_
  {PcKeyId::equals, "=",  {'=', 13},  {'+', 13},  {},         {0, 131}},
  {PcKeyId::lbracket, "[", {'[', 26}, {'{', 26},  {27, 26},   {0,  26}},
  {PcKeyId::rbracket, "]", {']', 27}, {'}', 27},  {29, 27},   {0,  27}},
  {PcKeyId::backslash, "\\", {'\\', 43}, {'|', 43}, {28, 43}, {0,  43}},
  {PcKeyId::semicolon, ";", {';', 39}, {':', 39}, {},         {0,  39}},
  {PcKeyId::quote, "'",   {'\'', 40}, {'"', 40},  {},         {0,  40}},
  {PcKeyId::backquote, "`", {'`', 41}, {'~', 41}, {},         {0,  41}},
  {PcKeyId::comma, ",",   {',', 51},  {'<', 51},  {},         {0,  51}},
  {PcKeyId::period, ".",  {'.', 52},  {'>', 52},  {},         {0,  52}},
  {PcKeyId::slash, "/",   {'/', 53},  {'?', 53},  {},         {0,  53}},
};
// clang-format on

// The rows stand in the order of their ids, so that a key's row is found by its id.
constexpr bool pc_keys_in_order() {
  int i = 0;
  for (const PcKeyForms& k : kPcKeys)
    if (static_cast<int>(k.id) != i++) return false;
  return i == static_cast<int>(PcKeyId::count);
}
static_assert(pc_keys_in_order(), "one row per key, in the order of PcKeyId");

constexpr const PcKeyForms& pc_key(PcKeyId id) { return kPcKeys[static_cast<int>(id)]; }

// --- The programs' names for the keys they compare -----------------------------------------

// Ordinary keys: the byte getch returns.
constexpr int kEnter = pc_key(PcKeyId::enter).plain.ascii;
constexpr int kEsc = pc_key(PcKeyId::esc).plain.ascii;
constexpr int kTab = pc_key(PcKeyId::tab).plain.ascii;
constexpr int kBackspace = pc_key(PcKeyId::backspace).plain.ascii;

// Extended keys: the scan code getch returns after the 0.
constexpr int kScanF1 = pc_key(PcKeyId::f1).plain.scan;
constexpr int kScanF2 = pc_key(PcKeyId::f2).plain.scan;
constexpr int kScanF3 = pc_key(PcKeyId::f3).plain.scan;
constexpr int kScanF4 = pc_key(PcKeyId::f4).plain.scan;
constexpr int kScanF5 = pc_key(PcKeyId::f5).plain.scan;
constexpr int kScanF6 = pc_key(PcKeyId::f6).plain.scan;
constexpr int kScanF7 = pc_key(PcKeyId::f7).plain.scan;
constexpr int kScanF8 = pc_key(PcKeyId::f8).plain.scan;
constexpr int kScanF9 = pc_key(PcKeyId::f9).plain.scan;
constexpr int kScanF10 = pc_key(PcKeyId::f10).plain.scan;
constexpr int kScanF11 = pc_key(PcKeyId::f11).plain.scan;
constexpr int kScanF12 = pc_key(PcKeyId::f12).plain.scan;

constexpr int kScanHome = pc_key(PcKeyId::home).plain.scan;
constexpr int kScanUp = pc_key(PcKeyId::up).plain.scan;
constexpr int kScanPgUp = pc_key(PcKeyId::pgup).plain.scan;
constexpr int kScanLeft = pc_key(PcKeyId::left).plain.scan;
constexpr int kScanRight = pc_key(PcKeyId::right).plain.scan;
constexpr int kScanEnd = pc_key(PcKeyId::end).plain.scan;
constexpr int kScanDown = pc_key(PcKeyId::down).plain.scan;
constexpr int kScanPgDn = pc_key(PcKeyId::pgdn).plain.scan;
constexpr int kScanIns = pc_key(PcKeyId::ins).plain.scan;
constexpr int kScanDel = pc_key(PcKeyId::del).plain.scan;
constexpr int kScanShiftTab = pc_key(PcKeyId::tab).shift.scan;

// The scan code of a key's Shift, Ctrl or Alt form (0 where the PC gave none, or where that
// form is an ordinary byte): alt_scan(PcKeyId::x) is Alt-X, ctrl_scan(PcKeyId::left)
// Ctrl-Left, shift_scan(PcKeyId::f1) Shift-F1.
constexpr int shift_scan(PcKeyId id) {
  return pc_key(id).shift.extended() ? pc_key(id).shift.scan : 0;
}
constexpr int ctrl_scan(PcKeyId id) {
  return pc_key(id).ctrl.extended() ? pc_key(id).ctrl.scan : 0;
}
constexpr int alt_scan(PcKeyId id) { return pc_key(id).alt.extended() ? pc_key(id).alt.scan : 0; }

// The byte of a Ctrl-letter: ctrl_byte('Y') is 25.
constexpr int ctrl_byte(char letter) {
  return letter >= 'a' && letter <= 'z'   ? letter - 'a' + 1
         : letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1
                                          : 0;
}

}  // namespace platform
