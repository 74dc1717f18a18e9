// SPDX-License-Identifier: MIT
// The web back end's key map, from tables: every PC key as DOS reads it, and which keys the
// browser is kept from.
#include "web/web_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using platform::web_key_to_pc;
using platform::WebKey;
using platform::WebKeyEvent;
using Kind = WebKey::Kind;

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::none:
      return "none";
    case Kind::byte:
      return "byte";
    case Kind::extended:
      return "extended";
    case Kind::paste:
      return "paste";
  }
  return "?";
}

// Modifiers held, as bits.
constexpr int S = 1;
constexpr int C = 2;
constexpr int A = 4;
constexpr int M = 8;
constexpr int N = 16;  // Num Lock on

WebKeyEvent event(const char* key, const char* code, int mods) {
  WebKeyEvent e;
  e.key = key;
  e.code = code;
  e.shift = (mods & S) != 0;
  e.ctrl = (mods & C) != 0;
  e.alt = (mods & A) != 0;
  e.meta = (mods & M) != 0;
  e.num_lock = (mods & N) != 0;
  return e;
}

struct KeyCase {
  const char* what;  // the key as a user names it
  const char* key;   // KeyboardEvent.key
  const char* code;  // KeyboardEvent.code
  int mods;
  Kind kind;
  int code_out;    // byte or scan code; ignored for none and paste
  bool prevented;  // the browser kept from the key
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
  return os << c.what << " (key \"" << c.key << "\", code \"" << c.code << "\", mods " << c.mods
            << ") -> " << kind_name(c.kind) << " " << c.code_out
            << (c.prevented ? " prevented" : " not prevented");
}

constexpr bool P = true;   // prevented
constexpr bool L = false;  // left to the browser

// Expected values: the PC BIOS keyboard codes, as the sdl key map gives them.
// clang-format off
const KeyCase kKeyCases[] = {
  // Printable ASCII characters as their byte, in the layout the browser applied.
  {"a",              "a",     "KeyA",        0,     Kind::byte,      'a', P},
  {"Shift-a",        "A",     "KeyA",        S,     Kind::byte,      'A', P},
  {"AZERTY a",       "a",     "KeyQ",        0,     Kind::byte,      'a', P},
  {"Shift-1",        "!",     "Digit1",      S,     Kind::byte,      '!', P},
  {"space",          " ",     "Space",       0,     Kind::byte,      ' ', P},
  {"~",              "~",     "Backquote",   S,     Kind::byte,      '~', P},
  {"keypad 7 Num",   "7",     "Numpad7",     N,     Kind::byte,      '7', P},
  {"keypad . Num",   ".",     "NumpadDecimal", N,   Kind::byte,      '.', P},
  {"keypad +",       "+",     "NumpadAdd",   0,     Kind::byte,      '+', P},
  {"keypad /",       "/",     "NumpadDivide", N,    Kind::byte,      '/', P},
  // Characters outside ASCII, dead keys and keys the browser cannot name are the browser's.
  {"Tamil ka",       "\xe0\xae\x95", "KeyH", 0,     Kind::none,        0, L},
  {"e acute",        "\xc3\xa9", "Digit2",   0,     Kind::none,        0, L},
  {"Cyrillic ef",    "\xd1\x84", "KeyA",     0,     Kind::none,        0, L},
  {"dead key",       "Dead",  "BracketLeft", 0,     Kind::none,        0, L},
  {"Unidentified",   "Unidentified", "KeyA", 0,     Kind::none,        0, L},
  {"Ctrl-Unidentified", "Unidentified", "KeyA", C,  Kind::none,        0, L},
  {"input method",   "Process", "KeyA",      0,     Kind::none,        0, L},
  {"empty key",      "",      "",            0,     Kind::none,        0, L},
  // The named bytes.
  {"Enter",          "Enter", "Enter",       0,     Kind::byte,       13, P},
  {"keypad Enter",   "Enter", "NumpadEnter", N,     Kind::byte,       13, P},
  {"Shift-Enter",    "Enter", "Enter",       S,     Kind::byte,       13, P},
  {"Ctrl-Enter",     "Enter", "Enter",       C,     Kind::byte,       10, P},
  {"Esc",            "Escape", "Escape",     0,     Kind::byte,       27, P},
  {"Ctrl-Esc",       "Escape", "Escape",     C,     Kind::byte,       27, P},
  {"Tab",            "Tab",   "Tab",         0,     Kind::byte,        9, P},
  {"Shift-Tab",      "Tab",   "Tab",         S,     Kind::extended,   15, P},
  {"Ctrl-Tab",       "Tab",   "Tab",         C,     Kind::none,        0, L},
  {"Alt-Tab",        "Tab",   "Tab",         A,     Kind::none,        0, L},
  {"Backspace",      "Backspace", "Backspace", 0,   Kind::byte,        8, P},
  {"Shift-Backspace", "Backspace", "Backspace", S,  Kind::byte,        8, P},
  {"Ctrl-Backspace", "Backspace", "Backspace", C,   Kind::byte,      127, P},
  {"Alt-Backspace",  "Backspace", "Backspace", A,   Kind::extended,   14, P},
  {"Alt-Esc",        "Escape", "Escape",     A,     Kind::none,        0, L},
  // Alt-Enter: the page's own full screen, never the program's, never the browser's.
  {"Alt-Enter",      "Enter", "Enter",       A,     Kind::none,        0, P},
  {"Alt-keypad Enter", "Enter", "NumpadEnter", A | N, Kind::none,      0, P},
  // Ctrl-letters 1-26 by the layout's letter, by the key's place where it has no ASCII one.
  {"Ctrl-A",         "a",     "KeyA",        C,     Kind::byte,        1, P},
  {"Ctrl-Z",         "z",     "KeyZ",        C,     Kind::byte,       26, P},
  {"Ctrl-W",         "w",     "KeyW",        C,     Kind::byte,       23, P},
  {"Ctrl-S",         "s",     "KeyS",        C,     Kind::byte,       19, P},
  {"Ctrl-P",         "p",     "KeyP",        C,     Kind::byte,       16, P},
  {"Ctrl-F",         "f",     "KeyF",        C,     Kind::byte,        6, P},
  {"Ctrl-Shift-Y",   "Y",     "KeyY",        C | S, Kind::byte,       25, P},
  {"Ctrl-Y Num",     "y",     "KeyY",        C | N, Kind::byte,       25, P},
  {"AZERTY Ctrl-A",  "a",     "KeyQ",        C,     Kind::byte,        1, P},
  {"Dvorak Ctrl-K",  "k",     "KeyV",        C,     Kind::byte,       11, P},
  {"Tamil Ctrl-K",   "\xe0\xae\x95", "KeyK", C,     Kind::byte,       11, P},
  {"Cyrillic Ctrl-A", "\xd1\x84", "KeyA",    C,     Kind::byte,        1, P},
  {"Ctrl dead key",  "Dead",  "KeyE",        C,     Kind::byte,        5, P},
  {"AZERTY Ctrl-,",  ",",     "KeyM",        C,     Kind::none,        0, L},
  // The other control characters the PC keyboard had.
  {"Ctrl-[",         "[",     "BracketLeft", C,     Kind::byte,       27, P},
  {"Ctrl-\\",        "\\",    "Backslash",   C,     Kind::byte,       28, P},
  {"Ctrl-]",         "]",     "BracketRight", C,    Kind::byte,       29, P},
  {"Ctrl-6",         "6",     "Digit6",      C,     Kind::byte,       30, P},
  {"Ctrl-^",         "^",     "Digit6",      C | S, Kind::byte,       30, P},
  {"Ctrl--",         "-",     "Minus",       C,     Kind::byte,       31, P},
  {"Ctrl-_",         "_",     "Minus",       C | S, Kind::byte,       31, P},
  {"Ctrl-2",         "2",     "Digit2",      C,     Kind::extended,    3, P},
  {"Ctrl-@",         "@",     "Digit2",      C | S, Kind::extended,    3, P},
  {"Tamil Ctrl-[",   "\xe0\xae\x9c", "BracketLeft", C, Kind::byte,    27, P},
  {"Ctrl-;",         ";",     "Semicolon",   C,     Kind::none,        0, L},
  {"Ctrl-=",         "=",     "Equal",       C,     Kind::none,        0, L},
  {"Ctrl-1",         "1",     "Digit1",      C,     Kind::none,        0, L},
  {"Ctrl-keypad -",  "-",     "NumpadSubtract", C,  Kind::none,        0, L},
  {"Ctrl-keypad 7 Num", "7",  "Numpad7",     C | N, Kind::none,        0, L},
  // Function keys in all four shifts, which keeps reload, help, find, full screen and the
  // developer tools from the browser.
  {"F1",             "F1",    "F1",          0,     Kind::extended,   59, P},
  {"F3",             "F3",    "F3",          0,     Kind::extended,   61, P},
  {"F5",             "F5",    "F5",          0,     Kind::extended,   63, P},
  {"F7",             "F7",    "F7",          0,     Kind::extended,   65, P},
  {"F10",            "F10",   "F10",         0,     Kind::extended,   68, P},
  {"F11",            "F11",   "F11",         0,     Kind::extended,  133, P},
  {"F12",            "F12",   "F12",         N,     Kind::extended,  134, P},
  {"Shift-F1",       "F1",    "F1",          S,     Kind::extended,   84, P},
  {"Shift-F12",      "F12",   "F12",         S,     Kind::extended,  136, P},
  {"Ctrl-F1",        "F1",    "F1",          C,     Kind::extended,   94, P},
  {"Ctrl-F5",        "F5",    "F5",          C,     Kind::extended,   98, P},
  {"Ctrl-F11",       "F11",   "F11",         C,     Kind::extended,  137, P},
  {"Alt-F1",         "F1",    "F1",          A,     Kind::extended,  104, P},
  {"Alt-F4",         "F4",    "F4",          A,     Kind::extended,  107, P},
  {"Alt-F12",        "F12",   "F12",         A,     Kind::extended,  140, P},
  {"Ctrl-Shift-F5",  "F5",    "F5",          C | S, Kind::extended,   98, P},
  {"F13",            "F13",   "F13",         0,     Kind::none,        0, L},
  // The cursor block.
  {"Home",           "Home",  "Home",        0,     Kind::extended,   71, P},
  {"Up",             "ArrowUp", "ArrowUp",   0,     Kind::extended,   72, P},
  {"PgUp",           "PageUp", "PageUp",     0,     Kind::extended,   73, P},
  {"Left",           "ArrowLeft", "ArrowLeft", 0,   Kind::extended,   75, P},
  {"Right",          "ArrowRight", "ArrowRight", 0, Kind::extended,   77, P},
  {"End",            "End",   "End",         0,     Kind::extended,   79, P},
  {"Down",           "ArrowDown", "ArrowDown", 0,   Kind::extended,   80, P},
  {"PgDn",           "PageDown", "PageDown", 0,     Kind::extended,   81, P},
  {"Ins",            "Insert", "Insert",     0,     Kind::extended,   82, P},
  {"Del",            "Delete", "Delete",     0,     Kind::extended,   83, P},
  {"Up Num",         "ArrowUp", "ArrowUp",   N,     Kind::extended,   72, P},
  {"Shift-Left",     "ArrowLeft", "ArrowLeft", S,   Kind::extended,   75, P},
  {"Ctrl-Left",      "ArrowLeft", "ArrowLeft", C,   Kind::extended,  115, P},
  {"Ctrl-Home",      "Home",  "Home",        C,     Kind::extended,  119, P},
  {"Ctrl-PgUp",      "PageUp", "PageUp",     C,     Kind::extended,  132, P},
  {"Ctrl-Up",        "ArrowUp", "ArrowUp",   C,     Kind::extended,  141, P},
  {"Ctrl-Del",       "Delete", "Delete",     C,     Kind::extended,  147, P},
  // Alt with the cursor keys, the enhanced keyboard's codes, kept from the browser's history
  // and home page.
  {"Alt-Left",       "ArrowLeft", "ArrowLeft", A,   Kind::extended,  155, P},
  {"Alt-Right",      "ArrowRight", "ArrowRight", A, Kind::extended,  157, P},
  {"Alt-Home",       "Home",  "Home",        A,     Kind::extended,  151, P},
  // The clipboard's keys: Ctrl-Ins copies, Shift-Ins lets the browser's paste event come.
  {"Ctrl-Ins",       "Insert", "Insert",     C,     Kind::extended,  146, P},
  {"Ctrl-Shift-Ins", "Insert", "Insert",     C | S, Kind::extended,  146, P},
  {"Shift-Ins",      "Insert", "Insert",     S,     Kind::paste,       0, L},
  {"Shift-keypad 0", "Insert", "Numpad0",    S,     Kind::paste,       0, L},
  {"Alt-Ins",        "Insert", "Insert",     A,     Kind::extended,  162, P},
  // The keypad with Num Lock off is the cursor block, by the key's place whatever it names.
  {"keypad 7",       "Home",  "Numpad7",     0,     Kind::extended,   71, P},
  {"keypad 8",       "ArrowUp", "Numpad8",   0,     Kind::extended,   72, P},
  {"keypad 3",       "PageDown", "Numpad3",  0,     Kind::extended,   81, P},
  {"keypad 0",       "Insert", "Numpad0",    0,     Kind::extended,   82, P},
  {"keypad .",       "Delete", "NumpadDecimal", 0,  Kind::extended,   83, P},
  {"keypad 1 as 1",  "1",     "Numpad1",     0,     Kind::extended,   79, P},
  {"keypad 5",       "Clear", "Numpad5",     0,     Kind::none,        0, L},
  {"keypad 5 as 5",  "5",     "Numpad5",     0,     Kind::none,        0, L},
  {"Ctrl-keypad 4",  "ArrowLeft", "Numpad4", C,     Kind::extended,  115, P},
  {"Shift-keypad 6 Num (Windows unshifts it)", "ArrowRight", "Numpad6", N, Kind::extended,  77, P},
  // Alt-letters by their keys' scan codes: the layout's letter, else the key's place.
  {"Alt-Q",          "q",     "KeyQ",        A,     Kind::extended,   16, P},
  {"Alt-P",          "p",     "KeyP",        A,     Kind::extended,   25, P},
  {"Alt-A",          "a",     "KeyA",        A,     Kind::extended,   30, P},
  {"Alt-L",          "l",     "KeyL",        A,     Kind::extended,   38, P},
  {"Alt-Z",          "z",     "KeyZ",        A,     Kind::extended,   44, P},
  {"Alt-M",          "m",     "KeyM",        A,     Kind::extended,   50, P},
  {"Alt-Shift-F",    "F",     "KeyF",        A | S, Kind::extended,   33, P},
  {"AZERTY Alt-A",   "a",     "KeyQ",        A,     Kind::extended,   30, P},
  {"Option-A",       "\xc3\xa5", "KeyA",     A,     Kind::extended,   30, P},
  {"Option-E dead",  "Dead",  "KeyE",        A,     Kind::extended,   18, P},
  {"Tamil Alt-X",    "\xe0\xae\xb7", "KeyX", A,     Kind::extended,   45, P},
  {"Alt-Unidentified", "Unidentified", "KeyA", A,   Kind::none,        0, L},
  {"AZERTY Alt-,",   ",",     "KeyM",        A,     Kind::extended,   51, P},
  // Alt with the top row's digits, minus and equals, by the key's place.
  {"Alt-1",          "1",     "Digit1",      A,     Kind::extended,  120, P},
  {"Alt-9",          "9",     "Digit9",      A,     Kind::extended,  128, P},
  {"Alt-0",          "0",     "Digit0",      A,     Kind::extended,  129, P},
  {"AZERTY Alt-&",   "&",     "Digit1",      A,     Kind::extended,  120, P},
  {"Option-2",       "\xe2\x84\xa2", "Digit2", A,   Kind::extended,  121, P},
  {"Alt--",          "-",     "Minus",       A,     Kind::extended,  130, P},
  {"Alt-=",          "=",     "Equal",       A,     Kind::extended,  131, P},
  {"Alt-;",          ";",     "Semicolon",   A,     Kind::extended,   39, P},
  {"Alt-keypad 1 Num", "1",   "Numpad1",     A | N, Kind::none,        0, L},
  {"Alt-keypad -",   "-",     "NumpadSubtract", A,  Kind::none,        0, L},
  // Ctrl and Alt together is AltGr on Windows: its ASCII characters are typed.
  {"AltGr-q (@)",    "@",     "KeyQ",        C | A, Kind::byte,      '@', P},
  {"AltGr-2 (e acute)", "\xc3\xa9", "Digit2", C | A, Kind::none,       0, L},
  {"Ctrl-Alt-Del",   "Delete", "Delete",     C | A, Kind::none,        0, L},
  {"Ctrl-Alt-F1",    "F1",    "F1",          C | A, Kind::none,        0, L},
  // Meta is the desktop's and the browser's, whatever it goes with.
  {"Meta-C",         "c",     "KeyC",        M,     Kind::none,        0, L},
  {"Meta-F5",        "F5",    "F5",          M,     Kind::none,        0, L},
  {"Meta-Shift-Ins", "Insert", "Insert",     M | S, Kind::none,        0, L},
  {"Ctrl-Meta-A",    "a",     "KeyA",        C | M, Kind::none,        0, L},
  // Modifiers and other keys alone.
  {"Shift alone",    "Shift", "ShiftLeft",   S,     Kind::none,        0, L},
  {"Ctrl alone",     "Control", "ControlLeft", C,   Kind::none,        0, L},
  {"Alt alone",      "Alt",   "AltLeft",     A,     Kind::none,        0, L},
  {"AltGr alone",    "AltGraph", "AltRight", 0,     Kind::none,        0, L},
  {"Meta alone",     "Meta",  "MetaLeft",    M,     Kind::none,        0, L},
  {"Caps Lock",      "CapsLock", "CapsLock", 0,     Kind::none,        0, L},
  {"Num Lock",       "NumLock", "NumLock",   N,     Kind::none,        0, L},
  {"Print Screen",   "PrintScreen", "PrintScreen", 0, Kind::none,      0, L},
  {"volume up",      "AudioVolumeUp", "AudioVolumeUp", 0, Kind::none,  0, L},
};
// clang-format on

TEST(WebKeys, EveryPcKeyAsDosReadsIt) {
  for (const KeyCase& c : kKeyCases) {
    const WebKey got = web_key_to_pc(event(c.key, c.code, c.mods));
    EXPECT_EQ(kind_name(got.kind), std::string(kind_name(c.kind))) << c;
    if (c.kind == Kind::byte || c.kind == Kind::extended) {
      EXPECT_EQ(static_cast<int>(got.code), c.code_out) << c;
    }
    EXPECT_EQ(got.prevent_default, c.prevented) << c;
  }
}

// Every Alt-letter gets a distinct scan code from the letter rows of the PC keyboard, the
// same by the layout's letter (either case) and by the key's place.
TEST(WebKeys, AltLettersAreDistinctLetterRowScanCodes) {
  bool seen[256] = {};
  for (char c = 'a'; c <= 'z'; ++c) {
    const std::string lower(1, c);
    const std::string upper(1, static_cast<char>(c - 'a' + 'A'));
    const std::string place = "Key" + upper;
    const WebKey got = web_key_to_pc(event(lower.c_str(), place.c_str(), A));
    ASSERT_EQ(got.kind, Kind::extended) << c;
    const int scan = got.code;
    EXPECT_TRUE((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) ||
                (scan >= 44 && scan <= 50))
        << c << " -> " << scan;
    EXPECT_FALSE(seen[scan]) << c << " -> " << scan;
    seen[scan] = true;
    EXPECT_EQ(web_key_to_pc(event(upper.c_str(), place.c_str(), A | S)).code, got.code) << c;
    EXPECT_EQ(web_key_to_pc(event("\xd1\x84", place.c_str(), A)).code, got.code) << c;
    // Ctrl with every letter, by the letter and by the place alike.
    EXPECT_EQ(web_key_to_pc(event(lower.c_str(), place.c_str(), C)).code, c - 'a' + 1) << c;
    EXPECT_EQ(web_key_to_pc(event("\xd1\x84", place.c_str(), C)).code, c - 'a' + 1) << c;
  }
}

// Every printable ASCII character types as its byte, prevented; none of the C0 controls or
// DEL does (they come from the named keys).
TEST(WebKeys, PrintableAsciiTypesAsItsByte) {
  for (int b = 0; b < 128; ++b) {
    const std::string key(1, static_cast<char>(b));
    const WebKey got = web_key_to_pc(event(key.c_str(), "KeyA", 0));
    if (b >= 32 && b < 127) {
      EXPECT_EQ(got.kind, Kind::byte) << "byte " << b;
      EXPECT_EQ(static_cast<int>(got.code), b) << "byte " << b;
      EXPECT_TRUE(got.prevent_default) << "byte " << b;
    } else {
      EXPECT_EQ(got.kind, Kind::none) << "byte " << b;
      EXPECT_FALSE(got.prevent_default) << "byte " << b;
    }
  }
}

}  // namespace
