// SPDX-License-Identifier: MIT
// Key scripts: the input of a headless run, parsed into timed items.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptItem {
  // close: the window's close button, as the sdl back end gives it (the close request,
  // then Esc). paste: a paste of the text in name (UTF-8), as a terminal's own paste gives
  // it; clipboard_paste: Shift-Ins, a paste of what the clipboard holds.
  enum class Kind { key, wait, dump, mouse, close, paste, clipboard_paste };
  Kind kind = Kind::key;
  unsigned char byte = 0;  // key: the byte of an ordinary key, or the scan code when extended
  bool extended = false;   // key: arrives as 0 and then the scan code
  int ms = 0;              // wait: milliseconds
  std::string name;  // dump: the screen file's name inside the dump directory; paste: the text
  int x = 0, y = 0;  // mouse: pointer position in graphics pixels
  int buttons = 0;   // mouse: bit 0 left, bit 1 right
  int line = 0, column = 0;  // where the item stands in the script, 1-based
};

struct ScriptResult {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the script is good; else "LINE:COLUMN: what is wrong"
};

// Parses a whole key script. Pure.
ScriptResult parse_key_script(std::string_view text);

// The scan code of a named extended key ("F1", "Alt-X", "PgDn" ...), or -1.
int scan_code_of(std::string_view name);

}  // namespace platform
