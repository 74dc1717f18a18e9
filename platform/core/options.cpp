#include "core/options.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace platform {

namespace {
Options the_config;
const ProgramInfo kNoProgram = {"oruvel", "oruvel", "Oruvel", false};
const ProgramInfo* the_program = &kNoProgram;

bool take_value(std::string_view arg, std::string_view name, std::string* value) {
  if (arg.size() <= name.size() || arg.substr(0, name.size()) != name || arg[name.size()] != '=')
    return false;
  *value = std::string(arg.substr(name.size() + 1));
  return true;
}
}  // namespace

const ProgramInfo& this_program() { return *the_program; }
void set_this_program(const ProgramInfo& program) { the_program = &program; }

const Options& config() { return the_config; }
Options& mutable_config() { return the_config; }

OptionsResult parse_options(int argc, const char* const* argv) {
  OptionsResult r;
  Options& o = r.options;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::string v;
    auto fail = [&](const std::string& why) {
      r.error = "option '" + std::string(arg) + "': " + why;
      return r;
    };
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (take_value(arg, "--backend", &v)) {
      if (v == "sdl") o.backend = BackendKind::sdl;
      else if (v == "tty") o.backend = BackendKind::tty;
      else if (v == "headless") o.backend = BackendKind::headless;
      else if (v == "web") o.backend = BackendKind::web;
      else return fail("the back end is sdl, tty or headless");
    } else if (take_value(arg, "--keys", &v)) {
      if (v.empty()) return fail("needs a file name");
      o.keys_file = v;
    } else if (take_value(arg, "--screen", &v)) {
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
      const bool raw = (v.rfind("file:", 0) == 0 || v.rfind("pipe:", 0) == 0) && v.size() > 5;
      const bool pages = (v.rfind("pdf:", 0) == 0 || v.rfind("png:", 0) == 0) && v.size() > 4;
      if (!raw && !pages)
        return fail("the printer is file:PATH, pipe:COMMAND, pdf:PATH or png:DIRECTORY");
      o.printer = v;
    } else if (take_value(arg, "--printer-status", &v)) {
      if (v == "ready") o.printer_status = PrinterStatusForce::ready;
      else if (v == "paper-out") o.printer_status = PrinterStatusForce::paper_out;
      else if (v == "error") o.printer_status = PrinterStatusForce::error;
      else return fail("the printer status is ready, paper-out or error");
    } else if (take_value(arg, "--drive", &v)) {
      if (v.size() < 3 || !std::isalpha(static_cast<unsigned char>(v[0])) || v[1] != ':')
        return fail("a drive is X:PATH");
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      if (letter == 'C') return fail("drive C: is the host file system and cannot be mapped");
      // A drive on nothing would only look empty, and what is saved there would fail: a
      // mistyped path is told now, before the program starts.
      const std::string dir = v.substr(2);
      struct stat st;
      if (::stat(dir.c_str(), &st) != 0) return fail(dir + ": " + std::strerror(errno));
      if (!S_ISDIR(st.st_mode)) return fail(dir + " is not a directory");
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

std::string options_help(const char* program_name) {
  std::string p = program_name;
  return "usage: " + p + " [options]\n"
         "\n"
         "  --backend=sdl|tty|headless  how the program is shown: a window (sdl), this terminal\n"
         "                              (tty), or no screen, driven by a key script (headless).\n"
         "                              Default: sdl when there is a display, else tty.\n"
         "  --keys=FILE                 headless: the key script (without it, no input)\n"
         "  --screen=FILE               headless: write the final screen (.bin, .txt or .png)\n"
         "  --dump-dir=DIR              headless: where the script's dump items write\n"
         "  --speaker-log=FILE          write every tone change as TIME_MS FREQ_HZ\n"
         "  --clipboard=FILE            headless: FILE is the desktop's clipboard (Shift-Ins\n"
         "                              pastes it, Ctrl-Ins writes it)\n"
         "  --printer=pdf:PATH          printouts drawn as PDF: PATH, then PATH-2 ...\n"
         "  --printer=png:DIR           printouts drawn as PNG pages (180 dpi) in DIR\n"
         "  --printer=file:PATH         raw printer bytes appended to PATH\n"
         "  --printer=pipe:COMMAND      raw printer bytes piped into COMMAND (a print queue)\n"
         "                              (default: oruvel-printout-N.pdf, a new file for\n"
         "                              every printout, in the starting directory)\n"
         "  --printer-status=ready|paper-out|error   force the printer port status\n"
         "  --drive=X:PATH              DOS drive X: is the host directory PATH, which must\n"
         "                              exist (repeatable)\n"
         "  --data-dir=DIR              where \\oruvel\\ is (default: ../share/oruvel beside\n"
         "                              the program)\n"
         "  --help, --version           print and exit\n";
}

}  // namespace platform
