// SPDX-License-Identifier: MIT
// The notes file's line reader: lines, a line too long for its room read over whole, and a
// line that never ends (a file as large as a disk without a newline) given up on.
#include "notes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every result of ReadNotesLine over bytes until the end, a line's text after "line".
std::vector<std::string> read_all(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  if (!f) return {"no temporary file"};
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::rewind(f);
  std::vector<std::string> got;
  char line[kNotesLineRoom + 1];
  for (;;) {
    const NotesRead r = ReadNotesLine(f, line);
    if (r == NotesRead::end) break;
    got.push_back(r == NotesRead::line ? "line " + std::string(line) : "too long");
    if (got.size() > 100) break;
  }
  std::fclose(f);
  return got;
}

using Reads = std::vector<std::string>;

TEST(NotesFile, LinesComeOneByOneAndALineTooLongIsPassedOverWhole) {
  const std::string room(kNotesLineRoom, '9');
  struct Case {
    const char* what;
    std::string bytes;
    Reads reads;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"notes", "440 100 ta\n\n0 50\n", {"line 440 100 ta", "line ", "line 0 50"}},
      {"no last newline", "440 100", {"line 440 100"}},
      {"a line that fills the room", room + "\n1 2\n", {"line " + room, "line 1 2"}},
      {"one byte too many", room + "9\n1 2\n", {"too long", "line 1 2"}},
      {"4096 bytes past the room",
       room + std::string(4096, 'x') + "\n1 2\n",
       {"too long", "line 1 2"}},
      // Past that the file is no notes file: it ends there, unread.
      {"4097 bytes past the room", room + std::string(4097, 'x') + "\n1 2\n", {}},
      {"1 MiB of zero bytes", "1 2\n" + std::string(1 << 20, '\0'), {"line 1 2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_all(c.bytes), c.reads);
  }
}

}  // namespace
