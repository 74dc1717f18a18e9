// SPDX-License-Identifier: MIT
// The BIOS and driver services the programs call: the video BIOS (cursor shape and the
// character generator), the printer status of the parallel port, and the mouse driver.
#pragma once

// --- Video BIOS --------------------------------------------------------------------------

// Sets the text cursor shape: scan lines start ... end of the 16-line cell (0 = top).
// Bit 5 of start (0x20) hides the cursor. The shape at start-up is 13 ... 14 (normal).
void bios_set_cursor_shape(int start, int end);
// The shape last set (start with its hide bit, end).
void bios_get_cursor_shape(int* start, int* end);

constexpr int kGlyphRows = 16;  // scan lines of a character cell

// Loads count glyphs into the character generator from first_code on. records points at
// count records of record_bytes bytes each; the first 16 bytes of a record are the scan
// lines from the top, bit 7 the leftmost pixel. Codes past 255 are ignored.
void bios_load_user_glyphs(const void* records, int count, int record_bytes, int first_code);
// Reloads the built-in 8 x 16 set (code page 437) into all 256 codes.
void bios_load_builtin_glyphs();
// The 16 scan lines of the glyph that code shows now.
const unsigned char* bios_glyph(unsigned char code);
// True when code shows a glyph loaded by bios_load_user_glyphs rather than a built-in one.
bool bios_glyph_is_user(unsigned char code);

// --- Printer BIOS --------------------------------------------------------------------------

constexpr int kPrinterTimeout = 0x01;
constexpr int kPrinterIoError = 0x08;
constexpr int kPrinterSelected = 0x10;
constexpr int kPrinterOutOfPaper = 0x20;
constexpr int kPrinterAcknowledge = 0x40;
constexpr int kPrinterNotBusy = 0x80;

// The status byte of parallel port `port` (0 = the first), as the printer BIOS returns it:
// not busy and selected (0x90) while the printer sink can be opened, the I/O error bit when
// it cannot, or what the platform's printer-status option forces. Ports other than 0 have
// no printer: they report a time-out and an I/O error.
int bios_printer_status(int port);

// --- Mouse driver --------------------------------------------------------------------------

// The registers of a mouse-driver call.
struct MouseRegs {
  int ax;
  int bx;
  int cx;
  int dx;
};

// Calls the mouse driver with the given registers and returns them as the driver leaves them:
//   0 reset: ax = -1 (installed) when the back end has a mouse, else 0; bx = 2 buttons;
//     the pointer hidden (counter -1) and centred
//   1 show the pointer (the hide counter goes up by one, to at most 0: shown at 0)
//   2 hide the pointer (the counter goes down by one)
//   3 read: bx = buttons (bit 0 left, bit 1 right), cx = x, dx = y, in graphics pixels
//   4 move the pointer to (cx, dx)
// Other services change nothing. A read is a poll: one that brings no news lets a little
// time pass, so that a loop around it does not burn the processor.
MouseRegs mouse_driver(MouseRegs in);
