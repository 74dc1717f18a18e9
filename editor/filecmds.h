// SPDX-License-Identifier: MIT
// The commands that move a document between the editor and the disk: choosing and loading
// it (at start-up and on F2), saving it under its name (always when the editor is left) or
// under a new one (F9), and inserting another document file at the cursor (Alt-N).
//
// Documents are named in the Tamil text entry, so their names are glyph codes, which the
// file system keeps as they are. They work on the editor's globals (File, L, T, Text,
// FileName) and read their keys through the dialogs (getch).
#pragma once

// The document list of the current directory with an entry for a name under it. Returns the
// name typed (at most 19 bytes; a buffer of its own, valid until the next call), or null when
// the entry was left empty. A name that cannot be a file's is refused with a message box and
// the entry asks again.
char* ListFiles();

// Chooses and loads the document into File: a name typed in the list becomes FileName;
// with the entry left empty, the document already named by FileName is loaded. A name with
// no file begins an empty document of that name. The first screenful is shown, the cursor
// on line 1 at column 1, the counters and the status row's name field set. A file of more
// lines than the editor counts (32,767), or one that exists but cannot be read, is refused
// with a message box: the document stays empty and does not take the file's name (a name
// from the list: FileName keeps its old value; the name already there: FileName is emptied,
// so the fallback name is used). When the document has a recovery file, the user is asked
// whether to take its text; otherwise, when reading changed lines of the file (split, a NUL
// made a blank), a message box says how many. Returns 1.
int OpenFile();
// OpenFile at start-up for the document named on the command line (`wordproc FILE`, the
// platform having entered FILE's directory): the name goes where a name typed into the file
// list goes, and the list is not shown; the same reading, refusals and offers follow. A name
// the list could not have taken is refused with a message box that shows it, and then the
// list is shown: one of more than 19 bytes, one that IsValidFileName refuses, and one with
// a '\' or a ':' (DOS would read it as a path or a drive, another file than the one named).
// A null or empty name: OpenFile().
int OpenFile(const char* named);

// F2, after the user confirmed and T was reset: the document is discarded unsaved, the text
// window cleared, and OpenFile runs.
void OpenNewFile();

// Saves File under FileName ("NOTITLE.ORV" when it is empty), replacing the file whole. A
// save that fails leaves the old file as it was, shows a message box (closed with Esc) and
// returns 0; the document stays in memory untouched. Returns 1 when it saved, and then the
// recovery file is removed.
int SaveFile();

// Leaving the editor: saves the document when it changed since it was read or saved (a new
// document once it holds text: an untouched one is not created), so that an unchanged file
// is never touched. When the save fails, the text goes to the recovery file (beside the
// document, else the user's data directory) and a question box says where and asks: A
// leaves without saving, after a second question; any other key goes back to editing (to
// save elsewhere with F9). Returns 1 when the editor may end, 0 to go back to editing.
int LeaveDocument();

// F9. Asks for a new name (at most 12 bytes; an empty entry, Enter or Esc, keeps the name)
// and saves. When the save under a new name fails, FileName goes back to the old name. A
// name that cannot be a file's (IsValidFileName) is refused with a message box, and nothing
// is saved (0). Writes the name field of the status row. Returns SaveFile's result.
int SaveFileNew();

// Alt-N. Asks for a file name and inserts the file's lines before the current line, in
// their order, the cursor on the first of them at column 1. A file that cannot be opened
// inserts nothing, silently; an empty entry shows a short message box, a name that cannot
// be a file's the box that says so; a file that would
// take the document past 32,767 lines is refused with a message box. Returns 0.
int InsertFile();
