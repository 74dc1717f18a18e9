// SPDX-License-Identifier: MIT
// The line operations. Each keeps the document, the line buffer, the counters and the text
// window in step, and writes the status row when it changed what the row shows.
#include "lineops.h"

#include <cstdio>
#include <cstring>

#include "dirscr.h"
#include "file_texts.h"
#include "geometry.h"
#include "menu_man.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "statusrow.h"
#include "tamil.h"

namespace {

int length(const char* s) { return static_cast<int>(std::strlen(s)); }

void copy_text(char* to, const char* from) { std::snprintf(to, 80, "%s", from ? from : ""); }

// Writes text on the cursor's row from column 1, one cell a byte and at most a row's width,
// without moving the cursor on: a line that fills the row must not wrap or scroll the window.
void write_row(const char* text) {
  text_info ti;
  gettextinfo(&ti);
  const int width = ti.winright - ti.winleft + 1;
  const int y = ti.wintop - 1 + wherey() - 1;
  for (int i = 0; i < width && text[i]; ++i)
    dwrite(ti.winleft - 1 + i, y, static_cast<unsigned char>(text[i]), ti.attribute, 0);
}

}  // namespace

int RoomForLines(int more) {
  const int have = File.IsEmptyDocument() ? 0 : T.RetTotalLines();
  if (have + more <= kMaxDocumentLines) return 1;
  ShowTooManyLines();
  return 0;
}

void ShowTooManyLines() {
  const char* lines[] = {kTooManyLinesLine, kPressEscLine, ""};
  PrintBox(lines);
}

int TextCopy() {
  const bool was_empty = File.IsEmptyDocument();
  File.InsertLine(Text);
  insline();
  gotoxy(1, wherey());
  write_row(Text);
  L.NewLine(0, Text);
  // An empty document already counts one line: its first line is that one.
  if (!was_empty) T.IncTotLine(1);
  DisplayLineInfo();
  return 0;
}

int CheckCursorPosition(int EOLFlag) {
  char empty[1] = "";
  copy_text(Text, L.RetBufLine());
  if (L.IsEOLN()) {
    UpdateDoc(Text, empty);
    return 1;
  }
  if (L.IsBOLN()) {
    UpdateDoc(empty, Text);
    return -1;
  }
  const char* rest = L.BreakBuffer();
  copy_text(Text, EOLFlag == 1 && *rest ? rest + 1 : rest);
  clreol();
  copy_text(Text2, L.RetBufLine());
  UpdateDoc(Text2, Text);
  if (EOLFlag == 1) L.EoLn();
  return 0;
}

void UpdateDoc(char* t1, char* t2) {
  const bool last = File.IsLastLine();
  File.OverWriteLine(t2);
  File.InsertLine(t1);
  if (last) clreol();
  File.MoveCursorDown();
  if (!last && *t1 == '\0') clreol();
  cputs("\n\r");  // on the window's last row the line feed scrolls it up
  if (!last) insline();
  putglyphs(t2);
  gotoxy(1, wherey());
  L.NewLine(0, t2);
}

void CaseFullBuffer() {
  T.IsPageInc(1);
  DisplayLineInfo();
  const bool at_end = L.IsEOLN();
  if (at_end && !L.FindSpace()) L.EoLn();
  // Inside the line the break is at the cursor: the byte there is kept and begins the new
  // line, where the key then goes in front of it, as it would have without the wrap.
  const int r = CheckCursorPosition(at_end ? 1 : 0);
  if (r == -1) CursorsUp();
}

void CursorsUp() {
  if (File.MoveCursorUp() != 1) return;
  copy_text(Text, File.RetCurLine());
  L.NewLine(0, Text);
  T.IsLineDec(-1);
  if (wherey() == 1) {
    insline();
    gotoxy(1, 1);
    putglyphs(Text);
    gotoxy(1, 1);
  } else {
    gotoxy(1, wherey() - 1);
  }
}

int CursorDown() {
  if (File.MoveCursorDown() == 0) return 0;
  copy_text(Text, File.RetCurLine());
  L.NewLine(0, Text);
  T.IsLineInc(1);
  if (wherey() == kWindowRows) {
    cputs("\r\n");
    putglyphs(Text);
    gotoxy(1, kWindowRows);
  } else {
    gotoxy(1, wherey() + 1);
  }
  return 1;
}

void TraverseDoc(char ch) {
  if (ch == platform::kScanUp)
    CursorsUp();
  else if (ch == platform::kScanDown)
    CursorDown();
  DisplayLineInfo();
}

int DelLine() {
  const int was_last = File.IsLastLine();
  if (File.DeleteLine() == 0) return 0;
  delline();
  if (!File.IsEmptyDocument()) {
    T.DecTotLine(-1);
    // Only a line that had lines after it leaves a bottom row to refill: after the last line
    // the rows below are empty, and the refill would copy the new current line (the one above
    // the cursor) onto the bottom row.
    if (!was_last) CheckLastPosition();
  }
  if (!was_last || File.IsEmptyDocument()) {
    // (The only line gone, the empty document's cursor goes to column 1 too, where the
    // emptied line buffer has its cursor.)
    gotoxy(1, wherey());
  } else {
    if (wherey() > 1) {
      gotoxy(1, wherey() - 1);
    } else {
      // The deleted last line stood on the window's first row, so the new current line lies
      // above the window: scroll it into view rather than leave the cursor on an empty row.
      insline();
      gotoxy(1, 1);
      putglyphs(File.RetCurLine());
      gotoxy(1, 1);
    }
    T.IsLineDec(-1);
  }
  DisplayLineInfo();
  copy_text(Text, File.IsEmptyDocument() ? "" : File.RetCurLine());
  L.NewLine(0, Text);
  return 1;
}

void CheckLastPosition() {
  const int row = wherey();
  const char* bottom = File.FindLine(kWindowRows - row);
  if (!bottom) return;
  gotoxy(1, kWindowRows);
  putglyphs(bottom);
  gotoxy(1, row);
}

void DelPrev() {
  if (L.DelPrevChar()) return;
  if (File.IsEmptyDocument() || File.IsFirstLine()) return;
  char cur[80], prev[80];
  copy_text(cur, L.RetBufLine());
  copy_text(prev, File.RetPrevLine());
  const int prev_len = length(prev);
  // The joined line must stay below the line buffer's capacity.
  if (prev_len + length(cur) >= kLineCapacity) return;
  char joined[80];  // prev_len + length(cur) < kLineCapacity
  std::memcpy(joined, prev, static_cast<std::size_t>(prev_len));
  std::memcpy(joined + prev_len, cur, std::strlen(cur) + 1);
  const int was_last = File.IsLastLine();
  DelLine();
  if (!was_last) CursorsUp();
  File.AppendLine(joined);
  copy_text(Text, joined);
  L.NewLine(prev_len, Text);
  gotoxy(1, wherey());
  putglyphs(Text);
  gotoxy(prev_len + 1, wherey());
}

namespace {

// Steps 3-6 of paging: the window redrawn around the new current line at the same row.
void RedrawAfterPaging() {
  copy_text(Text, File.RetCurLine());
  const int x = wherex();
  const int y = wherey();
  File.DisplayPageUp(y - 1);
  if (length(Text) > x) {
    L.NewLine(x - 1, Text);
    gotoxy(x, y);
  } else {
    L.NewLine(0, Text);
    gotoxy(1, y);
  }
  DisplayLineInfo();
}

}  // namespace

void PageUp() {
  const int above = T.RetLineNo() - wherey();
  if (above <= 0) {
    DisplayLineInfo();
    return;
  }
  const int count = above < kWindowRows ? above : kWindowRows;
  for (int i = 0; i < count; ++i) {
    File.MoveCursorUp();
    T.IsLineDec(-1);
  }
  RedrawAfterPaging();
}

void PageDown() {
  const int below = T.RetTotalLines() - T.RetLineNo() - (kWindowRows - wherey());
  if (below <= 0) {
    DisplayLineInfo();
    return;
  }
  const int count = below < kWindowRows ? below : kWindowRows;
  for (int i = 0; i < count; ++i) {
    File.MoveCursorDown();
    T.IsLineInc(1);
  }
  RedrawAfterPaging();
}
