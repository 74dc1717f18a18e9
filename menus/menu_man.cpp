// SPDX-License-Identifier: MIT
#include "menu_man.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dirscr.h"
#include "editline.h"
#include "file_edit_menus.h"
#include "menu_texts.h"
#include "music.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "popup.h"
#include "songs.h"
#include "tutor.h"
#include "write.h"

char PathName[80];

namespace {

// The window-form colours: background, text, frame background, frame text.
struct Colours {
  unsigned char B, Fgnd, BB, BFgnd;
};
constexpr Colours kSet1{4, 13, 3, 14};
constexpr Colours kSet2{0, 14, 4, 14};

// The pull-down menus' colours, as all of wordproc's menus have them: yellow text on black, a
// green frame on blue, white hot letters, a green bar.
constexpr unsigned char kMenuFore = 14, kMenuBack = 0, kMenuBFore = 2, kMenuBBack = 1,
                        kMenuHilite = 15, kMenuSelBar = 2;
// Where the status line of the entry under the bar goes (1-based console coordinates).
constexpr int kStatusX = 3, kStatusY = 2;

// The directory listing: the most names in a row, and the cells a name's column takes.
constexpr int kNamesPerRow = 5;
constexpr int kNameColumn = 14;
// The current directory is shown as it fits a buffer of this many bytes.
constexpr int kShownPathBytes = 20;

using platform::kEsc;

// The document's file while FileName is empty (the name the editor then saves under).
constexpr const char* kUntitledName = "NOTITLE.ORV";

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// clang-format off
const unsigned char* const kFileStatus[10] = {
    u("To open a file"),
    u("To save a file"),
    u("To save the current file with a different name"),
    u("To obtain a directory listing"),
    u("To Print current File"),
    u("To Change Directory"),
    u("To insert a file"),
    u("To change drive"),
    u("To rename a file"),
    u("To delete a file"),
};
const unsigned char* const kEditStatus[9] = {
    u("To delete a word"),
    u("To delete a Line"),
    u("To mark the beginning of a block"),
    u("To mark the ending of a block"),
    u("To copy a block"),
    u("To clear block"),
    u("To undo"),
    u("To Find a word"),
    u("To find and Replace a word"),
};
// clang-format on

// One whole key: the byte of an ordinary key, 0x100 + the scan code of an extended key, or -1
// when the keyboard has ended.
int read_key() {
  const int key = getch();
  if (key != 0) return key;
  const int scan = getch();
  return scan < 0 ? -1 : 0x100 + scan;
}

void wait_for_esc() {
  for (;;) {
    const int key = read_key();
    if (key == kEsc || key < 0) return;
  }
}

bool is_yes(int key) { return key == 'A' || key == 'a'; }

// The copy that EnterStr and EnterEngStr hand back: text cut to fit, zero-terminated.
char* keep(char (&buffer)[80], const char* text) {
  std::snprintf(buffer, sizeof buffer, "%s", text);
  return buffer;
}

// The current directory as the listing's heading shows it: whole when it fits 20 bytes,
// else "..." and its last 16 bytes (the end of a path tells where one is); empty when the
// platform cannot tell it at all.
std::string shown_directory() {
  char fits[kShownPathBytes];
  if (dos::getcwd(fits, kShownPathBytes)) return fits;
  std::vector<char> whole(4096);
  while (!dos::getcwd(whole.data(), static_cast<int>(whole.size()))) {
    if (whole.size() >= (1u << 20)) return "";
    whole.resize(whole.size() * 2);
  }
  const std::string path = whole.data();
  constexpr std::size_t kTail = kShownPathBytes - 1 - 3;
  if (path.size() < kTail) return path;
  return "..." + path.substr(path.size() - kTail);
}

// True when name names the file the document is saved to. The file system matches names
// without regard to case, so a name that differs from FileName only in case (or that the
// platform resolves to the same file by another spelling) is the same file.
bool names_document(const char* name) {
  const char* document = FileName[0] != '\0' ? FileName : kUntitledName;
  if (std::strcmp(name, document) == 0) return true;
  const std::string a = dos::host_path(name);
  return !a.empty() && a == dos::host_path(document);
}

bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_separator(unsigned char c) { return c == '\\' || c == '/'; }

// The bytes DOS refuses in a name, besides the control bytes; ':' belongs to the drive prefix
// only.
bool refused_in_name(unsigned char c) {
  return c < 32 || c == 127 || std::strchr("*?<>|\":", c) != nullptr;
}

// One part of a path, the bytes first ... end - 1 (see IsValidFileName): the file's own name
// when last, else a directory on the way to it.
bool is_name_part(const unsigned char* first, const unsigned char* end, bool last) {
  if (first == end || *first == ' ' || end[-1] == ' ') return false;  // also blanks only
  bool dots_only = true;
  for (const unsigned char* c = first; c != end; ++c) {
    if (refused_in_name(*c)) return false;
    if (*c != '.') dots_only = false;
  }
  if (!dots_only) return true;
  // "." and ".." lead through directories; no file is called so, nor by more dots.
  return !last && end - first <= 2;
}

// The directory window of the directory commands, with the listing of every file.
struct DirectoryWindow {
  PopUp window{3, 5, 67, 20, kSet1.B, kSet1.Fgnd, kSet1.BB, kSet1.BFgnd};
  DirectoryWindow() { ListDirec("*.*"); }
};

}  // namespace

void MakeTable() {
  p[0] = File;
  p[1] = Edit;
  p[2] = Songs;
  p[3] = Games;
  p[4] = Help;
}

int File() {
  int chosen;
  {
    PopUp menu(3, 3, kMenuFore, kMenuBack, kMenuBFore, kMenuBBack, kMenuHilite, kMenuSelBar,
               kFileMenuCaption);
    chosen = menu.Selection(0, kFileStatus, kStatusX, kStatusY);
  }
  // clang-format off
  switch (chosen) {
    case 0: PrintBox(kOpenFileHelp); break;
    case 1: PrintBox(kSaveFileHelp); break;
    case 2: DialogBox(kSaveAsHelp); break;  // the answer tells nothing: it only closes the box
    case 3: CurrentDirectory("*.*"); break;
    case 4: if (PrintHandler) PrintHandler(); break;
    case 5:
      ChangeDirectory();
      CurrentDirectory("*.*");
      break;
    case 6: PrintBox(kInsertFileHelp); break;
    case 7: ChangeDrive(); break;
    case 8: RenameFile(); break;
    case 9: RemoveFile(); break;
    default: break;  // Esc, Left, Right
  }
  // clang-format on
  return chosen;
}

int Edit() {
  int chosen;
  {
    PopUp menu(6, 3, kMenuFore, kMenuBack, kMenuBFore, kMenuBBack, kMenuHilite, kMenuSelBar,
               kEditMenuCaption);
    chosen = menu.Selection(0, kEditStatus, kStatusX, kStatusY);
  }
  // clang-format off
  switch (chosen) {
    case 0: PrintBox(kDeleteWordHelp); break;
    case 1: PrintBox(kDeleteLineHelp); break;
    case 2: PrintBox(kBlockBeginHelp); break;
    case 3: PrintBox(kBlockEndHelp); break;
    case 4: PrintBox(kCopyBlockHelp); break;
    case 5: PrintBox(kClearBlockHelp); break;
    case 6: break;  // there is no undo
    case 7: if (FindTextHandler) FindTextHandler(); break;
    case 8: if (FindReplaceHandler) FindReplaceHandler(); break;
    default: break;  // Esc, Left, Right
  }
  // clang-format on
  return chosen;
}

int DetBoxDim(int& x, int& y, int& len, int& wid, const char* const* MesStr) {
  text_info ti;
  gettextinfo(&ti);
  wid = 0;
  len = 0;
  for (; MesStr[wid][0] != '\0'; ++wid) {
    const int n = static_cast<int>(std::strlen(MesStr[wid]));
    if (n > len) len = n;
  }
  x = (ti.screenwidth - len) / 2 - 2;
  y = (ti.screenheight - wid) / 2 - 2;
  return 0;
}

int PrintMessage(const char* const* MesStr) {
  for (int i = 0; MesStr[i][0] != '\0'; ++i) {
    if (i > 0) cputs("\r\n");
    putch(' ');
    cputs(MesStr[i]);
  }
  return 0;
}

namespace {

// The message box of colour set 1 around Mes, (x, y)-(x + len + 3, y + wid + 1) as DetBoxDim
// gives them, open while what runs; what's result.
template <class What>
int in_message_box(const char* const* Mes, What what) {
  int x, y, len, wid;
  DetBoxDim(x, y, len, wid, Mes);
  PopUp box(x, y, x + len + 3, y + wid + 1, kSet1.B, kSet1.Fgnd, kSet1.BB, kSet1.BFgnd);
  PrintMessage(Mes);
  return what();
}

}  // namespace

int PrintBox(const char* const* Mes) {
  return in_message_box(Mes, [] {
    wait_for_esc();
    BeepToLow();
    return 0;
  });
}

int DialogBox(const char* const* Mes) {
  return in_message_box(Mes, [] {
    BeepToLow();
    if (is_yes(read_key())) return 0;
    BeepToHigh();
    return 1;
  });
}

int ChoiceBox(const char* const* Mes) {
  return in_message_box(Mes, [] {
    BeepToLow();
    return read_key();
  });
}

int MakeSure() {
  PopUp box(10, 11, 50, 13, kSet2.B, kSet2.Fgnd, kSet2.BB, kSet2.BFgnd);
  putch(' ');
  cputs(kMakeSureQuestion);
  BeepToLow();
  if (is_yes(read_key())) return 0;
  BeepToHigh();
  return 1;
}

int PrintingMessage() {
  PopUp box(12, 13, 55, 15, kSet2.B, kSet2.Fgnd, kSet2.BB, kSet2.BFgnd);
  putch(' ');
  cputs(kPrintQuestion);
  return is_yes(read_key()) ? 1 : 0;
}

void EscPause() {
  cputs(kEscPauseLine);
  wait_for_esc();
}

int Message() {
  for (const char* line : kContactMessage) {
    cputs("\r\n");
    cputs(line);
  }
  return 0;
}

char* EnterStr(const char* str, int BufSize, int x, int y) {
  static char entered[80];
  const int length = static_cast<int>(std::strlen(str));
  PopUp box(x, y, x + length + BufSize + 5, y + 2, kSet2.B, kSet2.Fgnd, kSet2.BB, kSet2.BFgnd);
  _setcursortype(_SOLIDCURSOR);
  cprintf("%s > ", str);
  // Ins in the entry line writes its mode on the editor's status row, where the mode of the
  // editor's own line is shown: that row is put back afterwards.
  unsigned char mode_cells[2 * 6];
  gettext(kModeIndicatorColumn + 1, kModeIndicatorRow + 1, kModeIndicatorColumn + 6,
          kModeIndicatorRow + 1, mode_cells);
  // A syllable begun in the document must not take the first vowel of the name, nor the
  // name's last consonant the document's next vowel.
  ResetComposition();
  {
    EnterLine line(BufSize);
    char nothing[1] = "";
    for (;;) {
      const int key = getch();
      if (key == platform::kEnter || key == kEsc || key < 0) break;
      if (key == 0) {
        const int scan = getch();
        if (scan < 0) break;
        line.FillBuffer(nothing, scan, 0, 0, 1);
        continue;
      }
      int sta_pos = 0;
      char* glyphs = reinterpret_cast<char*>(write_tamil_chars(key, sta_pos));
      line.FillBuffer(glyphs, key, 1, sta_pos, 1);
      if (key == platform::kBackspace) line.DelPrevChar();
    }
    _setcursortype(_NOCURSOR);
    // Esc keeps what was typed, but the Esc of a window's close cancels: a close confirms
    // nothing, least of all the name of a file to delete.
    keep(entered, platform::close_requested() ? "" : line.RetBufLine());
  }
  ResetComposition();
  puttext(kModeIndicatorColumn + 1, kModeIndicatorRow + 1, kModeIndicatorColumn + 6,
          kModeIndicatorRow + 1, mode_cells);
  return entered[0] != '\0' ? entered : nullptr;
}

char* EnterEngStr(const char* str, int BufSize) {
  static char entered[80];
  const int length = static_cast<int>(std::strlen(str));
  PopUp box(3, 12, length + BufSize + 8, 14, kSet1.B, kSet1.Fgnd, kSet1.BB, kSet1.BFgnd);
  _setcursortype(_SOLIDCURSOR);
  cprintf("%s > ", str);
  EnterLine line(BufSize);
  const char* text = line.EditLineBuffer();
  _setcursortype(_NOCURSOR);
  return text ? keep(entered, text) : nullptr;
}

void ListDirec(const char* DirList) {
  cputs(kDirectoryHeading);
  cputs(shown_directory().c_str());
  cputs("\r\n");

  // As many columns as the window holds without a name or its padding reaching the last
  // cell of the row, where the cursor would wrap onto the next row by itself.
  text_info ti;
  gettextinfo(&ti);
  int per_row = (ti.winright - ti.winleft) / kNameColumn;
  if (per_row > kNamesPerRow) per_row = kNamesPerRow;
  if (per_row < 1) per_row = 1;

  dos::ffblk found;
  int column = 0;
  for (int done = dos::findfirst(DirList, &found, 0); done == 0; done = dos::findnext(&found)) {
    if (static_cast<unsigned char>(found.ff_name[0]) < 128) continue;  // not a document
    const int length = static_cast<int>(std::strlen(found.ff_name));
    // At least one blank after the name; a name longer than a row has rows of its own.
    int columns = length / kNameColumn + 1;
    if (columns > per_row) columns = per_row;
    if (column > 0 && column + columns > per_row) {
      cputs("\n\r");
      column = 0;
    }
    // A name may hold any byte; control bytes show as their cells instead of moving the
    // cursor.
    putglyphs(found.ff_name);
    for (int cell = length; cell < columns * kNameColumn; ++cell) putch(' ');
    column += columns;
    if (column >= per_row) {
      cputs("\n\r");
      column = 0;
    }
  }
}

void CurrentDirectory(const char* pattern) {
  PopUp window(3, 5, 67, 20, kSet1.B, kSet1.Fgnd, kSet1.BB, kSet1.BFgnd);
  if (pattern != PathName) std::snprintf(PathName, sizeof PathName, "%s", pattern);
  ListDirec(PathName);
  if (wherex() != 1) cputs("\r\n");
  EscPause();
}

void ChangeDirectory() {
  if (const char* name = EnterEngStr(kDirectoryPrompt, 20)) dos::chdir(name);
}

void ChangeDrive() {
  DirectoryWindow window;
  const char* entered = EnterEngStr(kDrivePrompt, 2);
  if (!entered) return;
  int letter = static_cast<unsigned char>(entered[0]);
  if (letter >= 'a' && letter <= 'z') letter -= 'a' - 'A';
  if (letter >= 'A' && letter <= 'Z') dos::setdisk(letter - 'A');
}

int RenameFile() {
  DirectoryWindow window;
  const char* entered = EnterStr(kPresentNamePrompt, 20, 3, 12);
  if (!entered) return 0;
  if (!IsValidFileName(entered)) {
    ShowBadFileName();
    return 0;
  }
  char present[80];
  keep(present, entered);
  const char* now = EnterStr(" ", 20, 3, 12);
  if (!now) return 0;
  if (!IsValidFileName(now)) {
    ShowBadFileName();
    return 0;
  }
  dos::rename(present, now);
  return 0;
}

int RemoveFile() {
  DirectoryWindow window;
  const char* name = EnterStr(kRemovePrompt, 20, 3, 12);
  if (!name) return 0;
  if (!IsValidFileName(name)) {
    ShowBadFileName();
    return 0;
  }
  if (!names_document(name)) dos::remove(name);
  return 0;
}

int IsValidFileName(const char* name) {
  if (!name) return 0;
  const unsigned char* at = reinterpret_cast<const unsigned char*>(name);
  if (is_ascii_letter(at[0]) && at[1] == ':') at += 2;
  if (is_separator(*at)) ++at;  // from the root
  // Part by part; the last one is the file's own name.
  for (;;) {
    const unsigned char* end = at;
    while (*end && !is_separator(*end)) ++end;
    const bool last = *end == '\0';
    if (!is_name_part(at, end, last)) return 0;
    if (last) return 1;
    at = end + 1;
  }
}

void ShowBadFileName() {
  const char* lines[] = {kBadFileNameLine, kPressEscLine, ""};
  PrintBox(lines);
}
