// SPDX-License-Identifier: MIT
// The random input of the soak tests: keys weighted like real editing, drawn by profiles,
// and documents of many shapes. The generator is std::mt19937 with its own reduction to a
// range (the standard distributions differ between libraries), so a seed gives the same keys
// and documents everywhere.
//
// Left out of the mix: the keys that open dialogs, menus or warnings that read keys of their
// own or wait (Esc, F1, F2, F5, F6, F8, F9, F10, the Alt-letters, Alt-F5, Alt-F6, and the
// upper-case letters B G H M N P T Y, which show the Caps Lock warning in Tamil mode); their
// own tests drive them. In: every other key of the editing loop, the control keys without a
// meaning of their own (the line buffer stores them) and glyph codes typed as bytes.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace soak {

struct Key {
  bool extended = false;   // arrives as 0 and then the scan code
  unsigned char code = 0;  // the byte of an ordinary key, or the scan code
};

// Scan codes of the extended keys in the mix (PC keyboard).
constexpr unsigned char kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                        kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kF3 = 61, kF4 = 62, kF7 = 65,
                        kAltF4 = 107, kF11 = 133, kF12 = 134;

// The name of a key in key-script syntax; printable bytes are written as quoted text.
std::string key_name(const Key& k);

// An ordinary key of a byte 32-255, written inside a quoted string in a key script.
bool is_text_byte(const Key& k);

// keys[from, to) as a key script: runs of printable bytes joined into one quoted string.
std::string key_script(const std::vector<Key>& keys, std::size_t from, std::size_t to);

// 0 ... n - 1; n > 0.
int pick(std::mt19937& rng, int n);

// Random document lines: lengths 0-77 with extra 76- and 77-byte lines (the wrap length and
// the capacity), ASCII and glyph codes, spaces now and then, and some lines without any.
std::vector<std::string> random_document(std::mt19937& rng, int lines);

// The kinds of keys a run draws from, with their weights in a profile.
enum Kind {
  kLetter,     // keys that compose Tamil (and type letters in English)
  kSign,       // digits and punctuation, which pass through
  kGlyphByte,  // a glyph code 128-255 typed as a byte
  kSpace,
  kEnterKey,
  kBackspaceKey,
  kTabKey,
  kCtrlF,
  kCtrlY,
  kUpKey,
  kDownKey,
  kLeftKey,
  kRightKey,
  kHomeKey,
  kEndKey,
  kPgUpKey,
  kPgDnKey,
  kInsKey,
  kDelKey,
  kF3Key,
  kF4Key,
  kAltF4Key,
  kF11Key,
  kF12Key,
  kF7Key,
  kControl,  // another control key, which the line buffer stores as it is
  kKinds
};

struct Profile {
  const char* name;
  int weight[kKinds];
};

// The profiles (per thousand keys): typing, editing, wrapping (long lines and few spaces:
// the line wrap at every position of the cursor) and deleting (lines deleted and joined at
// every row of the window, the window scrolled both ways).
extern const Profile kTyping;
extern const Profile kEditing;
extern const Profile kWrapping;
extern const Profile kDeleting;

// One key drawn from the profile's weights.
Key draw_key(std::mt19937& rng, const Profile& profile);

}  // namespace soak
