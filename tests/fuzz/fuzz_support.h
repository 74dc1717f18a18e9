// SPDX-License-Identifier: MIT
// What the fuzz targets share: a private scratch directory for the targets whose readers
// open a named file, made once and removed when the run ends (the current directory stays
// where it was: libFuzzer reads and grows the corpus directories it was given by their
// names, relative ones too), and the check that makes a broken promise a crash.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline const std::string& MakeScratchDir(const char* prefix) {
  static std::string dir;
  if (!dir.empty()) return dir;
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  dir = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
  return dir;
}

// The input as the whole content of the file name.
inline void WriteWhole(const char* name, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

// abort() rather than assert(): the check must hold in every build type.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace fuzz
