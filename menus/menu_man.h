// SPDX-License-Identifier: MIT
// wordproc's dialogs and small file commands: the table that binds the pull-down menus to
// the main menu bar, message and question boxes, the Tamil and English text entries, the
// directory listing, and changing directory and drive, renaming and deleting files.
//
// Every window is a PopUp (popup.h) that the function opens and closes before it returns, so
// the screen and the console state are as they were afterwards. Two colour sets are used:
// set 1 is text 13 on background 4 with a frame 14 on 3; set 2 is text 14 on 0 with a frame
// 14 on 4. Coordinates are the direct writer's: 0-based columns and rows.
//
// Keys: every function that reads keys takes an extended key (0 and its scan code) whole, so
// that no scan code is left behind for the editor to read as a typed character. When the
// keyboard has ended (getch reports -1, as the platform does without a back end), a wait
// for Esc ends as if Esc had been pressed and a question is answered "no".
//
// The File and Edit menus themselves are declared in file_edit_menus.h: their name File is
// also the name of the editor's document, so they stay out of the header the editor includes.
#pragma once

// --- What the menus share with the editor ---------------------------------------------------
// FileName, the menu table p and the handlers of the editor's commands (menu_state.h): they
// are defined in the library below both, and the editor installs its commands at start-up.
#include "menu_state.h"

// The Help menu (help.h).
int Help();

// --- The menu table --------------------------------------------------------------------------
// Fills p: File, Edit, Songs, Games, Help. Run once at start-up,
// before the main menu bar is used.
void MakeTable();

// --- Message and question boxes ------------------------------------------------------------
// A message is an array of lines (glyph codes and ASCII) ended by an empty string.

// The box of a message, centred on the console's screen: wid = number of lines, len = the
// longest line in bytes, x = (width - len) / 2 - 2, y = (height - wid) / 2 - 2. Returns 0.
int DetBoxDim(int& x, int& y, int& len, int& wid, const char* const* MesStr);
// Writes the lines at the console cursor, each after one blank, "\r\n" between them (not
// after the last). Returns 0.
int PrintMessage(const char* const* MesStr);
// A message box in colour set 1, (x, y)-(x + len + 3, y + wid + 1) as DetBoxDim gives them;
// other keys are read and ignored until Esc, which sounds the low beep and closes it.
// Returns 0.
int PrintBox(const char* const* Mes);
// The same box as a question: the low beep, then one key. A or a: 0; any other key: the high
// beep, 1.
int DialogBox(const char* const* Mes);
// The same box as a question with more answers than yes and no: the low beep, then one key,
// returned as typed (a letter, Esc 27; 0x100 + its scan code for a key with none; -1 when
// no key is left). The caller sounds the high beep for an answer that goes back.
int ChoiceBox(const char* const* Mes);
// Asked before the editor is left: a one-line Tamil question in colour set 2 at (10, 11)-
// (50, 13), the low beep, one key. A or a: 0 (leave); any other key: the high beep, 1 (go on
// editing).
int MakeSure();
// Asked before printing: a one-line Tamil question in colour set 2 at (12, 13)-(55, 15), one
// key, no beeps. A or a: 1 (print); any other key: 0.
int PrintingMessage();
// Writes a Tamil line naming Esc at the console cursor, then reads keys until Esc.
void EscPause();
// Writes the contact message at the console cursor: seven lines about the project, each
// begun with "\r\n". Returns 0.
int Message();

// --- Text entry ----------------------------------------------------------------------------
// Tamil entry of a file name or a search word: a window in colour set 2 at (x, y)-(x +
// length(str) + BufSize + 5, y + 2) showing str and " > ", then a line of at most BufSize - 1
// bytes in which every ordinary key is composed into Tamil glyphs, whatever the editor's
// language switch says (Home, End, Left, Right, Ins, Del and Backspace edit). Enter and Esc
// both end it and both keep what was typed. Returns a copy of the text (a buffer of 80 bytes
// owned here, valid until the next call), or null for an empty line. The composition starts
// afresh and is cleared again at the end, so that no syllable joins across the dialog.
char* EnterStr(const char* str, int BufSize, int x, int y);
inline char* EnterStr(const unsigned char* str, int BufSize, int x, int y) {
  return EnterStr(reinterpret_cast<const char*>(str), BufSize, x, y);
}
// English entry of a directory name or a drive letter: a window in colour set 1 at (3, 12)-
// (length(str) + BufSize + 8, 14) showing str and " > ", then a line of at most BufSize plain
// bytes. Returns a copy of the text after Enter on a non-empty line (a buffer of 80 bytes
// owned here, valid until the next call); null after Esc or Enter on an empty line.
char* EnterEngStr(const char* str, int BufSize);
inline char* EnterEngStr(const unsigned char* str, int BufSize) {
  return EnterEngStr(reinterpret_cast<const char*>(str), BufSize);
}

// --- File names ----------------------------------------------------------------------------
// 1 when DOS would take name as the name of a file, else 0. What the dialogs take as a name
// may carry a path: a drive prefix (an ASCII letter and ':' at the very start), then parts
// separated by '\' or '/', a leading separator starting at the root. Every part must be a
// name of its own: not empty (no doubled separator), not blanks only, and neither beginning
// nor ending with a blank (an invisible blank would make two names in the listing look
// alike); no control byte (0-31, 127), none of * ? < > | " and no ':' outside the drive
// prefix. The last part names the file: it must be there (a name ending in a separator or a
// bare drive names a directory) and must not be made of dots only; the parts before it may
// be "." and "..". Glyph codes (128-255) and blanks inside a part are ordinary name bytes. A
// null name is refused.
int IsValidFileName(const char* name);
// The message box of a name that IsValidFileName refused: a Tamil line saying that this name
// cannot be a file's name, and the line asking for Esc; closed with Esc, as PrintBox is.
void ShowBadFileName();

// --- Directory commands --------------------------------------------------------------------
// The file pattern that the directory window lists (80 bytes, zero-terminated).
extern char PathName[80];

// Writes into the current console window a heading (Tamil words and the current directory,
// as it fits 20 bytes: a longer path is shown as "..." and its last 16 bytes) and then the
// regular files matching the pattern DirList whose names begin with a glyph code (128-255),
// in byte order of their names. Names beginning with an ASCII byte are not documents and are
// left out. Each name takes a column of 14 cells (two for a name of 14 bytes or more, so
// names never run together); a row holds five columns, fewer where the window is narrower
// than 70 cells, so that no name is broken across rows. The window scrolls; there is no
// paging.
void ListDirec(const char* DirList);
// The directory window: colour set 1 at (3, 5)-(67, 20), the listing of pattern p (copied
// into PathName), and EscPause on a row of its own.
void CurrentDirectory(const char* pattern);
// Asks for a directory name (English entry, 20 bytes) and changes to it. An empty or
// cancelled entry does nothing; a directory that cannot be entered changes nothing, silently.
void ChangeDirectory();
// Over the listing of "*.*", asks for a drive letter (English entry, 2 bytes) and makes that
// drive current (A, B, C ... in either case). An empty entry, a character that is no drive
// letter and a drive that does not exist change nothing, silently.
void ChangeDrive();
// Over the listing of "*.*", asks for the present name and then the new name (Tamil entries
// of 20 bytes at (3, 12)) and renames the file. Nothing happens unless both names were
// entered; a name that IsValidFileName refuses ends the command with ShowBadFileName (a
// refused present name before the new one is asked for); a rename that is refused (no such
// file, the new name exists) changes nothing, silently. Returns 0.
int RenameFile();
// Over the listing of "*.*", asks for a name (Tamil entry of 20 bytes at (3, 12)) and deletes
// that file at once, without a question, unless it is the document being edited (the file
// named by FileName, or "NOTITLE.ORV" while FileName is empty, whatever the spelling that
// names it); a name that IsValidFileName refuses deletes nothing and shows ShowBadFileName;
// a delete that is refused changes nothing, silently. Returns 0.
int RemoveFile();
