// SPDX-License-Identifier: MIT
// The program's own entry point. The platform's main() consumes the command line (its
// options, see --help), starts the back end and then calls dos_main, which is what main
// was for the program on DOS: it reads neither the command line nor the environment.
// Its return value, or the status given to exit(), is the process's exit status.
#pragma once

#include <string>

int dos_main();

namespace platform {

// The parts of the machine that have options of their own, for ProgramInfo::uses: a program
// is offered (and --help lists) only the options of the parts it uses, so that no option is
// taken that would do nothing. The screen, the keyboard, the headless run's options and the
// installed data (--data-dir) belong to every program.
constexpr unsigned kUsesSpeaker = 1u << 0;      // --speaker-log
constexpr unsigned kUsesClipboard = 1u << 1;    // --clipboard
constexpr unsigned kUsesPrinter = 1u << 2;      // --printer
constexpr unsigned kUsesPrinterPort = 1u << 3;  // --printer-status: it reads the port's status
constexpr unsigned kUsesDrives = 1u << 4;       // --drive: it opens names the user types

// What the platform tells and shows of the program around it: the command that --help and
// --version name, the desktop's name for it (its desktop entry oruvel-NAME.desktop, the class
// of its window and its icon), the title of its window, whether a file named on the command
// line is a document for it to open, what --help says of it, and which options it takes.
// Each program defines kProgram once, beside its dos_main.
struct ProgramInfo {
  const char* name;          // the command: "wordproc"
  const char* desktop_id;    // desktop entry, window class and icon name: "oruvel-wordproc"
  const char* window_title;  // the window's title when no document is named in it
  bool takes_document;       // `PROGRAM FILE` opens FILE; else a file operand is refused
  // What --help says between its usage line and the options: what the program is and, for
  // one that takes a document, what FILE does. Lines of at most 79 columns, each ending in
  // "\n"; the manual page's description is made from it (man/genman.sh).
  const char* about;
  unsigned uses;  // the kUses... above, or-ed together
};

// The document named on the command line (`PROGRAM FILE`, for a program that takes one):
// FILE's last name. The platform made FILE's directory the current one before the program
// started, so the name is the file's name there, as a DOS name of the current directory;
// its bytes are kept as they are (they may be UTF-8, or glyph codes). Empty when no FILE
// was named. The program checks the name as it checks a name typed by the user.
const std::string& named_document();

// The document the program has open is called dos_name (as the program spells it: glyph
// codes for Tamil; empty or null for none): the window's title names it in Unicode before
// the program's own, "NAME - Oruvel Word Processor". Until then it is window_title alone.
void set_document_title(const char* dos_name);

}  // namespace platform

extern const platform::ProgramInfo kProgram;

// What the PC never had to face, and a program on a modern desktop must: the process can be
// ended from outside, and a window can be closed. Not DOS services; the programs use them so
// that nothing typed is ever lost.
namespace platform {

// The process must end without the program's own leaving: a hang-up, terminate, quit or
// interrupt signal (a closed terminal, a dropped ssh link, kill), the terminal's input
// ending, the window destroyed or its display lost. Nobody can be asked anything any more.
// The platform then calls the rescue handler, from its one wait and never inside a signal
// handler, with the program's state as it was when that wait began. The handler writes what
// must not be lost, without waiting or reading keys, and returns a line for the user (where
// the work went; empty for none). The platform gives the terminal or window back, writes
// that line on standard error after its own line saying why the program ended, and ends
// the process with status 128 + the signal's number (129 when the terminal or the display
// was lost, as for a hang-up).
using RescueHandler = std::string (*)();
void set_rescue_handler(RescueHandler handler);

// Called from a wait for a key that has gone idle_ms without one, once for that wait: a
// pause in typing, the moment to keep a copy of unsaved work. Neither waits nor reads keys.
using IdleHandler = void (*)();
void set_idle_handler(int idle_ms, IdleHandler handler);

// The user asked the window to close. The platform delivers Esc as well, so that whatever
// is open closes the way Esc closes it; close_requested() is true once that Esc has been
// read, so that a reader for which Esc would confirm something (a text entry that keeps what
// was typed) asks here and cancels instead. The request stays until the program takes it,
// which it does when it asks its own question about leaving; taking it also drops its Esc
// if nothing has read it yet.
bool close_requested();
void take_close_request();

// The desktop's clipboard, as UTF-8 text: the window's in the sdl back end, the terminal's
// (through its clipboard control sequence, where the terminal allows it) in the tty back end,
// the file --clipboard names in a headless run (else kept for the run). A PC key names each
// use, so that the programs meet them as they meet any key:
//   - Ctrl-Ins arrives as the BIOS's key for it, 0 and kCtrlInsScan; the program puts what
//     it copies with clipboard_put.
//   - A paste arrives as 0 and kPasteScan: Shift-Ins (the clipboard's text, when it holds
//     any), the terminal's own paste (its bracketed paste), a key script's `paste` item.
//     Once that key has been read, take_paste() returns its text (once; empty for none).
//     A paste key a reader ignores takes its text with it.
constexpr unsigned char kCtrlInsScan = 146;
constexpr unsigned char kPasteScan = 0xF0;  // no PC key has it
// False (and the clipboard unchanged) when the desktop refused the text.
bool clipboard_put(const std::string& utf8);
std::string take_paste();

// Where the programs keep a file they could not write beside a document: the user's own
// data directory ($XDG_DATA_HOME/oruvel, else $HOME/.local/share/oruvel), made when it is
// missing; empty when there is none. A host path, which the DOS file functions take as it
// is.
std::string rescue_directory();

// The absolute host path that a DOS path names, for telling the user where a file is.
std::string host_file_name(const char* dos_path);
// The same with every symbolic link and "." or ".." of its directory resolved: one name for
// one file however it was reached (the last name is kept as it is, and may not exist yet).
// host_file_name's path when the directory cannot be resolved.
std::string canonical_file_name(const char* dos_path);

// Session locks: a lock file that a session holds for as long as it has a file open, so
// that a second session of any program can tell that the file is in use, and by whom. The
// hold is the host's own lock on the file (flock), which ends with the process whatever way
// it ends: a lock file left by a session that crashed holds nothing, and is taken over.
// The file names the holder, for telling the user.
struct LockHolder {
  long pid = 0;          // its process
  std::string host;      // the machine it runs on
  std::string user;      // the user it runs as
  std::string program;   // "wordproc"
  std::string document;  // what it holds, as canonical_file_name gives it
};
// The lock file's text for holder, and holder from such a text (false when it is none).
std::string lock_text(const LockHolder& holder);
bool parse_lock_text(const std::string& text, LockHolder* holder);
enum class LockState {
  taken,        // this process holds it now (or held it already)
  held,         // another live session holds it (*holder as its file says; empty fields
                // when the file cannot be read)
  unavailable,  // no lock can be had at that name: the directory takes no file, or what
                // stands there is not a regular file of the user's own (never followed)
};
// Takes the lock file at the DOS path for document, made with mode 0644 less the umask (so
// that other users see that the file is in use) and never through a symbolic link; an
// existing lock file of the user's own that nobody holds is taken over.
LockState take_lock(const char* dos_path, const std::string& document, LockHolder* holder);
// Whether another live session holds the lock file at the DOS path (never this process):
// true with *holder (when not null) as above. An unreadable lock file counts as held.
bool lock_is_held(const char* dos_path, LockHolder* holder);
// Gives up the lock taken at the DOS path and removes its file; nothing when this process
// holds no lock there.
void release_lock(const char* dos_path);
// A host path as the user knows it: under the home directory, written from "~/".
std::string home_relative(const std::string& host_path);

}  // namespace platform
