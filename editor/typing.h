// SPDX-License-Identifier: MIT
// Typing: an ordinary key or an editing key into the line buffer and the document, as the
// editing loop hands it over and as a paste types it. Composition in Tamil mode, the wrap of
// a full line and the keys that act on lines (Enter, Backspace, Ctrl-F, Ctrl-Y) happen here;
// the key dispatch above it decides which keys come.
#pragma once

// An ordinary key (byte ch) into the document, as typed: a full line wraps first when the
// document has room for another line.
void TypeKey(int ch);
// One key into the line buffer and then the document: EditType 1 an ordinary key (composed
// in Tamil mode), 0 an editing key's scan code (the cursor keys, Ins, Del, F11, F12). Between
// keys the document's current line holds exactly the buffer's text.
void editor(int ch, int EditType);
// The document's part of a key the line buffer has had: lines split, joined and deleted for
// Enter, Backspace and Ctrl-Y, the word deleted for Ctrl-F, the move for Up and Down.
// Returns 1.
int Edit_Doc(char ch, int EditType);
