// SPDX-License-Identifier: MIT
// The sdl back end's key map, from tables: every PC key as DOS reads it.
#include "sdl/sdl_keys.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using platform::PcKey;
using platform::sdl_key_to_pc;
using platform::sdl_text_to_pc;
using Kind = PcKey::Kind;

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::none:
      return "none";
    case Kind::byte:
      return "byte";
    case Kind::extended:
      return "extended";
    case Kind::text:
      return "text";
    case Kind::fullscreen:
      return "fullscreen";
    case Kind::paste:
      return "paste";
  }
  return "?";
}

struct KeyCase {
  const char* what;  // the key as a user names it
  SDL_Keycode sym;
  Uint16 mod;
  Kind kind;
  int code;  // byte or scan code; ignored for text, none and fullscreen
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
  return os << c.what << " (sym " << c.sym << ", mod 0x" << std::hex << c.mod << std::dec << ") -> "
            << kind_name(c.kind) << " " << c.code;
}

constexpr Uint16 S = KMOD_LSHIFT;
constexpr Uint16 C = KMOD_LCTRL;
constexpr Uint16 A = KMOD_LALT;
constexpr Uint16 RA = KMOD_RALT;
constexpr Uint16 RC = KMOD_RCTRL;
constexpr Uint16 N = KMOD_NUM;
constexpr Uint16 CAPS = KMOD_CAPS;

// Expected values: the PC BIOS keyboard codes (plain, Shift, Ctrl and Alt combinations of the
// function keys and the cursor block, Alt-letters by the letter's key, F11 and F12).
// clang-format off
const KeyCase kKeyCases[] = {
  // Printable keys type through text input, with or without Shift and Caps Lock.
  {"a",          SDLK_a,            0,     Kind::text,     0},
  {"Shift-a",    SDLK_a,            S,     Kind::text,     0},
  {"Caps a",     SDLK_a,            CAPS,  Kind::text,     0},
  {"1",          SDLK_1,            0,     Kind::text,     0},
  {"Shift-1",    SDLK_1,            S,     Kind::text,     0},
  {"space",      SDLK_SPACE,        0,     Kind::text,     0},
  {"/",          SDLK_SLASH,        0,     Kind::text,     0},
  {"'",          SDLK_QUOTE,        S,     Kind::text,     0},
  {"Num 7",      SDLK_KP_7,         N,     Kind::text,     0},
  {"Num .",      SDLK_KP_PERIOD,    N,     Kind::text,     0},
  {"keypad +",   SDLK_KP_PLUS,      0,     Kind::text,     0},
  {"keypad /",   SDLK_KP_DIVIDE,    N,     Kind::text,     0},
  // The named bytes.
  {"Enter",      SDLK_RETURN,       0,     Kind::byte,    13},
  {"keypad Enter", SDLK_KP_ENTER,   N,     Kind::byte,    13},
  {"Shift-Enter", SDLK_RETURN,      S,     Kind::byte,    13},
  {"Ctrl-Enter", SDLK_RETURN,       C,     Kind::byte,    10},
  {"Esc",        SDLK_ESCAPE,       0,     Kind::byte,    27},
  {"Tab",        SDLK_TAB,          0,     Kind::byte,     9},
  {"Shift-Tab",  SDLK_TAB,          S,     Kind::extended, 15},
  {"Backspace",  SDLK_BACKSPACE,    0,     Kind::byte,     8},
  {"Ctrl-Backspace", SDLK_BACKSPACE, C,    Kind::byte,   127},
  // Ctrl-letters and the other control characters; Num Lock changes nothing.
  {"Ctrl-A",     SDLK_a,            C,     Kind::byte,     1},
  {"Ctrl-Z",     SDLK_z,            C,     Kind::byte,    26},
  {"right Ctrl-K", SDLK_k,          RC,    Kind::byte,    11},
  {"Ctrl-Shift-Y", SDLK_y,          C | S, Kind::byte,    25},
  {"Ctrl-Y Num", SDLK_y,            C | N, Kind::byte,    25},
  {"Ctrl-[",     SDLK_LEFTBRACKET,  C,     Kind::byte,    27},
  {"Ctrl-\\",    SDLK_BACKSLASH,    C,     Kind::byte,    28},
  {"Ctrl-]",     SDLK_RIGHTBRACKET, C,     Kind::byte,    29},
  {"Ctrl-6",     SDLK_6,            C,     Kind::byte,    30},
  {"Ctrl--",     SDLK_MINUS,        C,     Kind::byte,    31},
  {"Ctrl-2",     SDLK_2,            C,     Kind::extended, 3},
  {"Ctrl-;",     SDLK_SEMICOLON,    C,     Kind::none,     0},
  // Function keys in all four shifts.
  {"F1",         SDLK_F1,           0,     Kind::extended, 59},
  {"F10",        SDLK_F10,          0,     Kind::extended, 68},
  {"F11",        SDLK_F11,          0,     Kind::extended, 133},
  {"F12",        SDLK_F12,          N,     Kind::extended, 134},
  {"Shift-F1",   SDLK_F1,           S,     Kind::extended, 84},
  {"Shift-F12",  SDLK_F12,          S,     Kind::extended, 136},
  {"Ctrl-F1",    SDLK_F1,           C,     Kind::extended, 94},
  {"Ctrl-F11",   SDLK_F11,          C,     Kind::extended, 137},
  {"Alt-F1",     SDLK_F1,           A,     Kind::extended, 104},
  {"Alt-F4",     SDLK_F4,           A,     Kind::extended, 107},
  {"Alt-F5",     SDLK_F5,           A,     Kind::extended, 108},
  {"Alt-F6",     SDLK_F6,           A,     Kind::extended, 109},
  {"right Alt-F4", SDLK_F4,         RA,    Kind::extended, 107},
  {"Alt-F12",    SDLK_F12,          A,     Kind::extended, 140},
  // The cursor block, and the keypad as the cursor block with Num Lock off.
  {"Home",       SDLK_HOME,         0,     Kind::extended, 71},
  {"Up",         SDLK_UP,           0,     Kind::extended, 72},
  {"PgUp",       SDLK_PAGEUP,       0,     Kind::extended, 73},
  {"Left",       SDLK_LEFT,         0,     Kind::extended, 75},
  {"Right",      SDLK_RIGHT,        0,     Kind::extended, 77},
  {"End",        SDLK_END,          0,     Kind::extended, 79},
  {"Down",       SDLK_DOWN,         0,     Kind::extended, 80},
  {"PgDn",       SDLK_PAGEDOWN,     0,     Kind::extended, 81},
  {"Ins",        SDLK_INSERT,       0,     Kind::extended, 82},
  {"Del",        SDLK_DELETE,       0,     Kind::extended, 83},
  // The clipboard's keys: Ctrl-Ins copies (the enhanced keyboard's code), Shift-Ins pastes.
  {"Ctrl-Ins",   SDLK_INSERT,       C,     Kind::extended, 146},
  {"Shift-Ins",  SDLK_INSERT,       S,     Kind::paste,    0},
  {"Shift-keypad 0", SDLK_KP_0,     S,     Kind::paste,    0},
  {"Alt-Ins",    SDLK_INSERT,       A,     Kind::extended, 162},
  {"Up Num",     SDLK_UP,           N,     Kind::extended, 72},
  {"Shift-Left", SDLK_LEFT,         S,     Kind::extended, 75},
  {"Ctrl-Left",  SDLK_LEFT,         C,     Kind::extended, 115},
  {"Ctrl-Right", SDLK_RIGHT,        C,     Kind::extended, 116},
  {"Ctrl-End",   SDLK_END,          C,     Kind::extended, 117},
  {"Ctrl-PgDn",  SDLK_PAGEDOWN,     C,     Kind::extended, 118},
  {"Ctrl-Home",  SDLK_HOME,         C,     Kind::extended, 119},
  {"Ctrl-PgUp",  SDLK_PAGEUP,       C,     Kind::extended, 132},
  {"Ctrl-Up",    SDLK_UP,           C,     Kind::extended, 141},
  {"Alt-Left",   SDLK_LEFT,         A,     Kind::extended, 155},
  {"keypad 7",   SDLK_KP_7,         0,     Kind::extended, 71},
  {"keypad 8",   SDLK_KP_8,         0,     Kind::extended, 72},
  {"keypad 3",   SDLK_KP_3,         0,     Kind::extended, 81},
  {"keypad 0",   SDLK_KP_0,         0,     Kind::extended, 82},
  {"keypad .",   SDLK_KP_PERIOD,    0,     Kind::extended, 83},
  {"keypad 5",   SDLK_KP_5,         0,     Kind::none,     0},
  {"Ctrl-keypad 4", SDLK_KP_4,      C,     Kind::extended, 115},
  // Alt-letters by their keys' scan codes, either Alt, Shift or Caps Lock too.
  {"Alt-Q",      SDLK_q,            A,     Kind::extended, 16},
  {"Alt-P",      SDLK_p,            A,     Kind::extended, 25},
  {"Alt-A",      SDLK_a,            A,     Kind::extended, 30},
  {"Alt-L",      SDLK_l,            A,     Kind::extended, 38},
  {"Alt-Z",      SDLK_z,            A,     Kind::extended, 44},
  {"Alt-M",      SDLK_m,            A,     Kind::extended, 50},
  {"Alt-E",      SDLK_e,            A,     Kind::extended, 18},
  {"right Alt-X", SDLK_x,           RA,    Kind::extended, 45},
  {"Alt-Shift-F", SDLK_f,           A | S, Kind::extended, 33},
  {"Alt-F Caps", SDLK_f,            A | CAPS, Kind::extended, 33},
  {"Alt-1",      SDLK_1,            A,     Kind::extended, 120},
  {"Alt-9",      SDLK_9,            A,     Kind::extended, 128},
  {"Alt-0",      SDLK_0,            A,     Kind::extended, 129},
  {"Alt--",      SDLK_MINUS,        A,     Kind::extended, 130},
  {"Alt-=",      SDLK_EQUALS,       A,     Kind::extended, 131},
  {"Alt-;",      SDLK_SEMICOLON,    A,     Kind::extended, 39},
  {"Alt-Esc",    SDLK_ESCAPE,       A,     Kind::none,     0},
  // Alt-Enter is the window's full-screen toggle; the program never sees it.
  {"Alt-Enter",  SDLK_RETURN,       A,     Kind::fullscreen, 0},
  {"Alt-keypad Enter", SDLK_KP_ENTER, A,   Kind::fullscreen, 0},
  // Ctrl and Alt together is AltGr on some hosts: whatever it types comes as text.
  {"Ctrl-Alt-Q", SDLK_q,            C | A, Kind::text,     0},
  // Keys without a meaning to DOS programs.
  {"Shift alone", SDLK_LSHIFT,      S,     Kind::none,     0},
  {"Alt alone",  SDLK_LALT,         A,     Kind::none,     0},
  {"Caps Lock",  SDLK_CAPSLOCK,     0,     Kind::none,     0},
  {"Print Screen", SDLK_PRINTSCREEN, 0,    Kind::none,     0},
  {"F13",        SDLK_F13,          0,     Kind::none,     0},
};
// clang-format on

TEST(SdlKeys, EveryPcKeyAsDosReadsIt) {
  for (const KeyCase& c : kKeyCases) {
    const PcKey got = sdl_key_to_pc(c.sym, c.mod);
    EXPECT_EQ(kind_name(got.kind), std::string(kind_name(c.kind))) << c;
    if (c.kind == Kind::byte || c.kind == Kind::extended) {
      EXPECT_EQ(static_cast<int>(got.code), c.code) << c;
    }
  }
}

// Every Alt-letter gets a distinct scan code from the letter rows of the PC keyboard.
TEST(SdlKeys, AltLettersAreDistinctLetterRowScanCodes) {
  bool seen[256] = {};
  for (SDL_Keycode sym = SDLK_a; sym <= SDLK_z; ++sym) {
    const PcKey got = sdl_key_to_pc(sym, A);
    ASSERT_EQ(got.kind, Kind::extended) << static_cast<char>(sym);
    const int scan = got.code;
    EXPECT_TRUE((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                (scan >= 44 && scan <= 50))
        << static_cast<char>(sym) << " -> " << scan;
    EXPECT_FALSE(seen[scan]) << static_cast<char>(sym) << " -> " << scan;
    seen[scan] = true;
  }
}

struct TextCase {
  const char* utf8;
  const char* bytes;
};

// clang-format off
const TextCase kTextCases[] = {
  {"a",          "a"},
  {"A",          "A"},
  {"~",          "~"},
  {" ",          " "},
  {"ab",         "ab"},           // an input method may hand over several at once
  {"\xc3\xa9",   ""},             // e acute: not ASCII, would be a Tamil glyph code
  {"x\xe0\xae\x95y", "xy"},       // a Tamil letter between two ASCII ones
  {"\x7f",       ""},
  {"\t",         ""},             // control characters come from key presses, not text
  {"",           ""},
};
// clang-format on

TEST(SdlKeys, TextInputTypesPrintableAsciiOnly) {
  for (const TextCase& c : kTextCases) {
    EXPECT_EQ(sdl_text_to_pc(c.utf8), std::string(c.bytes)) << "text \"" << c.utf8 << "\"";
  }
  EXPECT_EQ(sdl_text_to_pc(nullptr), "");
}

}  // namespace
