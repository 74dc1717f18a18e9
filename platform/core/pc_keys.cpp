// SPDX-License-Identifier: MIT
#include "core/pc_keys.h"

namespace platform {

PcCode pc_key_code(PcKeyId key, PcMods mods) {
  const PcKeyForms& k = pc_key(key);
  if (mods.alt) return k.alt;
  if (mods.ctrl) return k.ctrl;
  if (mods.shift) return k.shift;
  return k.plain;
}

bool pc_key_pastes(PcKeyId key, PcMods mods) {
  return key == PcKeyId::ins && mods.shift && !mods.ctrl && !mods.alt;
}

bool pc_key_typing(char c, PcKeyId* key) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte <= 32 || byte >= 127) return false;
  // Only the character keys type printable characters; the named keys' forms are control
  // characters and scan codes.
  for (int i = static_cast<int>(PcKeyId::a); i < static_cast<int>(PcKeyId::count); ++i) {
    const PcKeyForms& k = kPcKeys[i];
    if (k.plain.ascii == byte || k.shift.ascii == byte) {
      *key = k.id;
      return true;
    }
  }
  return false;
}

bool pc_key_named(std::string_view name, PcKeyId* key) {
  for (const PcKeyForms& k : kPcKeys) {
    if (name == k.name) {
      *key = k.id;
      return true;
    }
  }
  return false;
}

}  // namespace platform
