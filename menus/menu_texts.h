// SPDX-License-Identifier: MIT
// The Tamil texts of the File and Edit menus, the message and question boxes, the text
// entries and the directory commands: glyph codes of the Tamil screen font as the keyboard
// composes them (what each code draws: data/tamil-glyphs.tsv), English words in them (key
// names, the project's name) in plain ASCII. A message is a list of lines ended by an empty
// string. Each text's Unicode reading and meaning is given beside its bytes in
// menu_texts.cpp; the unit tests read every text back into Unicode and compare.
#pragma once

// --- Menu captions ('|' between entries, '~' before each entry's hot letter) ----------------
// The hot letter is the first letter of the entry: its first glyph that is not a prefix sign
// (a sign of the cell before the consonant means nothing highlighted alone). Key names stand
// right-aligned at the width of 19 cells.
// File: open F2, save F9, save under another name, file list, print F8, change directory,
// insert a file Alt-N, change drive, rename, delete a file.
extern const unsigned char kFileMenuCaption[];
// Edit: delete a word "Ctrl " + the glyph of key f, delete a line "Ctrl " + the glyph of key
// y, block beginning F3, block end F4, copy the block F5, clear the selection Alt-F4, undo,
// find a word F6, find and replace Alt-F6.
extern const unsigned char kEditMenuCaption[];

// --- What the File menu explains ------------------------------------------------------------
extern const char* const kOpenFileHelp[3];    // 2 lines, the second names "f2"
extern const char* const kSaveFileHelp[4];    // 3 lines, the last names "f9" and "Esc"
extern const char* const kSaveAsHelp[3];      // 2 lines, the second names "Esc" and "f9"
extern const char* const kInsertFileHelp[3];  // 2 lines, the second names "Esc" and "Alt-N"

// --- What the Edit menu explains ------------------------------------------------------------
extern const char* const kDeleteWordHelp[4];  // 3 lines, the third names Ctrl- and key f's glyph
extern const char* const kDeleteLineHelp[4];  // 3 lines, the third names Ctrl- and key y's glyph
extern const char* const kBlockBeginHelp[6];  // 5 lines naming "f3" and "f4"
extern const char* const kBlockEndHelp[5];    // 4 lines naming "f4" and "f3"
extern const char* const kCopyBlockHelp[5];   // 4 lines naming "f5"
extern const char* const kClearBlockHelp[5];  // 4 lines naming "Alt-F4"

// --- Questions, prompts and headings -------------------------------------------------------
extern const char kMakeSureQuestion[];   // leave the program? (A = yes); fits 38 cells
extern const char kPrintQuestion[];      // print the document? (A = yes); fits 41 cells
extern const char kEscPauseLine[];       // "to go on, press the Esc key"
extern const char kDirectoryHeading[];   // "current directory: ", before the path
extern const char kDirectoryPrompt[];    // "directory name"
extern const char kDrivePrompt[];        // "drive letter"
extern const char kPresentNamePrompt[];  // "present name", of the file to rename
extern const char kRemovePrompt[];       // "file to delete"
extern const char kBadFileNameLine[];    // "this name cannot be a file's name"; 30 cells
// The last line of the boxes that wait for Esc, the editor's too: "press Esc to go on"; 17
// cells.
extern const char kPressEscLine[];

// --- The contact message -------------------------------------------------------------------
// Seven lines about the project: its name, that it is free software, and where problems are
// reported (the project's issue tracker).
extern const char* const kContactMessage[7];
