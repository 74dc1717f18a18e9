// SPDX-License-Identifier: MIT
// dosprobe: a small DOS program that the end-to-end harness's own cases drive, so that every
// output the runner compares (screen, dumps, files, printer, speaker, status, errors) has a
// program that makes it on demand. It uses only the platform's public headers, as the real
// programs do.
//
// It shows "dosprobe" on the top row (yellow on blue) and then reads keys with getch:
//   Esc          ends the program with status 0
//   Ctrl-Q       ends the program with status 3
//   Ctrl-W       writes "OUT.TXT" in text mode: one line, so the file holds CR LF
//   Ctrl-R       reads "IN.TXT" in text mode (any case of the name) and shows it, a CR
//                that text mode keeps as "<CR>"
//   Ctrl-D       the same for "D:\IN.TXT", to try --drive mappings
//   Ctrl-P       prints the 256 byte values 0 ... 255 as one printout
//   Ctrl-B       shows the printer port status byte, "<prn XX>" in hex
//   Ctrl-S       plays 440 Hz for 100 ms, 880 Hz for 50 ms, then silence
//   Ctrl-T       shows the clock, "<t=MS>"
//   Ctrl-L       loops forever (a hung program, for the runner's time-out)
//   Ctrl-G       enters graphics, draws a bar and a rectangle, shows the mouse pointer and
//                waits for the left button; back in text mode it shows where it was
//                pressed, "mouse X,Y" in graphics pixels ("<no graphics: MESSAGE>" when
//                the back end has none, "<no mouse>" without a mouse)
//   Enter        goes to the start of the next row
//   an extended key   shows "<0:SCAN>", the scan code in decimal
//   any other key     is echoed at the cursor
// Commands are Ctrl keys so that every printable character can be typed as text.
#include <cstdio>

#include "platform/bios.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "platform/sound.h"

namespace {

using platform::kEnter;
using platform::kEsc;
constexpr int kCtrlB = platform::ctrl_byte('B'), kCtrlD = platform::ctrl_byte('D'),
              kCtrlG = platform::ctrl_byte('G'), kCtrlL = platform::ctrl_byte('L'),
              kCtrlP = platform::ctrl_byte('P'), kCtrlQ = platform::ctrl_byte('Q'),
              kCtrlR = platform::ctrl_byte('R'), kCtrlS = platform::ctrl_byte('S'),
              kCtrlT = platform::ctrl_byte('T'), kCtrlW = platform::ctrl_byte('W');

void write_file() {
  std::FILE* f = dos::fopen("OUT.TXT", "w");
  if (!f) {
    cputs("<cannot write OUT.TXT>");
    return;
  }
  std::fputs("written by dosprobe\n", f);
  cputs(std::fclose(f) == 0 ? "<wrote OUT.TXT>" : "<cannot write OUT.TXT>");
}

// Shows the file line by line, a CR that text mode kept as "<CR>", so that the console's own
// CR and LF handling stays out of it.
void show_file(const char* path) {
  std::FILE* f = dos::fopen(path, "r");
  if (!f) {
    cprintf("<no %s>", path);
    return;
  }
  char line[82];
  while (std::fgets(line, sizeof line, f)) {
    for (const char* p = line; *p; ++p) {
      if (*p == '\n')
        cputs("\r\n");
      else if (*p == '\r')
        cputs("<CR>");
      else
        putch(static_cast<unsigned char>(*p));
    }
  }
  std::fclose(f);
  cprintf("<end of %s>", path);
}

void print_all_bytes() {
  unsigned char bytes[256];
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
  dos::printer_begin_job(11 * 180);  // an 11-inch form, in dots of 1/180 inch
  const std::size_t written = std::fwrite(bytes, 1, sizeof bytes, dos::stdprn());
  dos::printer_end_job();
  cprintf("<printed %u>", static_cast<unsigned>(written));
}

void play_tones() {
  sound(440);
  delay(100);
  sound(880);
  delay(50);
  nosound();
}

// The position comes from the read that saw the button down, so it is the point of the click
// and not wherever the pointer went afterwards.
void graphics_click() {
  // Without a mouse the wait below would never end.
  if (mouse_driver({0, 0, 0, 0}).ax == 0) {
    cputs("<no mouse>");
    return;
  }
  int driver = VGA, mode = VGAHI;
  initgraph(&driver, &mode, "");
  if (driver < 0) {
    cprintf("<no graphics: %s>", grapherrormsg(driver));
    return;
  }
  setfillstyle(SOLID_FILL, LIGHTBLUE);
  bar(40, 40, 239, 139);
  setcolor(YELLOW);
  rectangle(300, 200, 599, 439);
  mouse_driver({1, 0, 0, 0});
  MouseRegs r{};
  do {
    r = mouse_driver({3, 0, 0, 0});
  } while ((r.bx & 1) == 0);
  mouse_driver({2, 0, 0, 0});
  restorecrtmode();
  cprintf("mouse %d,%d", r.cx, r.dx);
}

}  // namespace

// The harness's program takes every option, so that the runner's own cases can try each.
const platform::ProgramInfo kProgram = {
    .name = "dosprobe",
    .desktop_id = "oruvel-dosprobe",
    .window_title = "dosprobe",
    .takes_document = false,
    .about = "dosprobe, the end-to-end harness's own test program.\n",
    .uses = platform::kUsesSpeaker | platform::kUsesClipboard | platform::kUsesPrinter |
            platform::kUsesPrinterPort | platform::kUsesDrives,
};

int dos_main() {
  textattr(YELLOW | BLUE << 4);
  cputs("dosprobe");
  clreol();
  textattr(LIGHTGRAY);
  gotoxy(1, 2);
  for (;;) {
    const int c = getch();
    if (c == 0) {
      cprintf("<0:%d>", getch());
      continue;
    }
    switch (c) {
      case kEsc:
        return 0;
      case kCtrlQ:
        return 3;
      case kEnter:
        cputs("\r\n");
        break;
      case kCtrlW:
        write_file();
        break;
      case kCtrlR:
        show_file("IN.TXT");
        break;
      case kCtrlD:
        show_file("D:\\IN.TXT");
        break;
      case kCtrlP:
        print_all_bytes();
        break;
      case kCtrlB:
        cprintf("<prn %02X>", bios_printer_status(0));
        break;
      case kCtrlS:
        play_tones();
        break;
      case kCtrlT:
        cprintf("<t=%llu>", static_cast<unsigned long long>(clock_ms()));
        break;
      case kCtrlG:
        graphics_click();
        break;
      case kCtrlL:
        for (;;) delay(1);
      default:
        putch(c);
        break;
    }
  }
}
