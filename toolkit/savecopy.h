// SPDX-License-Identifier: MIT
// Where a program keeps its copy of unsaved work on a file (wordproc's document, fontedit's
// font): ".NAME.sav" beside the file, hidden from the file lists, else in the user's data
// directory; and the visible names a copy the user did not take is set aside under. Both
// programs name their copies alike, so this is written once, here.
#pragma once

#include <string>

// The directory part of a DOS path: up to its last separator, or its drive; "" for none.
std::string DirectoryPart(const std::string& path);
// The copy beside the file of the DOS path name: "DIR\NAME" -> "DIR\.NAME.sav" (fallback
// stands for a name with no last part).
std::string CopyBesideName(const std::string& name, const char* fallback);
// The copy of that file in the user's data directory, as a host path; "" when there is none.
std::string CopyElsewhereName(const std::string& name, const char* fallback);
// Renames the copy at the DOS path from to the first of VISIBLE.sav, VISIBLE.sa1 ...
// VISIBLE.sa9 that the rename takes (visible is a DOS path too); returns that name, or ""
// when none could be had (the copy then stays where it was).
std::string SetCopyAside(const std::string& from, const std::string& visible);
