// SPDX-License-Identifier: MIT
// The editor's status row, screen row 0: the current line, the document's lines, the cursor's
// column, the page and the document's name. The commands and the editing loop write it
// through here after they changed what it shows; it reads the editor's state and calls no
// command.
#pragma once

// Brings the page counter up to date (T.IsPageInc(0)) and writes the current line's number
// (column 13), the document's lines (28), the console cursor's column (38) and the page (47).
void DisplayLineInfo();

// Writes FileName into the status row's name field (column 63): at most 11 cells,
// blank-filled, so that a shorter name leaves nothing of a longer one and the insert
// indicator at column 74 stays whole. The window's title names the document too.
void ShowFileName();
