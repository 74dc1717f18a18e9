// SPDX-License-Identifier: MIT
// The document's geometry, written once: how long a line may be and how much of the document
// the editor's text window shows. The reader splits lines, the line buffer refuses bytes, the
// line operations join and page, the replacement and the block marks count rows by these
// numbers, and the editor's screen makes its text window of this size; each of them taking
// its own copy is how they would drift apart.
#pragma once

// The capacity of the editor's line buffer L, in bytes. A line the editor makes stays below
// it; the reader splits a file's longer lines at it, so that every line read fits the buffer
// and one row of the text window (a longer one would wrap on the screen and scroll the
// window from its last row).
constexpr int kLineCapacity = 77;

// The text window inside the editor's frame, in console cells: one screenful of document
// lines, one line a row, one byte a column.
constexpr int kWindowRows = 19;
constexpr int kWindowColumns = 78;

static_assert(kLineCapacity <= kWindowColumns, "a whole line fits one row of the window");
