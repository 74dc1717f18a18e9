// SPDX-License-Identifier: MIT
// What every key map of the platform looks up in the PC key table (platform/pc_keys.h): a
// key's form for the modifiers held, the key that types a character, the keys' names. Each
// back end keeps only how its host names a key (SDL keycodes, terminal escape sequences,
// KeyboardEvent.code) and turns it into a PcKeyId here, so that no back end writes a scan
// code of its own.
#pragma once

#include <platform/pc_keys.h>

#include <string_view>

namespace platform {

// The modifiers of a key press, as the PC told them apart.
struct PcMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The form of key the BIOS reports with mods held: Alt over Ctrl over Shift. Not given (0,
// 0) where the PC gave nothing for that form.
PcCode pc_key_code(PcKeyId key, PcMods mods);

// Whether the press is Shift-Ins, which pastes the desktop's clipboard on every back end, as
// it does in the desktop's own programs, instead of giving the PC's code.
bool pc_key_pastes(PcKeyId key, PcMods mods);

// The key that types c, plain or (by its US legend) with Shift: 'a', 'A' and their Ctrl-
// and Alt-forms are the A key's, '[' and '{' the left bracket's. False for characters no key
// of the table types (space, control characters, bytes past 127).
bool pc_key_typing(char c, PcKeyId* key);

// The key a key script or a message calls name ("F1", "PgDn", "Enter", "A"); false when no
// key has that name.
bool pc_key_named(std::string_view name, PcKeyId* key);

}  // namespace platform
