// SPDX-License-Identifier: MIT
// The platform's options: parsed from the command line before the program starts, then
// read by the core and the back ends through config().
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/program.h"

namespace platform {

enum class BackendKind { automatic, sdl, tty, headless, web };
enum class PrinterStatusForce { from_sink, ready, paper_out, error };

struct Options {
  BackendKind backend = BackendKind::automatic;
  std::string keys_file;       // headless key script; empty: no input
  std::string screen_file;     // final screen, written when the run ends; empty: none
  std::string dump_dir = ".";  // where "dump NAME" items write
  std::string speaker_log;     // tone changes "TIME_MS FREQ_HZ"; empty: none
  std::string clipboard_file;  // headless: the file that is the desktop's clipboard; empty:
                               // one kept in memory for the run
  // Printer sink: pdf:PATH, png:DIR, file:PATH or pipe:COMMAND; empty: a PDF per printout.
  std::string printer;
  PrinterStatusForce printer_status = PrinterStatusForce::from_sink;
  std::vector<std::pair<char, std::string>> drives;  // extra DOS drives: letter (A-Z), host dir
  std::string data_dir;  // what "\oruvel\" stands for; empty: found from the executable
  // The document named on the command line (FILE, as given), for a program that takes one;
  // empty: none.
  std::string document;
  bool help = false;
  bool version = false;
};

struct OptionsResult {
  Options options;
  std::string error;  // empty when the command line was good
};

// Parses argv[1] ... argv[argc - 1] for the program: its options (only those of the parts of
// the machine it uses, ProgramInfo::uses) and, for a program that takes a document, one
// operand, FILE ("--" ends the options, so that FILE may begin with a dash). Touches no
// file, except that the directory of each --drive must exist (a relative one in the current
// directory, where the process started).
OptionsResult parse_options(int argc, const char* const* argv, const ProgramInfo& program);

// The text of --help: the usage line, what the program is, and the options it takes, in the
// form man/genman.sh makes the manual page from.
std::string options_help(const ProgramInfo& program);

// FILE split where the platform takes it apart: the directory to change into (empty: the
// current one) and the file's name in it. A FILE that names a directory by its very form
// ("letters/", ".", "..") has no name; error says so (empty when the split is good).
struct DocumentPath {
  std::string directory;
  std::string name;
  std::string error;
};
DocumentPath split_document_path(const std::string& file);

// The options' relative paths (key script, screen and dump files, speaker log, clipboard,
// printer files, drives, data directory) made absolute against dir, for a run that changes
// its directory before the program starts: they still name what they named where the
// command was given.
void anchor_paths(Options* options, const std::string& dir);

// Before the program starts: makes FILE's directory the current one and keeps FILE's name
// there for named_document(). Refused (the reason returned, nothing changed) when the
// directory does not exist or cannot be entered, or FILE is a directory; a FILE that does
// not exist is good (a new document). Empty when done.
std::string enter_document_directory(const std::string& file);

// The program being run, as the process entry set it before anything else (a neutral one
// until then, and in tests that drive the platform directly).
const ProgramInfo& this_program();
void set_this_program(const ProgramInfo& program);

// The options of this run (defaults until the platform has started).
const Options& config();
Options& mutable_config();

}  // namespace platform
