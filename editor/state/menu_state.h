// SPDX-License-Identifier: MIT
// What the menus share with the editor without linking it: the document's name, the menu
// table, and the editor commands that the menus' entries run. The editor's start-up fills the
// handlers (and MakeTable the table), so the menus library needs nothing above itself.
#pragma once

// The name of the document being edited, shown in the status row: a file of this name is
// never deleted by RemoveFile.
extern char FileName[20];
// The handlers of the main menu's five entries in bar order (File, Edit, Songs, Games,
// Help); each takes no argument and returns what PopUp::Selection returned (0 ... 99 the
// entry chosen, -1 Esc, 100 Left, 101 Right). A null entry opens nothing.
extern int (*p[5])();
// The editor's search (F6) and replacement (Alt-F6), run by the Edit menu's entries 7 and 8:
// FindText and FindReplace, installed by the editor when it draws its screen. While null
// the entry closes the menu without acting.
extern void (*FindTextHandler)();
extern void (*FindReplaceHandler)();
// The print command (F8), run by the File menu's entry 4: Printing, installed the same way.
extern int (*PrintHandler)();
