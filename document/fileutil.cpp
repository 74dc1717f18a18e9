// SPDX-License-Identifier: MIT
#include "fileutil.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dirscr.h"
#include "geometry.h"
#include "platform/conio.h"
#include "platform/dos.h"

namespace {

// The reader stops after this many lines: one more than the editor's 16-bit signed line
// counters number, which is enough for its callers to refuse the file as too long. A file
// as long as a disk (or one that grows while it is read) would otherwise be read whole into
// memory only to be refused.
constexpr int kMostLinesRead = INT16_MAX + 1;
// The separator between two lines of a document file.
constexpr unsigned char kCR = 0x0D;
constexpr unsigned char kLF = 0x0A;

// An exactly sized copy (length + 1 bytes) of text, "" for null.
char* CopyText(const char* text) {
  if (!text) text = "";
  const std::size_t n = std::strlen(text) + 1;
  char* copy = new char[n];
  std::memcpy(copy, text, n);
  return copy;
}

}  // namespace

// --- LineClass ------------------------------------------------------------------------------

LineClass::LineClass(const char* text) : prev(nullptr), line(CopyText(text)), next(nullptr) {}

LineClass::~LineClass() { delete[] line; }

int LineClass::ReplaceText(const char* Txt) {
  // Copy first: Txt may be this very line's text.
  char* copy = CopyText(Txt);
  delete[] line;
  line = copy;
  return 1;
}

void LineClass::PutNext(LineClass* p) { next = p; }
void LineClass::PutPrev(LineClass* p) { prev = p; }
LineClass* LineClass::GetNext() { return next; }
LineClass* LineClass::GetPrev() { return prev; }
char* LineClass::ShowLine() { return line; }

// --- Document: the list ---------------------------------------------------------------------

Document::Document() : FirstLine(nullptr), LastLine(nullptr), Cursor(nullptr), ReadChanges(0) {}

void Document::Append(const char* text) {
  auto* node = new LineClass(text);
  if (!LastLine) {
    FirstLine = node;
  } else {
    LastLine->PutNext(node);
    node->PutPrev(LastLine);
  }
  LastLine = node;
  Cursor = node;
}

int Document::CreateLastLine() {
  Append("");
  return 1;
}

int Document::AppendLine(const char* text) {
  if (!Cursor)
    Append(text);
  else
    OverWriteLine(text);
  return 1;
}

void Document::show() {
  for (LineClass* p = FirstLine; p; p = p->GetNext()) dos::puts(p->ShowLine());
}

void Document::showback() {
  for (LineClass* p = LastLine; p; p = p->GetPrev()) dos::puts(p->ShowLine());
}

int Document::MoveCursorUp() {
  if (!Cursor) return -1;
  if (!Cursor->GetPrev()) return 0;
  Cursor = Cursor->GetPrev();
  return 1;
}

int Document::CursorToFirstLine() {
  Cursor = FirstLine;
  return 1;
}

int Document::MoveCursorDown() {
  if (!Cursor || !Cursor->GetNext()) return 0;
  Cursor = Cursor->GetNext();
  return 1;
}

void Document::InsertLine(const char* text) {
  if (!Cursor) {
    Append(text);
    return;
  }
  auto* node = new LineClass(text);
  LineClass* before = Cursor->GetPrev();
  node->PutPrev(before);
  node->PutNext(Cursor);
  Cursor->PutPrev(node);
  if (before)
    before->PutNext(node);
  else
    FirstLine = node;
  Cursor = node;
}

int Document::IsLastLine() { return Cursor && !Cursor->GetNext() ? 1 : 0; }

int Document::IsEmptyDocument() { return Cursor ? 0 : 1; }

int Document::OverWriteLine(const char* text) {
  if (!Cursor) return 0;
  return Cursor->ReplaceText(text);
}

int Document::DeleteLine() {
  LineClass* gone = Cursor;
  if (!gone) return 0;
  LineClass* before = gone->GetPrev();
  LineClass* after = gone->GetNext();
  if (FirstLine == LastLine) {
    FirstLine = LastLine = Cursor = nullptr;
  } else if (gone == LastLine) {
    before->PutNext(nullptr);
    LastLine = Cursor = before;
  } else if (gone == FirstLine) {
    after->PutPrev(nullptr);
    FirstLine = Cursor = after;
  } else {
    before->PutNext(after);
    after->PutPrev(before);
    Cursor = after;
  }
  delete gone;
  return 1;
}

int Document::DelEntireDoc() {
  CursorToFirstLine();
  while (DeleteLine()) {
  }
  return 1;
}

int Document::Print(int (*print_line)(const unsigned char* text)) {
  int k = 1;
  for (LineClass* line = FirstLine; line != nullptr && k != 27; line = line->GetNext()) {
    if (kbhit()) k = getch();
    print_line(reinterpret_cast<const unsigned char*>(line->ShowLine()));
  }
  return k;
}

char* Document::RetCurLine() { return Cursor ? Cursor->ShowLine() : nullptr; }

char* Document::RetPrevLine() {
  if (!Cursor || !Cursor->GetPrev()) return nullptr;
  return Cursor->GetPrev()->ShowLine();
}

int Document::IsFirstLine() { return Cursor == FirstLine ? 1 : 0; }

void Document::SaveLine(const char* text) {
  if (Cursor && Cursor->GetNext())
    OverWriteLine(text);
  else
    Append(text);
}

char* Document::FindLine(int n) {
  if (n < 0) return nullptr;
  LineClass* p = Cursor;
  for (int k = 0; p && k < n; ++k) p = p->GetNext();
  return p ? p->ShowLine() : nullptr;
}

char* Document::FindLineNo(int n) {
  LineClass* p = FirstLine;
  for (int k = 1; p && k < n; ++k) p = p->GetNext();
  return p ? p->ShowLine() : nullptr;
}

// --- Document: the page writers -------------------------------------------------------------

void Document::WritePage(LineClass* start) {
  clrscr();
  LineClass* p = start;
  for (int row = 0; p && row < kWindowRows; ++row, p = p->GetNext()) {
    putglyphs(p->ShowLine());
    // No break after the bottom row: it would scroll the window.
    if (row < kWindowRows - 1) cputs("\r\n");
  }
}

void Document::DisplayPageUp(int n) {
  LineClass* p = Cursor;
  for (int k = 0; p && k < n && p->GetPrev(); ++k) p = p->GetPrev();
  WritePage(p);
}

void Document::DisplayPageDown(int n) {
  LineClass* p = Cursor;
  for (int k = 0; p && k < n && p->GetNext(); ++k) p = p->GetNext();
  WritePage(p);
}

void Document::DisplayPage() { WritePage(Cursor); }

// --- Document: the file ---------------------------------------------------------------------

int Document::saving(const char* name) {
  if (!name || !*name) return 0;
  // The old file stays whole until the new one is complete on disk: a full disk or a failed
  // write then costs the save, never the document already saved.
  std::FILE* f = dos::fopen_replacement(name, "wb");
  if (!f) return 0;
  static const char kSeparator[2] = {static_cast<char>(kCR), static_cast<char>(kLF)};
  bool ok = true;
  for (LineClass* p = FirstLine; ok && p; p = p->GetNext()) {
    const char* text = p->ShowLine();
    const std::size_t len = std::strlen(text);
    ok = std::fwrite(text, 1, len, f) == len;
    if (ok && p->GetNext())
      ok = std::fwrite(kSeparator, 1, sizeof kSeparator, f) == sizeof kSeparator;
  }
  if (!ok) {
    dos::discard_replacement(f);
    return 0;
  }
  return dos::commit_replacement(f) == 0 ? 1 : 0;
}

int Document::Retrieve(const char* name) { return ReadLines(name, true); }

int Document::RetrieveToMemory(const char* name) { return ReadLines(name, false); }

// The line reader. Every byte of the file ends up in the document, with these rules:
// - CR ends a line; a LF right after it belongs to the separator. Any other byte after a CR
//   is kept: it starts the next line. A file ending in CR ends with an empty line, and every
//   file ends with one line after its last CR, so an empty file is one empty line.
// - A LF without a CR before it is an ordinary byte of its line.
// - A line longer than 77 bytes is split: after 77 bytes they are appended as a line of
//   their own and the next byte starts a new line, counted like any other.
// - A zero byte is stored as a blank (0x20): kept as it is, it would end the line's string
//   and lose the rest of the line.
// The last three change what a save writes back (a lone CR comes back as CR LF), so every
// line of the file that one of them touched is counted once in ReadChanges.
// Reading stops once kMostLinesRead lines are read, and that count is the result: the file is
// longer than any document the editor can hold.
// With echo, the first 19 lines are written onto the console window as they are read, a
// line break (CR LF) after each of the first 18 and none after the 19th, so the window shows
// the first screenful without scrolling; then the console cursor goes to (1, 1).
//
// A file that exists but cannot be read, or whose reading fails part-way, must never look
// like an empty or a shorter document: the editor would save that over it. So the lines
// read are taken out again, and the window shows what it showed before.
int Document::ReadLines(const char* name, bool echo) {
  ReadChanges = 0;
  if (!name || !*name) return 0;  // an empty name names no file
  std::FILE* f = dos::fopen(name, "rb");
  if (!f) {
    // No such file (or no such directory or drive on the way): a new document. Anything
    // else means the name is there and cannot be read.
    return errno == ENOENT || errno == ENOTDIR || errno == ENODEV ? 0 : -1;
  }
  return ReadStream(f, echo);
}

int Document::RetrieveFromStream(std::FILE* f) {
  ReadChanges = 0;
  if (!f) return -1;
  return ReadStream(f, false);
}

int Document::ReadStream(std::FILE* f, bool echo) {
  // What a failed read puts back.
  LineClass* const last_before = LastLine;
  LineClass* const cursor_before = Cursor;
  text_info window_before{};
  std::vector<unsigned char> cells_before;
  if (echo) {
    gettextinfo(&window_before);
    cells_before.resize(
        static_cast<std::size_t>(window_before.winright - window_before.winleft + 1) *
        static_cast<std::size_t>(window_before.winbottom - window_before.wintop + 1) * 2);
    gettext(window_before.winleft, window_before.wintop, window_before.winright,
            window_before.winbottom, cells_before.data());
  }

  char buf[kLineCapacity + 1];
  int len = 0;                   // bytes in buf
  int count = 0;                 // lines appended so far
  bool after_cr = false;         // the byte before was a CR that ended a line
  bool changed = false;          // the file's line being read is not kept as it is
  bool cr_line_changed = false;  // the same for the line that the CR just ended
  int changes = 0;
  auto end_line = [&] {
    buf[len] = '\0';
    Append(buf);
    if (echo && count < kWindowRows - 1) {
      putch(kCR);
      putch(kLF);
    }
    ++count;
    len = 0;
  };

  // Read in blocks: a call per byte would make a long document slow to open. A short block
  // is the end of the file or an error.
  unsigned char block[16384];
  std::size_t got;
  do {
    got = std::fread(block, 1, sizeof block, f);
    for (std::size_t k = 0; k < got && count < kMostLinesRead; ++k) {
      unsigned char b = block[k];
      if (after_cr) {
        after_cr = false;
        if (b == kLF) {
          if (cr_line_changed) ++changes;
          continue;
        }
        ++changes;  // a lone CR: saved back, it is a CR LF
      }
      if (b == kCR) {
        end_line();
        after_cr = true;
        cr_line_changed = changed;
        changed = false;
        continue;
      }
      if (len == kLineCapacity) {
        end_line();
        changed = true;
      }
      if (b == 0) {
        b = ' ';
        changed = true;
      }
      buf[len++] = static_cast<char>(b);
      if (echo && count < kWindowRows) putglyph(b);
    }
  } while (got == sizeof block && count < kMostLinesRead);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);

  if (failed) {
    while (LastLine != last_before) {
      Cursor = LastLine;
      DeleteLine();
    }
    Cursor = cursor_before;
    if (echo) {
      puttext(window_before.winleft, window_before.wintop, window_before.winright,
              window_before.winbottom, cells_before.data());
      gotoxy(window_before.curx, window_before.cury);
    }
    return -1;
  }

  if (count < kMostLinesRead) {  // else the file goes on: it is too long, and the caller says so
    if (after_cr) ++changes;     // the file ends in a lone CR
    if (changed) ++changes;
    buf[len] = '\0';
    Append(buf);
    ++count;
  }
  ReadChanges = changes;

  if (echo) gotoxy(1, 1);
  CursorToFirstLine();
  return count;
}

int Document::RetReadChanges() { return ReadChanges; }

int FileDigest(const char* name, std::uint64_t* digest) {
  if (!name || !*name) return 0;
  std::FILE* f = dos::fopen(name, "rb");
  if (!f) return errno == ENOENT || errno == ENOTDIR || errno == ENODEV ? 0 : -1;
  std::uint64_t d = 0xcbf29ce484222325ull;  // FNV-1a, 64 bits
  unsigned char block[16384];
  std::size_t got;
  std::uint64_t total = 0;
  do {
    got = std::fread(block, 1, sizeof block, f);
    for (std::size_t k = 0; k < got; ++k) {
      d ^= block[k];
      d *= 0x100000001b3ull;
    }
    total += got;
    // A file far longer than any document is no document read before: it differs.
  } while (got == sizeof block && total < (std::uint64_t{1} << 32));
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return -1;
  d ^= total;  // the length too, so that files differing only in trailing zeros differ
  *digest = d;
  return 1;
}
