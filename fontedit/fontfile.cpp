// SPDX-License-Identifier: MIT
#include "fontfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos.h"
#include "platform/program.h"

namespace {

std::string g_read;   // host path of the font read at the start ("" for none)
std::string g_saved;  // host path the edited font was saved to

std::string host(const char* name) { return platform::host_file_name(name); }

bool exists(const char* name) {
  std::FILE* f = dos::fopen(name, "rb");
  if (f != nullptr) {
    std::fclose(f);
    return true;
  }
  return errno != ENOENT && errno != ENOTDIR;
}

std::string with_thousands(long long n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), 1, ',');  // (a char: GCC 12's -Wrestrict at -O3)
  return digits;
}

}  // namespace

std::string FontSizeRefusal(long long size) {
  if (size == static_cast<long long>(kFontBytes)) return "";
  return "not a font: " + with_thousands(size) + (size == 1 ? " byte" : " bytes") +
         ", a font has " + with_thousands(static_cast<long long>(kFontBytes));
}

int ReadEditedFont(const char* name, PrnCharInfo* font, std::string& why) {
  g_read.clear();
  errno = 0;
  std::FILE* f = dos::fopen(name, "rb");
  if (f == nullptr) {
    why = std::strerror(errno != 0 ? errno : ENOENT);
    return 0;
  }
  // One byte more than a font holds tells a longer file from a font: it is refused whole,
  // never read as its first 77,312 bytes.
  static unsigned char buf[kFontBytes + 1];
  std::size_t got = 0;
  while (got < sizeof buf) {
    const std::size_t n = std::fread(buf + got, 1, sizeof buf - got, f);
    if (n == 0) break;
    got += n;
  }
  const bool failed = std::ferror(f) != 0;
  const int error = errno;
  long long size = static_cast<long long>(got);
  if (!failed && got == sizeof buf && std::fseek(f, 0, SEEK_END) == 0) {
    const long end = std::ftell(f);
    if (end > 0) size = end;
  }
  std::fclose(f);
  if (failed) {
    why = std::strerror(error != 0 ? error : EIO);
  } else {
    why = FontSizeRefusal(size);
  }
  if (!why.empty()) return 0;
  std::memcpy(static_cast<void*>(font), buf, kFontBytes);
  g_read = host(name);
  return 1;
}

int SaveNeedsConsent(const char* name) {
  if (name == nullptr || *name == '\0' || !exists(name)) return 0;
  const std::string h = host(name);
  return h == g_read || h == g_saved ? 0 : 1;
}

void NoteSavedAs(const char* name) { g_saved = host(name); }

int IsSavedFont(const char* name) { return !g_saved.empty() && host(name) == g_saved ? 1 : 0; }
