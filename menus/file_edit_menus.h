// SPDX-License-Identifier: MIT
// The File and Edit pull-down menus of wordproc's main menu bar (entries 0 and 1 of the
// menu table p, menu_man.h). Their names are the system's own; File is also the name of the
// editor's document object, so this header must not meet the editor's headers in one source
// file: MakeTable is what the editor calls.
//
// Both return what PopUp::Selection returned: the entry chosen (0 ... 99), -1 for Esc, 100
// for Left and 101 for Right; the entry's action is taken only for 0 ... 99. The menu is
// closed before the action runs, so that the action works on the screen and the console
// window the editor left (the search moves through the text window, which the menu covers).
#pragma once

// A menu of ten entries at column 3, row 3; the status line of the entry under the bar at
// (3, 2). Opening, saving under another name and inserting a file are the editor's keys F2,
// F9 and Alt-N: the menu tells them in a message box (saving under another name in a
// question box whose answer is not used). Entry 3 shows the directory window, 5 changes the
// directory and shows it, 7 changes the drive, 8 renames and 9 deletes a file. Entry 4
// prints: it runs the editor's print command (PrintHandler, menu_state.h), and closes the
// menu without acting while none is installed.
int File();
// A menu of nine entries at column 6, row 3, status line at (3, 2). Entries 0-5 explain the
// editor's keys for deleting a word and a line and for the block marks and copy in message
// boxes; entry 6 (undo) closes the menu without acting; entry 7 runs the search (FindText)
// and entry 8 the replacement (FindReplace).
int Edit();
