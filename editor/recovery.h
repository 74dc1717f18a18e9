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
#include <vector>

#include "platform/program.h"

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
// path in the user's data directory, named by the document's whole path; empty when there
// is none.
std::string RecoveryElsewhere(const char* document);

// One session a document: a run that opens a document holds a session lock on it (".NAME.lck"
// beside its recovery file, which names the process and the host) until the document is
// left, discarded (F2) or saved under another name (F9), and until the process ends however
// it ends. Each run writes its copies only into a place whose lock it holds: beside the
// document when it can (the first place), else in the user's data directory under the
// document's whole path (".PATH.sav", then ".PATH.1.sav" ... for further sessions), so that
// two sessions never write over each other's copies and a copy written there is found again.

// Whether another live session holds the document named (a lock of any of its places): true
// with *who as that session's lock names it (fields empty when it cannot be read).
bool HeldElsewhere(const char* document, platform::LockHolder* who);
// The document just opened is this run's: takes the first of its places that no other live
// session holds (giving up any held before).
void HoldDocument();
// Gives up every lock this run holds (its copies stay where they are).
void ReleaseDocument();
// The copies of earlier runs of the document just opened that no live session holds (a
// session that ended unasked, or this run's own place left over), as DOS names, the one
// beside the document first: each a regular file of the user's own, opened without following
// a link. A live session's copies are never offered: it is still working on them.
std::vector<std::string> CopiesToOffer();
// The copy named (one of CopiesToOffer), taken: its text is now the document's. It stays
// until this run's own copy is written or the document saved, which remove it.
void AdoptRecovery(const std::string& copy);
// The copy named, not taken: it is kept under a visible name in its directory (".NAME.sav"
// becomes NAME.sav, else NAME.sa1 ... NAME.sa9), returned; when none of them is free it stays
// where it is, this run never writing over it, and its own name is returned.
std::string SetRecoveryAside(const std::string& copy);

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
