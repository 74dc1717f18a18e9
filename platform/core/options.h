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
  std::string keys_file;         // headless key script; empty: no input
  std::string screen_file;       // final screen, written when the run ends; empty: none
  std::string dump_dir = ".";    // where "dump NAME" items write
  std::string speaker_log;       // tone changes "TIME_MS FREQ_HZ"; empty: none
  std::string clipboard_file;    // headless: the file that is the desktop's clipboard; empty:
                                 // one kept in memory for the run
  // Printer sink: pdf:PATH, png:DIR, file:PATH or pipe:COMMAND; empty: a PDF per printout.
  std::string printer;
  PrinterStatusForce printer_status = PrinterStatusForce::from_sink;
  std::vector<std::pair<char, std::string>> drives;  // extra DOS drives: letter (A-Z), host dir
  std::string data_dir;          // what "\oruvel\" stands for; empty: found from the executable
  bool help = false;
  bool version = false;
};

struct OptionsResult {
  Options options;
  std::string error;  // empty when the command line was good
};

// Parses argv[1] ... argv[argc - 1]. Touches no file, except that the directory of each
// --drive must exist (a relative one in the current directory, where the process started).
OptionsResult parse_options(int argc, const char* const* argv);

// The text of --help.
std::string options_help(const char* program_name);

// The program being run, as the process entry set it before anything else (a neutral one
// until then, and in tests that drive the platform directly).
const ProgramInfo& this_program();
void set_this_program(const ProgramInfo& program);

// The options of this run (defaults until the platform has started).
const Options& config();
Options& mutable_config();

}  // namespace platform
