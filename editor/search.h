// SPDX-License-Identifier: MIT
// The editor's operations on more than one line: find (F6, Alt-F5), find and replace
// (Alt-F6), copy the marked block (F5) and the block's texts, which the clipboard copies too.
//
// They work on the editor's globals (File, L, T, HLite, Text) and keep the invariants the
// editing loop keeps between keys: the current line holds exactly L's text, T counts the
// current line and the lines, the console cursor stands on the current line's row at L's
// cursor, and the window's rows show consecutive lines.
#pragma once

#include <string>
#include <vector>

// F6 and Alt-F5. Asks for a search text; then scans the document from line 1, stopping at
// every occurrence, left to right and without overlap: the match is shown on a black
// background with the high beep until a key is pressed. Esc ends the scan with the cursor
// on the match; any other key goes on. Without Esc the scan ends on the last line: at column
// 1, or after the last match when that line has one.
// The frame's top edge carries the search label while the scan runs, and the status row the
// line and column of the match that is shown. Reads its keys with getch; the end of input
// counts as Esc.
void FindText();

// Alt-F6. Asks for a search text and a replacement (none: matches are deleted); then scans
// from line 1 as FindText does, stopping at the first occurrence in each line, which is
// replaced whatever the key (Esc then ends the scan on that line). A replacement that would
// make the line 77 bytes or longer leaves the line as it is, and the scan goes on; when the
// scan is over, a message box (ShowNotReplaced) tells how many matches were left so.
// The status row shows each stop's line and column while its key is awaited.
void FindReplace();

// F5. Copies the lines of the marked block (HLite: lines RetBBlock() ... RetEBlock() - 1, as
// they stand now; lines past the end of the document are left out) before the current line,
// in their order, the cursor on the first copied line at column 1. No block, or a copy that
// would take the document past 32,767 lines (refused with a message box), does nothing.
// Returns 0.
int CopyBlock();

// The texts of the marked block's lines as they stand now (lines past the end of the
// document left out); none without a block. The document's cursor ends where it was.
std::vector<std::string> BlockTexts();

// The message box that ends a replacement which left `count` matches as they were because
// their replacement did not fit in the line: a line with the count and the press-Esc line,
// closed with Esc.
void ShowNotReplaced(int count);
