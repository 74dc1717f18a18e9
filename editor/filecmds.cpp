// SPDX-License-Identifier: MIT
// The file commands. Loading and saving go through the document's own reader and writer
// (fileutil): a save replaces the file only when every byte reached the disk, so a failed
// save leaves both the old file and the document in memory as they were.
#include "filecmds.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dirscr.h"
#include "file_texts.h"
#include "lineops.h"
#include "menu_man.h"
#include "menu_texts.h"
#include "music.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "popup.h"
#include "recovery.h"
#include "recovery_texts.h"
#include "statusrow.h"
#include "tamil.h"

namespace {

constexpr char kFallbackName[] = "NOTITLE.ORV";  // the name of a document without one
constexpr int kMaxNewName = 12;                  // bytes of a name typed for F9

void set_file_name(const char* name, int max_bytes) {
  std::snprintf(FileName, sizeof FileName, "%.*s", max_bytes, name);
}

// A one-line message box that is closed as soon as it is drawn, centred as every message box
// is; its frame reaches one row further down than PrintBox's.
void flash_message(const char* line, unsigned char back, unsigned char fore,
                   unsigned char frame_back, unsigned char frame_fore) {
  const char* const mes[] = {line, ""};
  int x = 0, y = 0, len = 0, wid = 0;
  DetBoxDim(x, y, len, wid, mes);
  PopUp box(x, y, x + len + 3, y + wid + 2, back, fore, frame_back, frame_fore);
  PrintMessage(mes);
}

// What reading the document named by FileName came to.
enum class Loaded { whole, too_long, unreadable };

// How the document is opened when another live session holds it: the user's choice.
enum class Opening { own, read_only, anyway, back };

// The name of a document opened read-only (another session holds it): saving under that
// name is refused, F9 saves it under another. Empty when none is.
std::string g_read_only_name;

bool is_read_only(const char* name) {
  return !g_read_only_name.empty() && g_read_only_name == name;
}

// What the document's file held when it was read or last saved, to tell before a save
// whether something else changed it on the disk in between.
struct OnDisk {
  std::string name;  // the DOS name it was read or saved under; empty: nothing known
  int state = 0;     // FileDigest's result then: 1 a file, 0 none
  std::uint64_t digest = 0;
};
OnDisk g_on_disk;

void remember_disk(const char* name) {
  g_on_disk.name = name;
  g_on_disk.digest = 0;
  g_on_disk.state = FileDigest(name, &g_on_disk.digest);
  if (g_on_disk.state < 0) g_on_disk.name.clear();
}

// Whether the file name holds something else than when this run read or saved it: another
// program or session wrote it (or made it, where there was none). A file removed in between
// loses nothing when saved again, and one that cannot be read now is the save's to report.
bool changed_on_disk(const char* name) {
  if (g_on_disk.name != name) return false;
  std::uint64_t now = 0;
  const int state = FileDigest(name, &now);
  if (state < 0 || (state == 0 && g_on_disk.state == 1)) return false;
  return state != g_on_disk.state || now != g_on_disk.digest;
}

// Shows the first screenful of the document and puts line 1 into the line buffer, the
// cursor at column 1.
void show_loaded_document(int n) {
  T.ResetLineInfo();
  if (n > 0) {
    T.EnterTotLine(n);
    std::snprintf(Text, sizeof Text, "%s", File.RetCurLine());
  } else {
    Text[0] = '\0';
  }
  L.NewLine(0, Text);
  gotoxy(1, 1);
}

// Reads the document named by FileName into the emptied File: the first screenful appears in
// the text window, and the line buffer holds line 1 with the cursor at column 1. A name with
// no file leaves the document empty (a new document). A file that holds more lines than the
// counters can number, or that exists but cannot be read, leaves the document empty too and
// says so in the result: saving the empty document under that name would destroy the file.
Loaded load_named_document() {
  File.DelEntireDoc();
  clrscr();
  const int n = File.Retrieve(FileName);
  if (n > kMaxDocumentLines || n < 0) {
    File.DelEntireDoc();
    clrscr();
    show_loaded_document(0);
    MarkDocumentNew();
    return n < 0 ? Loaded::unreadable : Loaded::too_long;
  }
  show_loaded_document(n);
  if (n > 0)
    MarkDocumentSaved();
  else
    MarkDocumentNew();
  ShowFileName();
  return Loaded::whole;
}

// A place for a message box's line: a long path keeps its end, which tells where it is.
std::string fitted(const std::string& text) {
  constexpr std::size_t kMost = 60;
  if (text.size() <= kMost) return text;
  return "..." + text.substr(text.size() - (kMost - 3));
}

void show_unreadable(const char* name) {
  const char* lines[] = {kCannotReadLine, name, kPressEscLine, ""};
  PrintBox(lines);
}

// The copies of earlier runs of the document just opened that no live session holds (beside
// it, and in the user's data directory): the unsaved text of a run that ended unasked. One
// taken becomes the document (its file still holding what it held, so leaving saves it);
// one not taken is kept under a visible name and the user is told which, and the next is
// offered. Only a regular file of the user's own is offered; another user's link or file
// under the copy's name beside the document is left alone, and the user is told where this
// run keeps its copies instead. Returns 1 when one was taken.
int offer_recovery() {
  const char* name = FileName[0] ? FileName : kFallbackName;
  if (HasRecoveryFile(name) < 0) {
    // Another user's link or file under the copy's name: not read, not offered, not touched;
    // this run keeps its copies in the user's data directory, and says where.
    const std::string there = RecoveryName(name);
    // The directory: the copy's own name there spells the document's whole path.
    const std::string elsewhere = RecoveryElsewhere(name);
    const std::string shown =
        fitted(platform::home_relative(elsewhere.substr(0, elsewhere.rfind('/') + 1)));
    const char* kept[] = {kRecoveryNotOwnLine, there.c_str(), kCopiesKeptLine,
                          shown.c_str(),       kPressEscLine, ""};
    const char* nowhere[] = {kRecoveryNotOwnLine, there.c_str(), kPressEscLine, ""};
    PrintBox(elsewhere.empty() ? nowhere : kept);
  }
  const std::string beside = RecoveryName(name);
  for (const std::string& copy : CopiesToOffer()) {
    // A copy in the data directory says where it is; the one beside is the document's own.
    const std::string place =
        fitted(platform::home_relative(platform::host_file_name(copy.c_str())));
    const char* question_beside[] = {kRecoveryExistsLine, kTakeRecoveryLine, ""};
    const char* question_elsewhere[] = {kRecoveryExistsLine, place.c_str(), kTakeRecoveryLine, ""};
    if (DialogBox(copy == beside ? question_beside : question_elsewhere) != 0) {
      const std::string kept = SetRecoveryAside(copy);
      const std::string shown =
          copy == beside ? kept : fitted(platform::home_relative(kept.substr(2)));
      const char* lines[] = {kRecoveryKeptLine, shown.c_str(), kPressEscLine, ""};
      PrintBox(lines);
      continue;
    }
    // Read from the very file that was checked to be the user's own regular file.
    Document recovered;
    const int n = recovered.RetrieveFromStream(dos::fopen_private(copy.c_str(), "rb"));
    if (n <= 0 || n > kMaxDocumentLines) {
      recovered.DelEntireDoc();
      show_unreadable(copy.c_str());
      continue;
    }
    File.DelEntireDoc();
    recovered.CursorToFirstLine();
    do File.Append(recovered.RetCurLine());
    while (recovered.MoveCursorDown() == 1);
    recovered.DelEntireDoc();
    File.CursorToFirstLine();
    File.DisplayPage();
    show_loaded_document(n);
    AdoptRecovery(copy);
    return 1;
  }
  return 0;
}

// Whether another live session holds the document named, and when it does, what the user
// chooses: to open it read-only (R), to open it anyway (O), or to go back (any other key).
Opening ask_if_held(const char* name) {
  platform::LockHolder who;
  if (!HeldElsewhere(name, &who)) return Opening::own;
  std::string session;
  if (who.pid > 0) session = std::string(kProcessWord) + " " + std::to_string(who.pid);
  if (!who.host.empty()) {
    if (!session.empty()) session += ", ";
    session += std::string(kComputerWord) + " " + fitted(who.host);
  }
  const char* with_session[] = {kHeldElsewhereLine, session.c_str(), kHeldChoiceLine, ""};
  const char* without[] = {kHeldElsewhereLine, kHeldChoiceLine, ""};
  const int key = ChoiceBox(session.empty() ? without : with_session);
  // With nobody left to answer (the keys ended), nothing is written over the other's work.
  if (key < 0 || key == 'R' || key == 'r') return Opening::read_only;
  if (key == 'O' || key == 'o') return Opening::anyway;
  BeepToHigh();
  return Opening::back;
}

// Tells the user, once, that reading changed lines of the file (a long line split, a NUL
// made a blank, a lone CR): saving writes them as the editor holds them.
void show_read_changes() {
  const int changed = File.RetReadChanges();
  if (changed <= 0) return;
  char first[96];
  std::snprintf(first, sizeof first, "%d %s", changed, kReadChangedLine);
  const char* lines[] = {first, kSavedSoLine, kPressEscLine, ""};
  PrintBox(lines);
}

}  // namespace

char* ListFiles() {
  static char name[20];
  bool entered = false;
  {
    PopUp list(0, 3, 72, 23, 6, 15, 5, 15);
    ListDirec("*.*");
    // A name that cannot be a file's is refused, and asked for again.
    while (const char* typed = EnterStr(kListFilesPrompt, 20, 40, 2)) {
      if (IsValidFileName(typed)) {
        std::snprintf(name, sizeof name, "%s", typed);
        entered = true;
        break;
      }
      ShowBadFileName();
    }
  }
  return entered ? name : nullptr;
}

namespace {

// Whether a name from the command line can stand where a name typed into the file list
// stands; when it cannot, a message box shows it and says why.
bool takes_named(const char* named) {
  const std::size_t length = std::strlen(named);
  if (length < sizeof FileName && !std::strpbrk(named, "\\:") && IsValidFileName(named))
    return true;
  const std::string shown = fitted(named);
  const char* too_long[] = {kNameTooLongLine, shown.c_str(), kNameLimitLine, kPressEscLine, ""};
  const char* bad[] = {kBadFileNameLine, shown.c_str(), kPressEscLine, ""};
  PrintBox(length < sizeof FileName ? bad : too_long);
  return false;
}

}  // namespace

int OpenFile() { return OpenFile(nullptr); }

int OpenFile(const char* named) {
  Loaded loaded;
  const char* chosen = named && *named && takes_named(named) ? named : ListFiles();
  // A document that another live session holds is opened only as the user says; going back
  // shows the list again.
  Opening opening;
  for (;;) {
    opening = ask_if_held(chosen ? chosen : FileName[0] ? FileName : kFallbackName);
    if (opening != Opening::back) break;
    chosen = ListFiles();
  }
  if (chosen) {
    char before[sizeof FileName];
    std::memcpy(before, FileName, sizeof before);
    set_file_name(chosen, sizeof FileName - 1);
    loaded = load_named_document();
    if (loaded == Loaded::whole) {
      flash_message(kFileOpenedLine, 2, 15, 0, 14);
    } else {
      // The file cannot be edited whole; saving the empty document under its name would
      // destroy it, so the document keeps the name it had.
      char refused[sizeof FileName];
      std::memcpy(refused, FileName, sizeof refused);
      std::memcpy(FileName, before, sizeof before);
      ShowFileName();
      if (loaded == Loaded::unreadable)
        show_unreadable(refused);
      else
        ShowTooManyLines();
    }
  } else {
    loaded = load_named_document();
    if (loaded != Loaded::whole) {
      // The same for the document named already: the empty document is saved under the
      // fallback name instead of over it.
      char refused[sizeof FileName];
      std::memcpy(refused, FileName, sizeof refused);
      FileName[0] = '\0';
      ShowFileName();
      if (loaded == Loaded::unreadable)
        show_unreadable(refused);
      else
        ShowTooManyLines();
    }
  }
  const char* name = FileName[0] ? FileName : kFallbackName;
  g_read_only_name = loaded == Loaded::whole && opening == Opening::read_only ? name : "";
  if (loaded == Loaded::whole)
    remember_disk(name);
  else
    g_on_disk = OnDisk{};
  HoldDocument();
  if (loaded == Loaded::whole && !offer_recovery()) show_read_changes();
  DisplayLineInfo();
  return 1;
}

void OpenNewFile() {
  // The user chose to discard the document: its copy goes with it, and so does its hold.
  RemoveRecovery();
  ReleaseDocument();
  File.DelEntireDoc();
  clrscr();
  OpenFile();
}

namespace {

// Whether something stands at the DOS name, readable or not (a hidden name or a directory
// too: F9 would not write over those either without saying so).
bool file_exists(const char* dos_name) {
  dos::ffblk found;
  return dos::findfirst(dos_name, &found, dos::FA_DIREC | dos::FA_HIDDEN | dos::FA_SYSTEM) == 0;
}

// What a save came to.
enum class Saved { saved, failed, declined };

// Writes File under its name: saved, and then the document is what its file holds and needs
// no recovery file any more; failed (the old file as it was); or declined, when the file
// changed on the disk since this run read or saved it and the user chose not to write over
// it.
Saved save_document(const char* name) {
  if (changed_on_disk(name)) {
    const char* question[] = {kChangedOnDiskLine, kReplaceFileQuestion, ""};
    if (DialogBox(question) != 0) return Saved::declined;
  }
  if (!File.saving(name)) return Saved::failed;
  MarkDocumentSaved();
  RemoveRecovery();
  remember_disk(name);
  return Saved::saved;
}

}  // namespace

int SaveFile() {
  const char* name = FileName[0] ? FileName : kFallbackName;
  if (is_read_only(name)) {
    const char* lines[] = {kReadOnlyLine, name, kSaveElsewhereLine, kPressEscLine, ""};
    PrintBox(lines);
    return 0;
  }
  const Saved saved = save_document(name);
  if (saved == Saved::saved) return 1;
  if (saved == Saved::declined) return 0;
  const char* lines[] = {kSaveFailedLine, name, kStillInMemoryLine, kPressEscLine, ""};
  PrintBox(lines);
  return 0;
}

int LeaveDocument() {
  if (!MustSaveOnLeaving()) {
    RemoveRecovery();
    ReleaseDocument();
    return 1;
  }
  const char* name = FileName[0] ? FileName : kFallbackName;
  const bool read_only = is_read_only(name);
  if (!read_only) {
    const Saved saved = save_document(name);
    if (saved == Saved::saved) {
      ReleaseDocument();
      return 1;
    }
    if (saved == Saved::declined) return 0;  // back to editing, to save it elsewhere
  }
  // The text must survive whatever the user chooses now: a copy goes where it can.
  // Beside the document the copy is named as the document is; elsewhere, by its directory
  // (its own name there spells the document's whole path, and the next opening of the
  // document finds it).
  std::string where = WriteRecovery();
  if (!where.empty() && where == platform::host_file_name(RecoveryName(name).c_str()))
    where = RecoveryName(name);
  else if (!where.empty())
    where = platform::home_relative(where.substr(0, where.rfind('/') + 1));
  where = fitted(where);
  const char* first = read_only ? kReadOnlyLine : kSaveFailedLine;
  const char* kept[] = {
      first, name, kTextKeptLine, where.c_str(), kLeaveOrEditLine, kSaveElsewhereLine, ""};
  const char* nowhere[] = {first, name, kStillInMemoryLine, kLeaveOrEditLine, kSaveElsewhereLine,
                           ""};
  if (DialogBox(where.empty() ? nowhere : kept) != 0) return 0;
  const char* question[] = {kLeaveUnsavedQuestion, ""};
  if (DialogBox(question) != 0) return 0;
  ReleaseDocument();
  return 1;
}

int SaveFileNew() {
  char before[sizeof FileName];
  std::memcpy(before, FileName, sizeof before);
  const char* typed = EnterStr(kSaveAsPrompt, 13, 3, 12);
  if (typed && !IsValidFileName(typed)) {
    ShowBadFileName();
    return 0;
  }
  if (typed) {
    char name[kMaxNewName + 1];
    std::snprintf(name, sizeof name, "%s", typed);
    // Another file of that name is the user's work too: it is replaced only when they say so.
    if (std::strcmp(name, FileName) != 0 && file_exists(name)) {
      const char* question[] = {kFileExistsLine, kReplaceFileQuestion, ""};
      if (DialogBox(question) != 0) {
        ShowFileName();
        return 0;
      }
    }
    set_file_name(name, kMaxNewName);
  }
  // A file of another name was never read here: the question above was the one to ask.
  const OnDisk old_disk = g_on_disk;
  if (std::strcmp(FileName, before) != 0) g_on_disk = OnDisk{};
  const int saved = SaveFile();
  // The document's file is still the old one: the name shown and used on leaving is that.
  if (!saved && typed) {
    std::memcpy(FileName, before, sizeof before);
    g_on_disk = old_disk;
  }
  // Under its new name the document is another file: this run holds that one now.
  if (saved && std::strcmp(FileName, before) != 0) HoldDocument();
  ShowFileName();
  return saved;
}

int InsertFile() {
  Document inserted;
  const char* typed = EnterStr(kInsertFilePrompt, 30, 3, 12);
  if (!typed) {
    flash_message(kNoFileNameLine, 4, 13, 3, 14);
    return 0;
  }
  if (!IsValidFileName(typed)) {
    ShowBadFileName();
    return 0;
  }
  char name[80];
  std::snprintf(name, sizeof name, "%s", typed);
  const int n = inserted.RetrieveToMemory(name);
  if (n > 0 && RoomForLines(n)) {
    // From the last line up: each goes in before the one inserted just before it, so the
    // file's lines end up in their order above the old current line. The walk uses the
    // document's own cursor, one line at a time.
    while (inserted.MoveCursorDown() == 1) {
    }
    for (int i = n; i >= 1; --i) {
      std::snprintf(Text, sizeof Text, "%s", inserted.RetCurLine());
      TextCopy();
      inserted.MoveCursorUp();
    }
  }
  inserted.DelEntireDoc();
  return 0;
}
