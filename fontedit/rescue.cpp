// SPDX-License-Identifier: MIT
#include "rescue.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "fontedit_state.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "savecopy.h"

namespace {

// A pause this long refreshes the copy, as the word processor's recovery file.
constexpr int kIdleMs = 3000;
constexpr const char* kFallbackName = "NONAME.TFN";

using Bytes = std::vector<unsigned char>;

Bytes g_saved;                     // what the font's file holds (empty: no font named yet)
Bytes g_written;                   // what the copy last written holds
std::vector<std::string> g_paths;  // host paths of the copies this run wrote
bool g_editing = false;
std::string g_avoid;  // host path of an earlier run's copy that must stay as it is

const char* font_name() { return FontFile[0] ? FontFile : kFallbackName; }

std::string data_dir_copy(const char* font) {
  const std::string host = CopyElsewhereName(font && *font ? font : kFallbackName, kFallbackName);
  return host.empty() ? "" : "C:" + host;
}

Bytes take(const PrnCharInfo* font) {
  const auto* first = reinterpret_cast<const unsigned char*>(font);
  return Bytes(first, first + kFontBytes);
}

// The font as it stands: Ch, with the glyph on the grid stored into its code.
Bytes current() {
  static PrnCharInfo now[256];
  std::memcpy(static_cast<void*>(now), Ch, kFontBytes);
  if (g_editing) CalPrnData(&now[curchar], Dots);
  return take(now);
}

// Before a font is named nothing in memory is the user's (the font the opening display
// showed): there is nothing to keep.
bool changed(const Bytes& now) { return !g_saved.empty() && now != g_saved; }

bool whole_font(const std::string& dos_name) {
  // Only a copy of the user's own, never one reached through a link, counts as a copy.
  std::FILE* f = dos::fopen_private(dos_name.c_str(), "rb");
  if (f == nullptr) return false;
  static unsigned char buf[kFontBytes + 1];
  const std::size_t got = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  return got == kFontBytes;
}

std::string write_to(const std::string& dos_name, const Bytes& font) {
  if (!g_avoid.empty() && platform::host_file_name(dos_name.c_str()) == g_avoid) return "";
  // The user's alone (0600) and never written through a link: the copy holds their work.
  std::FILE* f = dos::fopen_private(dos_name.c_str(), "wb");
  if (f == nullptr) return "";
  if (std::fwrite(font.data(), 1, font.size(), f) != font.size()) {
    dos::discard_replacement(f);
    return "";
  }
  if (dos::commit_replacement(f) != 0) return "";
  const std::string host = platform::host_file_name(dos_name.c_str());
  bool known = false;
  for (const auto& p : g_paths) known = known || p == host;
  if (!known) g_paths.push_back(host);
  return host;
}

std::string write_rescue(const Bytes& font) {
  std::string where = write_to(RescueName(font_name()), font);
  if (where.empty()) {
    const std::string other = data_dir_copy(font_name());
    if (!other.empty()) where = write_to(other, font);
  }
  if (!where.empty()) g_written = font;
  return where;
}

}  // namespace

void MarkFontSaved() { g_saved = take(Ch); }

void SetEditing(bool editing) { g_editing = editing; }

int IsFontChanged() { return changed(current()) ? 1 : 0; }

std::string RescueName(const char* font) {
  return CopyBesideName(font && *font ? font : kFallbackName, kFallbackName);
}

std::string FindRescue(const char* font) {
  for (const std::string& name : {RescueName(font), data_dir_copy(font)})
    if (!name.empty() && whole_font(name)) return platform::host_file_name(name.c_str());
  return "";
}

void AdoptRescue(const std::string& host) {
  g_avoid.clear();
  g_paths.assign(1, host);
  g_written = current();
}

std::string SetRescueAside(const std::string& host) {
  // ".NAME.sav" beside it becomes "NAME.sav": shown in a listing, and no run's copy.
  const std::size_t dir = DirectoryPart(host).size();
  std::string visible = host.substr(0, dir) + host.substr(dir + 1);
  visible.resize(visible.size() - 4);
  const std::string name = SetCopyAside("C:" + host, "C:" + visible);
  if (!name.empty()) return name.substr(2);
  g_avoid = host;
  return host;
}

std::string ShownName(const std::string& host) {
  const std::string font_host = platform::host_file_name(font_name());
  const std::size_t dir = font_host.rfind('/') + 1;  // npos + 1 is 0: no directory
  if (dir > 0 && host.compare(0, dir, font_host, 0, dir) == 0 &&
      host.find('/', dir) == std::string::npos) {
    const std::string path = font_name();
    return DirectoryPart(path) + host.substr(dir);
  }
  return platform::home_relative(host);
}

std::string WriteRescue() { return write_rescue(current()); }

void RemoveRescue() {
  for (const auto& host : g_paths) dos::remove(("C:" + host).c_str());
  g_paths.clear();
  g_written.clear();
}

std::string RescueFont() {
  const Bytes now = current();
  if (!changed(now)) return "the font had no unsaved changes";
  const std::string where = write_rescue(now);
  if (where.empty()) return "the unsaved font could be written nowhere: it is lost";
  return "the unsaved font is in " + where;
}

void KeepRescueFresh() {
  const Bytes now = current();
  if (!changed(now)) {
    if (!g_paths.empty()) RemoveRescue();
    return;
  }
  if (now == g_written) return;
  write_rescue(now);
}

void InstallFontRescue() {
  platform::set_rescue_handler(RescueFont);
  platform::set_idle_handler(kIdleMs, KeepRescueFresh);
}
