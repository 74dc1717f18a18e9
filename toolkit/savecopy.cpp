// SPDX-License-Identifier: MIT
#include "savecopy.h"

#include <cstdint>
#include <cstdio>

#include "platform/dos.h"
#include "platform/program.h"

namespace {

std::size_t directory_length(const std::string& path) {
  // The length includes the separator or colon, so cutting the path there loses nothing:
  // "C:\A\B.TXT" gives 5, "C:B.TXT" gives 2.
  const std::size_t sep = path.find_last_of("\\/");
  if (sep != std::string::npos) return sep + 1;
  if (path.size() >= 2 && path[1] == ':') return 2;
  return 0;
}

std::string base_name(const std::string& path, const char* fallback) {
  const std::string base = path.substr(directory_length(path));
  return base.empty() ? std::string(fallback) : base;
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
  return path.substr(0, directory_length(path));
}

std::string CopyBesideName(const std::string& name, const char* fallback) {
  return DirectoryPart(name) + "." + base_name(name, fallback) + ".sav";
}

std::string EscapedPath(const std::string& host_path) {
  std::string escaped;
  for (const char c : host_path) {
    // Escaping '%' as well keeps names distinct: "a/" becomes "a%2F", while a literal "a%2F"
    // becomes "a%252F".
    if (c == '%')
      escaped += "%25";
    else if (c == '/')
      escaped += "%2F";
    else
      escaped += c;
  }
  constexpr std::size_t kMost = 200;  // the name's other parts stay well within 255 bytes
  constexpr std::size_t kKept = 180;
  if (escaped.size() <= kMost) return escaped;
  std::uint64_t digest = 0xcbf29ce484222325ull;
  for (const char c : host_path) {
    // Without the cast, a byte above 127 would sign-extend where char is signed and change the
    // digest, so the same path would give another name there.
    digest ^= static_cast<unsigned char>(c);
    digest *= 0x100000001b3ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  // At most 1 + 16 + 180 = 197 bytes; the kept tail may begin in the middle of an escape, so only
  // the digest identifies the path.
  return std::string("~") + hex + escaped.substr(escaped.size() - kKept);
}

std::string CopyElsewhereName(const std::string& name, const char* fallback, int variant) {
  const std::string dir = platform::rescue_directory();
  if (dir.empty()) return "";
  // A name ending in a separator takes fallback as its last part before the path is made
  // canonical.
  const std::string file = DirectoryPart(name) + base_name(name, fallback);
  std::string copy = dir + "/." + EscapedPath(platform::canonical_file_name(file.c_str()));
  if (variant > 0) {
    copy += '.';  // (appended piece by piece: "." + ... trips GCC 12's -Wrestrict at -O3)
    copy += std::to_string(variant);
  }
  return copy + ".sav";
}

std::string SetCopyAside(const std::string& from, const std::string& visible) {
  // Any failed rename, whatever its cause, moves on to the next ending; for k = 0 the format
  // ignores the extra argument.
  for (int k = 0; k <= 9; ++k) {
    char end[8];
    std::snprintf(end, sizeof end, k == 0 ? ".sav" : ".sa%d", k);
    const std::string name = visible + end;
    if (dos::rename(from.c_str(), name.c_str()) == 0) return name;
  }
  return "";
}
