// SPDX-License-Identifier: MIT
#include "fontedit_screens.h"

#include <cstring>
#include <string>

#include "dirscr.h"
#include "oruvel/version.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "popup.h"

namespace {

// The banner "ORUVEL": each '#' a block (0xDB) two cells wide and two rows high, so that the
// letters read from across the room; one blank cell between letters keeps the banner inside
// the innermost frame.
constexpr int kLetterRows = 6;
// clang-format off
constexpr const char* kLetters[6][kLetterRows] = {
    {" ### ", "#   #", "#   #", "#   #", "#   #", " ### "},  // O
    {"#### ", "#   #", "#### ", "# #  ", "#  # ", "#   #"},  // R
    {"#   #", "#   #", "#   #", "#   #", "#   #", " ### "},  // U
    {"#   #", "#   #", "#   #", " # # ", " # # ", "  #  "},  // V
    {"#####", "#    ", "#### ", "#    ", "#    ", "#####"},  // E
    {"#    ", "#    ", "#    ", "#    ", "#    ", "#####"},  // L
};
// clang-format on

std::string banner_line(int row) {
  std::string out = " ";
  for (int letter = 0; letter < 6; ++letter) {
    if (letter > 0) out += ' ';
    for (const char* p = kLetters[letter][row]; *p != '\0'; ++p)
      out.append(2, *p == '#' ? '\xDB' : ' ');
  }
  return out;
}

const std::string kBannerText[12] = {
    banner_line(0), banner_line(0), banner_line(1), banner_line(1), banner_line(2), banner_line(2),
    banner_line(3), banner_line(3), banner_line(4), banner_line(4), banner_line(5), banner_line(5),
};

constexpr unsigned char kBannerColours[12] = {14, 13, 12, 11, 10, 9, 4, 2, 1, 7, 8, 6};

// Esc as a key read whole: the second byte of an extended key is its scan code, never Esc.
void wait_for_esc() {
  for (;;) {
    const int c = getch();
    if (c == platform::kEsc) return;
    if (c == 0) getch();
  }
}

}  // namespace

const char* const kBanner[12] = {
    kBannerText[0].c_str(), kBannerText[1].c_str(),  kBannerText[2].c_str(),
    kBannerText[3].c_str(), kBannerText[4].c_str(),  kBannerText[5].c_str(),
    kBannerText[6].c_str(), kBannerText[7].c_str(),  kBannerText[8].c_str(),
    kBannerText[9].c_str(), kBannerText[10].c_str(), kBannerText[11].c_str(),
};

const char* const kFonteditContactLines[11] = {
    "Oruvel: a Tamil and English word processor,",
    "wordproc, and this printer font editor, fontedit.",
    "A font is 256 glyphs of 48 x 50 dots for 24-pin",
    "printers; wordproc prints with Font1.TFN ... Font9.TFN.",
    "The edited font is saved under the name you give,",
    "with Italics.tfn and Enlarge.tfn derived from it.",
    "Copy a font to a FontN.TFN name to print with it.",
    "How to use both programs: README.md and docs/.",
    "Faults and wishes: the project's issue tracker.",
    "Press ESC to go to DOS prompt",
    "",
};

void Intro() {
  clrscr();
  for (int i = 0; i < 5; ++i)
    shadow_box(i, i, 78 - i, 23 - i, static_cast<unsigned char>(i + 1),
               static_cast<unsigned char>(i + 2), static_cast<unsigned char>(i + 4), 14);
  textcolor(YELLOW);
  textbackground(BLACK);
  clrscr();
  for (int k = 0; k < 12; ++k) {
    textcolor(kBannerColours[k]);
    cputs(kBanner[k]);
    cputs("\r\n");
  }
  textcolor(YELLOW);
  // The version line ends in column 68 of the innermost window, where it always ended, so
  // that it stays clear of the window's last column (writing that cell would scroll the
  // window) whatever the version's length: a longer version starts further left.
  constexpr std::size_t kVersionLineEnd = 68;
  const std::string line = std::string("FONT EDITOR VER ") + oruvel::kVersion;
  static_assert(sizeof "FONT EDITOR VER " - 1 + sizeof oruvel::kVersion - 1 <= kVersionLineEnd,
                "the version must fit the title screen's window");
  cputs((std::string(kVersionLineEnd - line.size(), ' ') + line).c_str());
  if (getch() == 0) getch();
}

void DetBoxDim(const char* const* Mes, int& wid, int& len, int& x, int& y) {
  wid = 0;
  len = 0;
  for (; Mes[wid][0] != '\0'; ++wid) {
    const int n = static_cast<int>(std::strlen(Mes[wid]));
    if (n > len) len = n;
  }
  text_info ti{};
  gettextinfo(&ti);
  x = (ti.screenwidth - len) / 2 - 2;
  y = (ti.screenheight - wid) / 2 - 2;
}

void PrintMessage(const char* const* Mes) {
  for (int k = 0; Mes[k][0] != '\0'; ++k) {
    if (k > 0) cputs("\r\n");
    cprintf(" %s", Mes[k]);
  }
}

void PrintBox(const char* const* Mes) {
  int wid = 0;
  int len = 0;
  int x = 0;
  int y = 0;
  DetBoxDim(Mes, wid, len, x, y);
  PopUp box(x, y, x + len + 3, y + wid + 1, 4, 13, 3, 14);
  PrintMessage(Mes);
  wait_for_esc();
}

void Contact() { PrintBox(kFonteditContactLines); }
