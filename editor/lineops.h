// SPDX-License-Identifier: MIT
// The operations on the document's lines: splitting, wrapping, joining, inserting and deleting
// lines, moving between lines and paging, and the limit on how many lines a document may have.
// Typing, the search, the block copy, the file commands and the clipboard build on them.
//
// They work on the editor's globals (File, L, T, Text, Text2) and keep the invariants the
// editing loop keeps between keys: the current line holds exactly L's text, T counts the
// current line and the lines, the console cursor stands on the current line's row at L's
// cursor, and the window's rows show consecutive lines. The window is changed by scrolling
// and by inserting and deleting console rows; only paging redraws it whole.
#pragma once

// The most lines a document may have: the editor's line counters are 16-bit signed numbers.
constexpr int kMaxDocumentLines = 32767;

// 1 when the document can take `more` further lines within the 32,767 that the line counters
// hold; otherwise shows a message box saying so (closed with Esc) and returns 0.
int RoomForLines(int more);
// The message box of a document that would pass that limit, closed with Esc.
void ShowTooManyLines();

// Inserts Text as a new line before the current line, shows it on the cursor's row (the
// rows below move down one), and makes it the current line with the cursor at column 1;
// counts one more line. Into an empty document it becomes the only line. Returns 0.
int TextCopy();

// Enter, and the wrap of a full line: splits the line at L's cursor into two document lines
// (EOLFlag 1: the byte at the cursor, the blank a wrap breaks at, is dropped, and the cursor
// goes to the end of the new line). Returns 1 when the cursor was at the end of the line, -1
// at its start, else 0.
int CheckCursorPosition(int EOLFlag);
// The current line becomes t2 and t1 is inserted above it; the cursor goes down to t2's row
// at column 1.
void UpdateDoc(char* t1, char* t2);
// The wrap of a full line before the key that overfills it: at the end of the line the break
// is at its last blank (else at the end), inside the line at the cursor.
void CaseFullBuffer();
// Up and Down: the line above or below becomes the current one, the window scrolling at its
// edge. CursorDown returns 0 on the last line, else 1.
void CursorsUp();
int CursorDown();
// An editing key after the line buffer had it: Up and Down (scan codes) move between lines;
// then the status row.
void TraverseDoc(char ch);
// Ctrl-Y: deletes the current line. Returns 0 when there is none.
int DelLine();
// Backspace: deletes the byte before the cursor; at column 1 joins the line to the one above
// when both fit the line buffer together.
void DelPrev();
// Refills the window's bottom row after a line was deleted above it.
void CheckLastPosition();
// PgUp and PgDn: a window's worth of lines up or down, the cursor on the same row.
void PageUp();
void PageDown();
