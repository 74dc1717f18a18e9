// SPDX-License-Identifier: MIT
// TextInfo: the editor's counters of where the cursor stands. The document does not know
// line numbers, so these are the editor's only record of the current line's number, the
// number of lines and the page shown in the status row.
#pragma once

#include <cstdint>

#include "platform/conio.h"

class TextInfo {
 public:
  TextInfo(int LineNum, int TotLines, int PgNo)
      : CurLine(static_cast<std::int16_t>(LineNum)),
        TotalLines(static_cast<std::int16_t>(TotLines)),
        PageNum(static_cast<std::int16_t>(PgNo)) {}

  // A new line was opened below the current one (NumLines 1), or just refresh the page
  // (NumLines 0). Returns 1 when the page number changed.
  int IsPageInc(int NumLines) {
    CurLine = static_cast<std::int16_t>(CurLine + NumLines);
    TotalLines = static_cast<std::int16_t>(TotalLines + NumLines);
    const std::int16_t old = PageNum;
    PageNum = static_cast<std::int16_t>(CurLine / MaxViewLines + 1);
    return PageNum != old ? 1 : 0;
  }
  // The cursor moved down NumLines lines; refused on the last line.
  int IsLineInc(int NumLines) {
    if (CurLine >= TotalLines) return 0;
    CurLine = static_cast<std::int16_t>(CurLine + NumLines);
    return 1;
  }
  int EnterTotLine(int TotLines) {
    TotalLines = static_cast<std::int16_t>(TotLines);
    return 0;
  }
  int IncTotLine(int NumLines) {
    TotalLines = static_cast<std::int16_t>(TotalLines + NumLines);
    return 0;
  }
  // Called with -1 when a line was deleted: the count is added as it is.
  int DecTotLine(int NumLines) {
    TotalLines = static_cast<std::int16_t>(TotalLines + NumLines);
    return 0;
  }
  // The cursor moved up (NumLines -1); refused on line 1.
  int IsLineDec(int NumLines) {
    if (CurLine <= 1) return 0;
    CurLine = static_cast<std::int16_t>(CurLine + NumLines);
    return 1;
  }
  int RetLineNo() const { return CurLine; }
  int RetPageNo() const { return PageNum; }
  int RetTotalLines() const { return TotalLines; }
  int ResetCurLine(int LineNum) {
    CurLine = static_cast<std::int16_t>(LineNum);
    return 0;
  }
  int ResetLineInfo() {
    CurLine = TotalLines = PageNum = 1;
    return 0;
  }

 private:
  std::int16_t CurLine;            // number of the current line, 1-based
  std::int16_t TotalLines;         // lines in the document; 1 for an empty one
  std::int16_t PageNum;            // page of the current line as the status row shows it
  std::int16_t MaxViewLines = 46;  // page length for PageNum
};
