// SPDX-License-Identifier: MIT
#include "sdl/sdl_keys.h"

namespace platform {

namespace {

using Kind = PcKey::Kind;

constexpr PcKey ext(int scan) { return PcKey{Kind::extended, static_cast<unsigned char>(scan)}; }
constexpr PcKey byte(int b) { return PcKey{Kind::byte, static_cast<unsigned char>(b)}; }
constexpr PcKey none() { return PcKey{}; }
constexpr PcKey text() { return PcKey{Kind::text, 0}; }

// The scan codes of the PC/AT BIOS keyboard service (interrupt 16h, function 0), which is
// what DOS's console read returns after a zero byte: the keys' own codes for F1-F10 and the
// cursor block, and the BIOS's codes for their Shift, Ctrl and Alt combinations and for
// F11/F12. One row per key: plain, Shift, Ctrl, Alt; 0 = the BIOS delivers nothing.
// clang-format off
struct ScanRow { SDL_Keycode sym; int plain, shift, ctrl, alt; };
constexpr ScanRow kScanRows[] = {
  {SDLK_F1,        59,  84,  94, 104},
  {SDLK_F2,        60,  85,  95, 105},
  {SDLK_F3,        61,  86,  96, 106},
  {SDLK_F4,        62,  87,  97, 107},
  {SDLK_F5,        63,  88,  98, 108},
  {SDLK_F6,        64,  89,  99, 109},
  {SDLK_F7,        65,  90, 100, 110},
  {SDLK_F8,        66,  91, 101, 111},
  {SDLK_F9,        67,  92, 102, 112},
  {SDLK_F10,       68,  93, 103, 113},
  {SDLK_F11,      133, 135, 137, 139},
  {SDLK_F12,      134, 136, 138, 140},
  {SDLK_HOME,      71,  71, 119,   0},
  {SDLK_UP,        72,  72,   0,   0},
  {SDLK_PAGEUP,    73,  73, 132,   0},
  {SDLK_LEFT,      75,  75, 115,   0},
  {SDLK_RIGHT,     77,  77, 116,   0},
  {SDLK_END,       79,  79, 117,   0},
  {SDLK_DOWN,      80,  80,   0,   0},
  {SDLK_PAGEDOWN,  81,  81, 118,   0},
  {SDLK_INSERT,    82,  82, 146,   0},  // Ctrl-Ins: the enhanced keyboard's code (function 10h)
  {SDLK_DELETE,    83,  83,   0,   0},
};

// The keypad with Num Lock off is the cursor block again (5 is nothing).
struct KeypadRow { SDL_Keycode keypad; SDL_Keycode as; };
constexpr KeypadRow kKeypadCursor[] = {
  {SDLK_KP_7, SDLK_HOME}, {SDLK_KP_8, SDLK_UP},     {SDLK_KP_9,      SDLK_PAGEUP},
  {SDLK_KP_4, SDLK_LEFT},                           {SDLK_KP_6,      SDLK_RIGHT},
  {SDLK_KP_1, SDLK_END},  {SDLK_KP_2, SDLK_DOWN},   {SDLK_KP_3,      SDLK_PAGEDOWN},
  {SDLK_KP_0, SDLK_INSERT},                         {SDLK_KP_PERIOD, SDLK_DELETE},
};

// Alt with a letter: the scan code of the letter's key on the PC keyboard, Q W E R T Y U I O P
// from 16, A S D F G H J K L from 30, Z X C V B N M from 44.
constexpr int kAltLetterScan[26] = {
  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,   // A-M
  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,   // N-Z
};
// clang-format on

// Whether sym is one of the scan keys above; if so, *out is what it means.
bool scan_key(SDL_Keycode sym, bool shift, bool ctrl, bool alt, PcKey* out) {
  for (const ScanRow& r : kScanRows) {
    if (r.sym != sym) continue;
    const int scan = alt ? r.alt : ctrl ? r.ctrl : shift ? r.shift : r.plain;
    *out = scan != 0 ? ext(scan) : none();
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

  if (!num_lock) {
    for (const KeypadRow& r : kKeypadCursor)
      if (r.keypad == sym) sym = r.as;
    if (sym == SDLK_KP_5) return none();
  }

  // Shift-Ins pastes, as it does in the desktop's other programs; the PC had no code of its
  // own for it (Shift changes nothing in the cursor block).
  if (sym == SDLK_INSERT && shift && !ctrl && !alt) return PcKey{Kind::paste, 0};

  PcKey scanned;
  if (scan_key(sym, shift, ctrl, alt, &scanned)) return scanned;

  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (alt) return PcKey{Kind::fullscreen, 0};
      return byte(ctrl ? 10 : 13);
    case SDLK_ESCAPE: return alt ? none() : byte(27);
    case SDLK_BACKSPACE: return alt ? none() : byte(ctrl ? 127 : 8);
    case SDLK_TAB:
      if (alt || ctrl) return none();
      return shift ? ext(15) : byte(9);
    default: break;
  }

  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  const bool digit = sym >= SDLK_0 && sym <= SDLK_9;
  if (alt) {
    if (letter) return ext(kAltLetterScan[sym - SDLK_a]);
    if (digit) return ext(sym == SDLK_0 ? 129 : 120 + (sym - SDLK_1));
    if (sym == SDLK_MINUS) return ext(130);
    if (sym == SDLK_EQUALS) return ext(131);
    return none();
  }
  if (ctrl) {
    if (letter) return byte(sym - SDLK_a + 1);
    switch (sym) {
      case SDLK_LEFTBRACKET: return byte(27);
      case SDLK_BACKSLASH: return byte(28);
      case SDLK_RIGHTBRACKET: return byte(29);
      case SDLK_6: return byte(30);
      case SDLK_MINUS: return byte(31);
      case SDLK_2: return ext(3);  // Ctrl-@: the NUL character, which DOS hands out as 0, 3
      default: return none();
    }
  }
  // A key with a character of its own (in this layout) types it as text; keys outside the
  // character range (modifiers, Print Screen, media keys) mean nothing to the program.
  if ((sym & SDLK_SCANCODE_MASK) != 0) {
    switch (sym) {
      case SDLK_KP_DIVIDE: case SDLK_KP_MULTIPLY: case SDLK_KP_MINUS: case SDLK_KP_PLUS:
      case SDLK_KP_0: case SDLK_KP_1: case SDLK_KP_2: case SDLK_KP_3: case SDLK_KP_4:
      case SDLK_KP_5: case SDLK_KP_6: case SDLK_KP_7: case SDLK_KP_8: case SDLK_KP_9:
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
