// SPDX-License-Identifier: MIT
// The line buffer: one line of text while it is edited, with every change echoed on the text
// screen at the console cursor.
//
// The editor keeps one instance, L, of capacity 77 for the document line under the cursor;
// the text-entry dialogs and the print-parameter box make short-lived ones of their own size.
// The buffer knows nothing about Tamil letters: composed Tamil arrives as a ready string of
// glyph codes and a shift sta_pos (0, -1 or -2), the number of bytes before the cursor that the
// string replaces. One byte is one glyph and one screen cell, so Buffer[i] is shown i cells
// right of Buffer[0], and cursor moves, Backspace and Delete act on one byte at a time.
//
// Screen coupling: before the first operation the caller puts the console cursor on the cell
// of Buffer[CurBufPos]; the whole line stays on one row of the current console window. Every
// operation that changes the text or moves the cursor updates that row through the console
// (wherex, wherey, gotoxy, putch, clreol) and leaves the console cursor on the cell of the new
// Buffer[CurBufPos]. Bytes are echoed with putch as they are, so the terminating zero that a
// delete echoes shows as a blank cell holding 0, and a control byte in the text acts as putch
// treats it.
//
// Results follow the system's convention: 1 done, 0 refused. A refused operation changes
// nothing, neither the buffer nor the screen.
//
// Invariants (except between BreakBuffer and the next NewLine): 0 <= CurBufPos <=
// MaxTextInput, Buffer[MaxTextInput] = 0 with no zero byte before it, and MaxTextInput <=
// BufLen, except after NewLine loaded a text longer than BufLen: such a line is kept whole
// (the allocation grows to hold it), MaxTextInput exceeds BufLen until the line is shortened
// below it, and every write that would lengthen it is refused while deletes, cursor moves and
// writes over its own bytes work.
#pragma once

#include <cstdint>

// The mode indicators that FillBuffer writes on Ins at column 74 of row 0 with the direct
// screen writer; both cover six cells. The editor's top bar shows the insert indicator from
// the start. Glyph codes of the Tamil screen font (data/tamil-glyphs.tsv).
constexpr int kModeIndicatorColumn = 74;
constexpr int kModeIndicatorRow = 0;
// "சேர்த்தல்" (adding): சே 86 E8, ர் AB, த் B1, த F4, ல் A6.
constexpr unsigned char kInsertIndicator[] = {0x86, 0xE8, 0xAB, 0xB1, 0xF4, 0xA6, 0};
// "மேல்" (over): மே 86 ED, ல் A6, then three blanks to cover the insert indicator's cells.
constexpr unsigned char kOverwriteIndicator[] = {0x86, 0xED, 0xA6, ' ', ' ', ' ', 0};

class EnterLine {
 public:
  // An empty line of capacity Length bytes, in insert mode. Allocation failure ends the
  // program (operator new), as it would any other allocation of the editor.
  explicit EnterLine(int Length);
  EnterLine(const EnterLine&) = delete;
  EnterLine& operator=(const EnterLine&) = delete;

  // Loads Buf (which may point into this buffer, e.g. the tail BreakBuffer returned) with the
  // cursor at BufPos (0 ... its length); draws nothing, keeps the mode, LastChar = 0. Returns
  // the length, 0 for an empty text (cursor then at 0). Buf must hold fewer than 32768 bytes.
  int NewLine(int BufPos, char* Buf);
  // 1 when the text holds more than BufLen - 2 bytes (76 or more for L): time to wrap.
  int IsLineBufferFull();
  int IsEOLN();
  int IsBOLN();
  // Splits at the cursor by inserting a zero byte there: Buffer then reads as the text before
  // the cursor, and the result points at the text after it. MaxTextInput keeps counting the
  // zero and the tail until the caller reloads the buffer with NewLine. With the cursor at
  // the end nothing changes and the result is the empty tail.
  char* BreakBuffer();
  // From the cursor to the end of the word and the space after it. Always 0.
  int DelWord();
  // Moves left until the cursor is on a space or at index 0 (the word-wrap break point);
  // 0 when it ended at index 0, else 1.
  int FindSpace();
  // At the end of the text: ch is added unless the cursor is at BufLen.
  int AppendChar(char ch);
  // Appends every byte of str without a capacity test: the caller makes sure it fits.
  int AppendStr(char* str);
  // Tamil write at the end of the text; refused when the text would reach BufLen bytes or
  // the shift would reach before the start.
  int AppendTamilChar(char* Txt, int sta_pos);
  // Writes ch over the byte under the cursor; only while the cursor is inside the text.
  int OverWriteChar(char ch);
  // Inserts ch at the cursor, the tail redrawn one cell right; refused once the text holds
  // BufLen bytes. At the end of the text it does nothing and returns 1 (AppendChar's work).
  int InsertChar(char ch);
  // Tamil write over the bytes from the cursor on (lengthening the text when it runs past
  // the end); refused as AppendTamilChar.
  int OverWriteTamilChar(char* Txt, int sta_pos);
  // Tamil write in insert mode; refused when the text would reach BufLen bytes or the shift
  // would reach before the start. The growth length(Txt) + sta_pos must not be negative, as
  // no composition result is.
  int InsertTamilChar(char* Txt, int sta_pos);
  // Reads keys until Enter or Esc, editing plain bytes (no composition); LastChar = that key.
  // The result is Buffer after Enter on a non-empty text, else a null pointer.
  char* EditLineBuffer();
  // One key of the editor or of the Tamil text-entry dialog: EditType 1 an ordinary key ch,
  // 0 an extended key with scan code ch; Buf and sta_pos are the composition result for ch,
  // used when TamilOn is non-zero. Returns Buffer.
  char* FillBuffer(char* Buf, int ch, int EditType, int sta_pos, int TamilOn);
  // Backspace: refused at the start and on an empty text.
  int DelPrevChar();
  // Delete: 0 on an empty text, 1 without a change at the end.
  int DelCurChar();
  int EoLn();
  int BoLn();
  // Right x bytes, stopping at the end of the text.
  void MoveCursorRight(int x);
  // InsertChar in insert mode, else OverWriteChar; returns the mode.
  int WriteChar(char ch);
  int RetLastChar();
  // InsertTamilChar in insert mode, else OverWriteTamilChar; returns the mode.
  int WriteTamilChar(char* Buf, int Sta_Pos);
  // Moves the bytes from Pos through the terminating zero ShiftNum places right, leaving
  // Pos ... Pos + ShiftNum - 1 for the caller to fill; 0 and nothing done when ShiftNum < 1.
  // The cursor and the length stay; the caller makes sure the allocation holds the result.
  int MakeGapInBuffer(int Pos, int ShiftNum);
  // The text; the object keeps it.
  char* RetBufLine();
  ~EnterLine();

 private:
  friend struct EnterLineProbe;  // the unit tests read the fields

  // Home, Left, Right, End, Ins and Del, shared by FillBuffer and EditLineBuffer; show_mode
  // writes the mode indicator when Ins toggles the mode.
  void ExtendedKey(int scan, bool show_mode);

  std::int16_t BufLen;        // capacity: the most text bytes a write may make the line hold
  std::int16_t CurBufPos;     // cursor: index of the byte under it, 0 ... MaxTextInput
  std::int16_t MaxTextInput;  // text length; Buffer[MaxTextInput] is the terminating zero
  std::int16_t InsOwriteTog;  // 1 insert mode (the initial one), 0 overwrite mode
  std::int16_t LastChar;      // the key that ended the last EditLineBuffer (13, 27); 0 if none
  char* Buffer;               // BufLen + 1 bytes (more for a longer loaded line), owned
};
