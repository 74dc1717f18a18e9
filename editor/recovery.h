// SPDX-License-Identifier: MIT
// What keeps the document from being lost: whether it holds changes that its file does not,
// and the recovery file, a copy of the document beside it that survives a sudden end.
//
// The recovery file of the document NAME is ".NAME.sav" in NAME's directory (hidden, so the
// document list does not show it). It is written when the process must end unasked (a
// signal, a lost terminal or display: the platform's rescue), after a pause in typing while
// there are unsaved changes (so that even a power cut loses no more than the last seconds),
// and when the save at leaving fails; it is removed when the document is saved, or left or
// discarded normally. Where the document's directory takes no file, the copy goes to the
// user's own data directory instead.
//
// The copy is the user's alone: mode 0600 whatever the document's mode, and never written
// through a symbolic link. It is made new beside the document and renamed over the old one
// (dos::fopen_private); whatever else stands under its name (a link, wherever it leads or to
// nothing; a directory; a FIFO; another user's file) is left exactly as it is, and the copy
// goes to the user's data directory instead.
#pragma once

#include <string>

// The document as it is now is what its file holds: after reading it and after a save.
void MarkDocumentSaved();
// The document has no file yet (a name with no file, or a file that could not be opened):
// nothing of it is unsaved, and leaving writes nothing, until it holds text (a saving, F9,
// gives it its file).
void MarkDocumentNew();
// 1 when the document holds text that its file does not (so leaving must write it, and a
// sudden end must keep it), else 0. A new document holds such text once a line of it holds
// a character; empty lines alone are nothing to keep.
int IsDocumentChanged();
// 1 when leaving must write the file: the document changed (IsDocumentChanged). An untouched
// new document is not written: a start and quit leaves nothing behind.
int MustSaveOnLeaving();

// The recovery file's DOS name for the document name (the fallback name for an empty one).
std::string RecoveryName(const char* document);
// Whether the document named has a recovery file beside it to offer, opened without
// following a link: 1 when a regular file of the user's own is there; -1 when something of
// another user's stands under that name (a link or a file: someone else may have put it
// there); 0 for anything else (no such name, or the user's own link, FIFO, device or
// directory, which holds no text to recover). What is not offered is not read or touched.
int HasRecoveryFile(const char* document);
// Where the recovery file of the document named goes when it cannot go beside it: a host
// path in the user's data directory; empty when there is none.
std::string RecoveryElsewhere(const char* document);

// The recovery file of the document just opened, taken: its text is now the document's, and
// this run's recovery file.
void AdoptRecovery();
// The recovery file of the document just opened, not taken: it is kept under a visible name
// beside the document (NAME.sav, else NAME.sa1 ... NAME.sa9), returned; when none of them is
// free it stays where it is, this run keeping its own copies in the user's data directory,
// and its own name is returned.
std::string SetRecoveryAside();

// Writes the document to its recovery file: beside the document, else in the user's data
// directory. Returns the host path it went to (for telling the user), or "" when it could
// be written nowhere.
std::string WriteRecovery();
// Removes the recovery files this run wrote for the document (beside it and in the user's
// data directory), and forgets them.
void RemoveRecovery();

// Forgets the recovery files of the document before: a fresh document's state (at start-up
// it is that already; the tests begin each case with it).
void ForgetRecovery();

// The platform's rescue and idle handlers for the editor (set at start-up).
void InstallRescue();
// The rescue: writes the recovery file when the document has unsaved changes and returns
// the line that tells the user where it went (and, when it is not beside the document
// because something else stands under its name there, that it left that alone).
std::string RescueDocument();
// A pause in typing: refreshes the recovery file when the document changed since it was
// last written, and removes it when the document is back to what its file holds.
void KeepRecoveryFresh();

// The whole document as its file would hold it: the lines joined by CR LF. The document's
// cursor is left where it was.
std::string DocumentText();
