// SPDX-License-Identifier: MIT
// The document in memory and on disk: a doubly linked list of lines with a cursor, the
// current line, on which almost every operation acts; and the document file, the line texts
// joined by CR LF with nothing before, between or after them.
//
// Line texts are zero-terminated byte strings: 0x20-0x7E ASCII, 0x80-0xFF Tamil glyph codes,
// the embedded print commands ordinary bytes of the text. Texts passed in are copied; texts
// handed out belong to the document and stay valid until their line is changed or deleted.
//
// A Document has no destructor: its lines are released only by DeleteLine and
// DelEntireDoc, so a document that goes out of use is emptied with DelEntireDoc first.
#pragma once

#include <cstdint>
#include <cstdio>

// One node of the list. It owns its text, an exactly sized copy (length + 1 bytes).
class LineClass {
 public:
  // prev and next null; a null text counts as "".
  explicit LineClass(const char* text);
  ~LineClass();
  LineClass(const LineClass&) = delete;
  LineClass& operator=(const LineClass&) = delete;

  // Releases the old text and keeps an exactly sized copy of Txt; always 1.
  int ReplaceText(const char* Txt);
  void PutNext(LineClass* p);
  void PutPrev(LineClass* p);
  LineClass* GetNext();
  LineClass* GetPrev();
  // The text itself: the node keeps it; callers copy what they keep.
  char* ShowLine();

 private:
  LineClass* prev;  // the line before; null for the first line
  char* line;       // the text, zero-terminated, new[]-allocated with exactly length + 1 bytes
  LineClass* next;  // the line after; null for the last line
};

// The list of lines with its current line. Empty: all three pointers null (emptiness is
// told by Cursor alone). Not empty: following next from FirstLine reaches LastLine, and
// Cursor is one of the nodes. Lines are numbered from 1 at FirstLine; the document does not
// know the number of its current line (the editor counts it).
//
// The page writers and Retrieve write into the current console window, which the editor
// makes 78 columns by 19 rows: 19 is the number of lines one screen shows.
class Document {
 public:
  Document();
  // Copies would share nodes that only one of them may release.
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // A new line holding text after LastLine (the only line of an empty document); it becomes
  // LastLine and the current line.
  void Append(const char* text);
  // Append(""); 1.
  int CreateLastLine();
  // text into the current line, or the first line of an empty document; 1.
  int AppendLine(const char* text);
  // Every line, first to last (showback: last to first), each followed by a newline, on the
  // standard output. A diagnostic aid.
  void show();
  void showback();
  // -1 for an empty document, 0 on the first line (unchanged), else up one line and 1.
  int MoveCursorUp();
  // Cursor = FirstLine; 1.
  int CursorToFirstLine();
  // 0 when there is no next line (also for an empty document), else down one line and 1.
  int MoveCursorDown();
  // A new line holding text just before the current line (the only line of an empty
  // document); it becomes the current line, and FirstLine when it went before the first.
  void InsertLine(const char* text);
  // 1 when there is a current line and no line after it.
  int IsLastLine();
  int IsEmptyDocument();
  // Replaces the text of the current line; 1. Needs a current line: an empty document
  // refuses with 0 and stays empty.
  int OverWriteLine(const char* text);
  // Unlinks and releases the current line; 1, or 0 for an empty document. The next line
  // becomes current, or the new last line when the last line went.
  int DeleteLine();
  // Releases every line; the document is empty afterwards. 1.
  int DelEntireDoc();
  // Hands the text of every line, first to last, to print_line (the print engine's line
  // printer, which lies above this library), until the last line or until Esc: before each
  // line a key that is waiting is read, and Esc still lets that line print and stops after
  // it. The caller loads the printout's first font. The document's cursor does not move.
  // Returns the last key read: 27 for Esc, 1 when no key was pressed.
  int Print(int (*print_line)(const unsigned char* text));
  // Writes the document to the file name: its lines joined by CR LF, no separator after the
  // last. The old file is never destroyed (dos::fopen_replacement): the lines go to a new
  // file beside it, which replaces it only when every byte was written and reached the
  // disk; where a new file could not keep what the old one has (other hard links, an owner
  // or group the user cannot give, a directory that takes no new file) they are written
  // over the old file behind a private backup of it, put back on a failure. A file the user
  // may not write is refused, a symbolic link stays a link and its target gets the lines,
  // and the file keeps its permissions and extended attributes. 1 when the file was
  // written; 0 otherwise, with the old file as it was.
  int saving(const char* name);
  // Reads the file name and appends its lines (see the line reader in fileutil.cpp), echoing
  // the first 19 onto the console window while it reads and leaving the console cursor at
  // (1, 1) of the window; the first line of the document becomes current. Returns
  //   > 0  the number of lines read (an empty file is one empty line); reading stops at
  //        32768 lines, one more than the editor numbers, so a longer file gives 32768;
  //   0    there is no such file (nor such a directory or drive on the way, or the name is
  //        empty): a new document of that name may begin;
  //   -1   the name is there but cannot be read: the file may not be read, it is a
  //        directory or no regular file at all (a FIFO, a device), or reading it failed
  //        part-way (EIO). Never to be taken for an empty document, which saving would
  //        write over the file.
  // Unless lines were read, the document is exactly as before the call (lines appended
  // before a read error are taken out again), and so are the console window's contents and
  // its cursor: what the echo wrote is put back.
  int Retrieve(const char* name);
  // As Retrieve, with no screen output and the console cursor left where it is.
  int RetrieveToMemory(const char* name);
  // As RetrieveToMemory, from a file already open for reading (so that the file read is
  // exactly the one whose kind and owner the caller checked on that stream), which the call
  // closes. -1 as above when reading fails, also for a null stream.
  int RetrieveFromStream(std::FILE* f);
  // How many of the file's lines (as the file has them, before any split) the last Retrieve
  // or RetrieveToMemory could not keep as they were, so that saving would write them back
  // otherwise: a line longer than 77 bytes (split, however many pieces it makes), one holding
  // a zero byte (read as a blank), one ended by a CR without a LF (saved with CR LF). Each
  // such line counts once; 0 after a read that returned 0 or -1.
  int RetReadChanges();
  // The current line's text; null for an empty document.
  char* RetCurLine();
  // The text of the line before the current one; null for an empty document and on the
  // first line.
  char* RetPrevLine();
  // 1 when Cursor is FirstLine, an empty document included.
  int IsFirstLine();
  // OverWriteLine(text) when there is a current line with a line after it, else Append(text).
  void SaveLine(const char* text);
  // The text n lines below the current line (0: the current line); null when the document
  // ends earlier, is empty, or n is negative.
  char* FindLine(int n);
  // The text of line number n, the first line being 1 (n <= 1 gives the first line); null
  // when the document has fewer than n lines. Walks from the first line every time.
  char* FindLineNo(int n);
  // Clear the console window and write up to 19 lines from the line n above (DisplayPageUp),
  // n below (DisplayPageDown) or at (DisplayPage) the current line, "\r\n" after each of the
  // first 18; rows past the document's end stay blank. The walk stops at the first or last
  // line when fewer than n lines lie that way; n <= 0 starts at the current line. The
  // document's cursor is not moved; the console cursor is left after the last text written.
  void DisplayPageUp(int n);
  void DisplayPageDown(int n);
  void DisplayPage();

 private:
  // The shared line reader; echo selects Retrieve's screen output. ReadStream reads an open
  // stream and closes it.
  int ReadLines(const char* name, bool echo);
  int ReadStream(std::FILE* f, bool echo);
  // The 19 lines from start into the cleared console window.
  void WritePage(LineClass* start);

  friend struct DocumentProbe;  // the tests' view of the nodes

  LineClass* FirstLine;  // first node; null when the document is empty
  LineClass* LastLine;   // last node; null when the document is empty
  LineClass* Cursor;     // the current line; null when the document is empty
  int ReadChanges;       // RetReadChanges: the last read's lines not kept as they were
};

// What the file name holds, as a 64-bit digest of its bytes, for telling whether a file
// changed since it was read: 1 with *digest; 0 when there is no such file (as Retrieve's 0);
// -1 when it is there and cannot be read.
int FileDigest(const char* name, std::uint64_t* digest);
