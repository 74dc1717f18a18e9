// SPDX-License-Identifier: MIT
#include "core/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {

namespace {
// Turns a command line into an Options value, builds the --help text from the same option table,
// and moves the process into a document's directory. parse_options fills a result of its own and
// leaves the_config alone; a caller stores settings there through mutable_config. Relative paths
// on the command line are meant against the directory the program started in, and
// enter_document_directory changes that directory. So parsing belongs before that call, and
// anchor_paths needs the starting directory, found out beforehand, to make the paths absolute.
Options the_config;
// Stands in until set_this_program is called, so this_program always has something to refer to.
const ProgramInfo kNoProgram = {"oruvel", "oruvel", "Oruvel", false, "", 0};
const ProgramInfo* the_program = &kNoProgram;
std::string the_document_name;

// Matches only when '=' follows the name directly: "--printer-status=ready" is not taken for
// "--printer", because a '-' stands there. An option without '=' does not match, while "--keys="
// matches with an empty value, which the caller has to judge.
bool take_value(std::string_view arg, std::string_view name, std::string* value) {
  if (arg.size() <= name.size() || arg.substr(0, name.size()) != name || arg[name.size()] != '=')
    return false;
  *value = std::string(arg.substr(name.size() + 1));
  return true;
}

// Every platform option: its name, the part of the machine it belongs to (0: every
// program's) and its lines in --help. The parser refuses an option of a part the program
// does not use and --help lists only the others, so the two cannot disagree.
struct OptionRow {
  std::string_view name;
  // A set of bits, one for each part needed.
  unsigned uses;
  const char* help;
};
// clang-format off
constexpr OptionRow kOptionRows[] = {
  {"--backend", 0,
   "  --backend=sdl|tty|headless  how the program is shown: a window (sdl), this\n"
   "                              terminal (tty), or no screen, driven by a key\n"
   "                              script (headless). Default: sdl when there is a\n"
   "                              display, else tty.\n"},
  {"--keys", 0,
   "  --keys=FILE                 headless: the key script (without it, no input)\n"},
  {"--screen", 0,
   "  --screen=FILE               headless: write the final screen (.bin, .txt or\n"
   "                              .png)\n"},
  {"--dump-dir", 0,
   "  --dump-dir=DIR              headless: where the script's dump items write\n"},
  {"--speaker-log", kUsesSpeaker,
   "  --speaker-log=FILE          write every tone change as TIME_MS FREQ_HZ\n"},
  {"--clipboard", kUsesClipboard,
   "  --clipboard=FILE            headless: FILE is the desktop's clipboard\n"
   "                              (Shift-Ins pastes it, Ctrl-Ins writes it)\n"},
  {"--printer", kUsesPrinter,
   "  --printer=pdf:PATH          printouts drawn as PDF: PATH, then PATH-2 ...\n"
   "  --printer=png:DIR           printouts drawn as PNG pages (180 dpi) in DIR\n"
   "  --printer=file:PATH         raw printer bytes appended to PATH\n"
   "  --printer=pipe:COMMAND      raw printer bytes piped into COMMAND (a print\n"
   "                              queue)\n"},
  {"--printer-status", kUsesPrinterPort,
   "  --printer-status=ready|paper-out|error\n"
   "                              force the printer port status\n"},
  {"--drive", kUsesDrives,
   "  --drive=X:PATH              DOS drive X: is the host directory PATH, which\n"
   "                              must exist (repeatable)\n"},
  {"--data-dir", 0,
   "  --data-dir=DIR              where \\oruvel\\ is (default: ../share/oruvel\n"
   "                              beside the program)\n"},
};
// clang-format on

const OptionRow* find_row(std::string_view arg) {
  // Without an '=' find gives npos and the whole argument is the name.
  const std::string_view name = arg.substr(0, arg.find('='));
  for (const OptionRow& row : kOptionRows)
    if (row.name == name) return &row;
  return nullptr;
}

// An empty path means the option was not given and must stay empty, or it would turn into the
// directory itself. With dir "/home/me", "out.png" becomes "/home/me/out.png", and "/tmp/out.png"
// stays.
std::string anchored(const std::string& path, const std::string& dir) {
  if (path.empty() || path.front() == '/') return path;
  return dir + "/" + path;
}

}  // namespace

const ProgramInfo& this_program() { return *the_program; }
// Keeps the address, not a copy, so program must live as long as anything may call this_program.
void set_this_program(const ProgramInfo& program) { the_program = &program; }
const std::string& named_document() { return the_document_name; }

const Options& config() { return the_config; }
Options& mutable_config() { return the_config; }

OptionsResult parse_options(int argc, const char* const* argv, const ProgramInfo& program) {
  OptionsResult r;
  Options& o = r.options;
  bool operands_only = false;
  // argv[0] is the program's own name and is skipped.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string v;
    // Returns a copy of the whole result with the error set, so a branch can end the parse with
    // "return fail(...)". Options read up to then are still in it, so a caller must look at error
    // first.
    auto fail = [&](const std::string& why) {
      r.error = "option '" + std::string(arg) + "': " + why;
      return r;
    };
    // "-" alone is a name, as it is for every command that takes files.
    if (operands_only || arg.size() < 2 || arg[0] != '-') {
      if (!program.takes_document) {
        r.error = "'" + std::string(arg) + "': " + program.name +
                  " opens no file named on the command line (see --help)";
        return r;
      }
      // An empty argument gets here because it is shorter than two characters.
      if (arg.empty()) {
        r.error = "an empty FILE name";
        return r;
      }
      if (!o.document.empty()) {
        r.error = "one FILE only: '" + o.document + "' and '" + std::string(arg) + "'";
        return r;
      }
      o.document = arg;
      continue;
    }
    if (arg == "--") {
      // From here on every argument is a file name, even one that starts with '-'.
      operands_only = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      // The parse goes on after --help, so a mistake later on the line is still reported.
      o.help = true;
      continue;
    }
    if (arg == "--version") {
      o.version = true;
      continue;
    }
    const OptionRow* row = find_row(arg);
    // The mask leaves the bits the option needs and the program lacks. A row with 0 passes for
    // every program, and a name not in the table gives a null row and falls through to the last
    // else.
    if (row && (row->uses & ~program.uses) != 0) {
      r.error = "option '" + std::string(arg) + "': " + program.name + " has no use for " +
                std::string(row->name) + " (see --help)";
      return r;
    }
    if (take_value(arg, "--backend", &v)) {
      if (v == "sdl")
        o.backend = BackendKind::sdl;
      else if (v == "tty")
        o.backend = BackendKind::tty;
      else if (v == "headless")
        o.backend = BackendKind::headless;
      else if (v == "web")
        o.backend = BackendKind::web;
      else
        return fail("the back end is sdl, tty or headless");
    } else if (take_value(arg, "--keys", &v)) {
      if (v.empty()) return fail("needs a file name");
      o.keys_file = v;
    } else if (take_value(arg, "--screen", &v)) {
      // A value shorter than four characters gets an empty ext, which the next test refuses along
      // with any other ending.
      std::string_view ext = v.size() >= 4 ? std::string_view(v).substr(v.size() - 4) : "";
      if (ext != ".bin" && ext != ".txt" && ext != ".png")
        return fail("the screen file must end in .bin, .txt or .png");
      o.screen_file = v;
    } else if (take_value(arg, "--dump-dir", &v)) {
      if (v.empty()) return fail("needs a directory");
      o.dump_dir = v;
    } else if (take_value(arg, "--speaker-log", &v)) {
      if (v.empty()) return fail("needs a file name");
      o.speaker_log = v;
    } else if (take_value(arg, "--clipboard", &v)) {
      if (v.empty()) return fail("needs a file name");
      o.clipboard_file = v;
    } else if (take_value(arg, "--printer", &v)) {
      // The size tests demand something after the prefix, which is five characters long here and
      // four for pdf: and png:, so a bare "file:" is refused.
      const bool raw = (v.rfind("file:", 0) == 0 || v.rfind("pipe:", 0) == 0) && v.size() > 5;
      const bool pages = (v.rfind("pdf:", 0) == 0 || v.rfind("png:", 0) == 0) && v.size() > 4;
      if (!raw && !pages)
        return fail("the printer is file:PATH, pipe:COMMAND, pdf:PATH or png:DIRECTORY");
      o.printer = v;
    } else if (take_value(arg, "--printer-status", &v)) {
      if (v == "ready")
        o.printer_status = PrinterStatusForce::ready;
      else if (v == "paper-out")
        o.printer_status = PrinterStatusForce::paper_out;
      else if (v == "error")
        o.printer_status = PrinterStatusForce::error;
      else
        return fail("the printer status is ready, paper-out or error");
    } else if (take_value(arg, "--drive", &v)) {
      // The shortest value accepted is a letter, a colon and one character of path, such as "d:.";
      // its letter is stored as 'D'.
      if (v.size() < 3 || !std::isalpha(static_cast<unsigned char>(v[0])) || v[1] != ':')
        return fail("a drive is X:PATH");
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      if (letter == 'C') return fail("drive C: is the host file system and cannot be mapped");
      // A drive on nothing would only look empty, and what is saved there would fail: a
      // mistyped path is told now, before the program starts.
      const std::string dir = v.substr(2);
      struct stat st;
      // A relative path is looked up from the directory current at this moment, which is why
      // parsing has to come before any chdir.
      if (::stat(dir.c_str(), &st) != 0) return fail(dir + ": " + std::strerror(errno));
      if (!S_ISDIR(st.st_mode)) return fail(dir + " is not a directory");
      // A letter given twice is not refused; both entries are kept, in the order of the command
      // line.
      o.drives.emplace_back(letter, dir);
    } else if (take_value(arg, "--data-dir", &v)) {
      if (v.empty()) return fail("needs a directory");
      o.data_dir = v;
    } else {
      r.error = "unknown option '" + std::string(arg) + "' (see --help)";
      return r;
    }
  }
  return r;
}

std::string options_help(const ProgramInfo& program) {
  std::string h = "usage: " + std::string(program.name) + " [options]" +
                  (program.takes_document ? " [FILE]" : "") + "\n\n";
  if (program.about && *program.about) h += std::string(program.about) + "\n";
  for (const OptionRow& row : kOptionRows) {
    // The same mask as in parse_options, so an option is listed exactly when it would be accepted.
    if ((row.uses & ~program.uses) != 0) continue;
    if (row.name != "--printer") {
      h += row.help;
      continue;
    }
    // The default goes with the PDF files it is one of; a program that opens a named
    // document works in that document's directory.
    const std::string printer = row.help;
    // Cuts the row after its first line, the pdf: one, to slip the default in beneath it. The row
    // must keep pdf: first and on a single line, or the note lands in the wrong place.
    const std::size_t pdf_end = printer.find('\n') + 1;
    h += printer.substr(0, pdf_end);
    h += program.takes_document
             ? "                              (without --printer: oruvel-printout-N.pdf, a\n"
               "                              new file for every printout, in the directory\n"
               "                              the program works in: FILE's, when one is named)\n"
             : "                              (without --printer: oruvel-printout-N.pdf, a\n"
               "                              new file for every printout, in the directory\n"
               "                              the program started in)\n";
    h += printer.substr(pdf_end);
  }
  h += "  --help                      show this and exit\n"
       "  --version                   print the version and exit\n";
  return h;
}

DocumentPath split_document_path(const std::string& file) {
  DocumentPath d;
  // "a/b.txt" splits into "a" and "b.txt", and "/b.txt" into "/" and "b.txt". A name without a
  // slash leaves directory empty, which enter_document_directory takes as no need to move.
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) {
    d.name = file;
  } else {
    d.directory = slash == 0 ? "/" : file.substr(0, slash);
    d.name = file.substr(slash + 1);
  }
  if (file.empty()) {
    d.error = "an empty FILE name";
  } else if (d.name.empty() || d.name == "." || d.name == "..") {
    d.error = file + " is a directory, not a document";
  }
  return d;
}

void anchor_paths(Options* o, const std::string& dir) {
  for (std::string* path : {&o->keys_file, &o->screen_file, &o->dump_dir, &o->speaker_log,
                            &o->clipboard_file, &o->data_dir})
    *path = anchored(*path, dir);
  for (auto& drive : o->drives) drive.second = anchored(drive.second, dir);
  // pipe: is a command, run by the shell where the program works.
  for (const char* kind : {"pdf:", "png:", "file:"}) {
    // The path is cut from its prefix, anchored and joined again: with dir "/w", "pdf:out.pdf"
    // becomes "pdf:/w/out.pdf". An empty printer setting matches no prefix and stays empty.
    const std::size_t n = std::strlen(kind);
    if (o->printer.compare(0, n, kind) == 0)
      o->printer = kind + anchored(o->printer.substr(n), dir);
  }
}

std::string enter_document_directory(const std::string& file) {
  const DocumentPath d = split_document_path(file);
  if (!d.error.empty()) return d.error;
  // Looked at before anything changes, so that a refusal leaves the process where it was.
  struct stat st;
  // A failing stat is no error here, so a document that does not exist yet can still be named.
  if (::stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return file + " is a directory, not a document";
  if (!d.directory.empty() && ::chdir(d.directory.c_str()) != 0)
    return file + ": cannot enter its directory " + d.directory + ": " + std::strerror(errno);
  // Set only after the chdir has succeeded. The name has no directory part, so it holds good from
  // the new current directory.
  the_document_name = d.name;
  // An empty string means success; anything else is the message to show.
  return "";
}

}  // namespace platform
