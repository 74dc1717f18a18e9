// SPDX-License-Identifier: MIT
// wordproc: the word processor. Its dos_main is the start-up and shut-down sequence around
// the editing loop.
#include <cstdio>

#include "editloop.h"
#include "filecmds.h"
#include "help.h"
#include "menu_man.h"
#include "platform/conio.h"
#include "platform/program.h"
#include "r_char.h"
#include "recovery.h"
#include "screens.h"
#include "startup.h"
#include "statusrow.h"
#include "tamil.h"
#include "texts.h"

const platform::ProgramInfo kProgram = {
    .name = "wordproc",
    .desktop_id = "oruvel-wordproc",
    .window_title = "Oruvel Word Processor",
    .takes_document = true,
    .about =
        "wordproc, the Tamil/English word processor of Oruvel. FILE, a document, opens after\n"
        "the title screen and the keyboard chart, in place of the file list; a name with no\n"
        "file begins a new document of that name, written once it holds text. The program\n"
        "then works in FILE's directory: its file list, saves, recovery copy and printouts\n"
        "are there. Put -- before a FILE that begins with a dash.\n",
    .uses = platform::kUsesSpeaker | platform::kUsesClipboard | platform::kUsesPrinter |
            platform::kUsesPrinterPort | platform::kUsesDrives,
};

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
