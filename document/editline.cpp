// SPDX-License-Identifier: MIT
#include "editline.h"

#include <cstring>
#include <utility>

#include "dirscr.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "platform/textpage.h"

namespace {

// The fields are 16 bits wide, as the line lengths are small; every store goes through here
// so that the narrowing is visible in one place.
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

int length(const char* s) { return static_cast<int>(std::strlen(s)); }

bool is_space(char ch) { return static_cast<unsigned char>(ch) == ' '; }

// Moves the console cursor n cells along its row (left for negative n).
void move_cursor(int n) { gotoxy(wherex() + n, wherey()); }

// Writes one cell at the console cursor and moves it on. In the window's last column the
// cell is written but the cursor stays: the console would wrap there and, on the window's
// bottom row, scroll it. Only the blanks that close a shortened 77-byte line reach that
// column, and every caller puts the cursor back by its absolute position afterwards. Control
// codes in the text show as their cells' characters (putglyph), one cell a byte.
void echo(char ch) {
  text_info ti;
  gettextinfo(&ti);
  const int width = ti.winright - ti.winleft + 1;
  const int x = wherex();
  if (x < width) {
    putglyph(static_cast<unsigned char>(ch));
  } else if (x == width) {
    const int cell = (ti.wintop - 1 + wherey() - 1) * kTextColumns + ti.winleft - 1 + x - 1;
    if (cell >= 0 && cell < kTextColumns * kTextRows)
      text_page_cells()[cell] =
          static_cast<std::uint16_t>(static_cast<unsigned char>(ch) | ti.attribute << 8);
  }
}

}  // namespace

EnterLine::EnterLine(int Length)
    : BufLen(s16(Length)),
      CurBufPos(0),
      MaxTextInput(0),
      InsOwriteTog(1),
      LastChar(0),
      Buffer(new char[static_cast<std::size_t>(Length) + 1]) {
  Buffer[0] = 0;
}

EnterLine::~EnterLine() { delete[] Buffer; }

int EnterLine::NewLine(int BufPos, char* Buf) {
  LastChar = 0;
  const int len = length(Buf);
  if (len == 0) {
    Buffer[0] = 0;
    CurBufPos = MaxTextInput = 0;
    return 0;
  }
  const auto bytes = static_cast<std::size_t>(len) + 1;
  if (len > BufLen) {
    // A line longer than the capacity (from a file written elsewhere) is kept whole rather
    // than cut: the allocation grows, and the capacity tests refuse to lengthen it further.
    // Buf may lie in the old allocation, so it is copied before that is freed.
    char* grown = new char[bytes];
    std::memcpy(grown, Buf, bytes);
    delete[] Buffer;
    Buffer = grown;
  } else {
    std::memmove(Buffer, Buf, bytes);  // Buf may be the tail of this very buffer
  }
  MaxTextInput = s16(len);
  CurBufPos = s16(BufPos);
  return len;
}

int EnterLine::IsLineBufferFull() { return MaxTextInput > BufLen - 2 ? 1 : 0; }

int EnterLine::IsEOLN() { return CurBufPos == MaxTextInput ? 1 : 0; }

int EnterLine::IsBOLN() { return CurBufPos == 0 ? 1 : 0; }

char* EnterLine::BreakBuffer() {
  if (MaxTextInput >= BufLen && CurBufPos >= 0 && CurBufPos < MaxTextInput) {
    // A full line has no room for the zero that splits it, and refusing would hand the caller
    // the whole line as the part before the cursor: the allocation grows by the one byte, so
    // that the split keeps every byte (the caller reloads the buffer right after).
    const auto bytes = static_cast<std::size_t>(MaxTextInput) + 1;
    char* grown = new char[bytes + 1];
    std::memcpy(grown, Buffer, bytes);
    delete[] Buffer;
    Buffer = grown;
    const std::int16_t limit = BufLen;
    BufLen = s16(MaxTextInput + 1);
    InsertChar(0);
    BufLen = limit;
  } else {
    InsertChar(0);
  }
  return Buffer + CurBufPos;
}

int EnterLine::DelWord() {
  DelCurChar();
  while (!is_space(Buffer[CurBufPos]) && CurBufPos < MaxTextInput) DelCurChar();
  DelCurChar();  // the space that ended the word; nothing at the end of the text
  return 0;
}

int EnterLine::FindSpace() {
  while (CurBufPos > 0 && !is_space(Buffer[CurBufPos])) {
    CurBufPos = s16(CurBufPos - 1);
    move_cursor(-1);
  }
  return CurBufPos == 0 ? 0 : 1;
}

int EnterLine::AppendChar(char ch) {
  if (CurBufPos >= BufLen) return 0;
  Buffer[CurBufPos] = ch;
  CurBufPos = s16(CurBufPos + 1);
  MaxTextInput = s16(MaxTextInput + 1);
  Buffer[MaxTextInput] = 0;
  echo(ch);
  return 1;
}

int EnterLine::AppendStr(char* str) {
  for (; *str; ++str) {
    Buffer[CurBufPos] = *str;
    CurBufPos = s16(CurBufPos + 1);
    MaxTextInput = s16(MaxTextInput + 1);
    Buffer[MaxTextInput] = 0;
    echo(*str);
  }
  return 1;
}

int EnterLine::AppendTamilChar(char* Txt, int sta_pos) {
  const int len = length(Txt);
  if (CurBufPos + len + sta_pos >= BufLen || CurBufPos + sta_pos < 0) return 0;
  // Every composition result is at least as long as the glyphs it replaces, so the cells
  // stepped back over are all written again.
  move_cursor(sta_pos);
  CurBufPos = s16(CurBufPos + sta_pos);
  MaxTextInput = s16(MaxTextInput + sta_pos);
  for (int k = 0; k < len; ++k) {
    Buffer[CurBufPos] = Txt[k];
    CurBufPos = s16(CurBufPos + 1);
    MaxTextInput = s16(MaxTextInput + 1);
    echo(Txt[k]);
  }
  Buffer[MaxTextInput] = 0;
  return 1;
}

int EnterLine::OverWriteChar(char ch) {
  Buffer[CurBufPos] = ch;
  CurBufPos = s16(CurBufPos + 1);
  echo(ch);
  return 1;
}

int EnterLine::InsertChar(char ch) {
  if (MaxTextInput >= BufLen || CurBufPos < 0) return 0;
  if (CurBufPos >= MaxTextInput) return 1;
  const int x = wherex();
  const int y = wherey();
  // Carry each byte one place right, echoing it in its new cell.
  char carried = ch;
  for (int i = CurBufPos; i <= MaxTextInput; ++i) {
    echo(carried);
    std::swap(carried, Buffer[i]);
  }
  gotoxy(x + 1, y);
  MaxTextInput = s16(MaxTextInput + 1);
  CurBufPos = s16(CurBufPos + 1);
  Buffer[MaxTextInput] = 0;
  return 1;
}

int EnterLine::OverWriteTamilChar(char* Txt, int sta_pos) {
  const int len = length(Txt);
  if (CurBufPos + len + sta_pos >= BufLen || CurBufPos + sta_pos < 0) return 0;
  move_cursor(sta_pos);
  for (int k = 0; k < -sta_pos; ++k) echo(' ');
  move_cursor(sta_pos);
  CurBufPos = s16(CurBufPos + sta_pos);
  for (int k = 0; k < len; ++k) {
    Buffer[CurBufPos] = Txt[k];
    CurBufPos = s16(CurBufPos + 1);
    echo(Txt[k]);
  }
  if (CurBufPos > MaxTextInput) MaxTextInput = CurBufPos;  // ran past the end: longer text
  Buffer[MaxTextInput] = 0;
  return 1;
}

int EnterLine::InsertTamilChar(char* Txt, int sta_pos) {
  const int len = length(Txt);
  const int growth = len + sta_pos;
  if (CurBufPos < 0 || CurBufPos + sta_pos < 0 || MaxTextInput + growth >= BufLen) return 0;

  move_cursor(sta_pos);
  for (int k = 0; k < len; ++k) echo(Txt[k]);
  const int x = wherex();
  const int y = wherey();
  // The tail that follows the replaced glyphs, in its new place.
  for (int i = CurBufPos; i < MaxTextInput; ++i) echo(Buffer[i]);
  clreol();
  gotoxy(x, y);

  if (growth == 0) return OverWriteTamilChar(Txt, sta_pos);  // same cells, same bytes
  MakeGapInBuffer(CurBufPos, growth);
  MaxTextInput = s16(MaxTextInput + growth);
  CurBufPos = s16(CurBufPos + sta_pos);
  for (int k = 0; k < len; ++k) {
    Buffer[CurBufPos] = Txt[k];
    CurBufPos = s16(CurBufPos + 1);
  }
  return 1;
}

void EnterLine::ExtendedKey(int scan, bool show_mode) {
  switch (scan) {
    case platform::kScanHome:
      BoLn();
      break;
    case platform::kScanLeft:
      if (CurBufPos > 0) {
        CurBufPos = s16(CurBufPos - 1);
        move_cursor(-1);
      }
      break;
    case platform::kScanRight:
      if (CurBufPos < MaxTextInput) {
        CurBufPos = s16(CurBufPos + 1);
        move_cursor(1);
      }
      break;
    case platform::kScanEnd:
      EoLn();
      break;
    case platform::kScanIns:
      InsOwriteTog = InsOwriteTog ? 0 : 1;
      if (show_mode)
        dwritestr(kModeIndicatorColumn, kModeIndicatorRow,
                  InsOwriteTog ? kInsertIndicator : kOverwriteIndicator);
      break;
    case platform::kScanDel:
      DelCurChar();
      break;
    default:
      break;  // the editor's own keys
  }
}

char* EnterLine::EditLineBuffer() {
  for (;;) {
    int key = getch();
    if (key < 0) key = platform::kEsc;  // no keyboard left: the entry ends as with Esc
    if (key == platform::kEnter || key == platform::kEsc) {
      LastChar = s16(key);
      return key == platform::kEnter && MaxTextInput > 0 ? Buffer : nullptr;
    }
    if (key == 0) {
      ExtendedKey(getch(), false);  // Ins toggles the mode without an indicator here
    } else if (key == platform::kBackspace) {
      DelPrevChar();
    } else if (IsEOLN()) {
      AppendChar(static_cast<char>(key));
    } else {
      WriteChar(static_cast<char>(key));
    }
  }
}

char* EnterLine::FillBuffer(char* Buf, int ch, int EditType, int sta_pos, int TamilOn) {
  if (EditType == 0) {
    ExtendedKey(ch, true);
    return Buffer;
  }
  switch (ch) {
    case platform::ctrl_byte('F'):  // the editor deletes the word
    case platform::kBackspace:      // the editor joins lines at the start
    case platform::ctrl_byte('Y'):  // the editor deletes the line
      break;
    case platform::kTab: {
      char tab[] = "   ";
      WriteTamilChar(tab, 0);  // also at the end of the text, in either language
      break;
    }
    default:
      if (TamilOn != 0) {
        if (IsEOLN())
          AppendTamilChar(Buf, sta_pos);
        else
          WriteTamilChar(Buf, sta_pos);
      } else if (ch != platform::kEnter) {  // Enter opens a new line in the editor
        if (IsEOLN())
          AppendChar(static_cast<char>(ch));
        else
          WriteChar(static_cast<char>(ch));
      }
      break;
  }
  return Buffer;
}

int EnterLine::DelPrevChar() {
  if (MaxTextInput <= 0 || CurBufPos <= 0) return 0;
  if (CurBufPos >= MaxTextInput) {
    CurBufPos = s16(CurBufPos - 1);
    Buffer[CurBufPos] = 0;
    MaxTextInput = s16(MaxTextInput - 1);
    move_cursor(-1);
    echo(' ');
    move_cursor(-1);
    return 1;
  }
  const int x = wherex();
  const int y = wherey();
  move_cursor(-1);
  // Pull the tail one place left, echoing it; the last byte pulled is the terminating zero,
  // which blanks the freed cell.
  for (int i = CurBufPos; i <= MaxTextInput; ++i) {
    echo(Buffer[i]);
    Buffer[i - 1] = Buffer[i];
  }
  echo(' ');
  gotoxy(x - 1, y);
  MaxTextInput = s16(MaxTextInput - 1);
  CurBufPos = s16(CurBufPos - 1);
  Buffer[MaxTextInput] = 0;
  return 1;
}

int EnterLine::DelCurChar() {
  if (MaxTextInput <= 0) return 0;
  if (CurBufPos >= MaxTextInput) return 1;
  const int x = wherex();
  const int y = wherey();
  for (int i = CurBufPos; i < MaxTextInput; ++i) {
    echo(Buffer[i + 1]);
    Buffer[i] = Buffer[i + 1];
  }
  echo(' ');
  gotoxy(x, y);
  MaxTextInput = s16(MaxTextInput - 1);
  Buffer[MaxTextInput] = 0;
  return 1;
}

int EnterLine::EoLn() {
  move_cursor(MaxTextInput - CurBufPos);
  CurBufPos = MaxTextInput;
  return 1;
}

int EnterLine::BoLn() {
  move_cursor(-CurBufPos);
  CurBufPos = 0;
  return 1;
}

void EnterLine::MoveCursorRight(int x) {
  for (int k = 0; k < x && CurBufPos < MaxTextInput; ++k) {
    CurBufPos = s16(CurBufPos + 1);
    move_cursor(1);
  }
}

int EnterLine::WriteChar(char ch) {
  if (InsOwriteTog)
    InsertChar(ch);
  else
    OverWriteChar(ch);
  return InsOwriteTog;
}

int EnterLine::RetLastChar() { return LastChar; }

int EnterLine::WriteTamilChar(char* Buf, int Sta_Pos) {
  if (InsOwriteTog)
    InsertTamilChar(Buf, Sta_Pos);
  else
    OverWriteTamilChar(Buf, Sta_Pos);
  return InsOwriteTog;
}

int EnterLine::MakeGapInBuffer(int Pos, int ShiftNum) {
  if (ShiftNum < 1) return 0;
  for (int i = MaxTextInput; i >= Pos; --i) Buffer[i + ShiftNum] = Buffer[i];
  return 1;
}

char* EnterLine::RetBufLine() { return Buffer; }
