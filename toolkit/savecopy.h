// SPDX-License-Identifier: MIT
// Where a program keeps its copy of unsaved work on a file (wordproc's document, fontedit's
// font): ".NAME.sav" beside the file, hidden from the file lists, else in the user's data
// directory under the file's whole path; and the visible names a copy the user did not take is set
// aside under. Both programs name their copies alike, so this is written once, here.
#pragma once

#include <string>

// The directory part of a DOS path: up to its last separator, or its drive; "" for none.
std::string DirectoryPart(const std::string& path);
// The copy beside the file of the DOS path name: "DIR\NAME" -> "DIR\.NAME.sav" (fallback
// stands for a name with no last part).
std::string CopyBesideName(const std::string& name, const char* fallback);
// The copy of that file in the user's data directory, as a host path; "" when there is none.
// It is named by the file's whole path (EscapedPath of its canonical host path), so that
// files of one name in different directories never share a copy, and a copy is found again
// from the file it belongs to: ".ESCAPED.sav". Variants 1, 2 ... give ".ESCAPED.1.sav" ...,
// further copies of the same file, for sessions that cannot have the first.
std::string CopyElsewhereName(const std::string& name, const char* fallback, int variant = 0);
// A host path as one file name: '%' becomes "%25" and '/' "%2F", nothing else changes, so
// the path reads back from the name. A path whose name would be too long for a file name
// (over 200 bytes) keeps the last 180 bytes of its name, after "~" and a 16-digit hex
// digest of the whole path (FNV-1a, 64 bits) that tells such paths apart.
std::string EscapedPath(const std::string& host_path);
// Renames the copy at the DOS path from to the first of VISIBLE.sav, VISIBLE.sa1 ...
// VISIBLE.sa9 that the rename takes (visible is a DOS path too); returns that name, or ""
// when none could be had (the copy then stays where it was).
std::string SetCopyAside(const std::string& from, const std::string& visible);
