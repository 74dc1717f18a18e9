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
// The host paths of the recovery files this run wrote (and of one it took, until its own
// copy or a save replaces it).
std::vector<std::string> g_written;
// The host path of an earlier run's copy that this run took while it writes its own copies
// elsewhere: removed once this run's own copy is written.
std::string g_adopted;
// Host paths of earlier runs' copies that could not be set aside: this run writes its own
// elsewhere, never over them.
std::vector<std::string> g_avoid;
// The places this run's copies of the document may go ("slots"): 0 beside the document,
// 1 ... kSlots - 1 in the user's data directory. Each has a session lock beside its copy;
// a run writes copies only into a place whose lock it holds, so that two sessions of one
// document never write over each other's copies, and the lock of the first place a run
// holds tells other sessions that the document is open.
constexpr int kSlots = 10;
// The places whose locks this run holds (with the lock's DOS name, kept for giving it up
// under the name it was taken by), and the one its copies go to (-1: none yet).
struct Held {
  int slot;
  std::string lock;
};
std::vector<Held> g_held;
int g_slot = -1;
// What a write found under the recovery file's name beside the document and left alone, not
// being a regular file of the user's own: its host path, until a copy is written there
// again; empty when there is no such thing.
std::string g_left_alone;

const char* document_name() { return FileName[0] ? FileName : kFallbackName; }

// A host path as the DOS functions take it whatever drive is current.
std::string dos_form(const std::string& host) { return "C:" + host; }

// The copy of place k of the document, as a DOS name; "" when there is no such place (no
// data directory).
std::string slot_copy(int k, const char* document) {
  if (k == 0) return RecoveryName(document);
  const std::string host = CopyElsewhereName(document, kFallbackName, k - 1);
  return host.empty() ? "" : dos_form(host);
}

// The session lock beside a copy: ".NAME.sav" -> ".NAME.lck".
std::string lock_of(const std::string& copy) { return copy.substr(0, copy.size() - 4) + ".lck"; }

bool avoided(const std::string& copy) {
  const std::string host = platform::host_file_name(copy.c_str());
  for (const auto& a : g_avoid)
    if (a == host) return true;
  return false;
}

bool holds(int k) {
  for (const auto& h : g_held)
    if (h.slot == k) return true;
  return false;
}

// Whether this run holds place k's lock, taking it when it can.
bool hold_slot(int k, const std::string& copy) {
  if (holds(k)) return true;
  platform::LockHolder ignored;
  const std::string document = platform::canonical_file_name(document_name());
  if (platform::take_lock(lock_of(copy).c_str(), document, &ignored) != platform::LockState::taken)
    return false;
  g_held.push_back({k, lock_of(copy)});
  return true;
}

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

// WriteRecovery for the document's text as DocumentText gave it: into the place this run
// writes to, else the next place it can hold.
std::string write_recovery(const std::string& text) {
  std::string where;
  for (int k = g_slot >= 0 ? g_slot : 0; k < kSlots && where.empty(); ++k) {
    const std::string copy = slot_copy(k, document_name());
    if (copy.empty() || avoided(copy)) continue;
    if (k == 0 && HasRecoveryFile(document_name()) < 0) {
      // Another user's file or link under the copy's name: left as it is.
      g_left_alone = platform::host_file_name(copy.c_str());
      continue;
    }
    if (!hold_slot(k, copy)) continue;  // another session's place
    where = write_to(copy, text);
    // Refused for what stands there (see dos::fopen_private), not for want of room.
    if (where.empty() && k == 0 &&
        (errno == EPERM || errno == ELOOP || errno == EISDIR || errno == EINVAL))
      g_left_alone = platform::host_file_name(copy.c_str());
    if (!where.empty()) {
      g_slot = k;
      if (k == 0) g_left_alone.clear();
    }
  }
  if (where.empty()) return "";
  if (!g_adopted.empty() && g_adopted != where) {
    // The copy taken at the opening is now in this run's own copy.
    dos::remove(dos_form(g_adopted).c_str());
    for (auto it = g_written.begin(); it != g_written.end(); ++it)
      if (*it == g_adopted) {
        g_written.erase(it);
        break;
      }
    g_adopted.clear();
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

bool HeldElsewhere(const char* document, platform::LockHolder* who) {
  const char* name = document && *document ? document : kFallbackName;
  for (int k = 0; k < kSlots; ++k) {
    const std::string copy = slot_copy(k, name);
    if (!copy.empty() && platform::lock_is_held(lock_of(copy).c_str(), who)) return true;
  }
  return false;
}

void HoldDocument() {
  ReleaseDocument();
  for (int k = 0; k < kSlots; ++k) {
    const std::string copy = slot_copy(k, document_name());
    if (copy.empty() || avoided(copy)) continue;
    if (k == 0 && HasRecoveryFile(document_name()) < 0) continue;
    if (hold_slot(k, copy)) {
      g_slot = k;
      return;
    }
  }
}

void ReleaseDocument() {
  for (const auto& h : g_held) platform::release_lock(h.lock.c_str());
  g_held.clear();
  g_slot = -1;
}

std::vector<std::string> CopiesToOffer() {
  std::vector<std::string> copies;
  for (int k = 0; k < kSlots; ++k) {
    const std::string copy = slot_copy(k, document_name());
    if (copy.empty() || platform::lock_is_held(lock_of(copy).c_str(), nullptr)) continue;
    if (std::FILE* f = dos::fopen_private(copy.c_str(), "rb")) {
      std::fclose(f);
      copies.push_back(copy);
    }
  }
  return copies;
}

void AdoptRecovery(const std::string& copy) {
  const std::string host = platform::host_file_name(copy.c_str());
  g_written.assign(1, host);
  g_adopted = g_slot >= 0 && slot_copy(g_slot, document_name()) == copy ? "" : host;
  g_recovered = DocumentText();
}

std::string SetRecoveryAside(const std::string& copy) {
  // ".NAME.sav" becomes "NAME.sav" in the same directory: shown in a listing, and no run's
  // copy any more.
  const std::string directory = DirectoryPart(copy);
  std::string base = copy.substr(directory.size());
  if (base.size() > 5 && base[0] == '.' && base.compare(base.size() - 4, 4, ".sav") == 0)
    base = base.substr(1, base.size() - 5);
  const std::string name = SetCopyAside(copy, directory + (base.empty() ? kFallbackName : base));
  if (!name.empty()) return name;
  g_avoid.push_back(platform::host_file_name(copy.c_str()));
  if (g_slot >= 0 && slot_copy(g_slot, document_name()) == copy) g_slot = -1;
  return copy;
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
  ReleaseDocument();
  g_written.clear();
  g_recovered.reset();
  g_adopted.clear();
  g_avoid.clear();
  g_left_alone.clear();
}

void InstallRescue() {
  platform::set_rescue_handler(RescueDocument);
  platform::set_idle_handler(kIdleMs, KeepRecoveryFresh);
}
