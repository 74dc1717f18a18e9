// SPDX-License-Identifier: MIT
// The emulated PC: every piece of state the DOS-shaped interfaces act on, in one place.
// Back ends read it to show the screen and feed input into it through the functions at the
// end of this header; the system's code never sees it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/textpage.h"

namespace platform {

class Backend;

constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 480;

// The console library's state. Screen coordinates here are 0-based.
struct ConsoleState {
  int win_left = 0;           // window left column, 0-based screen column
  int win_top = 0;            // window top row, 0-based screen row
  int win_right = 79;         // window right column, 0-based, inclusive
  int win_bottom = 24;        // window bottom row, 0-based, inclusive
  unsigned char attr = 0x07;  // current text attribute
};

// The video adapter: cursor and character generator.
struct VideoState {
  int cursor_x = 0;                    // hardware cursor column, 0-based screen column
  int cursor_y = 0;                    // hardware cursor row, 0-based screen row
  int cursor_start = 13;               // first scan line of the cursor; bit 5 hides it
  int cursor_end = 14;                 // last scan line of the cursor
  unsigned char glyphs[256][16] = {};  // the character generator, 16 scan lines a code
  bool user_glyph[256] = {};           // code shows a glyph loaded by the program
  bool graphics_mode = false;          // the graphics surface is shown, not the text page
};

// The graphics library's state.
struct GraphicsState {
  bool initialised = false;  // initgraph succeeded and closegraph was not called
  int result = 0;            // graphresult's next answer
  int color = 15;            // drawing colour
  int fill_pattern = 1;      // fill style (SOLID_FILL)
  int fill_color = 15;       // fill colour
  std::vector<unsigned char> pixels =
      std::vector<unsigned char>(kGraphicsWidth * kGraphicsHeight);  // colour numbers 0-15
};

// The mouse driver.
struct MouseState {
  int x = kGraphicsWidth / 2;  // pointer position, graphics pixels
  int y = kGraphicsHeight / 2;
  int buttons = 0;        // bit 0 left, bit 1 right
  int show_counter = -1;  // the pointer is drawn while this is 0
  bool news = false;      // moved or clicked since the last read
};

// The keyboard: bytes as getch hands them out (0 then the scan code for extended keys).
struct KeyboardState {
  std::deque<unsigned char> queue;  // bytes delivered by the back end, not yet read
  // The Esc that comes with a window's close: the next Esc delivered is it (expected), and
  // where it waits in the queue (-1 once read, or when there is none).
  bool close_esc_expected = false;
  int close_esc = -1;
  // The texts of the paste keys in the queue, in their order, and the text of the one read
  // last (until take_paste). scan_next: the next byte read is a scan code (a 0 came first).
  std::deque<std::string> pastes;
  std::string paste_read;
  bool scan_next = false;
};

// The speaker.
struct SpeakerState {
  unsigned freq_hz = 0;  // the tone sounding now; 0 = silent
};

struct Machine {
  std::array<std::uint16_t, kTextColumns * kTextRows> page{};  // the text page, 0x0720 blanks
  ConsoleState console;
  VideoState video;
  GraphicsState graphics;
  MouseState mouse;
  KeyboardState keyboard;
  SpeakerState speaker;
  std::uint32_t random_seed = 1;  // the generator's state, as after srand(1)
  std::string clipboard;          // the run's own clipboard, where the back end has no desktop's
};

// The one machine of the process.
Machine& machine();
// Puts the machine back to its state at power-on (blank page, built-in glyphs, empty key
// queue, graphics off). Tests call it between cases.
void reset_machine();

// --- What back ends and the harness use -------------------------------------------------

// The active back end; null before the platform has started (then nothing is shown and
// waits return at once).
Backend* backend();
void set_backend(std::unique_ptr<Backend> b);

// Delivers the bytes of one key (one, or 0 and a scan code).
void deliver_key(unsigned char first, unsigned char scan = 0, bool extended = false);
// Delivers a paste of utf8 as the key 0, kPasteScan (nothing for an empty text).
void deliver_paste(std::string utf8);
// Shift-Ins: the clipboard's text (the back end's clipboard_get) as a paste.
void deliver_clipboard_paste();
// Delivers a mouse state.
void deliver_mouse(int x, int y, int buttons);

// The one wait of the platform: every delay, blocking read and poll comes here.
//   want_input true: return as soon as input was delivered, or after timeout_ms
//   (-1: until input); false: let timeout_ms pass, keeping what is delivered meanwhile.
void wait(int timeout_ms, bool want_input);

// Writes the text page or graphics surface as a screen file, by extension (.bin, .txt,
// .png). Returns false with a message in error when the file cannot be written.
bool write_screen_file(const std::string& path, std::string* error);

}  // namespace platform
