// DOS services and the C library as the programs knew it on DOS: the standard streams on
// the console, files named by DOS paths, directories and drives, the printer stream and the
// pseudo-random generator.
//
// Everything here has the name of a host C library function whose behaviour differs on
// DOS, so it lives in namespace dos and is always called as dos::name.
//
// DOS paths: "\" and "/" separate names, "C:" may stand first; every name is matched
// against the host directory without regard to case (an exact match first); a new file is
// created with the name as given; bytes 128-255 in a name are kept as they are.
// "\oruvel\..." stands for the programs' installed data directory. Drive C: is the host
// file system; other drives exist only where the platform's --drive option maps them.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace dos {

// --- Standard output and input: the console ---------------------------------------------
// Output is teletype output at the cursor, as DOS's console device writes it: CR, LF (a
// newline is written as CR LF), BS and BEL act, every other byte is a character; the whole
// screen scrolls at the bottom row; the attributes of the cells written stay as they are.
int printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vprintf(const char* format, va_list args);
int puts(const char* s);  // s and a newline
int putchar(int c);
// Reads a line from the keyboard with echo and Backspace editing; Enter ends it (echoed as
// CR LF) and is not stored. At most size - 1 bytes are kept, the rest of a longer line is
// not echoed. Returns buf.
char* gets(char* buf, int size);
// As the C library's scanf on DOS's standard input: reads lines as gets does (up to 127
// bytes each) until the format is satisfied or fails, and returns the number of items
// converted. Input left over on the line is discarded.
int scanf(const char* format, ...) __attribute__((format(scanf, 1, 2)));

// --- Files --------------------------------------------------------------------------------
// Opens a file by DOS path. mode is a C library mode ("r", "w", "a", "r+" ...) with "b" for
// byte-exact access; without "b" (or with "t") the file is in text mode: a CR before a LF
// is dropped when reading, and a LF written becomes CR LF. Returns a C stream (close it with
// fclose), or null when the file cannot be opened.
std::FILE* fopen(const char* path, const char* mode);
// 0 when done, -1 when refused. As on DOS, rename never replaces an existing file (changing
// only the case of a name works). In text mode, file positions are byte offsets in the file:
// rewind and seeks to 0 or to the end are exact, ftell inside translated text is not.
int rename(const char* from, const char* to);
// Renames the file from to the name to, replacing a file of that name in one step, so that
// there is always either the old or the new file; an existing to keeps its spelling. Not a
// DOS service: it is how the programs save without ever destroying the previous file.
// 0 when done, -1 when refused (from is no file, to is a directory, the host refused).
int replace(const char* from, const char* to);
int remove(const char* path);
int unlink(const char* path);
int chdir(const char* path);
int mkdir(const char* path);
int rmdir(const char* path);
// The current directory in DOS form ("C:\DOCS"); null when it does not fit size bytes.
char* getcwd(char* buf, int size);
// The current drive, 0 = A:, 2 = C:.
int getdisk();
// Selects a drive (0 = A:); a drive that does not exist is ignored. Returns the number of
// drives (the last drive letter's number + 1).
int setdisk(int drive);
// The host path that a DOS path names (the case-insensitive lookup done); empty when its
// drive does not exist.
std::string host_path(const char* path);

// File attributes of find first/next.
constexpr int FA_RDONLY = 0x01;
constexpr int FA_HIDDEN = 0x02;
constexpr int FA_SYSTEM = 0x04;
constexpr int FA_LABEL = 0x08;
constexpr int FA_DIREC = 0x10;
constexpr int FA_ARCH = 0x20;

struct FindState;  // the platform's own search state

// One directory entry found by findfirst/findnext.
struct ffblk {
  unsigned char ff_attrib = 0;  // FA_ bits of the entry
  unsigned ff_ftime = 0;        // DOS time: hours << 11 | minutes << 5 | seconds / 2
  unsigned ff_fdate = 0;        // DOS date: (year - 1980) << 9 | month << 5 | day
  long ff_fsize = 0;            // size in bytes
  char ff_name[256] = {};       // the name as the host has it, zero-terminated
  std::shared_ptr<FindState> ff_state;  // where findnext goes on
};

// Finds the first entry matching pattern (a DOS path whose last name may hold the wildcards
// * and ?; "*.*" matches every name). Attribute 0 finds regular files only: no directories,
// and names beginning with a dot count as hidden; FA_DIREC adds directories, FA_HIDDEN the
// dot-names. Returns 0 and fills the block, or -1 when nothing matches.
int findfirst(const char* pattern, ffblk* block, int attrib);
int findnext(ffblk* block);

// --- The printer --------------------------------------------------------------------------
// The standard printer stream: bytes written reach the printer sink untranslated and in
// order. It is flushed at the end of every printout and at exit.
std::FILE* stdprn();
// Out of band, never as bytes of the stream: a printout starts, with pages of
// form_length_dots (1/180 inch), and ends.
void printer_begin_job(int form_length_dots);
void printer_end_job();

// --- The pseudo-random generator ------------------------------------------------------
// A 15-bit linear congruential generator: seed = seed * 22695477 + 1, result
// (seed >> 16) & 0x7FFF. It starts as after srand(1).
int rand();
void srand(unsigned seed);
// 0 ... n - 1: rand() * n / 32768.
int random(int n);
// Seeds from the clock.
void randomize();

}  // namespace dos
