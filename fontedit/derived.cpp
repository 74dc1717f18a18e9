// SPDX-License-Identifier: MIT
#include "derived.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "derive.h"
#include "platform/dos.h"

void SaveImageArray(unsigned char c) { CalPrnData(&Ch[c], Dots); }

void SaveItalicsArray(unsigned char c) { CalPrnData(&It[c], D); }

void InitItalicsArray() { std::memset(D, 0, sizeof D); }

namespace {

// The file is put in place only once every byte is on disk: the user's font, edited for an
// hour, must never be left as a truncated file by a full disk or a failed write.
int WriteWholeFont(const char* path, const PrnCharInfo* font) {
  std::FILE* f = dos::fopen_replacement(path, "wb");
  if (f == nullptr) return 0;
  if (std::fwrite(font, 1, kFontBytes, f) != kFontBytes) {
    const int e = errno;
    dos::discard_replacement(f);
    errno = e;
    return 0;
  }
  return dos::commit_replacement(f) == 0 ? 1 : 0;
}

}  // namespace

int savecharinfo(const char* Fp) {
  if (Fp == nullptr || *Fp == '\0') {
    errno = ENOENT;  // no name names no file
    return 0;
  }
  return WriteWholeFont(Fp, Ch);
}

int MakeItalics() {
  DeriveItalics(Ch, It);
  return WriteWholeFont("Italics.tfn", It);
}

int EnlargeFont() {
  DeriveEnlarged(Ch, It);
  return WriteWholeFont("Enlarge.tfn", It);
}

std::string WriteFailureLine(const char* name, int error) {
  std::string line = "Cannot write ";
  line += name;
  line += ": ";
  line += std::strerror(error);
  return line;
}
