// SPDX-License-Identifier: MIT
#include "notes.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr long kLargestValue = 65535;  // what the DOS delay and sound calls took
// The most bytes of one too long line read over to reach the next line; a longer line is
// no line of a notes file, and the file ends there.
constexpr long kMostSkippedBytes = 4096;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// A decimal number as "%d" reads it (blanks before it, a sign), which must end at a blank or
// at the end of the line. Values beyond +-kLargestValue are refused, as no note holds one.
bool number(const char*& s, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(s, &end, 10);
  if (end == s || errno == ERANGE || value > kLargestValue || value < -kLargestValue) return false;
  if (*end != '\0' && !is_blank(*end)) return false;
  s = end;
  return true;
}

}  // namespace

NotesRead ReadNotesLine(std::FILE* f, char (&line)[kNotesLineRoom + 1]) {
  int n = 0;
  bool too_long = false;
  long skipped = 0;  // bytes of a too long line passed over
  for (;;) {
    const int c = std::fgetc(f);
    if (c == EOF) {
      if (n == 0 && !too_long) return NotesRead::end;
      break;  // a last line without its newline
    }
    if (c == '\n') break;
    if (n < kNotesLineRoom) {
      line[n++] = static_cast<char>(c);
    } else {
      too_long = true;
      // Nobody waits between the bytes of one line: a file as large as a disk without a
      // newline would hold the tune, deaf to every key, until it was read to its end.
      if (++skipped > kMostSkippedBytes) return NotesRead::end;
    }
  }
  line[n] = '\0';
  return too_long ? NotesRead::too_long : NotesRead::line;
}

bool ParseNote(const char* line, Note& note) {
  if (!number(line, note.freq_hz) || !number(line, note.ms) || note.ms < 0) return false;
  while (is_blank(*line)) ++line;
  int n = 0;
  while (line[n] != '\0' && !is_blank(line[n]) && n < kNotesFragmentBytes) {
    note.fragment[n] = line[n];
    ++n;
  }
  note.fragment[n] = '\0';
  return true;
}
