// SPDX-License-Identifier: MIT
#include "dialogue.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "derived.h"
#include "fontedit_screens.h"
#include "fontedit_state.h"
#include "fontfile.h"
#include "opening.h"
#include "oruvel/version.h"
#include "platform/conio.h"
#include "platform/dos.h"
#include "platform/graphics.h"
#include "platform/pc_keys.h"
#include "platform/program.h"
#include "platform/sound.h"
#include "rescue.h"
#include "testprint.h"

namespace {

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kResetMouse = 0;
// A pause in editing this long keeps a copy of the unsaved font.
constexpr std::uint64_t kPauseMs = 3000;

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

// What a question or an entry got: an answer, or the window's close, which cancels it.
enum class Answer { no, yes, closed };

// The Esc that a close of the window delivers: it cancels what is open, where Esc alone does
// nothing in this dialogue.
bool is_close(int key) { return key == platform::kEsc && platform::close_requested(); }

// A Y/N answer: one key, not echoed; anything but Y is no. An extended key is read whole so
// that its scan code does not answer the next question.
Answer answer() {
  const int c = getch();
  if (is_close(c)) return Answer::closed;
  if (c == 0) {
    getch();
    return Answer::no;
  }
  return std::toupper(c) == 'Y' ? Answer::yes : Answer::no;
}

// A line typed with echo and Backspace, ended by Enter. Up to room characters are shown
// and kept in line; beyond them typing goes on unseen, so that the caller can tell a line
// longer than its field (long) from one that fits. False when a close cancelled it.
bool entry(std::string& line, std::size_t room, bool& too_long) {
  line.clear();
  std::size_t typed = 0;  // characters typed, also those beyond room
  for (;;) {
    const int k = getch();
    if (k < 0 || k == platform::kEnter) break;
    if (is_close(k)) {
      dos::printf("\r\n");
      return false;
    }
    if (k == 0) {  // an extended key has no place in a line
      getch();
      continue;
    }
    if (k == platform::kBackspace) {
      if (typed > 0) {
        if (typed <= room) {
          line.pop_back();
          dos::printf("\b \b");
        }
        --typed;
      }
      continue;
    }
    if (k < 32 && k != '\t') continue;  // other control keys type nothing
    if (++typed <= room) {
      line += static_cast<char>(k);
      dos::putchar(k);
    }
  }
  dos::printf("\r\n");
  too_long = typed > room;
  return true;
}

// A file name, asked with prompt until one fits FontFile's room: a longer name is refused
// whole (a cut one names another file). False when a close cancelled it.
bool enter_name(const char* prompt, std::string& name) {
  for (;;) {
    dos::printf("%s", prompt);
    bool too_long = false;
    if (!entry(name, kFontNameRoom, too_long)) return false;
    if (!too_long) return true;
    dos::printf("File name too long: at most %d characters\r\n", kFontNameRoom);
  }
}

// A glyph code or a direction as typed into the number field (its first 4 characters),
// kept to 8 bits (-1 is 255). False when a close cancelled it.
bool read_byte(unsigned char& value) {
  std::string line;
  bool too_long = false;
  if (!entry(line, sizeof NumStr - 1, too_long)) return false;
  std::snprintf(NumStr, sizeof NumStr, "%s", line.c_str());
  value = static_cast<unsigned char>(LeadingNumber(NumStr) & 0xFF);
  return true;
}

void text_mode() {
  restorecrtmode();
  window(1, 1, 80, 25);
  textattr(LIGHTGRAY);
  clrscr();
}

void graphics_mode() { setgraphmode(getgraphmode()); }

// A close of the window, its Esc read: whatever was open is cancelled, and this asks whether
// to leave. A second close answers yes.
bool leave_asked() {
  platform::take_close_request();
  say("Do you want to leave the font editor >y/n ");
  const bool leave = answer() != Answer::no;
  if (leave) platform::take_close_request();
  dos::printf("\r\n");
  return leave;
}

// The window closed where a key only moved on (the title, the opening display): true when
// the user then chose to leave.
bool closed_and_leaving() {
  if (!platform::close_requested()) return false;
  window(1, 1, 80, 25);
  textattr(LIGHTGRAY);
  clrscr();
  return leave_asked();
}

// A question of the dialogue asked until it is answered: a close cancels it and asks about
// leaving (closing set when that is yes; the question then counts as no), else asks again.
bool ask(const char* question, bool& closing) {
  for (;;) {
    say(question);
    const Answer a = answer();
    if (a != Answer::closed) return a == Answer::yes;
    if (leave_asked()) {
      closing = true;
      return false;
    }
  }
}

// A number entry asked as ask asks a question; false when the user chose to leave.
bool ask_byte(const char* prompt, unsigned char& value) {
  for (;;) {
    say(prompt);
    if (read_byte(value)) return true;
    if (leave_asked()) return false;
  }
}

// The user chose to leave by closing the window (the wrap-up then asks nothing).
bool g_closing = false;

}  // namespace

const char* GraphicsNeedTheWindow() {
  return "fontedit's graphics need the window (--backend=sdl), which a terminal has not.\n"
         "Start it with: fontedit --backend=sdl  or  ./oruvel.sh fontedit\n";
}

void initgraphics() {
  int driver = VGA;
  int mode = VGAHI;
  initgraph(&driver, &mode, "\\oruvel");
  const int error = graphresult();
  if (error != grOk) {
    dos::printf("Graphics error: %s\n", grapherrormsg(error));
    // A back end without graphics is the terminal: say where the graphics are.
    if (error == grNotDetected) dos::printf("%s", GraphicsNeedTheWindow());
    dos::printf("Press any key to halt:");
    if (getch() == 0) getch();
    std::exit(1);
  }
  bufput = buf = SaveImage(1, 1, 7, 7, 15);
  bufdel = SaveImage(9, 1, 15, 7, 0);
}

int ReadCharInfo() {
  std::string name;
  while (!enter_name("Enter File name to load : eg : font1.tfn > ", name)) {
    if (leave_asked()) {
      g_closing = true;
      return 0;
    }
  }
  std::snprintf(FontFile, sizeof FontFile, "%s", name.c_str());
  std::string why;
  const int read = ReadEditedFont(FontFile, Ch, why);
  if (!read) dos::printf("Cannot read file %s: %s\r\n", FontFile, why.c_str());
  // The font as it now stands is the one saving would keep unchanged; a copy an earlier run
  // rescued is offered over it.
  MarkFontSaved();
  const std::string rescued = FindRescue(FontFile);
  if (!rescued.empty()) {
    dos::printf("An unsaved copy of this font was kept when the editor last ended:\r\n%s",
                ShownName(rescued).c_str());
    bool closing = false;
    if (ask("Edit that copy > y/n ", closing) && ReadFontFile(("C:" + rescued).c_str(), Ch)) {
      say("Editing the unsaved copy; saving the font removes it.");
      AdoptRescue(rescued);
    } else {
      const std::string aside = SetRescueAside(rescued);
      say(("The copy is kept as " + ShownName(aside)).c_str());
    }
    g_closing = closing;
    dos::printf("\r\n");
  }
  return read;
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
  // A close cancels the dialogue: leaving stores the glyph under the code it was shown as
  // (nothing edited is lost), staying goes back to the grid as it was.
  const unsigned char shown = curchar;
  unsigned char code = 0;
  unsigned char dir = 0;
  bool closing = false;
  if (!ask_byte("Enter new or same char number  ", code)) {
    closing = true;
  } else {
    dos::printf("\r\nCurrent direction is > %d", Ch[code].dir);
    closing = !ask_byte("Enter direction > ", dir);
  }
  if (closing) {
    SaveImageArray(shown);
    SetEditing(false);
    g_closing = true;
    return true;
  }
  curchar = code;
  Ch[curchar].dir = static_cast<signed char>(dir);
  SaveImageArray(curchar);
  SetEditing(false);
  if (ask("Do you want to print the character you created > y/n ", closing)) PrnTestChar(curchar);
  const bool quit = closing || ask("Do you want to quit >y/n ", closing);
  if (!quit) {
    dos::printf("\r\n");
    code_ranges();
    closing = !ask_byte("Enter char to load ", code);
    if (!closing) curchar = code;
  }
  g_closing = closing;
  if (closing) return true;
  graphics_mode();
  if (!quit) EnterCharToLoad();
  SetEditing(!quit);
  return quit;
}

void EditLoop() {
  StrokeHistory history;
  history.Start();
  SetEditing(true);
  // A pause in editing keeps a copy of the unsaved font, as a pause at a prompt does: the
  // grid's loop polls and never waits, so it watches the time itself.
  std::uint64_t last_change = clock_ms();
  bool fresh = true;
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
      fresh = false;
      last_change = clock_ms();
      continue;
    }
    if (buttons == kLeftButton) {
      fresh = false;
      last_change = clock_ms();
    } else if (!fresh && clock_ms() - last_change >= kPauseMs) {
      KeepRescueFresh();
      fresh = true;
    }
    if (buttons == kLeftButton || !kbhit()) continue;
    // Keys the screen does not mention otherwise: undo and redo of whole strokes.
    const int key = getch();
    bool changed = false;
    if (key == 0)
      getch();
    else if (key == 'u' || key == 'U' || key == platform::ctrl_byte('Z'))
      changed = history.Undo();
    else if (key == 'r' || key == 'R' || key == platform::ctrl_byte('Y'))
      changed = history.Redo();
    if (changed) {
      G.LoadImage();
      fresh = false;
      last_change = clock_ms();
    }
  }
}

namespace {

// Saves the font under FontFile, asking first where that would replace a file that is not
// the font read (a file refused at the start is named, so that the user knows what goes).
// Each failure is said and another name asked for; none leaves the font unsaved. When
// leaving by a close, nothing is asked: a font that cannot be saved where it would need the
// user's word goes to the rescue copy. True when saved.
bool save_font() {
  for (;;) {
    bool consent = true;
    if (SaveNeedsConsent(FontFile)) {
      if (g_closing) {
        consent = false;
      } else {
        std::string question = std::string("The file ") + FontFile +
                               " is not the font you opened: replace it with this font > y/n ";
        consent = ask(question.c_str(), g_closing);
      }
      if (!consent) say((std::string("Not saved over ") + FontFile).c_str());
    }
    if (consent) {
      if (savecharinfo(FontFile)) {
        NoteSavedAs(FontFile);
        MarkFontSaved();
        RemoveRescue();
        return true;
      }
      say(WriteFailureLine(FontFile, errno).c_str());
    }
    std::string name;
    if (g_closing) break;
    say("Enter another font file name, or none to leave it unsaved > ");
    if (!enter_name("", name)) {
      if (leave_asked()) {
        g_closing = true;
        break;
      }
      continue;
    }
    if (name.empty()) break;
    std::snprintf(FontFile, sizeof FontFile, "%s", name.c_str());
  }
  return false;
}

// A derived font written, unless its name is the file the edited font was just saved to:
// that asks first.
void derive(const char* file, const char* what, int (*make)()) {
  if (IsSavedFont(file)) {
    const std::string question = std::string("The font was just saved as ") + file +
                                 ": replace it with the " + what + " font > y/n ";
    bool closing = g_closing;
    if (g_closing || !ask(question.c_str(), closing)) {
      g_closing = closing;
      say((std::string("The ") + what + " font is not made: " + file + " keeps your font").c_str());
      return;
    }
  }
  if (!make()) say(WriteFailureLine(file, errno).c_str());
}

}  // namespace

void WrapUp() {
  SetEditing(false);
  // Leaving by a close keeps the font without more questions: saved under its name when that
  // replaces nothing it should not, else in the rescue copy; an untouched font writes nothing.
  if (g_closing && !IsFontChanged()) return;
  dos::printf("\r\nCurrent font file name is %s ", FontFile);
  if (!g_closing && ask("Do you want to change filename > y/n?", g_closing)) {
    std::string name;
    if (enter_name("\r\nEnter font file name is > ", name)) {
      if (!name.empty()) std::snprintf(FontFile, sizeof FontFile, "%s", name.c_str());
    } else if (leave_asked()) {
      g_closing = true;
    }
  }
  const bool saved = save_font();
  if (!saved && IsFontChanged()) {
    const std::string where = WriteRescue();
    if (where.empty())
      say("The unsaved font could be written nowhere.");
    else
      say(("The unsaved font is kept in " + ShownName(where)).c_str());
  }
  if (!g_closing && ask("Do you want to print all characters > y/n ", g_closing)) PrnCharSet();
  say("Creating italic font file : italics.tfn ");
  derive("Italics.tfn", "italic", MakeItalics);
  say("Creating enlarged font file : enlarge.tfn ");
  derive("Enlarge.tfn", "enlarged", EnlargeFont);
}

int FontEditor() {
  InstallFontRescue();
  Intro();
  if (closed_and_leaving()) return 0;
  initgraphics();
  RanGraphicsChars();
  text_mode();
  if (closed_and_leaving()) return 0;
  ReadCharInfo();
  if (g_closing) return 0;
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
  if (!ask_byte("Enter char to load 0-255 > ", curchar)) return 0;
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
  if (g_closing) return 0;
  clrscr();
  Contact();
  return 0;
}
