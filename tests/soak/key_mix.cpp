// SPDX-License-Identifier: MIT
#include "key_mix.h"

#include <cstdio>

namespace soak {

// --- Keys --------------------------------------------------------------------------------

// Names of the keys in key-script syntax; printable bytes are written as quoted text.
std::string key_name(const Key& k) {
  if (k.extended) {
    switch (k.code) {
      case kHome:
        return "Home";
      case kUp:
        return "Up";
      case kPgUp:
        return "PgUp";
      case kLeft:
        return "Left";
      case kRight:
        return "Right";
      case kEnd:
        return "End";
      case kDown:
        return "Down";
      case kPgDn:
        return "PgDn";
      case kIns:
        return "Ins";
      case kDel:
        return "Del";
      case kF3:
        return "F3";
      case kF4:
        return "F4";
      case kF7:
        return "F7";
      case kAltF4:
        return "Alt-F4";
      case kF11:
        return "F11";
      case kF12:
        return "F12";
      default:
        return "Scan-" + std::to_string(k.code);
    }
  }
  switch (k.code) {
    case 13:
      return "Enter";
    case 8:
      return "Backspace";
    case 9:
      return "Tab";
    default:
      break;
  }
  if (k.code >= 1 && k.code <= 26)
    return std::string("Ctrl-") + static_cast<char>('A' + k.code - 1);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", k.code);
  return hex;
}

bool is_text_byte(const Key& k) { return !k.extended && k.code >= 32; }

// keys[from, to) as a key script: runs of printable bytes joined into one quoted string.
std::string key_script(const std::vector<Key>& keys, std::size_t from, std::size_t to) {
  std::string out;
  bool in_text = false;
  for (std::size_t i = from; i < to; ++i) {
    const Key& k = keys[i];
    if (is_text_byte(k)) {
      if (!in_text) out += out.empty() ? "\"" : " \"";
      in_text = true;
      if (k.code == '"' || k.code == '\\') {
        out += '\\';
        out += static_cast<char>(k.code);
      } else if (k.code >= 127) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", k.code);
        out += hex;
      } else {
        out += static_cast<char>(k.code);
      }
      continue;
    }
    if (in_text) out += '"';
    in_text = false;
    if (!out.empty()) out += ' ';
    out += key_name(k);
  }
  if (in_text) out += '"';
  return out;
}

// --- Random input ------------------------------------------------------------------------

// 0 ... n - 1; n > 0.
int pick(std::mt19937& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

// Random document lines: lengths 0-77 with extra 76- and 77-byte lines (the wrap length and
// the capacity), ASCII and glyph codes, spaces now and then, and some lines without any.
std::vector<std::string> random_document(std::mt19937& rng, int lines) {
  std::vector<std::string> doc;
  for (int n = 0; n < lines; ++n) {
    const int len = pick(rng, 8) == 0 ? 76 + pick(rng, 2) : pick(rng, 78);
    const bool spaces = pick(rng, 5) != 0;
    std::string s;
    for (int i = 0; i < len; ++i) {
      const int r = pick(rng, 100);
      if (spaces && r < 15)
        s += ' ';
      else if (r < 40)
        s += static_cast<char>(128 + pick(rng, 128));
      else
        s += static_cast<char>(33 + pick(rng, 94));
    }
    doc.push_back(s);
  }
  return doc;
}

// clang-format off
// Weights per thousand keys, estimated from how people type and correct text: mostly
// letters and spaces, corrections by Backspace and the cursor keys, now and then a line
// operation, paging, a block mark or a language switch.
//                          Let  Sgn Gly Spc Ent  BS Tab C-F C-Y  Up  Dn  Lt  Rt Hom End PgU PgD Ins Del  F3  F4 AF4 F11 F12  F7 Ctl
const Profile kTyping   = {"typing",
                          {520,  40, 10, 120, 30, 70, 10, 10, 10, 25, 25, 30, 30, 10, 10,  5,  5,  3, 20,  3,  3,  2,  1,  1,  8,  1}};
const Profile kEditing  = {"editing",
                          {300,  30, 10,  60, 60, 90, 15, 30, 40, 70, 70, 50, 50, 25, 25, 20, 20,  5, 40,  5,  5,  4,  2,  2, 10,  3}};
// Long lines and few spaces: the line wrap at every position of the cursor.
const Profile kWrapping = {"wrapping",
                          {700,  30, 20,  25,  3, 25,  5,  2,  2, 10, 10, 40, 20, 10, 15,  2,  2,  5, 10,  1,  1,  1,  1,  1, 10,  5}};
// Lines deleted and joined at every row of the window, the window scrolled both ways.
const Profile kDeleting = {"deleting",
                          {200,  10,  5,  40, 80,150,  5, 20,150, 60, 90, 20, 20, 40, 20, 30, 40,  2, 10,  2,  2,  2,  1,  1,  5,  1}};
// clang-format on

const char kLetters[] = "abcdefghijklmnopqrstuvwxyzACDEFQRSVWXZIJKLUO';[]";
const char kSigns[] = "!\"#$%&()*+,-./0123456789:<=>?@\\^_`{|}~";
// The control keys without a meaning of their own in the editor (not Ctrl-F, Backspace, Tab,
// Enter, Ctrl-Y or Esc).
const unsigned char kControls[] = {1,  2,  3,  4,  5,  7,  10, 11, 12, 14, 15, 16, 17,
                                   18, 19, 20, 21, 22, 23, 24, 26, 28, 29, 30, 31};

Key draw_key(std::mt19937& rng, const Profile& profile) {
  int total = 0;
  for (int w : profile.weight) total += w;
  int r = pick(rng, total);
  int kind = 0;
  while (r >= profile.weight[kind]) r -= profile.weight[kind++];
  auto plain = [](int byte) { return Key{false, static_cast<unsigned char>(byte)}; };
  auto ext = [](unsigned char scan) { return Key{true, scan}; };
  switch (kind) {
    case kLetter:
      return plain(kLetters[pick(rng, sizeof kLetters - 1)]);
    case kSign:
      return plain(kSigns[pick(rng, sizeof kSigns - 1)]);
    case kGlyphByte:
      return plain(128 + pick(rng, 128));
    case kSpace:
      return plain(' ');
    case kEnterKey:
      return plain(13);
    case kBackspaceKey:
      return plain(8);
    case kTabKey:
      return plain(9);
    case kCtrlF:
      return plain(6);
    case kCtrlY:
      return plain(25);
    case kUpKey:
      return ext(kUp);
    case kDownKey:
      return ext(kDown);
    case kLeftKey:
      return ext(kLeft);
    case kRightKey:
      return ext(kRight);
    case kHomeKey:
      return ext(kHome);
    case kEndKey:
      return ext(kEnd);
    case kPgUpKey:
      return ext(kPgUp);
    case kPgDnKey:
      return ext(kPgDn);
    case kInsKey:
      return ext(kIns);
    case kDelKey:
      return ext(kDel);
    case kF3Key:
      return ext(kF3);
    case kF4Key:
      return ext(kF4);
    case kAltF4Key:
      return ext(kAltF4);
    case kF11Key:
      return ext(kF11);
    case kF12Key:
      return ext(kF12);
    case kF7Key:
      return ext(kF7);
    default:
      return plain(kControls[pick(rng, sizeof kControls)]);
  }
}

}  // namespace soak
