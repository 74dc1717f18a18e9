// SPDX-License-Identifier: MIT
// The process entry of both programs: the platform's options are consumed here, the back
// end is started, and then the program's own dos_main runs.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/backend.h"
#include "core/dosfs.h"
#include "core/ending.h"
#include "core/keyscript.h"
#include "core/machine.h"
#include "core/options.h"
#include "core/printer.h"
#include "core/speaker.h"
#include "headless/headless.h"
#include "hostfile/hostfile.h"
#include "oruvel/version.h"
#include "platform/program.h"
#ifdef ORUVEL_WEB
#include "web/web_backend.h"
#else
#include "tty/tty_backend.h"
#endif
#ifdef ORUVEL_HAVE_SDL
#include "sdl/sdl_backend.h"
#endif

namespace {

const char* program_name = "oruvel";

// Everything that must happen however the program ends: by returning from dos_main, by
// exit(), or when a headless run has used up its key script.
void at_exit() {
  platform::printer_flush_at_exit();
  platform::shutdown_backend();
  platform::speaker_close_log();
  // Where the drawn printouts went, once the terminal is the user's again.
  for (const std::string& line : platform::printer_take_report())
    std::fprintf(stderr, "%s: %s\n", program_name, line.c_str());
}

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_name, message.c_str());
  std::exit(2);
}

std::unique_ptr<platform::Backend> start_headless(const platform::Options& o) {
  std::vector<platform::ScriptItem> items;
  if (!o.keys_file.empty()) {
    // Only a regular file is a script, as for every file the programs read: a directory
    // reads as nothing, a device for ever, and a FIFO held the open until a writer came.
    // (The script is parsed whole before the run, so a pipe could not feed keys as they
    // come anyway.)
    const int fd = hostfile::open_regular_file(o.keys_file.c_str(), O_RDONLY);
    if (fd < 0) fail("cannot read the key script " + o.keys_file);
    std::string text;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fd, chunk, sizeof chunk)) != 0) {
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail("cannot read the key script " + o.keys_file);
      text.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    auto script = platform::parse_key_script(text);
    if (!script.error.empty()) fail(o.keys_file + ":" + script.error);
    items = std::move(script.items);
  }
  return std::make_unique<platform::HeadlessBackend>(std::move(items), o.screen_file, o.dump_dir);
}

}  // namespace

int main(int argc, char** argv) {
  platform::set_this_program(kProgram);
  program_name = kProgram.name;
  auto parsed = platform::parse_options(argc, argv, kProgram);
  if (!parsed.error.empty()) fail(parsed.error);
  platform::Options& o = parsed.options;
  if (o.help) {
    std::fputs(platform::options_help(kProgram).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (o.version) return oruvel::PrintVersion(program_name);
  if (!o.document.empty()) {
    // The program works in the document's directory, where a file manager or a shell found
    // it: its file list, its saves and its printouts are there, and its DOS names are the
    // names of that directory. The options still name what they named where the command
    // was given, and the DOS layer and the printer take the new directory as the one they
    // started in.
    std::error_code no_cwd;
    const std::filesystem::path cwd = std::filesystem::current_path(no_cwd);
    if (!no_cwd) platform::anchor_paths(&o, cwd.string());
    const std::string error = platform::enter_document_directory(o.document);
    if (!error.empty()) fail(error);
    platform::dosfs_reset();
    platform::printer_reset();
  }

  platform::BackendKind kind = o.backend;
#ifdef ORUVEL_WEB
  // In the browser the page is the only screen there is.
  if (kind == platform::BackendKind::automatic) kind = platform::BackendKind::web;
#endif
  const bool automatic = kind == platform::BackendKind::automatic;
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  if (automatic) {
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (display)
      kind = platform::BackendKind::sdl;
    else if (terminal)
      kind = platform::BackendKind::tty;
    else
      fail(
          "there is neither a display nor a terminal here; use --backend=headless with a key "
          "script");
  }
  if (!o.keys_file.empty() && kind != platform::BackendKind::headless)
    fail("--keys is for the headless back end");

  platform::mutable_config() = o;
  platform::reset_machine();
  // A save written in place keeps the old text in the user's data directory when the
  // document's own directory takes no backup.
  hostfile::set_backup_directory([] { return platform::rescue_directory(); });
  // A back end takes over its host (the terminal, a window) only at its first wait, so a
  // failure until then leaves the host as it was.
  std::unique_ptr<platform::Backend> b;
  std::string error;
  if (kind == platform::BackendKind::sdl) {
#ifdef ORUVEL_HAVE_SDL
    b = platform::make_sdl_backend(&error);
#else
    error =
        "the sdl back end was not built (SDL2 was missing); use --backend=tty or "
        "--backend=headless";
#endif
    // Chosen by default, a window that cannot open gives way to the terminal, if there is one.
    if (!b && automatic && terminal) {
      std::fprintf(stderr, "%s: %s; using the terminal\n", program_name, error.c_str());
      kind = platform::BackendKind::tty;
    }
  }
#ifdef ORUVEL_WEB
  if (kind == platform::BackendKind::web) b = platform::make_web_backend(&error);
  if (kind == platform::BackendKind::tty) error = "there is no terminal in the browser";
  if (kind == platform::BackendKind::sdl) error = "there is no window but the page in the browser";
#else
  if (kind == platform::BackendKind::web)
    error = "the web back end runs only in the browser build (./oruvel.sh web)";
  if (kind == platform::BackendKind::tty) b = platform::make_tty_backend(&error);
#endif
  if (kind == platform::BackendKind::headless) b = start_headless(o);
  if (!b) fail(error);
  platform::set_backend(std::move(b));
  // From here a hang-up, terminate, quit or interrupt signal ends the program through its
  // rescue, at the next wait.
  platform::install_end_signals();
  if (!o.speaker_log.empty() && !platform::speaker_open_log(o.speaker_log))
    fail("cannot create the speaker log " + o.speaker_log);
  std::atexit(at_exit);
  std::exit(dos_main());
}
