// SPDX-License-Identifier: MIT
#include "statusrow.h"

#include <cstdio>
#include <cstring>

#include "dirscr.h"
#include "platform/conio.h"
#include "platform/program.h"
#include "tamil.h"

namespace {

constexpr int kLineColumn = 13;    // the current line's number
constexpr int kTotalColumn = 28;   // the document's lines
constexpr int kColumnColumn = 38;  // the cursor's column
constexpr int kPageColumn = 47;    // the page
constexpr int kNameColumn = 63;    // the name field ...
constexpr int kNameCells = 11;     // ... up to the insert indicator at 74

void write_number(int x, int value) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%d", value);
  dwriteintstr(x, 0, reinterpret_cast<const unsigned char*>(digits));
}

}  // namespace

void DisplayLineInfo() {
  T.IsPageInc(0);
  write_number(kLineColumn, T.RetLineNo());
  write_number(kTotalColumn, T.RetTotalLines());
  write_number(kColumnColumn, wherex());
  write_number(kPageColumn, T.RetPageNo());
}

void ShowFileName() {
  unsigned char field[kNameCells + 1];
  std::memset(field, ' ', kNameCells);
  field[kNameCells] = 0;
  const std::size_t used = std::strlen(FileName);
  std::memcpy(field, FileName, used < kNameCells ? used : kNameCells);
  dwritestr(kNameColumn, 0, field);
  // The window's title names the document too, whole where the field has room for 11 cells.
  platform::set_document_title(FileName);
}
