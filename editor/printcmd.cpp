// SPDX-License-Identifier: MIT
#include "printcmd.h"

#include "layout.h"
#include "menu_man.h"
#include "param.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/pc_keys.h"
#include "popup.h"
#include "print_texts.h"
#include "prnfont.h"
#include "prnout.h"
#include "tamil.h"

namespace {

// The corners of a print command's message box: centred as every message box is, one row
// deeper than the lines and their frame.
struct BoxCorners {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  explicit BoxCorners(const char* const* lines) {
    int len = 0, wid = 0;
    DetBoxDim(x1, y1, len, wid, lines);
    x2 = x1 + len + 3;
    y2 = y1 + wid + 2;
  }
};

// The colours of its boxes: red, magenta text, a cyan frame drawn in yellow.
constexpr unsigned char kBack = 4, kFore = 13, kFrameBack = 3, kFrameFore = 14;

// The whole screen and the console's window and cursor, put back when the object goes: the
// print engine's console messages ("Cannot read file", a line too long) are written at the
// cursor over the whole screen, and are for the time of the printout only.
class WholeScreen {
 public:
  WholeScreen() {
    gettextinfo(&info_);
    gettext(1, 1, 80, 25, cells_);
  }
  ~WholeScreen() {
    puttext(1, 1, 80, 25, cells_);
    window(info_.winleft, info_.wintop, info_.winright, info_.winbottom);
    textattr(info_.attribute);
    gotoxy(info_.curx, info_.cury);
  }
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;

 private:
  text_info info_{};
  unsigned char cells_[80 * 25 * 2];
};

}  // namespace

int Printing() {
  if (PrintingMessage() != 1) return 0;
  if (CheckPrintStatus() != 1) return 0;
  InitPrintParam();
  PrnParamBox();
  int copies = RetNoCopies();
  const WholeScreen editor_screen;
  // The sink hears of the printout and its form length apart from the bytes, so that one that
  // renders pages knows where they end.
  dos::printer_begin_job(Param.TopEdge + Param.PrnLen + Param.BotEdge);
  int k = 1;
  do {
    k = PrintText();
    EndOfPage();
    InitNoLines();
    --copies;
  } while (copies > 0 && k != platform::kEsc);
  dos::printer_end_job();
  return 0;
}

int CheckPrintStatus() {
  const int status = bios_printer_status(0);
  if ((status & (kPrinterIoError | kPrinterOutOfPaper)) == 0) return 1;
  const BoxCorners c(kPrinterNotReady);
  PopUp box(c.x1, c.y1, c.x2, c.y2, kBack, kFore, kFrameBack, kFrameFore);
  PrintMessage(kPrinterNotReady);
  if (getch() == 0) getch();  // an extended key whole
  return 0;
}

int PrintText() {
  const BoxCorners c(kPrintingNow);
  PopUp box(c.x1, c.y1, c.x2, c.y2, kBack, kFore, kFrameBack, kFrameFore);
  PrintMessage(kPrintingNow);
  ReadCharInfo(1);  // every copy starts in font 1
  return File.Print(prn_line);
}
