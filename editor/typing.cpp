// SPDX-License-Identifier: MIT
#include "typing.h"

#include <cstdio>
#include <cstring>

#include "lineops.h"
#include "platform/conio.h"
#include "platform/pc_keys.h"
#include "statusrow.h"
#include "tamil.h"
#include "write.h"

void editor(int ch, int EditType) {
  int sta_pos = 0;
  char none[1] = "";
  char* glyphs = none;
  if (tamilon == 1 && EditType == 1)
    glyphs = reinterpret_cast<char*>(write_tamil_chars(ch, sta_pos));
  char before[80];
  std::snprintf(before, sizeof before, "%s", L.RetBufLine());
  const int column = wherex();
  std::snprintf(Text, sizeof Text, "%s", L.FillBuffer(glyphs, ch, EditType, sta_pos, tamilon));
  // A composed write the line refused (no room) must not be remembered as the syllable just
  // typed: a vowel typed next would step back over the bytes before the cursor instead.
  if (*glyphs && column == wherex() && std::strcmp(before, Text) == 0) ResetComposition();
  File.AppendLine(Text);
  Edit_Doc(static_cast<char>(ch), EditType);
  // Backspace and Ctrl-F change the line buffer after its text was stored; store it again so
  // that between keys the document's current line always holds exactly the buffer's text.
  if (!File.IsEmptyDocument()) File.OverWriteLine(L.RetBufLine());
}

int Edit_Doc(char ch, int EditType) {
  if (EditType == 0) {
    TraverseDoc(ch);
    return 1;
  }
  switch (ch) {
    case platform::ctrl_byte('F'):
      L.DelWord();
      break;
    case platform::kBackspace:
      DelPrev();
      break;
    case platform::kEnter:
      // The counters are 16-bit: a document keeps at most 32,767 lines (RoomForLines says so
      // in a message box).
      if (!RoomForLines(1)) break;
      T.IsPageInc(1);
      DisplayLineInfo();
      CheckCursorPosition(0);
      break;
    case platform::ctrl_byte('Y'):
      DelLine();
      break;
    default:
      break;
  }
  return 1;
}

void TypeKey(int ch) {
  if (L.IsLineBufferFull() && ch >= 32 && !RoomForLines(1)) {
    // No line can be opened for the wrap (the message box said so); the key is stored if it
    // still fits.
  } else if (L.IsLineBufferFull() && ch >= 32) {
    CaseFullBuffer();
    // A wrap that leaves the cursor at the start of a line has carried no consonant along:
    // a vowel typed now stands alone instead of stepping back into the line before.
    if (L.IsBOLN()) ResetComposition();
  }
  editor(ch, 1);
}
