// SPDX-License-Identifier: MIT
// Test access to the private state of the document classes, which nothing but the tests
// needs to see: the classes name these structs as friends.
#pragma once

#include <cstdint>

#include "editline.h"
#include "fileutil.h"

// Reads the buffer's fields, which nothing but the tests needs to see.
struct EnterLineProbe {
  static int BufLen(const EnterLine& l) { return l.BufLen; }
  static int CurBufPos(const EnterLine& l) { return l.CurBufPos; }
  static int MaxTextInput(const EnterLine& l) { return l.MaxTextInput; }
  static int InsOwriteTog(const EnterLine& l) { return l.InsOwriteTog; }
  static void SetMode(EnterLine& l, int insert) {
    l.InsOwriteTog = static_cast<std::int16_t>(insert);
  }

  // Every field is a 16-bit signed number.
  static_assert(sizeof(EnterLine::BufLen) == 2 && sizeof(EnterLine::CurBufPos) == 2 &&
                sizeof(EnterLine::MaxTextInput) == 2 && sizeof(EnterLine::InsOwriteTog) == 2 &&
                sizeof(EnterLine::LastChar) == 2);
};

// Walks the document's nodes.
struct DocumentProbe {
  static LineClass* First(const Document& d) { return d.FirstLine; }
  static LineClass* Current(const Document& d) { return d.Cursor; }
};
