// SPDX-License-Identifier: MIT
#include "printcmd.h"

#include <string>

#include "layout.h"
#include "menu_man.h"
#include "param.h"
#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "popup.h"
#include "print_texts.h"
#include "prncmd.h"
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

// A place for a message box's line: a long path keeps its end, which tells where it is.
std::string Fitted(const std::string& text) {
  constexpr std::size_t kMost = 60;
  if (text.size() <= kMost) return text;
  return "..." + text.substr(text.size() - (kMost - 3));
}

// Where a printout went or the printer is, as the user knows the place.
std::string Place(const std::string& where) {
  return Fitted(where.empty() || where.front() != '/' ? where : platform::home_relative(where));
}

// Why it failed, without the path the box shows on the line above.
std::string Reason(const dos::PrinterReport& r) {
  for (const char* lead : {"cannot write ", "cannot create "}) {
    const std::string said = lead + r.where + ": ";
    if (r.why.rfind(said, 0) == 0) return Fitted(r.why.substr(said.size()));
  }
  return Fitted(r.why);
}

// The box closed with Esc that tells where the printout went and its pages, or why it or
// the printer failed: nothing else tells a user whose program has no terminal beside it.
void ShowPrintout(const dos::PrinterReport& r) {
  const std::string place = Place(r.where);
  if (!r.ok) {
    const std::string why = Reason(r);
    const char* lines[] = {kPrintoutFailedLine, place.c_str(), why.c_str(), kPressEscLine, ""};
    PrintBox(lines);
    return;
  }
  const std::string pages = kPrintoutPagesLine + std::to_string(r.pages);
  const char* drawn[] = {kPrintoutWentLine, place.c_str(), pages.c_str(), kPressEscLine, ""};
  const char* raw[] = {kPrintoutWentLine, place.c_str(), kPressEscLine, ""};
  PrintBox(r.pages > 0 ? drawn : raw);
}

// The line printer as the document hands it each line: the line's text goes to the printer
// first, apart from the bytes and without the print commands (they print no letters), so
// that a printer that draws pages lays it over the line's dots.
int PrintLineAndText(const unsigned char* line) {
  std::string text;
  for (const unsigned char* s = line; *s != 0; ++s) {
    if (*s == '^') {
      s += PrnCommandLength(s);
      continue;
    }
    text += static_cast<char>(*s);
  }
  dos::printer_line_text(reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return prn_line(line);
}

}  // namespace

int Printing() {
  if (PrintingMessage() != 1) return 0;
  if (CheckPrintStatus() != 1) return 0;
  InitPrintParam();
  PrnParamBox();
  int copies = RetNoCopies();
  dos::PrinterReport result;
  {
    const WholeScreen editor_screen;
    // The sink hears of the printout and its form length apart from the bytes, so that one
    // that renders pages knows where they end.
    dos::printer_begin_job(FormLength());
    int k = 1;
    do {
      k = PrintText();
      EndOfPage();
      InitNoLines();
      --copies;
    } while (copies > 0 && k != platform::kEsc);
    result = dos::printer_end_job();
  }
  ShowPrintout(result);
  return 0;
}

int CheckPrintStatus() {
  const int status = bios_printer_status(0);
  if ((status & (kPrinterIoError | kPrinterOutOfPaper)) == 0) return 1;
  // A printer that is a file, a directory or a command says what is wrong with it: switching
  // it on and looking at the paper would not help.
  if (const dos::PrinterReport sink = dos::printer_check(); !sink.ok) {
    ShowPrintout(sink);
    return 0;
  }
  const BoxCorners c(kPrinterNotReady);
  PopUp box(c.x1, c.y1, c.x2, c.y2, kBack, kFore, kFrameBack, kFrameFore);
  PrintMessage(kPrinterNotReady);
  if (getch() == 0) getch();  // an extended key whole
  return 0;
}

int PrintText() {
  // Every copy starts in font 1; without it every glyph would be missing, and the engine has
  // told the user so: no copy prints, and no further copy is started.
  if (LoadFirstFont() == 0) return platform::kEsc;
  const BoxCorners c(kPrintingNow);
  PopUp box(c.x1, c.y1, c.x2, c.y2, kBack, kFore, kFrameBack, kFrameFore);
  PrintMessage(kPrintingNow);
  return File.Print(PrintLineAndText);
}
