// SPDX-License-Identifier: MIT
// The notes file of the tunes (".not"), shared by wordproc's Songs menu and fontedit's opening
// display: text lines, each a note "FREQUENCY DURATION [FRAGMENT]" (Hz, milliseconds, and a
// lyric fragment of at most four bytes without blanks), or an empty line, which breaks the
// lyrics. A line has room for 19 characters.
#pragma once

#include <cstdio>

constexpr int kNotesLineRoom = 19;      // characters of a line
constexpr int kNotesFragmentBytes = 4;  // a syllable takes at most four glyph codes

enum class NotesRead { line, too_long, end };

// Reads the next line (its newline dropped) into line. A line that does not fit the room is
// read to its end all the same and reported too_long, so that the next read starts on the
// next line and no part of it is taken for a note of its own. A last line without its newline
// is a line; end at the end of the file, and also at a line that goes on for more than 4096
// bytes past its room: no notes file has one, and reading on could take for ever.
NotesRead ReadNotesLine(std::FILE* f, char (&line)[kNotesLineRoom + 1]);

struct Note {
  long freq_hz;                            // 18 or less (or negative): a rest
  long ms;                                 // 0 ... 65535
  char fragment[kNotesFragmentBytes + 1];  // cut to four bytes
};

// True when line is a note: two decimal numbers as "%d" reads them, each ending at a blank
// or the end of the line, within the 16-bit range the speaker and the clock took (a negative
// duration is no note), then the fragment if any.
bool ParseNote(const char* line, Note& note);
