// SPDX-License-Identifier: MIT
// The web back end's key map: what a browser key press (a keydown event) means to a DOS
// program, and whether the browser must be kept from using the key itself. Pure, so that it
// builds and is tested natively, without a browser.
#pragma once

#include <string_view>

namespace platform {

// What the page passes in from a keydown event (repeats included).
struct WebKeyEvent {
  std::string_view key;   // KeyboardEvent.key: the character typed in the user's layout
                          // ("a", "A", "க") or the key's name ("F5", "ArrowLeft", "Dead")
  std::string_view code;  // KeyboardEvent.code: the key's place on the keyboard ("KeyA",
                          // "Digit1", "Numpad0"), whatever the layout
  bool shift = false, ctrl = false, alt = false, meta = false;
  bool num_lock = false;  // getModifierState("NumLock")
};

// The meaning of one key press.
struct WebKey {
  enum class Kind {
    none,      // nothing for the program (a modifier alone, a dead key, a character outside
               // ASCII, a combination the PC dropped, anything with Meta)
    byte,      // an ordinary key: getch returns code
    extended,  // an extended key: getch returns 0, then code (the PC scan code)
    paste,     // Shift-Ins: the browser's own paste event follows with the text
  };
  Kind kind = Kind::none;
  unsigned char code = 0;        // the byte (byte) or the scan code (extended)
  bool prevent_default = false;  // keep the browser from using the key itself
};

// Maps a key press as the sdl back end maps the same key with the same modifiers, the codes
// from the PC key table (platform/pc_keys.h): the function keys, the cursor block and the
// keypad with Num Lock off; Ctrl- and Alt-letters by the letter in the user's layout, or by
// the key's place where the layout's character is not an ASCII letter (a Tamil or Cyrillic
// layout, Alt changing the character); printable ASCII characters as their byte. Every key
// the program gets is prevented from the browser; keys it does not get are left to the
// browser and the desktop (Ctrl-Tab, Alt-Tab, Alt-Esc), save the few whose browser meaning
// would take the page away (Alt with the keypad's cursor keys: history, home page).
WebKey web_key_to_pc(const WebKeyEvent& e);

}  // namespace platform
