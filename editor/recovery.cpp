// SPDX-License-Identifier: MIT
#include "recovery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/dos.h"
#include "platform/program.h"
#include "savecopy.h"
#include "tamil.h"

namespace {

// A pause in typing this long refreshes the recovery file: short enough that little is lost
// to a power cut, long enough that a typist is not slowed by the writes.
constexpr int kIdleMs = 3000;
// The name the document is saved under while FileName is empty.
constexpr const char* kFallbackName = "NOTITLE.ORV";

// What the document's file holds, as DocumentText gives it; nothing for a new document.
std::optional<std::string> g_saved;
// What the recovery file holds, as last written by this run.
std::optional<std::string> g_recovered;
// The host paths of the recovery files this run wrote.
std::vector<std::string> g_written;
// A recovery file of an earlier run that could not be set aside lies beside the document:
// this run writes its own elsewhere.
bool g_beside_taken = false;
// What the last write found under the recovery file's name beside the document and left
// alone, not being a regular file of the user's own: its host path; empty when it found no
// such thing.
std::string g_left_alone;

const char* document_name() { return FileName[0] ? FileName : kFallbackName; }

// A host path as the DOS functions take it whatever drive is current.
std::string dos_form(const std::string& host) { return "C:" + host; }

// Writes text to dos_name, a copy of the user's alone, and remembers it; the host path it
// went to, or "" with errno saying why not.
std::string write_to(const std::string& dos_name, const std::string& text) {
  std::FILE* f = dos::fopen_private(dos_name.c_str(), "wb");
  if (!f) return "";
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    const int e = errno;
    dos::discard_replacement(f);
    errno = e;
    return "";
  }
  if (dos::commit_replacement(f) != 0) return "";
  const std::string host = platform::host_file_name(dos_name.c_str());
  bool known = false;
  for (const auto& w : g_written) known = known || w == host;
  if (!known) g_written.push_back(host);
  return host;
}

// What leaving would lose: for a document with a file, whatever differs from the file; for a
// new document, any text at all. Empty lines alone are not text: a new document whose user
// only pressed Enter, or typed and deleted everything again, holds nothing to keep, and a
// start and quit leaves nothing behind.
bool changed(const std::string& text) {
  if (g_saved) return text != *g_saved;
  return text.find_first_not_of("\r\n") != std::string::npos;
}

// WriteRecovery for the document's text as DocumentText gave it.
std::string write_recovery(const std::string& text) {
  std::string where;
  g_left_alone.clear();
  if (!g_beside_taken) {
    const std::string beside = RecoveryName(document_name());
    where = write_to(beside, text);
    // Refused for what stands there (see dos::fopen_private), not for want of room.
    if (where.empty() && (errno == EPERM || errno == ELOOP || errno == EISDIR || errno == EINVAL))
      g_left_alone = platform::host_file_name(beside.c_str());
  }
  if (where.empty()) {
    const std::string elsewhere = RecoveryElsewhere(document_name());
    if (elsewhere.empty()) return "";
    where = write_to(dos_form(elsewhere), text);
    if (where.empty()) return "";
  }
  g_recovered = text;
  return where;
}

}  // namespace

std::string DocumentText() {
  std::string text;
  if (File.IsEmptyDocument()) return text;
  int above = 0;  // lines above the current one
  while (File.MoveCursorUp() == 1) ++above;
  int count = 0;
  for (;;) {
    if (count++ > 0) text += "\r\n";
    text += File.RetCurLine();
    if (File.MoveCursorDown() != 1) break;
  }
  for (int k = count - 1; k > above; --k) File.MoveCursorUp();
  return text;
}

void MarkDocumentSaved() { g_saved = DocumentText(); }

void MarkDocumentNew() { g_saved.reset(); }

int IsDocumentChanged() { return changed(DocumentText()) ? 1 : 0; }

int MustSaveOnLeaving() { return IsDocumentChanged(); }

std::string RecoveryName(const char* document) {
  return CopyBesideName(document && *document ? document : kFallbackName, kFallbackName);
}

int HasRecoveryFile(const char* document) {
  std::FILE* f = dos::fopen_private(RecoveryName(document).c_str(), "rb");
  if (f) {
    std::fclose(f);
    return 1;
  }
  return errno == EPERM ? -1 : 0;
}

std::string RecoveryElsewhere(const char* document) {
  return CopyElsewhereName(document && *document ? document : kFallbackName, kFallbackName);
}

void AdoptRecovery() {
  g_beside_taken = false;
  const std::string host = platform::host_file_name(RecoveryName(document_name()).c_str());
  g_written.assign(1, host);
  g_recovered = DocumentText();
}

std::string SetRecoveryAside() {
  const std::string hidden = RecoveryName(document_name());
  const std::string path = document_name();
  const std::string directory = DirectoryPart(path);
  const std::string base = path.substr(directory.size());
  const std::string name = SetCopyAside(hidden, directory + (base.empty() ? kFallbackName : base));
  if (!name.empty()) return name;
  g_beside_taken = true;
  return hidden;
}

std::string WriteRecovery() { return write_recovery(DocumentText()); }

void RemoveRecovery() {
  for (const auto& host : g_written) dos::remove(dos_form(host).c_str());
  g_written.clear();
  g_recovered.reset();
}

std::string RescueDocument() {
  const std::string text = DocumentText();
  if (!changed(text)) return "the document had no unsaved changes";
  const std::string where = write_recovery(text);
  if (where.empty()) return "the unsaved document could be written nowhere: it is lost";
  if (!g_left_alone.empty())
    return "the unsaved document is in " + where + " (" + g_left_alone +
           " is not a regular file of the user's own, left as it was)";
  return "the unsaved document is in " + where;
}

void KeepRecoveryFresh() {
  const std::string text = DocumentText();
  if (!changed(text)) {
    if (!g_written.empty()) RemoveRecovery();
    return;
  }
  if (g_recovered && *g_recovered == text) return;
  write_recovery(text);
}

void ForgetRecovery() {
  g_written.clear();
  g_recovered.reset();
  g_beside_taken = false;
  g_left_alone.clear();
}

void InstallRescue() {
  platform::set_rescue_handler(RescueDocument);
  platform::set_idle_handler(kIdleMs, KeepRecoveryFresh);
}
