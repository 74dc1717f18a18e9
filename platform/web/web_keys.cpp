// SPDX-License-Identifier: MIT
#include "web/web_keys.h"

#include <cstddef>

namespace platform {

namespace {

using Kind = WebKey::Kind;

// A key the program gets is always kept from the browser: that is what holds F5 (reload),
// F1 (help), F3 and Ctrl-F (find), F7 (caret browsing), F11 (full screen), F12 (developer
// tools), Ctrl-S, Ctrl-P, Tab (focus) and Backspace (history in older browsers) for the
// program while the page has the focus. Not every browser lets a page hold every key:
// Chrome keeps Ctrl-W, Ctrl-N and Ctrl-T for itself in an ordinary tab, so the program's
// Ctrl-W may close the tab there; Alt-F4 and Alt-Tab belong to the desktop everywhere.
constexpr WebKey ext(int scan) {
  return WebKey{Kind::extended, static_cast<unsigned char>(scan), true};
}
constexpr WebKey byte(int b) { return WebKey{Kind::byte, static_cast<unsigned char>(b), true}; }
constexpr WebKey none() { return WebKey{}; }
// Nothing for the program, but the browser's own meaning of the key would take the page away.
constexpr WebKey held() { return WebKey{Kind::none, 0, true}; }

// The scan codes of the PC/AT BIOS keyboard service, row for row those of the sdl key map
// (the keys' own codes for F1-F10 and the cursor block, the BIOS's for their Shift, Ctrl and
// Alt combinations and for F11/F12), by the names KeyboardEvent.key gives the keys. One row
// per key: plain, Shift, Ctrl, Alt; 0 = the BIOS delivers nothing.
// clang-format off
struct ScanRow { std::string_view name; int plain, shift, ctrl, alt; bool cursor; };
constexpr ScanRow kScanRows[] = {
  {"F1",          59,  84,  94, 104, false},
  {"F2",          60,  85,  95, 105, false},
  {"F3",          61,  86,  96, 106, false},
  {"F4",          62,  87,  97, 107, false},
  {"F5",          63,  88,  98, 108, false},
  {"F6",          64,  89,  99, 109, false},
  {"F7",          65,  90, 100, 110, false},
  {"F8",          66,  91, 101, 111, false},
  {"F9",          67,  92, 102, 112, false},
  {"F10",         68,  93, 103, 113, false},
  {"F11",        133, 135, 137, 139, false},
  {"F12",        134, 136, 138, 140, false},
  {"Home",        71,  71, 119,   0, true},
  {"ArrowUp",     72,  72,   0,   0, true},
  {"PageUp",      73,  73, 132,   0, true},
  {"ArrowLeft",   75,  75, 115,   0, true},
  {"ArrowRight",  77,  77, 116,   0, true},
  {"End",         79,  79, 117,   0, true},
  {"ArrowDown",   80,  80,   0,   0, true},
  {"PageDown",    81,  81, 118,   0, true},
  {"Insert",      82,  82, 146,   0, true},  // Ctrl-Ins: the enhanced keyboard's code
  {"Delete",      83,  83,   0,   0, true},
};

// The keypad with Num Lock off is the cursor block again (5 is nothing). By the key's place,
// because what KeyboardEvent.key names there with Num Lock off differs between systems.
struct KeypadRow { std::string_view code; std::string_view as; };
constexpr KeypadRow kKeypadCursor[] = {
  {"Numpad7", "Home"},   {"Numpad8", "ArrowUp"},   {"Numpad9",       "PageUp"},
  {"Numpad4", "ArrowLeft"},                        {"Numpad6",       "ArrowRight"},
  {"Numpad1", "End"},    {"Numpad2", "ArrowDown"}, {"Numpad3",       "PageDown"},
  {"Numpad0", "Insert"},                           {"NumpadDecimal", "Delete"},
};

// Alt with a letter: the scan code of the letter's key on the PC keyboard, Q W E R T Y U I O P
// from 16, A S D F G H J K L from 30, Z X C V B N M from 44.
constexpr int kAltLetterScan[26] = {
  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,   // A-M
  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,   // N-Z
};

// The keys whose place names the character of a US layout, for Ctrl and Alt where the user's
// layout gives no ASCII character (KeyA-KeyZ and Digit0-Digit9 are worked out below).
struct PlaceRow { std::string_view code; char c; };
constexpr PlaceRow kPlaces[] = {
  {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'},
  {"Backslash", '\\'},
};
// clang-format on

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The printable ASCII character key is, or 0.
char ascii_char(std::string_view key) {
  if (key.size() != 1) return 0;
  const unsigned char c = static_cast<unsigned char>(key[0]);
  return c >= 32 && c < 127 ? key[0] : 0;
}

// Whether key names a key ("F5", "Shift", "Dead", "Unidentified") rather than giving a
// character: names are two or more ASCII letters and digits, a character is one code point
// (or a few, for a combined one) and never looks like that.
bool is_key_name(std::string_view key) {
  if (key.size() < 2) return false;
  for (const char c : key)
    if (!is_letter(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// The US layout's character at the key's place, or 0: "KeyQ" is 'q', "Digit1" '1'.
char place_char(std::string_view code) {
  if (code.size() == 4 && starts_with(code, "Key") && code[3] >= 'A' && code[3] <= 'Z')
    return lower(code[3]);
  if (code.size() == 6 && starts_with(code, "Digit") && code[5] >= '0' && code[5] <= '9')
    return code[5];
  for (const PlaceRow& r : kPlaces)
    if (r.code == code) return r.c;
  return 0;
}

// The character Ctrl or Alt goes with: the layout's own when it is ASCII (so that Ctrl-A is
// the key that types a, AZERTY or Dvorak alike), else the key's place, for a layout of other
// letters (Tamil, Cyrillic) and for an Alt that changes the character or makes the key dead
// (macOS's Option). A key name other than "Dead" gives none.
char modified_char(const WebKeyEvent& e) {
  if (const char c = ascii_char(e.key); c != 0) return c;
  if (e.key.empty() || (is_key_name(e.key) && e.key != "Dead")) return 0;
  return place_char(e.code);
}

// Ctrl with a character: the letters 1-26 and the control characters the PC keyboard had.
WebKey ctrl_key(char c) {
  if (is_letter(c)) return byte(lower(c) - 'a' + 1);
  switch (c) {
    case '[':
    case '{':
      return byte(27);
    case '\\':
    case '|':
      return byte(28);
    case ']':
    case '}':
      return byte(29);
    case '6':
    case '^':
      return byte(30);
    case '-':
    case '_':
      return byte(31);
    case '2':
    case '@':
      return ext(3);  // Ctrl-@: the NUL character, which DOS hands out as 0, 3
    default:
      return none();
  }
}

WebKey alt_key(const WebKeyEvent& e) {
  if (const char c = ascii_char(e.key); is_letter(c)) return ext(kAltLetterScan[lower(c) - 'a']);
  // The top row's digits, minus and equals by their place, as the BIOS reports them by the
  // key: on AZERTY the digits are shifted, and Alt-& is still Alt-1. The keypad's are none
  // (Alt with keypad digits is how DOS and Windows type a character by its number).
  const char top = place_char(e.code);
  if (top >= '1' && top <= '9') return ext(120 + (top - '1'));
  if (top == '0') return ext(129);
  if (top == '-') return ext(130);
  if (top == '=') return ext(131);
  if (const char c = modified_char(e); is_letter(c)) return ext(kAltLetterScan[lower(c) - 'a']);
  return none();
}

}  // namespace

WebKey web_key_to_pc(const WebKeyEvent& e) {
  // Meta (the Windows or Command key) is the desktop's and the browser's: Command-C, -V, -Q.
  if (e.meta) return none();

  // Ctrl and Alt together is how Windows reports AltGr: what it types is the text; what it
  // does not type is left to the desktop (Ctrl-Alt-Del, Ctrl-Alt-F1).
  if (e.ctrl && e.alt) {
    const char c = ascii_char(e.key);
    return c != 0 ? byte(c) : none();
  }

  std::string_view name = e.key;
  if (!e.num_lock) {
    for (const KeypadRow& r : kKeypadCursor)
      if (r.code == e.code) name = r.as;
    if (e.code == "Numpad5") return none();
  }

  // Shift-Ins pastes, as it does in the desktop's other programs. The browser is left to
  // fire its paste event, which alone carries the clipboard's text to a page.
  if (name == "Insert" && e.shift && !e.ctrl && !e.alt) return WebKey{Kind::paste, 0, false};

  for (const ScanRow& r : kScanRows) {
    if (r.name != name) continue;
    const int scan = e.alt ? r.alt : e.ctrl ? r.ctrl : e.shift ? r.shift : r.plain;
    if (scan != 0) return ext(scan);
    // Alt-Left, Alt-Right and Alt-Home are the browser's history and home page: they would
    // leave the page and the document in it.
    return e.alt && r.cursor ? held() : none();
  }

  if (name == "Enter") {
    // Alt-Enter is full screen, which the page does itself; the browser must not see it too.
    if (e.alt) return held();
    return byte(e.ctrl ? 10 : 13);
  }
  if (name == "Escape") return e.alt ? none() : byte(27);
  if (name == "Backspace") return e.alt ? none() : byte(e.ctrl ? 127 : 8);
  if (name == "Tab") {
    if (e.alt || e.ctrl) return none();
    return e.shift ? ext(15) : byte(9);
  }

  // Below only characters: a key name left over (modifiers alone, Print Screen, F13, media
  // keys, "Unidentified") means nothing to the program.
  if (e.alt) return alt_key(e);
  // Ctrl with the keypad's characters is none, as it is in the sdl map.
  if (e.ctrl) return starts_with(e.code, "Numpad") ? none() : ctrl_key(modified_char(e));
  // Characters outside ASCII are dropped rather than mapped, because bytes 128-255 are glyph
  // codes to these programs and would insert the wrong letters; a dead key's character comes
  // with the next key press, as a character of its own.
  const char c = ascii_char(e.key);
  return c != 0 ? byte(c) : none();
}

}  // namespace platform
