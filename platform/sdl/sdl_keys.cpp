// SPDX-License-Identifier: MIT
#include "sdl/sdl_keys.h"

#include "core/pc_keys.h"

namespace platform {

namespace {

using Kind = PcKey::Kind;

constexpr PcKey ext(int scan) { return PcKey{Kind::extended, static_cast<unsigned char>(scan)}; }
constexpr PcKey byte(int b) { return PcKey{Kind::byte, static_cast<unsigned char>(b)}; }
constexpr PcKey none() { return PcKey{}; }
constexpr PcKey text() { return PcKey{Kind::text, 0}; }

// The keys that are named rather than typed, by their SDL keycodes; their codes with every
// modifier come from the PC key table.
// clang-format off
struct NamedRow { SDL_Keycode sym; PcKeyId key; };
constexpr NamedRow kNamedKeys[] = {
  {SDLK_F1,  PcKeyId::f1},  {SDLK_F2,  PcKeyId::f2},  {SDLK_F3,  PcKeyId::f3},
  {SDLK_F4,  PcKeyId::f4},  {SDLK_F5,  PcKeyId::f5},  {SDLK_F6,  PcKeyId::f6},
  {SDLK_F7,  PcKeyId::f7},  {SDLK_F8,  PcKeyId::f8},  {SDLK_F9,  PcKeyId::f9},
  {SDLK_F10, PcKeyId::f10}, {SDLK_F11, PcKeyId::f11}, {SDLK_F12, PcKeyId::f12},
  {SDLK_HOME, PcKeyId::home},     {SDLK_UP,   PcKeyId::up},   {SDLK_PAGEUP,   PcKeyId::pgup},
  {SDLK_LEFT, PcKeyId::left},     {SDLK_RIGHT, PcKeyId::right},
  {SDLK_END,  PcKeyId::end},      {SDLK_DOWN, PcKeyId::down}, {SDLK_PAGEDOWN, PcKeyId::pgdn},
  {SDLK_INSERT, PcKeyId::ins},    {SDLK_DELETE, PcKeyId::del},
  {SDLK_RETURN, PcKeyId::enter},  {SDLK_KP_ENTER, PcKeyId::enter},
  {SDLK_ESCAPE, PcKeyId::esc},    {SDLK_TAB, PcKeyId::tab},   {SDLK_BACKSPACE, PcKeyId::backspace},
};

// The keypad with Num Lock off is the cursor block again (5 is nothing).
struct KeypadRow { SDL_Keycode keypad; PcKeyId as; };
constexpr KeypadRow kKeypadCursor[] = {
  {SDLK_KP_7, PcKeyId::home}, {SDLK_KP_8, PcKeyId::up},   {SDLK_KP_9,      PcKeyId::pgup},
  {SDLK_KP_4, PcKeyId::left},                             {SDLK_KP_6,      PcKeyId::right},
  {SDLK_KP_1, PcKeyId::end},  {SDLK_KP_2, PcKeyId::down}, {SDLK_KP_3,      PcKeyId::pgdn},
  {SDLK_KP_0, PcKeyId::ins},                              {SDLK_KP_PERIOD, PcKeyId::del},
};
// clang-format on

PcKey pc(PcCode code) {
  if (!code.given()) return none();
  return code.extended() ? ext(code.scan) : byte(code.ascii);
}

// Whether sym is one of the named keys above (or the keypad as the cursor block); if so,
// *key is which.
bool named_key(SDL_Keycode sym, bool num_lock, PcKeyId* key, bool* keypad) {
  *keypad = false;
  for (const NamedRow& r : kNamedKeys) {
    if (r.sym != sym) continue;
    *key = r.key;
    return true;
  }
  if (num_lock) return false;
  for (const KeypadRow& r : kKeypadCursor) {
    if (r.keypad != sym) continue;
    *key = r.as;
    *keypad = true;
    return true;
  }
  return false;
}

}  // namespace

PcKey sdl_key_to_pc(SDL_Keycode sym, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool num_lock = (mod & KMOD_NUM) != 0;

  // Ctrl and Alt together is how some hosts type AltGr characters: leave it to the text.
  if (ctrl && alt) return text();

  if (!num_lock && sym == SDLK_KP_5) return none();

  const PcMods mods{shift, ctrl, alt};
  PcKeyId key;
  bool keypad = false;
  if (named_key(sym, num_lock, &key, &keypad)) {
    if (pc_key_pastes(key, mods)) return PcKey{Kind::paste, 0};
    // Alt-Enter is the window's own full-screen command.
    if (key == PcKeyId::enter && alt) return PcKey{Kind::fullscreen, 0};
    // Alt-Tab and Alt-Esc switch windows on the desktop; one that reaches the window is the
    // desktop's too.
    if ((key == PcKeyId::tab || key == PcKeyId::esc) && alt) return none();
    // Alt with the keypad is how DOS types a character by its number, not the cursor block's
    // Alt codes, which only the separate cursor keys give.
    if (keypad && alt) return none();
    return pc(pc_key_code(key, mods));
  }

  // Alt with a key that types an ASCII character in the host layout: the PC's code for Alt
  // with the key of that character, so that Alt-letters follow the user's layout like the
  // letters themselves.
  if (alt) {
    if (sym > 32 && sym < 127 && pc_key_typing(static_cast<char>(sym), &key))
      return pc(pc_key(key).alt);
    return none();
  }
  // Ctrl with such a key: the control characters the PC keyboard had (Ctrl-letters are 1-26).
  if (ctrl) {
    if (sym > 32 && sym < 127 && pc_key_typing(static_cast<char>(sym), &key))
      return pc(pc_key(key).ctrl);
    return none();
  }
  // A key with a character of its own (in this layout) types it as text; keys outside the
  // character range (modifiers, Print Screen, media keys) mean nothing to the program.
  if ((sym & SDLK_SCANCODE_MASK) != 0) {
    switch (sym) {
      case SDLK_KP_DIVIDE:
      case SDLK_KP_MULTIPLY:
      case SDLK_KP_MINUS:
      case SDLK_KP_PLUS:
      case SDLK_KP_0:
      case SDLK_KP_1:
      case SDLK_KP_2:
      case SDLK_KP_3:
      case SDLK_KP_4:
      case SDLK_KP_5:
      case SDLK_KP_6:
      case SDLK_KP_7:
      case SDLK_KP_8:
      case SDLK_KP_9:
      case SDLK_KP_PERIOD:
        return text();
      default:
        return none();
    }
  }
  return sym >= 32 && sym != SDLK_DELETE ? text() : none();
}

std::string sdl_text_to_pc(const char* utf8) {
  std::string out;
  if (utf8 == nullptr) return out;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c >= 32 && c < 127) out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace platform
