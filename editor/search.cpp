// SPDX-License-Identifier: MIT
// Search, replace and block copy. The scans walk the document with its own cursor moves, one
// line down at a time (CursorDown), so that a scan over the whole document is linear in its
// length; nothing here looks a line up by its number.
#include "search.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dirscr.h"
#include "file_texts.h"
#include "geometry.h"
#include "lineops.h"
#include "menu_man.h"
#include "music.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "statusrow.h"
#include "tamil.h"

namespace {

constexpr int kFrameRow = 3;     // screen row of the text frame's top edge
constexpr int kLabelColumn = 3;  // where the search label starts on it
constexpr int kLabelCells = 29;  // label (10 cells) and the longest search text (19 bytes)
constexpr int kMaxSearch = 19;   // bytes of a search or replacement text
constexpr unsigned char kDoubleLine = 0xCD;

int length(const char* s) { return static_cast<int>(std::strlen(s)); }

// Copies at most kMaxSearch bytes of an entry; an entry's buffer lives only until the next
// entry is asked for.
void keep_entry(char (&to)[kMaxSearch + 1], const char* from) {
  std::snprintf(to, sizeof to, "%s", from ? from : "");
}

char* text_of_current_line() {
  char* line = File.RetCurLine();
  static char empty[1] = "";
  return line ? line : empty;
}

// The cells of a match on the cursor's row, from the cursor on: background 0 while a key is
// awaited, 1 (the window's blue) again afterwards. Cells past the window's last column are
// not the match's.
void paint_match(int bytes, unsigned char back) {
  const int x1 = wherex();
  int x2 = x1 + bytes - 1;
  if (x2 > kWindowColumns) x2 = kWindowColumns;
  horiz_back(x1, x2, wherey() + 3, back);
}

// The key that answers a stop. An extended key is read whole, so that its scan code does not
// reach the editor as a typed byte afterwards. The end of input counts as Esc.
int read_stop_key() {
  const int k = getch();
  if (k < 0) return platform::kEsc;
  if (k == 0) getch();
  return k;
}

// Shows the match at the cursor and waits for the key that answers it. The status row tells
// the match's line and column while the key is awaited, as it tells the cursor's after every
// editing key.
int stop_at_match(int bytes) {
  DisplayLineInfo();
  paint_match(bytes, 0);
  BeepToHigh();
  const int k = read_stop_key();
  paint_match(bytes, 1);
  return k;
}

void restore_frame_top() {
  unsigned char edge[kLabelCells + 1];
  std::memset(edge, kDoubleLine, kLabelCells);
  edge[kLabelCells] = 0;
  dwritestr(kLabelColumn, kFrameRow, edge);
}

// A scan starts on line 1 at column 1. The window is redrawn from line 1 unless line 1
// already stands on its top row (the current line's number equals its row).
void start_at_first_line() {
  const bool top_is_line_1 = T.RetLineNo() == wherey();
  File.CursorToFirstLine();
  if (!top_is_line_1) File.DisplayPage();
  gotoxy(1, 1);
  T.ResetCurLine(1);
  std::snprintf(Text, sizeof Text, "%s", text_of_current_line());
  L.NewLine(0, Text);
}

}  // namespace

std::vector<std::string> BlockTexts() {
  int first = HLite.RetBBlock();
  int end = HLite.RetEBlock();
  if (end <= first || File.IsEmptyDocument()) return {};
  // Marks are plain numbers: only the lines that exist are read.
  if (first < 1) first = 1;
  if (end > T.RetTotalLines() + 1) end = T.RetTotalLines() + 1;
  const int count = end - first;
  if (count <= 0) return {};

  // The texts as they stand now, read by walking the document's cursor to the block and back
  // to the current line.
  std::vector<std::string> block;
  block.reserve(static_cast<std::size_t>(count));
  const int current = T.RetLineNo();
  for (int n = current; n > first; --n) File.MoveCursorUp();
  for (int n = current; n < first; ++n) File.MoveCursorDown();
  for (int k = 0; k < count; ++k) {
    block.emplace_back(text_of_current_line());
    if (k + 1 < count) File.MoveCursorDown();
  }
  for (int n = end - 1; n > current; --n) File.MoveCursorUp();
  for (int n = end - 1; n < current; ++n) File.MoveCursorDown();
  return block;
}

int CopyBlock() {
  const std::vector<std::string> block = BlockTexts();
  if (block.empty()) return 0;
  if (!RoomForLines(static_cast<int>(block.size()))) return 0;
  for (auto it = block.rbegin(); it != block.rend(); ++it) {
    std::snprintf(Text, sizeof Text, "%s", it->c_str());
    TextCopy();
  }
  return 0;
}

void FindText() {
  const int n = T.RetTotalLines();
  char what[kMaxSearch + 1];
  keep_entry(what, EnterStr(kSearchPrompt, 20, 3, 12));
  const int bytes = length(what);
  if (bytes > 0) {
    dwritestr(kLabelColumn, kFrameRow, reinterpret_cast<const unsigned char*>(kSearchLabel));
    dwritestr(kLabelColumn + length(kSearchLabel), kFrameRow,
              reinterpret_cast<const unsigned char*>(what));
    start_at_first_line();
    int k = platform::kEnter;
    for (int i = 1; i <= n && k != platform::kEsc; ++i) {
      // The line as it stands; the stops move only L's cursor, never change the line.
      const std::string line = text_of_current_line();
      std::size_t from = 0;
      for (std::size_t f; (f = line.find(what, from)) != std::string::npos;) {
        L.MoveCursorRight(static_cast<int>(f - from));
        k = stop_at_match(bytes);
        if (k == platform::kEsc) break;
        L.MoveCursorRight(bytes);
        from = f + static_cast<std::size_t>(bytes);
      }
      if (k != platform::kEsc) CursorDown();
      DisplayLineInfo();
    }
  }
  restore_frame_top();
}

void FindReplace() {
  const int n = T.RetTotalLines();
  char what[kMaxSearch + 1];
  char with[kMaxSearch + 1] = "";
  int left_whole = 0;  // matches whose replacement did not fit in their line
  keep_entry(what, EnterStr(kSearchPrompt, 20, 3, 12));
  const int bytes = length(what);
  if (bytes > 0) {
    keep_entry(with, EnterStr(kReplacePrompt, 20, 3, 12));
    const int with_bytes = length(with);
    start_at_first_line();
    int k = platform::kEnter;
    for (int i = 1; i <= n && k != platform::kEsc; ++i) {
      const char* line = text_of_current_line();
      if (const char* f = std::strstr(line, what)) {
        const int line_bytes = length(line);
        L.MoveCursorRight(static_cast<int>(f - line));
        k = stop_at_match(bytes);
        // A close of the window confirms nothing: the scan ends here, this match kept.
        if (platform::close_requested()) break;
        // The line must stay below L's capacity; one that would not is left whole, rather
        // than losing the match and keeping nothing in its place, and counted, so that the
        // user learns that the command did not replace everything.
        if (with_bytes == 0 || line_bytes - bytes + with_bytes < kLineCapacity) {
          for (int b = 0; b < bytes; ++b) L.DelCurChar();
          if (with_bytes > 0) L.InsertTamilChar(with, 0);
          std::snprintf(Text, sizeof Text, "%s", L.RetBufLine());
          File.AppendLine(Text);
        } else {
          ++left_whole;
        }
      }
      if (k != platform::kEsc) CursorDown();
      DisplayLineInfo();
    }
  }
  restore_frame_top();
  if (left_whole > 0) ShowNotReplaced(left_whole);
}

void ShowNotReplaced(int count) {
  char line[80];
  std::snprintf(line, sizeof line, "%s%d", kNotReplacedLine, count);
  const char* lines[] = {line, kPressEscLine, ""};
  PrintBox(lines);
}
