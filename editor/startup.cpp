// SPDX-License-Identifier: MIT
#include "startup.h"

#include <string>

#include "dirscr.h"
#include "geometry.h"
#include "intro_picture.h"
#include "oruvel/version.h"
#include "platform/conio.h"
#include "popup.h"
#include "printcmd.h"
#include "screens.h"
#include "search.h"
#include "statusrow.h"
#include "tamil.h"
#include "texts.h"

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
  // The text frame, whose inside the console window becomes: the text window.
  constexpr int kFrameLeft = 0, kFrameTop = 3;
  shadow_box(kFrameLeft, kFrameTop, kFrameLeft + kWindowColumns + 1, kFrameTop + kWindowRows + 1, 2,
             15, 1, 14);
  MenuBar(24, 3, 0, 7, 4, 53, kFunctionKeyCaption);
  textcolor(YELLOW);
  return M;
}
