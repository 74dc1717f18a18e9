// The file commands. Loading and saving go through the document's own reader and writer
// (fileutil): a save replaces the file only when every byte reached the disk, so a failed
// save leaves both the old file and the document in memory as they were.
#include "filecmds.h"

#include <cstdio>
#include <cstring>

#include "dirscr.h"
#include "file_texts.h"
#include "menu_man.h"
#include "platform/conio.h"
#include "popup.h"
#include "search.h"
#include "tamil.h"

namespace {

constexpr char kFallbackName[] = "NOTITLE.ORV";  // the name of a document without one
constexpr int kNameColumn = 63;                  // the status row's name field ...
constexpr int kNameCells = 11;                   // ... up to the insert indicator at 74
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

// Reads the document named by FileName into the emptied File: the first screenful appears in
// the text window, and the line buffer holds line 1 with the cursor at column 1. A name with
// no file leaves the document empty (a new document). Returns 0 when the file holds more
// lines than the counters can number; the document is then left empty.
int load_named_document() {
  File.DelEntireDoc();
  T.ResetLineInfo();
  clrscr();
  const int n = File.Retrieve(FileName);
  if (n > kMaxDocumentLines) {
    File.DelEntireDoc();
    clrscr();
    Text[0] = '\0';
    L.NewLine(0, Text);
    return 0;
  }
  if (n > 0) {
    T.EnterTotLine(n);
    std::snprintf(Text, sizeof Text, "%s", File.RetCurLine());
  } else {
    Text[0] = '\0';
  }
  L.NewLine(0, Text);
  gotoxy(1, 1);
  ShowFileName();
  return 1;
}

}  // namespace

void ShowFileName() {
  unsigned char field[kNameCells + 1];
  std::memset(field, ' ', kNameCells);
  field[kNameCells] = 0;
  const std::size_t used = std::strlen(FileName);
  std::memcpy(field, FileName, used < kNameCells ? used : kNameCells);
  dwritestr(kNameColumn, 0, field);
}

char* ListFiles() {
  static char name[20];
  bool entered = false;
  {
    PopUp list(0, 3, 72, 23, 6, 15, 5, 15);
    ListDirec("*.*");
    if (const char* typed = EnterStr(kListFilesPrompt, 20, 40, 2)) {
      std::snprintf(name, sizeof name, "%s", typed);
      entered = true;
    }
  }
  return entered ? name : nullptr;
}

int OpenFile() {
  if (const char* chosen = ListFiles()) {
    char before[sizeof FileName];
    std::memcpy(before, FileName, sizeof before);
    set_file_name(chosen, sizeof FileName - 1);
    if (load_named_document()) {
      flash_message(kFileOpenedLine, 2, 15, 0, 14);
    } else {
      // The file cannot be edited whole; saving the empty document under its name would
      // destroy it, so the document keeps the name it had.
      std::memcpy(FileName, before, sizeof before);
      ShowFileName();
      ShowTooManyLines();
    }
  } else if (!load_named_document()) {
    // The same for the document named already: the empty document is saved under the
    // fallback name instead of over it.
    FileName[0] = '\0';
    ShowFileName();
    ShowTooManyLines();
  }
  DisplayLineInfo();
  return 1;
}

void OpenNewFile() {
  File.DelEntireDoc();
  clrscr();
  OpenFile();
}

int SaveFile() {
  const char* name = FileName[0] ? FileName : kFallbackName;
  if (File.saving(name)) return 1;
  const char* lines[] = {kSaveFailedLine, name, kStillInMemoryLine, kPressEscLine, ""};
  PrintBox(lines);
  return 0;
}

int SaveFileNew() {
  char before[sizeof FileName];
  std::memcpy(before, FileName, sizeof before);
  const char* typed = EnterStr(kSaveAsPrompt, 13, 3, 12);
  if (typed) set_file_name(typed, kMaxNewName);
  const int saved = SaveFile();
  // The document's file is still the old one: the name shown and used on leaving is that.
  if (!saved && typed) std::memcpy(FileName, before, sizeof before);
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
