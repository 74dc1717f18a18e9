// SPDX-License-Identifier: MIT
// The web and the sdl key maps give the program the same codes for the function keys, the
// cursor block and the keypad with Num Lock off, with every modifier the PC told apart: a
// program behaves the same in the browser as in the window.
#include <gtest/gtest.h>

#include <string>

#include "sdl/sdl_keys.h"
#include "web/web_keys.h"

namespace {

using platform::PcKey;
using platform::WebKey;

struct SameKey {
  const char* key;   // KeyboardEvent.key
  const char* code;  // KeyboardEvent.code
  SDL_Keycode sym;
};

// clang-format off
const SameKey kSameKeys[] = {
  {"F1", "F1", SDLK_F1},   {"F2", "F2", SDLK_F2},   {"F3", "F3", SDLK_F3},
  {"F4", "F4", SDLK_F4},   {"F5", "F5", SDLK_F5},   {"F6", "F6", SDLK_F6},
  {"F7", "F7", SDLK_F7},   {"F8", "F8", SDLK_F8},   {"F9", "F9", SDLK_F9},
  {"F10", "F10", SDLK_F10}, {"F11", "F11", SDLK_F11}, {"F12", "F12", SDLK_F12},
  {"Home", "Home", SDLK_HOME},             {"ArrowUp", "ArrowUp", SDLK_UP},
  {"PageUp", "PageUp", SDLK_PAGEUP},       {"ArrowLeft", "ArrowLeft", SDLK_LEFT},
  {"ArrowRight", "ArrowRight", SDLK_RIGHT}, {"End", "End", SDLK_END},
  {"ArrowDown", "ArrowDown", SDLK_DOWN},   {"PageDown", "PageDown", SDLK_PAGEDOWN},
  {"Insert", "Insert", SDLK_INSERT},       {"Delete", "Delete", SDLK_DELETE},
  // The keypad with Num Lock off, as browsers name its keys there.
  {"Home", "Numpad7", SDLK_KP_7},          {"ArrowUp", "Numpad8", SDLK_KP_8},
  {"PageUp", "Numpad9", SDLK_KP_9},        {"ArrowLeft", "Numpad4", SDLK_KP_4},
  {"Clear", "Numpad5", SDLK_KP_5},         {"ArrowRight", "Numpad6", SDLK_KP_6},
  {"End", "Numpad1", SDLK_KP_1},           {"ArrowDown", "Numpad2", SDLK_KP_2},
  {"PageDown", "Numpad3", SDLK_KP_3},      {"Insert", "Numpad0", SDLK_KP_0},
  {"Delete", "NumpadDecimal", SDLK_KP_PERIOD},
};
// clang-format on

// Ctrl with Alt is left out: it is AltGr's text in both maps, which the sdl map leaves to its
// text input and this one takes from the key.
struct Mods {
  const char* what;
  bool shift, ctrl, alt;
  Uint16 sdl;
};
const Mods kMods[] = {
    {"", false, false, false, 0},
    {"Shift-", true, false, false, KMOD_LSHIFT},
    {"Ctrl-", false, true, false, KMOD_LCTRL},
    {"Alt-", false, false, true, KMOD_LALT},
    {"Ctrl-Shift-", true, true, false, KMOD_LCTRL | KMOD_LSHIFT},
    {"Alt-Shift-", true, false, true, KMOD_LALT | KMOD_LSHIFT},
};

const char* kind_name(PcKey::Kind k) {
  switch (k) {
    case PcKey::Kind::none:
      return "none";
    case PcKey::Kind::byte:
      return "byte";
    case PcKey::Kind::extended:
      return "extended";
    case PcKey::Kind::text:
      return "text";
    case PcKey::Kind::fullscreen:
      return "fullscreen";
    case PcKey::Kind::paste:
      return "paste";
  }
  return "?";
}

const char* kind_name(WebKey::Kind k) {
  switch (k) {
    case WebKey::Kind::none:
      return "none";
    case WebKey::Kind::byte:
      return "byte";
    case WebKey::Kind::extended:
      return "extended";
    case WebKey::Kind::paste:
      return "paste";
  }
  return "?";
}

TEST(WebKeys, FunctionKeysAndCursorBlockAsTheSdlMapGivesThem) {
  for (const SameKey& k : kSameKeys) {
    for (const Mods& m : kMods) {
      platform::WebKeyEvent e;
      e.key = k.key;
      e.code = k.code;
      e.shift = m.shift;
      e.ctrl = m.ctrl;
      e.alt = m.alt;
      const WebKey web = web_key_to_pc(e);
      const PcKey sdl = platform::sdl_key_to_pc(k.sym, m.sdl);
      const std::string what = std::string(m.what) + k.key + " (" + k.code + ")";
      EXPECT_EQ(std::string(kind_name(web.kind)), kind_name(sdl.kind)) << what;
      if (sdl.kind == PcKey::Kind::extended) {
        EXPECT_EQ(static_cast<int>(web.code), static_cast<int>(sdl.code)) << what;
      }
      // What the program gets is kept from the browser; a paste is the browser's to fire.
      if (web.kind == WebKey::Kind::extended) {
        EXPECT_TRUE(web.prevent_default) << what;
      }
      if (web.kind == WebKey::Kind::paste) {
        EXPECT_FALSE(web.prevent_default) << what;
      }
    }
  }
}

}  // namespace
