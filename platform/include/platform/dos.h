// SPDX-License-Identifier: MIT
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
// fclose), or null when the file cannot be opened. Only a regular file opens (symbolic links
// followed), and never after a wait: a directory is refused with EISDIR, anything else (a
// FIFO, a device such as /dev/zero, a socket) with EINVAL, as a file that cannot be read.
std::FILE* fopen(const char* path, const char* mode);
// 0 when done, -1 when refused. As on DOS, rename never replaces an existing file (changing
// only the case of a name works). In text mode, file positions are byte offsets in the file:
// rewind and seeks to 0 or to the end are exact, ftell inside translated text is not.
int rename(const char* from, const char* to);
// Saving a file whole. Not a DOS service: it is how the programs save without ever
// destroying the previous file (the host side is hostfile's, hostfile/include/hostfile/
// hostfile.h, which every tool writes its files through too). fopen_replacement opens a
// new, hidden file (its name begins with a dot and is never one the user has) for writing
// beside the file that path names; the caller writes all of it, then commit_replacement puts
// it in the old file's place in one step, so that there is always either the old or the new
// file; or discard_replacement drops it. Either ends the stream: never fclose it yourself.
//   - path is a DOS path as for fopen; an existing name keeps its spelling. A symbolic link
//     is followed to the end of its chain (relative links taken from their own
//     directories): that file is the one replaced, and the new file is written in its
//     directory, so every link stays a link and points where it did. A link that points to
//     nothing gets its file created, as for a new name: the link says where the file
//     lives. (Its directory must exist.)
//   - A link is followed only where no other user could have made it or changed where it
//     leads, as the kernel's protected-symlinks rule would have it: the link and every
//     directory from the root down to it are the user's or root's and nobody else may write
//     them (in a sticky directory such as /tmp, the user's and root's own entries count);
//     any other link is refused with EPERM, and nothing is written anywhere.
//   - Refused, with errno: an existing file that the user may not write (access(2), as the
//     real user; root may), a directory (EISDIR), anything but a regular file (EINVAL), a
//     chain of links that never ends (ELOOP), a directory that takes no new file, and any
//     mode but "w" or "wb" (text or byte-exact, as for fopen).
//   - The new file keeps the read, write and execute bits of the file it replaces, never
//     its set-id bits; its owner and group, and its extended attributes (ACLs among them).
//     A new file gets 0666 less the umask.
//   - Where a new file could not keep all that (a file with other hard links, another
//     user's file, a file of a group the user is not in, a file the user may write in a
//     directory that takes no new file), the file is written in place at the commit
//     instead, behind a backup of its old content (beside it, else in the user's data
//     directory), so that every name, the owner, group, mode and ACL stay.
// commit_replacement flushes, writes the bytes through to the disk, closes and renames:
// 0 when done; -1 when any of it failed, with the old file as it was and the new one gone
// (written in place, the old content written back, else kept in the backup that
// hostfile::last_backup() names).
std::FILE* fopen_replacement(const char* path, const char* mode);
int commit_replacement(std::FILE* f);
// Closes the new file and removes it; the old file stays as it was.
void discard_replacement(std::FILE* f);
// A file that is the user's alone (the editor's recovery file), by DOS path. With "w" or
// "wb" a replacement as above (committed or discarded the same way), except that nothing is
// ever written through a symbolic link and nothing but a regular file of the user's own is
// replaced: whatever of another user's stands at the name is refused with EPERM (a link
// included), a link of the user's own with ELOOP, a directory with EISDIR, anything else
// with EINVAL; the new file is the user's, mode 0600 whatever the umask and whatever the old
// file had. With "r" or "rb" the file opened for reading the same way: never through a link
// at the name (O_NOFOLLOW), never waiting for a FIFO, only a regular file of the user's own
// (close it with fclose). Null with errno when refused.
std::FILE* fopen_private(const char* path, const char* mode);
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
  unsigned char ff_attrib = 0;          // FA_ bits of the entry
  unsigned ff_ftime = 0;                // DOS time: hours << 11 | minutes << 5 | seconds / 2
  unsigned ff_fdate = 0;                // DOS date: (year - 1980) << 9 | month << 5 | day
  long ff_fsize = 0;                    // size in bytes
  char ff_name[256] = {};               // the name as the host has it, zero-terminated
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
// What became of a printout, or why the printer cannot take one.
struct PrinterReport {
  bool ok = true;     // written whole (printer_end_job), or the sink can take one (printer_check)
  std::string where;  // the PDF file, the first PNG page, or the sink's option for a raw sink
                      // (file:PATH, pipe:COMMAND) or one that cannot be used
  long pages = 0;     // pages drawn by a sink that draws them; 0 for a raw sink
  std::string why;    // when not ok: the reason, in English
};
// Ends the printout: its bytes are flushed and the sink closed (a pipe's command waited for,
// its exit status counting), and the result told.
PrinterReport printer_end_job();
// Why the sink cannot take a printout now: ok when it can, and when --printer-status forces
// the status (it is then the port's own state, told by bios_printer_status).
PrinterReport printer_check();
// Out of band as well: the page the program composed ends here, so that a sink that renders
// pages starts what follows on a new sheet, however the paper moved on the way (pages of a
// printout need not all feed the same length). A raw sink takes no notice.
void printer_end_page();
// Out of band as well: the text of the line that prints next, n bytes of glyph codes and
// ASCII without the print commands, so that a sink that draws pages can lay it invisibly over
// the line's dots (a PDF then searched and copied). A raw sink takes no notice.
void printer_line_text(const unsigned char* text, std::size_t n);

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
