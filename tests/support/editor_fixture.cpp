// SPDX-License-Identifier: MIT
#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <new>

#include "core/backend.h"
#include "core/keyscript.h"
#include "core/machine.h"
#include "editloop.h"
#include "platform/conio.h"
#include "probes.h"
#include "recovery.h"
#include "screen_grid.h"
#include "startup.h"
#include "statusrow.h"
#include "tamil.h"
#include "write.h"

namespace testing_support {

namespace {

// The characters of text window row `row` (1-19), a zero byte read as a blank.
std::string window_row(int row) {
  std::string s;
  const auto& page = platform::machine().page;
  for (int x = 1; x <= 78; ++x) {
    // The page is 80 characters to a row, and window row 1 is screen row 4, counted from 0. Row 1,
    // column 1 is thus index 4 * 80 + 1 = 321; columns 0 and 79 lie outside the window and are
    // skipped.
    auto c = static_cast<unsigned char>(page[static_cast<std::size_t>((row + 3) * 80 + x)]);
    s += static_cast<char>(c == 0 ? ' ' : c);
  }
  return s;
}

// Cuts or fills the text to exactly 78 characters, the length window_row returns, so that the two
// can be compared as whole strings.
std::string padded(const std::string& text) {
  std::string s = text.substr(0, 78);
  s.resize(78, ' ');
  return s;
}

}  // namespace

MenuBar start_editor(const std::vector<std::string>& lines) {
  platform::set_backend(nullptr);
  platform::reset_machine();
  File.DelEntireDoc();
  L.~EnterLine();  // back to the editor's start: an empty buffer in insert mode
  // Built in the storage of the object just destroyed, so the global L stays at its address.
  // Nothing may use L between the two statements.
  new (&L) EnterLine(77);
  T.ResetLineInfo();
  HLite = HighLite();
  tamilon = 1;
  ResetComposition();
  Text[0] = Text2[0] = '\0';
  for (const auto& line : lines) File.Append(line.c_str());
  MenuBar M = DrawEditorScreen();
  // An empty document has no current line to load: the buffer stays as constructed and the
  // counters as ResetLineInfo left them.
  if (!File.IsEmptyDocument()) {
    File.CursorToFirstLine();
    T.EnterTotLine(static_cast<int>(lines.size()));
    File.DisplayPage();
    gotoxy(1, 1);
    std::snprintf(Text, sizeof Text, "%s", File.RetCurLine());
    // The buffer must hold the same text as the document's current line, or the first check in
    // type() fails.
    L.NewLine(0, Text);
  }
  DisplayLineInfo();
  ForgetRecovery();
  MarkDocumentSaved();
  return M;
}

void type(MenuBar& M, const std::string& keys) {
  auto parsed = platform::parse_key_script(keys);
  // A script that does not parse leaves the function here, before any key is queued. The calling
  // test goes on unless it checks for the failure itself.
  ASSERT_EQ(parsed.error, "") << keys;
  auto& q = platform::machine().keyboard.queue;
  for (const auto& item : parsed.items) {
    // Delivered at its place in the script, but before any key is consumed: the editing loop
    // starts only once the whole script is queued.
    if (item.kind == platform::ScriptItem::Kind::paste) platform::deliver_paste(item.name);
    if (item.kind == platform::ScriptItem::Kind::clipboard_paste)
      platform::deliver_clipboard_paste();
    if (item.kind != platform::ScriptItem::Kind::key) continue;
    // An extended key takes two entries, a zero and then its code, as getch hands them out.
    if (item.extended) q.push_back(0);
    q.push_back(item.byte);
  }
  while (!q.empty()) {
    EditKey(M, getch());
    if (q.empty() || q.front() != 0) {  // between whole keys
      const std::string broken = editor_invariants();
      if (!broken.empty()) {
        // Stops at the first broken invariant, since later ones would mostly follow from it; the
        // keys not yet consumed stay in the queue.
        ADD_FAILURE() << "after the keys " << keys << ": " << broken;
        return;
      }
    }
  }
}

std::vector<std::string> document_lines() {
  std::vector<std::string> out;
  for (LineClass* n = DocumentProbe::First(File); n; n = n->GetNext())
    out.emplace_back(n->ShowLine());
  return out;
}

int current_line_number() {
  int number = 1;
  // Compares nodes, not their text, so that two lines with equal text are told apart.
  for (LineClass* n = DocumentProbe::First(File); n; n = n->GetNext(), ++number)
    if (n == DocumentProbe::Current(File)) return number;
  return 0;
}

std::string editor_invariants() {
  const std::vector<std::string> lines = document_lines();
  const std::string buffer = L.RetBufLine();
  if (lines.empty()) {
    if (!buffer.empty()) return "empty document but the line buffer holds '" + buffer + "'";
    if (T.RetLineNo() != 1 || T.RetTotalLines() != 1)
      return "empty document but the counters say line " + std::to_string(T.RetLineNo()) + " of " +
             std::to_string(T.RetTotalLines());
    if (wherex() != 1)
      return "empty document but the cursor is in column " + std::to_string(wherex());
    for (int r = 1; r <= 19; ++r)
      if (window_row(r) != padded(""))
        return "empty document but window row " + std::to_string(r) + " shows '" + window_row(r) +
               "'";
    return "";
  }
  const int cur = current_line_number();
  const std::string current = lines[static_cast<std::size_t>(cur - 1)];
  if (current != buffer)
    return "current line '" + current + "' but the buffer holds '" + buffer + "'";
  if (T.RetLineNo() != cur)
    return "current line is " + std::to_string(cur) + " but the counter says " +
           std::to_string(T.RetLineNo());
  if (T.RetTotalLines() != static_cast<int>(lines.size()))
    return "the document has " + std::to_string(lines.size()) + " lines but the counter says " +
           std::to_string(T.RetTotalLines());
  const int row = wherey();
  if (row < 1 || row > 19) return "the console cursor is on row " + std::to_string(row);
  if (wherex() < 1 || wherex() > 78)
    return "the console cursor is in column " + std::to_string(wherex());
  for (int r = 1; r <= 19; ++r) {
    const int n = cur - row + r;
    const std::string want = n >= 1 && n <= static_cast<int>(lines.size())
                                 ? padded(lines[static_cast<std::size_t>(n - 1)])
                                 : padded("");
    if (window_row(r) != want)
      return "window row " + std::to_string(r) + " shows '" + window_row(r) + "' instead of line " +
             std::to_string(n) + " '" + want + "'";
  }
  // The buffer counts from 0 and the console from 1: index 0 is column 1.
  if (wherex() != EnterLineProbe::CurBufPos(L) + 1)
    return "the console cursor is in column " + std::to_string(wherex()) +
           " but the buffer's cursor at index " + std::to_string(EnterLineProbe::CurBufPos(L));
  return "";
}

}  // namespace testing_support
