// SPDX-License-Identifier: MIT
// The SDL key map: what a host key press means to a DOS program. Pure, so that it can be
// tested from tables without a window.
#pragma once

#include <SDL_keycode.h>
#include <SDL_stdinc.h>

#include <string>

namespace platform {

// The meaning of one key press (SDL_KEYDOWN, repeats included).
struct PcKey {
  enum class Kind {
    none,        // nothing for the program (a modifier alone, a combination DOS drops)
    byte,        // an ordinary key: getch returns code
    extended,    // an extended key: getch returns 0, then code (the PC scan code)
    text,        // a printable key: its character follows as text input (layout, Shift and
                 // Caps Lock applied by the host), see sdl_text_to_pc
    fullscreen,  // Alt-Enter: the window's own command, never seen by the program
    paste,       // Shift-Ins: a paste of the desktop clipboard's text
  };
  Kind kind = Kind::none;
  unsigned char code = 0;  // the byte (byte) or the scan code (extended)
};

// Maps a key press: sym the key's symbol in the host layout, mod the modifiers held.
// Ctrl-letters are the bytes 1-26, Alt-letters their scan codes by the letter (so they
// follow the user's layout, like the letters themselves).
PcKey sdl_key_to_pc(SDL_Keycode sym, Uint16 mod);

// The bytes that text input (UTF-8) types: printable ASCII only. Other characters are
// dropped rather than mapped, because bytes 128-255 are glyph codes to these programs and
// would insert the wrong letters.
std::string sdl_text_to_pc(const char* utf8);

}  // namespace platform
