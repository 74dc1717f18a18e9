// SPDX-License-Identifier: MIT
// wordproc's start-up and editing loop: every key goes from the keyboard through here into
// the line buffer, the document, the counters and the screen.
#include "tamil.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "clipboard.h"
#include "dirscr.h"
#include "filecmds.h"
#include "help.h"
#include "menu_man.h"
#include "oruvel/version.h"
#include "platform/conio.h"
#include "platform/program.h"
#include "recovery.h"
#include "popup.h"
#include "printcmd.h"
#include "r_char.h"
#include "screens.h"
#include "search.h"
#include "texts.h"
#include "write.h"

namespace {

// Scan codes of the extended keys the editing loop dispatches (the PC keyboard's).
constexpr int kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66,
              kF9 = 67, kF10 = 68;
constexpr int kAltF4 = 107, kAltF5 = 108, kAltF6 = 109;
constexpr int kAltJ = 36, kAltH = 35, kAltG = 34, kAltI = 23, kAltD = 32, kAltN = 49;
constexpr int kPgUp = 73, kPgDn = 81;

const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

void write_number(int x, int value) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%d", value);
  dwriteintstr(x, 0, u(digits));
}

// The editing keys of the line buffer, by scan code 0-134: Home, Up, Left, Right, End, Down,
// Ins, Del, F11, F12.
constexpr std::array<bool, 135> make_edit_keys() {
  std::array<bool, 135> keys{};
  for (int scan : {71, 72, 75, 77, 79, 80, 82, 83, 133, 134}) keys[static_cast<std::size_t>(scan)] = true;
  return keys;
}
constexpr std::array<bool, 135> kEditKeys = make_edit_keys();

}  // namespace

int IsEditKey(int ch) {
  return ch >= 0 && ch < 135 && kEditKeys[static_cast<std::size_t>(ch)] ? 1 : 0;
}

void Intro() {
  clrscr();
  for (int i = 0; i < 5; ++i)
    shadow_box(i, i, 78 - i, 23 - i, static_cast<unsigned char>(i + 2),
               static_cast<unsigned char>(i + 3), static_cast<unsigned char>(i + 10), 14);
  textcolor(WHITE);
  textbackground(BLUE);
  clrscr();
  for (const char* line : kIntroPicture) {
    cputs(line);
    cputs("\r\n");
  }
  // "Version " and the version end where the picture's rules end, so that the line stays
  // flush with the picture whatever the version's length: a longer one starts further left.
  static_assert(sizeof "Version " - 1 + sizeof oruvel::kVersion - 1 <= kIntroPictureWidth,
                "the version must fit the first picture");
  const std::string version = std::string("Version ") + oruvel::kVersion;
  cputs((std::string(kIntroPictureWidth - version.size(), ' ') + version).c_str());
  // The whole key is taken, so that the second byte of an extended key does not reach the
  // editor as a typed character.
  if (getch() == 0) getch();
}

void ScreenInfo() {
  MenuBar(0, 1, 15, 4, 15, 4, kStatusCaption);
  // The title where a closing menu's idle status text puts it too, so that it never moves.
  MenuBar(1, kIdleStatusColumn - 1, 14, 0, 4, 53, kIdleStatusMessage);
  ShowFileName();
}

void DisplayLineInfo() {
  T.IsPageInc(0);
  write_number(13, T.RetLineNo());
  write_number(28, T.RetTotalLines());
  write_number(38, wherex());
  write_number(47, T.RetPageNo());
}

MenuBar DrawEditorScreen() {
  window(1, 1, 80, 25);
  textbackground(RED);
  clrscr();
  MenuBar M(2, 3, 0, 7, 4, 2, kMainMenuCaption);
  // The commands the bar's menus run in the editor are handed over with the bar itself, so
  // that no menu can open before they are there.
  FindTextHandler = FindText;
  FindReplaceHandler = FindReplace;
  PrintHandler = Printing;
  ScreenInfo();
  shadow_box(0, 3, 79, 23, 2, 15, 1, 14);
  MenuBar(24, 3, 0, 7, 4, 53, kFunctionKeyCaption);
  textcolor(YELLOW);
  return M;
}

void editor(int ch, int EditType) {
  int sta_pos = 0;
  char none[1] = "";
  char* glyphs = none;
  if (tamilon == 1 && EditType == 1)
    glyphs = reinterpret_cast<char*>(write_tamil_chars(ch, sta_pos));
  char before[80];
  std::snprintf(before, sizeof before, "%s", L.RetBufLine());
  const int column = wherex();
  std::snprintf(Text, sizeof Text, "%s", L.FillBuffer(glyphs, ch, EditType, sta_pos, tamilon));
  // A composed write the line refused (no room) must not be remembered as the syllable just
  // typed: a vowel typed next would step back over the bytes before the cursor instead.
  if (*glyphs && column == wherex() && std::strcmp(before, Text) == 0) ResetComposition();
  File.AppendLine(Text);
  Edit_Doc(static_cast<char>(ch), EditType);
  // Backspace and Ctrl-F change the line buffer after its text was stored; store it again so
  // that between keys the document's current line always holds exactly the buffer's text.
  if (!File.IsEmptyDocument()) File.OverWriteLine(L.RetBufLine());
}

int Edit_Doc(char ch, int EditType) {
  if (EditType == 0) {
    TraverseDoc(ch);
    return 1;
  }
  switch (ch) {
    case 6:
      L.DelWord();
      break;
    case 8:
      DelPrev();
      break;
    case 13:
      // The counters are 16-bit: a document keeps at most 32,767 lines (RoomForLines says so
      // in a message box).
      if (!RoomForLines(1)) break;
      T.IsPageInc(1);
      DisplayLineInfo();
      CheckCursorPosition(0);
      break;
    case 25:
      DelLine();
      break;
    default:
      break;
  }
  return 1;
}

int MenuPop(MenuBar& M, int item) {
  M.BouncingBar(item);
  const int r = p[item] ? p[item]() : -1;
  M.ResetBar(item);
  return r;
}

int MenuPopLR(MenuBar& M, int Pick) {
  int r;
  do {
    r = MenuPop(M, Pick);
    if (r == 100) Pick = Pick == 0 ? M.MaxEntries() - 1 : Pick - 1;
    if (r == 101) Pick = Pick == M.MaxEntries() - 1 ? 0 : Pick + 1;
  } while (r >= 100);
  return r;
}

void check_ext_key(MenuBar M, int ch) {
  switch (ch) {
    case kF3:
      HLite.BeginBlock(wherex(), T.RetLineNo());
      break;
    case kF4:
      HLite.EndBlock(wherex(), T.RetLineNo());
      HLite.PaintBack(7);
      break;
    case kAltF4:
      HLite.EndBlock(wherex(), T.RetLineNo());
      HLite.PaintBack(1);
      break;
    case kF7:
      tamilon = tamilon ? 0 : 1;
      dwritestr(1, 0, tamilon ? kTamilLabel : kEnglishLabel);
      break;
    case kF10: {
      const int chosen = M.Selection(0);
      if (chosen != -1) MenuPopLR(M, chosen);
      break;
    }
    case kAltJ: MenuPopLR(M, 0); break;
    case kAltH: MenuPopLR(M, 1); break;
    case kAltG: MenuPopLR(M, 2); break;
    case kAltI: MenuPopLR(M, 3); break;
    case kAltD: MenuPopLR(M, 4); break;
    case kPgUp:
      PageUp();
      break;
    case kPgDn:
      PageDown();
      break;
    case kF1:
      PrintBoard();
      break;
    case kF2: {
      const char* question[] = {kOpenAnotherQuestion, ""};
      if (DialogBox(question) == 0) {
        T.ResetLineInfo();
        OpenNewFile();
      }
      break;
    }
    case kF5:
      CopyBlock();
      break;
    case kF6:
    case kAltF5:
      FindText();
      break;
    case kAltF6:
      FindReplace();
      break;
    case kF9:
      SaveFileNew();
      break;
    case kAltN:
      InsertFile();
      break;
    case kF8:
      Printing();
      break;
    case platform::kCtrlInsScan:
      CopyToClipboard();
      break;
    case platform::kPasteScan:
      PasteText(platform::take_paste());
      break;
    default:
      break;
  }
}

void TypeKey(int ch) {
  if (L.IsLineBufferFull() && ch >= 32 && !RoomForLines(1)) {
    // No line can be opened for the wrap (the message box said so); the key is stored if it
    // still fits.
  } else if (L.IsLineBufferFull() && ch >= 32) {
    CaseFullBuffer();
    // A wrap that leaves the cursor at the start of a line has carried no consonant along:
    // a vowel typed now stands alone instead of stepping back into the line before.
    if (L.IsBOLN()) ResetComposition();
  }
  editor(ch, 1);
}

int EditKey(MenuBar& M, int ch) {
  if (ch < 0) return 0;  // no keyboard at all
  if (ch == 27) {
    // Leaving asks first, then offers to print; the document is saved afterwards whatever
    // the answer. A close of the window comes here as well: this is its question.
    platform::take_close_request();
    if (MakeSure() == 0) {
      Printing();
      return 0;
    }
    DisplayLineInfo();
    return 1;
  }
  if (ch != 0) {
    TypeKey(ch);
  } else {
    const int scan = getch();
    // A key that does not reach the composition ends the syllable being typed, so that a
    // vowel typed after it never rewrites bytes before the new cursor position.
    ResetComposition();
    if (IsEditKey(scan)) editor(scan, 0);
    else check_ext_key(M, scan);
  }
  DisplayLineInfo();
  return 1;
}

void entertext(MenuBar M) {
  for (;;) {
    // A close of the window whose Esc a prompt or a menu took (cancelling what was open)
    // still asks whether to leave.
    const int ch = platform::close_requested() ? 27 : getch();
    if (!EditKey(M, ch)) return;
  }
}

int dos_main() {
  std::snprintf(FileName, sizeof FileName, "%s", kDefaultFileName);
  InstallRescue();
  Intro();
  replace_char();  // the Tamil screen font, from here to the closing screen
  Introduction();
  PrintBoard();
  MenuBar M = DrawEditorScreen();
  MakeTable();
  textcolor(YELLOW);
  // A document named on the command line opens in place of the file list.
  OpenFile(platform::named_document().c_str());
  DisplayLineInfo();
  // Leaving saves a document that changed; when that fails the user chooses between going
  // back to save it elsewhere and leaving with the text kept in the recovery file.
  do entertext(M);
  while (!LeaveDocument());
  Ending();
  restoreVGAchars();
  window(1, 1, 80, 25);
  textbackground(BLACK);
  textcolor(WHITE);
  clrscr();
  Contact();
  MenuBar(24, 3, 14, 1, 4, 53, kCreditCaption);
  textbackground(BLACK);
  textcolor(WHITE);
  return 0;
}
