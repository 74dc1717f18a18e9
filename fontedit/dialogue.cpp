// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "derived.h"
#include "fontedit_state.h"
#include "opening.h"
#include "oruvel/version.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/program.h"
#include "screens.h"
#include "testprint.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kResetMouse = 0;

// clang-format off
constexpr const char* kCodeRanges[] = {
    "  0-9    Border Design ",
    " 33-47   Symbols & Sign ",
    " 48-57   Digits (0 - 9) ",
    " 58-64   Symbols & Sign ",
    " 65-90   Capital Letters A-Z",
    " 91-96   Symbols & Sign ",
    " 97-122  Small Letters a-z",
    "122-126  Symbols & Sign ",
    "128-255  Tamil Characters ",
};
// clang-format on

// A line of the dialogue: each starts on a new line.
void say(const char* text) { dos::printf("\r\n%s", text); }

void code_ranges() {
  for (const char* line : kCodeRanges) say(line);
}

// A Y/N answer: one key, not echoed; anything but Y is no. An extended key is read whole so
// that its scan code does not answer the next question.
bool yes() {
  const int c = getch();
  if (c == 0) {
    getch();
    return false;
  }
  return std::toupper(c) == 'Y';
}

// A glyph code or a direction as typed into the number field, kept to 8 bits (-1 is 255).
unsigned char read_byte() {
  dos::gets(NumStr, sizeof NumStr);
  return static_cast<unsigned char>(LeadingNumber(NumStr) & 0xFF);
}

void text_mode() {
  restorecrtmode();
  window(1, 1, 80, 25);
  textattr(LIGHTGRAY);
  clrscr();
}

void graphics_mode() { setgraphmode(getgraphmode()); }

}  // namespace

void initgraphics() {
  int driver = VGA;
  int mode = VGAHI;
  initgraph(&driver, &mode, "\\oruvel");
  const int error = graphresult();
  if (error != grOk) {
    dos::printf("Graphics error: %s\n", grapherrormsg(error));
    dos::printf("Press any key to halt:");
    if (getch() == 0) getch();
    std::exit(1);
  }
  bufput = buf = SaveImage(1, 1, 7, 7, 15);
  bufdel = SaveImage(9, 1, 15, 7, 0);
}

int ReadCharInfo() {
  dos::printf("Enter File name to load : eg : font1.tfn > ");
  dos::gets(FontFile, sizeof FontFile);
  if (ReadFontFile(FontFile, Ch)) return 1;
  dos::printf("Cannot read file\n");
  return 0;
}

void InitImageArray() { std::memset(Dots, 0, sizeof Dots); }

void EnterCharToLoad() {
  cleardevice();
  InitImageArray();
  RetrievePinInfo(curchar, Ch, Dots);
  G.DrawRect(160, 50, 50, 48, 7);
  G.LoadImage();
  Colors(10, 300, 100, 400, 15);
  Colors(10, 400, 100, 479, 0);
}

long LeadingNumber(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  return std::strtol(s, nullptr, 10);
}

bool SaveDialogue() {
  text_mode();
  say((std::string("ORUVEL FONT EDITOR VER ") + oruvel::kVersion).c_str());
  dos::printf("\r\nCurrent Char is %d  ", curchar);
  say("Enter new or same char number  ");
  curchar = read_byte();
  dos::printf("\r\nCurrent direction is > %d", Ch[curchar].dir);
  say("Enter direction > ");
  Ch[curchar].dir = static_cast<signed char>(read_byte());
  SaveImageArray(curchar);
  say("Do you want to print the character you created > y/n ");
  if (yes()) PrnTestChar(curchar);
  say("Do you want to quit >y/n ");
  const bool quit = yes();
  if (!quit) {
    dos::printf("\r\n");
    code_ranges();
    say("Enter char to load ");
    curchar = read_byte();
  }
  graphics_mode();
  if (!quit) EnterCharToLoad();
  return quit;
}

void EditLoop() {
  StrokeHistory history;
  history.Start();
  for (;;) {
    const int buttons = G.Mark();
    history.Follow(buttons);
    // The window's close button asks what the right button asks: the glyph is stored and the
    // quit question follows, so nothing edited is lost to a close (the request is known once
    // its Esc has been read below, where it did nothing).
    const bool closing = platform::close_requested();
    if (closing) platform::take_close_request();
    if (buttons == kRightButton || closing) {
      if (SaveDialogue()) return;
      history.Start();  // another glyph, or the same one stored: its strokes are done
      continue;
    }
    if (buttons == kLeftButton || !kbhit()) continue;
    // Keys the screen does not mention otherwise: undo and redo of whole strokes.
    const int key = getch();
    bool changed = false;
    if (key == 0)
      getch();
    else if (key == 'u' || key == 'U' || key == 26)
      changed = history.Undo();
    else if (key == 'r' || key == 'R' || key == 25)
      changed = history.Redo();
    if (changed) G.LoadImage();
  }
}

void WrapUp() {
  dos::printf("\r\nCurrent font file name is %s ", FontFile);
  say("Do you want to change filename > y/n?");
  if (yes()) {
    say("Enter font file name is > ");
    char name[sizeof FontFile];
    dos::gets(name, sizeof name);
    if (name[0] != '\0') std::strcpy(FontFile, name);
  }
  // The edits exist only in memory: a file that cannot be written is said, and another name
  // can be given; only an empty one leaves without saving.
  while (!savecharinfo(FontFile)) {
    const int error = errno;
    say(WriteFailureLine(FontFile, error).c_str());
    say("Enter another font file name, or none to leave it unsaved > ");
    char name[sizeof FontFile];
    dos::gets(name, sizeof name);
    if (name[0] == '\0') break;
    std::strcpy(FontFile, name);
  }
  say("Do you want to print all characters > y/n ");
  if (yes()) PrnCharSet();
  say("Creating italic font file : italics.tfn ");
  if (!MakeItalics()) say(WriteFailureLine("Italics.tfn", errno).c_str());
  say("Creating enlarged font file : enlarge.tfn ");
  if (!EnlargeFont()) say(WriteFailureLine("Enlarge.tfn", errno).c_str());
}

int FontEditor() {
  Intro();
  initgraphics();
  RanGraphicsChars();
  text_mode();
  ReadCharInfo();
  say((std::string("ORUVEL TAMIL/ENGLISH FONT EDITOR VER ") + oruvel::kVersion).c_str());
  say("You can easily create fonts to be used in");
  say("Oruvel Ruded Idav Avidiraro");
  say("Just follow the instructions");
  say("1. Enter the character number");
  say("2. Click the left button mouse to edit fonts on the grid");
  say("3. Click above the white box to erase fonts on the grid.");
  say("4. Click the right button to save");
  say("   Keys while editing: U or Ctrl-Z undoes the last stroke,");
  say("   R or Ctrl-Y does it again.");
  code_ranges();
  say("Enter char to load 0-255 > ");
  curchar = read_byte();
  // Without a mouse no dot can be set; the font read is still saved, and the derived fonts
  // made, as at the end of an edit.
  if (mouse(kResetMouse, 0, 0, 0).ax == 0) {
    closegraph();
    say("No mouse found: glyphs cannot be edited without one.");
  } else {
    graphics_mode();
    EnterCharToLoad();
    EditLoop();
    closegraph();
    text_mode();
  }
  WrapUp();
  clrscr();
  Contact();
  return 0;
}
