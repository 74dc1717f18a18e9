// SPDX-License-Identifier: MIT
// wordproc: the editor's globals, its start-up and editing loop, and the line operations.
//
// The editor is line based: the document File is a list of lines, and exactly one of them,
// the current line, is held in the line buffer L for editing. The screen shows a window of
// 19 document lines (console window 78 x 19 inside the text frame); the console cursor
// always stands on the current line's row, at the column of L's cursor.
#pragma once

#include "editor_state.h"  // File, L, T, HLite, Text, Text2, FileName, p
#include "menu.h"

// --- Start-up and the editing loop -------------------------------------------------------
void Intro();
void ScreenInfo();
// The editing loop: returns when the user has left.
void entertext(MenuBar M);
// One pass of the editing loop for the key byte ch that was just read (an extended key's
// scan code is read here). Returns 0 when the user has left, else 1.
int EditKey(MenuBar& M, int ch);
// An ordinary key (byte ch) into the document, as typed: a full line wraps first when the
// document has room for another line.
void TypeKey(int ch);
void editor(int ch, int EditType);
int Edit_Doc(char ch, int EditType);
int IsEditKey(int ch);
void check_ext_key(MenuBar M, int ch);
int MenuPop(MenuBar& M, int item);
int MenuPopLR(MenuBar& M, int Pick);
void DisplayLineInfo();
// Draws the whole editor screen (the status and title rows, the menu bar, the text frame
// and the function-key row) and returns the main menu bar; the console window is left on
// the text window.
MenuBar DrawEditorScreen();

// --- Line operations ---------------------------------------------------------------------
int CheckCursorPosition(int EOLFlag);
void UpdateDoc(char* t1, char* t2);
void CaseFullBuffer();
void CursorsUp();
int CursorDown();
void TraverseDoc(char ch);
int DelLine();
void DelPrev();
void CheckLastPosition();
void PageUp();
void PageDown();
