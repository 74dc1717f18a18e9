// SPDX-License-Identifier: MIT
// Every key of the PC key table with each of its forms, through every back end's key map: the
// terminal decoder with the bytes xterm sends, the browser's key map with the event a browser
// fires and, where the sdl back end is built, the window's with the SDL key event. Each gives
// the table's (ASCII, scan), or the test names the form as one that back end cannot give and
// says why, and checks that it indeed does not.
#include "core/pc_keys.h"

#include <gtest/gtest.h>
#include <platform/pc_keys.h>

#include <string>
#include <string_view>
#include <vector>

#include "tty/tty_decode.h"
#include "web/web_keys.h"
#ifdef ORUVEL_TEST_SDL_KEYS
#include "sdl/sdl_keys.h"
#endif

namespace {

using platform::PcCode;
using platform::PcKeyForms;
using platform::PcKeyId;
using platform::PcMods;

// The table's four forms, and Alt with Shift, which the PC reports as Alt alone.
enum class Form { plain, shift, ctrl, alt, alt_shift };
constexpr Form kForms[] = {Form::plain, Form::shift, Form::ctrl, Form::alt, Form::alt_shift};
bool has_shift(Form f) { return f == Form::shift || f == Form::alt_shift; }
bool has_alt(Form f) { return f == Form::alt || f == Form::alt_shift; }

const char* form_name(Form f) {
  switch (f) {
    case Form::plain:
      return "";
    case Form::shift:
      return "Shift-";
    case Form::ctrl:
      return "Ctrl-";
    case Form::alt:
      return "Alt-";
    case Form::alt_shift:
      return "Alt-Shift-";
  }
  return "?";
}

PcMods mods_of(Form f) { return PcMods{has_shift(f), f == Form::ctrl, has_alt(f)}; }

PcCode code_of(const PcKeyForms& k, Form f) {
  switch (f) {
    case Form::plain:
      return k.plain;
    case Form::shift:
      return k.shift;
    case Form::ctrl:
      return k.ctrl;
    case Form::alt:
    case Form::alt_shift:
      return k.alt;
  }
  return {};
}

// What the program reads, as the test prints it: "13", "0+72", "nothing", or a back end's own
// meaning of the key ("paste", "full screen"); several keys one after the other.
std::string shown(PcCode c) {
  if (!c.given()) return "nothing";
  return c.extended() ? "0+" + std::to_string(c.scan) : std::to_string(c.ascii);
}

bool is_digit(PcKeyId k) { return k >= PcKeyId::d0 && k <= PcKeyId::d9; }
bool is_char_key(PcKeyId k) { return k >= PcKeyId::a; }

// The forms no back end gives as the PC did: Shift-Ins pastes the desktop's clipboard.
const char* unavailable_everywhere(PcKeyId k, Form f) {
  if (k == PcKeyId::ins && f == Form::shift) return "Shift-Ins pastes the desktop's clipboard";
  return nullptr;
}

// --- The terminal: the bytes xterm sends (Alt as an Esc prefix, metaSendsEscape) ------------

std::string csi_mod(Form f) {
  switch (f) {
    case Form::shift:
      return "2";
    case Form::alt:
      return "3";
    case Form::alt_shift:
      return "4";
    case Form::ctrl:
      return "5";
    case Form::plain:
      break;
  }
  return "";
}

// The byte xterm sends for Ctrl with a key that types a character.
std::string xterm_ctrl_char(const PcKeyForms& k) {
  switch (k.id) {
    case PcKeyId::d2:
      return std::string(1, '\0');
    case PcKeyId::d3:
      return "\x1b";
    case PcKeyId::d4:
      return "\x1c";
    case PcKeyId::d5:
      return "\x1d";
    case PcKeyId::d6:
      return "\x1e";
    case PcKeyId::d7:
    case PcKeyId::slash:
    case PcKeyId::minus:
      return "\x1f";
    case PcKeyId::d8:
      return "\x7f";
    case PcKeyId::lbracket:
      return "\x1b";
    case PcKeyId::backslash:
      return "\x1c";
    case PcKeyId::rbracket:
      return "\x1d";
    default:
      break;
  }
  if (k.id >= PcKeyId::a && k.id <= PcKeyId::z)
    return std::string(1, static_cast<char>(k.ctrl.ascii));
  return std::string(1, static_cast<char>(k.plain.ascii));  // the character itself
}

std::string xterm_sends(const PcKeyForms& k, Form f) {
  const std::string esc = "\x1b";
  // F1-F4 and the cursor keys by letter, the others by their VT220 number.
  const char* letters = "PQRS";
  if (k.id >= PcKeyId::f1 && k.id <= PcKeyId::f4) {
    const char c = letters[static_cast<int>(k.id) - static_cast<int>(PcKeyId::f1)];
    return f == Form::plain ? esc + "O" + c : esc + "[1;" + csi_mod(f) + c;
  }
  struct Numbered {
    PcKeyId id;
    int n;
  };
  constexpr Numbered kNumbers[] = {
      {PcKeyId::f5, 15}, {PcKeyId::f6, 17},  {PcKeyId::f7, 18},  {PcKeyId::f8, 19},
      {PcKeyId::f9, 20}, {PcKeyId::f10, 21}, {PcKeyId::f11, 23}, {PcKeyId::f12, 24},
      {PcKeyId::ins, 2}, {PcKeyId::del, 3},  {PcKeyId::pgup, 5}, {PcKeyId::pgdn, 6},
  };
  for (const Numbered& r : kNumbers)
    if (r.id == k.id)
      return esc + "[" + std::to_string(r.n) + (f == Form::plain ? "" : ";" + csi_mod(f)) + "~";
  struct Lettered {
    PcKeyId id;
    char c;
  };
  constexpr Lettered kLetters[] = {
      {PcKeyId::up, 'A'},   {PcKeyId::down, 'B'}, {PcKeyId::right, 'C'},
      {PcKeyId::left, 'D'}, {PcKeyId::home, 'H'}, {PcKeyId::end, 'F'},
  };
  for (const Lettered& r : kLetters)
    if (r.id == k.id) return f == Form::plain ? esc + "[" + r.c : esc + "[1;" + csi_mod(f) + r.c;
  // The keys of the main block: Alt is an Esc before what the key sends alone.
  std::string alone;
  switch (k.id) {
    case PcKeyId::enter:
      alone = "\r";
      break;
    case PcKeyId::esc:
      alone = esc;
      break;
    case PcKeyId::tab:
      alone = has_shift(f) ? esc + "[Z" : "\t";
      break;
    case PcKeyId::backspace:
      alone = f == Form::ctrl ? "\x08" : "\x7f";
      break;
    default:
      if (f == Form::ctrl) return xterm_ctrl_char(k);
      alone = std::string(1, static_cast<char>(has_shift(f) ? k.shift.ascii : k.plain.ascii));
  }
  return has_alt(f) ? esc + alone : alone;
}

std::string tty_gives(const PcKeyForms& k, Form f) {
  const auto d = platform::decode_terminal_input(xterm_sends(k, f), true);
  std::string out;
  for (const platform::TerminalKey& key : d.keys) {
    if (!out.empty()) out += " ";
    if (key.kind == platform::TerminalKey::Kind::clipboard_paste)
      out += "paste";
    else if (key.kind == platform::TerminalKey::Kind::paste)
      out += "text";
    else
      out += key.extended ? "0+" + std::to_string(key.scan) : std::to_string(key.first);
  }
  return out.empty() ? "nothing" : out;
}

const char* tty_unavailable(PcKeyId k, Form f) {
  if (f == Form::ctrl) {
    if (k == PcKeyId::enter) return "a terminal sends CR for Ctrl-Enter, as for Enter";
    if (k == PcKeyId::tab) return "a terminal sends Tab for Ctrl-Tab, as for Tab";
    if (k == PcKeyId::backspace)
      return "a terminal sends BS for Ctrl-Backspace, which is Backspace to a terminal";
    if (is_char_key(k) && !platform::pc_key_code(k, mods_of(f)).given())
      return "a terminal sends the key's own character, or another key's control character, "
             "where the PC had no Ctrl code";
  }
  if (f == Form::alt_shift && k == PcKeyId::o) return "Esc O begins a control sequence";
  if (has_alt(f) && k == PcKeyId::esc)
    return "a terminal sends Esc Esc for Alt-Esc: Esc pressed twice";
  if (f == Form::alt) {
    if (k == PcKeyId::tab) return "a terminal sends Esc Tab for Alt-Tab: Esc, then Tab";
    if (k == PcKeyId::lbracket) return "Esc [ begins a control sequence: Esc, then [";
  }
  return nullptr;
}

// --- The browser: the keydown event ------------------------------------------------------

struct WebEvent {
  std::string key, code;
};

WebEvent browser_event(const PcKeyForms& k, Form f) {
  struct Named {
    PcKeyId id;
    const char* name;
  };
  constexpr Named kNames[] = {
      {PcKeyId::home, "Home"},      {PcKeyId::up, "ArrowUp"},          {PcKeyId::pgup, "PageUp"},
      {PcKeyId::left, "ArrowLeft"}, {PcKeyId::right, "ArrowRight"},    {PcKeyId::end, "End"},
      {PcKeyId::down, "ArrowDown"}, {PcKeyId::pgdn, "PageDown"},       {PcKeyId::ins, "Insert"},
      {PcKeyId::del, "Delete"},     {PcKeyId::enter, "Enter"},         {PcKeyId::esc, "Escape"},
      {PcKeyId::tab, "Tab"},        {PcKeyId::backspace, "Backspace"},
  };
  if (k.id <= PcKeyId::f12) return {k.name, k.name};
  for (const Named& n : kNames)
    if (n.id == k.id) return {n.name, n.name};
  // A character key: KeyboardEvent.key is what it types (Shift changes it; Ctrl and Alt do
  // not on a US layout), code its place.
  struct Place {
    PcKeyId id;
    const char* code;
  };
  constexpr Place kPlaces[] = {
      {PcKeyId::minus, "Minus"},          {PcKeyId::equals, "Equal"},
      {PcKeyId::lbracket, "BracketLeft"}, {PcKeyId::rbracket, "BracketRight"},
      {PcKeyId::backslash, "Backslash"},  {PcKeyId::semicolon, "Semicolon"},
      {PcKeyId::quote, "Quote"},          {PcKeyId::backquote, "Backquote"},
      {PcKeyId::comma, "Comma"},          {PcKeyId::period, "Period"},
      {PcKeyId::slash, "Slash"},
  };
  std::string code = is_digit(k.id) ? std::string("Digit") + k.name : std::string("Key") + k.name;
  for (const Place& p : kPlaces)
    if (p.id == k.id) code = p.code;
  const char typed = static_cast<char>(has_shift(f) ? k.shift.ascii : k.plain.ascii);
  return {std::string(1, typed), code};
}

std::string web_gives(const PcKeyForms& k, Form f) {
  const WebEvent ev = browser_event(k, f);
  platform::WebKeyEvent e;
  e.key = ev.key;
  e.code = ev.code;
  e.shift = has_shift(f);
  e.ctrl = f == Form::ctrl;
  e.alt = has_alt(f);
  e.num_lock = true;
  const platform::WebKey w = platform::web_key_to_pc(e);
  switch (w.kind) {
    case platform::WebKey::Kind::byte:
      return std::to_string(w.code);
    case platform::WebKey::Kind::extended:
      return "0+" + std::to_string(w.code);
    case platform::WebKey::Kind::paste:
      return "paste";
    case platform::WebKey::Kind::none:
      break;
  }
  return "nothing";
}

const char* web_unavailable(PcKeyId k, Form f) {
  if (k == PcKeyId::enter && has_alt(f)) return "Alt-Enter is the page's full screen";
  if (k == PcKeyId::tab && has_alt(f)) return "Alt-Tab switches the desktop's windows";
  if (k == PcKeyId::esc && has_alt(f)) return "Alt-Esc switches the desktop's windows";
  if (k == PcKeyId::tab && f == Form::ctrl) return "Ctrl-Tab switches the browser's tabs";
  return nullptr;
}

// --- The window: the SDL key event, and the text event that follows a typing key ---------

#ifdef ORUVEL_TEST_SDL_KEYS
SDL_Keycode sdl_keycode(const PcKeyForms& k) {
  struct Named {
    PcKeyId id;
    SDL_Keycode sym;
  };
  constexpr Named kNames[] = {
      {PcKeyId::f1, SDLK_F1},        {PcKeyId::f2, SDLK_F2},
      {PcKeyId::f3, SDLK_F3},        {PcKeyId::f4, SDLK_F4},
      {PcKeyId::f5, SDLK_F5},        {PcKeyId::f6, SDLK_F6},
      {PcKeyId::f7, SDLK_F7},        {PcKeyId::f8, SDLK_F8},
      {PcKeyId::f9, SDLK_F9},        {PcKeyId::f10, SDLK_F10},
      {PcKeyId::f11, SDLK_F11},      {PcKeyId::f12, SDLK_F12},
      {PcKeyId::home, SDLK_HOME},    {PcKeyId::up, SDLK_UP},
      {PcKeyId::pgup, SDLK_PAGEUP},  {PcKeyId::left, SDLK_LEFT},
      {PcKeyId::right, SDLK_RIGHT},  {PcKeyId::end, SDLK_END},
      {PcKeyId::down, SDLK_DOWN},    {PcKeyId::pgdn, SDLK_PAGEDOWN},
      {PcKeyId::ins, SDLK_INSERT},   {PcKeyId::del, SDLK_DELETE},
      {PcKeyId::enter, SDLK_RETURN}, {PcKeyId::esc, SDLK_ESCAPE},
      {PcKeyId::tab, SDLK_TAB},      {PcKeyId::backspace, SDLK_BACKSPACE},
  };
  for (const Named& n : kNames)
    if (n.id == k.id) return n.sym;
  return static_cast<SDL_Keycode>(k.plain.ascii);  // a typing key's keycode is its character
}

std::string sdl_gives(const PcKeyForms& k, Form f) {
  const int mod = (has_shift(f) ? KMOD_LSHIFT : 0) | (f == Form::ctrl ? KMOD_LCTRL : 0) |
                  (has_alt(f) ? KMOD_LALT : 0);
  const platform::PcKey p =
      platform::sdl_key_to_pc(sdl_keycode(k), static_cast<Uint16>(mod | KMOD_NUM));
  using Kind = platform::PcKey::Kind;
  switch (p.kind) {
    case Kind::byte:
      return std::to_string(p.code);
    case Kind::extended:
      return "0+" + std::to_string(p.code);
    case Kind::paste:
      return "paste";
    case Kind::fullscreen:
      return "full screen";
    case Kind::text: {
      // The host's text event types the character of the US layout.
      const char typed[2] = {static_cast<char>(has_shift(f) ? k.shift.ascii : k.plain.ascii), '\0'};
      const std::string bytes = platform::sdl_text_to_pc(typed);
      return bytes.size() == 1 ? std::to_string(static_cast<unsigned char>(bytes[0])) : "text";
    }
    case Kind::none:
      break;
  }
  return "nothing";
}

const char* sdl_unavailable(PcKeyId k, Form f) {
  if (k == PcKeyId::enter && has_alt(f)) return "Alt-Enter is the window's full screen";
  if (k == PcKeyId::tab && has_alt(f)) return "Alt-Tab switches the desktop's windows";
  if (k == PcKeyId::esc && has_alt(f)) return "Alt-Esc switches the desktop's windows";
  return nullptr;
}
#endif

struct BackEnd {
  const char* name;
  std::string (*gives)(const PcKeyForms&, Form);
  const char* (*unavailable)(PcKeyId, Form);
  std::string (*input)(const PcKeyForms&, Form);  // what the host hands the map, for messages
};

std::string show_bytes(const PcKeyForms& k, Form f) {
  std::string s;
  for (const unsigned char c : xterm_sends(k, f)) {
    if (c == 27)
      s += "\\e";
    else if (c < 32 || c >= 127)
      s += "\\x" + std::to_string(c);
    else
      s += static_cast<char>(c);
  }
  return "bytes \"" + s + "\"";
}
std::string show_event(const PcKeyForms& k, Form f) {
  const WebEvent e = browser_event(k, f);
  return "key \"" + e.key + "\", code \"" + e.code + "\"";
}
#ifdef ORUVEL_TEST_SDL_KEYS
std::string show_sym(const PcKeyForms& k, Form) { return "sym " + std::to_string(sdl_keycode(k)); }
#endif

const BackEnd kBackEnds[] = {
    {"tty", tty_gives, tty_unavailable, show_bytes},
    {"web", web_gives, web_unavailable, show_event},
#ifdef ORUVEL_TEST_SDL_KEYS
    {"sdl", sdl_gives, sdl_unavailable, show_sym},
#endif
};

TEST(PcKeys, EveryBackEndGivesEveryKeyAsThePcDid) {
  for (const BackEnd& b : kBackEnds) {
    for (const PcKeyForms& k : platform::kPcKeys) {
      for (const Form f : kForms) {
        const std::string want = shown(code_of(k, f));
        const std::string got = b.gives(k, f);
        const std::string what = std::string(b.name) + ": " + form_name(f) + k.name + " (" +
                                 b.input(k, f) + ") gives " + got;
        const char* why = unavailable_everywhere(k.id, f);
        if (why == nullptr) why = b.unavailable(k.id, f);
        if (why != nullptr) {
          // Named as unavailable: it must indeed differ, or the name is stale.
          EXPECT_NE(got, want) << what << ", named unavailable: " << why;
        } else {
          EXPECT_EQ(got, want) << what;
        }
      }
    }
  }
}

// The programs' names are the table's codes, and those are the PC's.
TEST(PcKeys, ProgramsNamesAreThePcCodes) {
  struct Name {
    const char* what;
    int value, pc;
  };
  const Name names[] = {
      {"kEnter", platform::kEnter, 13},
      {"kEsc", platform::kEsc, 27},
      {"kTab", platform::kTab, 9},
      {"kBackspace", platform::kBackspace, 8},
      {"kScanF1", platform::kScanF1, 59},
      {"kScanF10", platform::kScanF10, 68},
      {"kScanF11", platform::kScanF11, 133},
      {"kScanF12", platform::kScanF12, 134},
      {"kScanHome", platform::kScanHome, 71},
      {"kScanUp", platform::kScanUp, 72},
      {"kScanPgUp", platform::kScanPgUp, 73},
      {"kScanLeft", platform::kScanLeft, 75},
      {"kScanRight", platform::kScanRight, 77},
      {"kScanEnd", platform::kScanEnd, 79},
      {"kScanDown", platform::kScanDown, 80},
      {"kScanPgDn", platform::kScanPgDn, 81},
      {"kScanIns", platform::kScanIns, 82},
      {"kScanDel", platform::kScanDel, 83},
      {"kScanShiftTab", platform::kScanShiftTab, 15},
      {"Alt-F4", platform::alt_scan(PcKeyId::f4), 107},
      {"Alt-Q", platform::alt_scan(PcKeyId::q), 16},
      {"Alt-M", platform::alt_scan(PcKeyId::m), 50},
      {"Alt-1", platform::alt_scan(PcKeyId::d1), 120},
      {"Ctrl-Left", platform::ctrl_scan(PcKeyId::left), 115},
      {"Shift-F1", platform::shift_scan(PcKeyId::f1), 84},
      {"Ctrl-Y", platform::ctrl_byte('Y'), 25},
      {"Ctrl-a", platform::ctrl_byte('a'), 1},
      // A form that is an ordinary byte, or none, has no scan code to compare.
      {"Ctrl-Enter scan", platform::ctrl_scan(PcKeyId::enter), 0},
      {"Ctrl-1 scan", platform::ctrl_scan(PcKeyId::d1), 0},
      {"Ctrl-1 byte", platform::ctrl_byte('1'), 0},
  };
  for (const Name& n : names) EXPECT_EQ(n.value, n.pc) << n.what;
}

// Every extended code belongs to one key and form, so that a program tells all keys apart.
TEST(PcKeys, ExtendedCodesAreDistinct) {
  std::string seen[256];
  for (const PcKeyForms& k : platform::kPcKeys) {
    for (const Form f : kForms) {
      const PcCode c = code_of(k, f);
      // Shift changes nothing in the cursor block, nor with Alt
      if (!c.extended() || (has_shift(f) && (c == k.plain || c == k.alt))) continue;
      const std::string what = std::string(form_name(f)) + k.name;
      EXPECT_EQ(seen[c.scan], "") << what << " and " << seen[c.scan] << " give 0+"
                                  << static_cast<int>(c.scan);
      seen[c.scan] = what;
    }
  }
}

// The look-ups the key maps share.
TEST(PcKeys, TypingAndNamedKeys) {
  struct Typed {
    char c;
    bool found;
    PcKeyId key;
  };
  const Typed typed[] = {
      {'a', true, PcKeyId::a},         {'Z', true, PcKeyId::z},
      {'0', true, PcKeyId::d0},        {')', true, PcKeyId::d0},
      {'{', true, PcKeyId::lbracket},  {'|', true, PcKeyId::backslash},
      {'~', true, PcKeyId::backquote}, {'?', true, PcKeyId::slash},
      {' ', false, PcKeyId::a},        {'\t', false, PcKeyId::a},
      {'\x7f', false, PcKeyId::a},     {'\xe0', false, PcKeyId::a},
  };
  for (const Typed& t : typed) {
    PcKeyId key = PcKeyId::count;
    EXPECT_EQ(platform::pc_key_typing(t.c, &key), t.found) << static_cast<int>(t.c);
    if (t.found) {
      EXPECT_EQ(key, t.key) << t.c;
    }
  }
  PcKeyId key = PcKeyId::count;
  EXPECT_TRUE(platform::pc_key_named("PgDn", &key));
  EXPECT_EQ(key, PcKeyId::pgdn);
  EXPECT_TRUE(platform::pc_key_named("Backspace", &key));
  EXPECT_EQ(key, PcKeyId::backspace);
  EXPECT_FALSE(platform::pc_key_named("pgdn", &key));
  EXPECT_FALSE(platform::pc_key_named("", &key));
  // Alt over Ctrl over Shift, as the BIOS reports several modifiers.
  EXPECT_EQ(shown(platform::pc_key_code(PcKeyId::f1, PcMods{true, true, true})), "0+104");
  EXPECT_EQ(shown(platform::pc_key_code(PcKeyId::f1, PcMods{true, true, false})), "0+94");
  EXPECT_TRUE(platform::pc_key_pastes(PcKeyId::ins, PcMods{true, false, false}));
  EXPECT_FALSE(platform::pc_key_pastes(PcKeyId::ins, PcMods{true, true, false}));
  EXPECT_FALSE(platform::pc_key_pastes(PcKeyId::del, PcMods{true, false, false}));
}

}  // namespace
