// SPDX-License-Identifier: MIT
#include "savecopy.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/program.h"

namespace {

std::size_t directory_length(const std::string& path) {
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

std::string DirectoryPart(const std::string& path) { return path.substr(0, directory_length(path)); }

std::string CopyBesideName(const std::string& name, const char* fallback) {
  return DirectoryPart(name) + "." + base_name(name, fallback) + ".sav";
}

std::string CopyElsewhereName(const std::string& name, const char* fallback) {
  const std::string dir = platform::rescue_directory();
  if (dir.empty()) return "";
  return dir + "/." + base_name(name, fallback) + ".sav";
}

std::string SetCopyAside(const std::string& from, const std::string& visible) {
  for (int k = 0; k <= 9; ++k) {
    char end[8];
    std::snprintf(end, sizeof end, k == 0 ? ".sav" : ".sa%d", k);
    const std::string name = visible + end;
    if (dos::rename(from.c_str(), name.c_str()) == 0) return name;
  }
  return "";
}
