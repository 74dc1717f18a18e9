// SPDX-License-Identifier: MIT
#include "web/web_keys.h"

#include <cstddef>

#include "core/pc_keys.h"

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

// The keys that are named rather than typed, by the names KeyboardEvent.key gives them; their
// codes with every modifier come from the PC key table.
// clang-format off
struct NamedRow { std::string_view name; PcKeyId key; };
constexpr NamedRow kNamedKeys[] = {
  {"F1",  PcKeyId::f1},  {"F2",  PcKeyId::f2},  {"F3",  PcKeyId::f3},  {"F4",  PcKeyId::f4},
  {"F5",  PcKeyId::f5},  {"F6",  PcKeyId::f6},  {"F7",  PcKeyId::f7},  {"F8",  PcKeyId::f8},
  {"F9",  PcKeyId::f9},  {"F10", PcKeyId::f10}, {"F11", PcKeyId::f11}, {"F12", PcKeyId::f12},
  {"Home",       PcKeyId::home},  {"ArrowUp",   PcKeyId::up},   {"PageUp",   PcKeyId::pgup},
  {"ArrowLeft",  PcKeyId::left},  {"ArrowRight", PcKeyId::right},
  {"End",        PcKeyId::end},   {"ArrowDown", PcKeyId::down}, {"PageDown", PcKeyId::pgdn},
  {"Insert",     PcKeyId::ins},   {"Delete",    PcKeyId::del},
  {"Enter",      PcKeyId::enter}, {"Escape",    PcKeyId::esc},
  {"Tab",        PcKeyId::tab},   {"Backspace", PcKeyId::backspace},
};

// The keypad with Num Lock off is the cursor block again (5 is nothing). By the key's place,
// because what KeyboardEvent.key names there with Num Lock off differs between systems.
struct KeypadRow { std::string_view code; PcKeyId as; };
constexpr KeypadRow kKeypadCursor[] = {
  {"Numpad7", PcKeyId::home}, {"Numpad8", PcKeyId::up},   {"Numpad9",       PcKeyId::pgup},
  {"Numpad4", PcKeyId::left},                             {"Numpad6",       PcKeyId::right},
  {"Numpad1", PcKeyId::end},  {"Numpad2", PcKeyId::down}, {"Numpad3",       PcKeyId::pgdn},
  {"Numpad0", PcKeyId::ins},                              {"NumpadDecimal", PcKeyId::del},
};

// The keys whose place names the character of a US layout, for Ctrl and Alt where the user's
// layout gives no ASCII character (KeyA-KeyZ and Digit0-Digit9 are worked out below).
struct PlaceRow { std::string_view code; char c; };
constexpr PlaceRow kPlaces[] = {
  {"Minus", '-'}, {"Equal", '='}, {"BracketLeft", '['}, {"BracketRight", ']'},
  {"Backslash", '\\'}, {"Semicolon", ';'}, {"Quote", '\''}, {"Backquote", '`'},
  {"Comma", ','}, {"Period", '.'}, {"Slash", '/'},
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

WebKey pc(PcCode code) {
  if (!code.given()) return none();
  return code.extended() ? ext(code.scan) : byte(code.ascii);
}

// Ctrl with a character: the control characters the PC keyboard had for the key that types
// it (the letters 1-26).
WebKey ctrl_key(char c) {
  PcKeyId key;
  return c != 0 && pc_key_typing(c, &key) ? pc(pc_key(key).ctrl) : none();
}

WebKey alt_key(const WebKeyEvent& e) {
  PcKeyId key;
  if (const char c = ascii_char(e.key); is_letter(c) && pc_key_typing(c, &key))
    return pc(pc_key(key).alt);
  // The top row's digits, minus and equals by their place, as the BIOS reports them by the
  // key: on AZERTY the digits are shifted, and Alt-& is still Alt-1. The keypad's are none
  // (Alt with keypad digits is how DOS and Windows type a character by its number).
  const char top = place_char(e.code);
  if (((top >= '0' && top <= '9') || top == '-' || top == '=') && pc_key_typing(top, &key))
    return pc(pc_key(key).alt);
  if (starts_with(e.code, "Numpad")) return none();
  // A letter or punctuation key by its character in the layout, or by its place where the
  // layout's character is not ASCII.
  if (const char c = modified_char(e); c != 0 && pc_key_typing(c, &key)) return pc(pc_key(key).alt);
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

  PcKeyId key;
  bool named = false, keypad = false;
  if (!e.num_lock) {
    if (e.code == "Numpad5") return none();
    for (const KeypadRow& r : kKeypadCursor) {
      if (r.code != e.code) continue;
      key = r.as;
      named = keypad = true;
    }
  }
  for (const NamedRow& r : kNamedKeys) {
    if (named || r.name != e.key) continue;
    key = r.key;
    named = true;
  }

  if (named) {
    const PcMods mods{e.shift, e.ctrl, e.alt};
    // Shift-Ins pastes, as it does in the desktop's other programs. The browser is left to
    // fire its paste event, which alone carries the clipboard's text to a page.
    if (pc_key_pastes(key, mods)) return WebKey{Kind::paste, 0, false};
    // Alt-Enter is full screen, which the page does itself; the browser must not see it too.
    if (key == PcKeyId::enter && e.alt) return held();
    // Alt-Tab and Alt-Esc switch windows on the desktop, Ctrl-Tab the browser's tabs: left to
    // them.
    if ((key == PcKeyId::tab || key == PcKeyId::esc) && e.alt) return none();
    if (key == PcKeyId::tab && e.ctrl) return none();
    // Alt with the keypad is how DOS types a character by its number, not the cursor block's
    // Alt codes; held, because the browser's own Alt with the cursor keys (history, home
    // page) would leave the page and the document in it.
    if (keypad && e.alt) return held();
    return pc(pc_key_code(key, mods));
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
