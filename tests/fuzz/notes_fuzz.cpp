// SPDX-License-Identifier: MIT
// Any bytes as a tune's notes file (.not) through its reader, line by line as the Songs menu
// and fontedit's opening read it. Each line read must be the file's next line (up to its
// newline), cut to the line's room and reported too long exactly when it did not fit; the
// reader must end exactly after the last line, or at a line too long to be one; and a line
// taken for a note holds values in the ranges the speaker takes and a fragment of at most
// four bytes without blanks, read without going past the line's end (each line lies in a
// heap buffer of exactly its size).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "notes.h"

namespace {

// The most bytes of a too long line the reader passes over to reach the next one.
constexpr std::size_t kMostPassedOver = 4096;
std::string notes_path;  // the scratch file the bytes are written to

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& dir = fuzz::MakeScratchDir("oruvel-notes-fuzz");
  notes_path = dir + "/tune.not";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteWhole(notes_path.c_str(), data, size);
  std::FILE* f = std::fopen(notes_path.c_str(), "rb");
  fuzz::Check(f != nullptr);
  const char* const bytes = reinterpret_cast<const char*>(data);
  std::size_t at = 0;  // where the file's next line begins
  char line[kNotesLineRoom + 1];
  for (;;) {
    const NotesRead r = ReadNotesLine(f, line);
    const char* nl =
        at < size ? static_cast<const char*>(std::memchr(bytes + at, '\n', size - at)) : nullptr;
    const std::size_t end = nl != nullptr ? static_cast<std::size_t>(nl - bytes) : size;
    const std::size_t len = at < size ? end - at : 0;
    if (r == NotesRead::end) {
      // At the end of the file, or at a line that goes on too long to be one (notes.h).
      fuzz::Check(at >= size || len > kNotesLineRoom + kMostPassedOver);
      break;
    }
    fuzz::Check(at < size);
    const std::size_t kept = len < kNotesLineRoom ? len : kNotesLineRoom;
    fuzz::Check((r == NotesRead::too_long) == (len > kNotesLineRoom));
    fuzz::Check(std::memcmp(line, bytes + at, kept) == 0 && line[kept] == '\0');
    at = end + 1;

    const std::size_t text = std::strlen(line);
    std::unique_ptr<char[]> exact(new char[text + 1]);
    std::memcpy(exact.get(), line, text + 1);
    Note note{};
    if (r == NotesRead::line && ParseNote(exact.get(), note)) {
      fuzz::Check(note.freq_hz >= -65535 && note.freq_hz <= 65535);
      fuzz::Check(note.ms >= 0 && note.ms <= 65535);
      const std::size_t frag = std::strlen(note.fragment);
      fuzz::Check(frag <= kNotesFragmentBytes);
      for (std::size_t k = 0; k < frag; ++k) fuzz::Check(!IsBlank(note.fragment[k]));
    }
  }
  std::fclose(f);
  return 0;
}
