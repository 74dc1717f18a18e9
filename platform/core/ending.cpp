// SPDX-License-Identifier: MIT
// The ends that nobody asked for. A signal handler only records the signal and wakes the
// wait; the rescue (the program's handler writing what must not be lost) runs in ordinary
// code, in the one wait that every wait of the programs goes through.
#include "core/ending.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/backend.h"
#include "core/machine.h"
#include "platform/program.h"

namespace platform {

namespace {

// clang-format off
constexpr int kEndSignals[] = {SIGHUP, SIGTERM, SIGQUIT, SIGINT};
// clang-format on

volatile sig_atomic_t g_signal = 0;  // the end signal that arrived, 0 for none
int g_wake[2] = {-1, -1};            // the handler writes a byte into [1]
bool g_installed = false;
bool g_rescuing = false;
bool g_shut_down = false;
bool g_close = false;

RescueHandler g_rescue = nullptr;
IdleHandler g_idle = nullptr;
int g_idle_ms = 0;

void on_end_signal(int sig) {
  if (g_signal == 0) g_signal = sig;
  if (g_wake[1] >= 0) {
    const int saved = errno;
    [[maybe_unused]] const ssize_t w = ::write(g_wake[1], "e", 1);
    errno = saved;
  }
}

const char* signal_words(int sig) {
  switch (sig) {
    case SIGHUP:
      return "ended by a hang-up signal (SIGHUP: the terminal or connection closed)";
    case SIGTERM:
      return "ended by a terminate signal (SIGTERM)";
    case SIGQUIT:
      return "ended by a quit signal (SIGQUIT)";
    case SIGINT:
      return "ended by an interrupt signal (SIGINT)";
    default:
      return "ended by a signal";
  }
}

std::string program_name() {
  const char* name = program_invocation_short_name;
  return name && *name ? name : "oruvel";
}

}  // namespace

void install_end_signals() {
  if (g_installed) return;
  g_installed = true;
  if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_end_signal;
  // A read or poll interrupted by the signal goes back to its wait, which then sees it.
  sa.sa_flags = SA_RESTART;
  for (int sig : kEndSignals) {
    struct sigaction old;
    ::sigaction(sig, nullptr, &old);
    // nohup, a background job: the signal the process was started ignoring stays ignored.
    if (old.sa_handler == SIG_IGN && !(old.sa_flags & SA_SIGINFO)) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

int end_wake_fd() { return g_wake[0]; }

bool end_pending() { return g_signal != 0 && !g_rescuing; }

bool rescuing() { return g_rescuing; }

void end_if_pending() {
  if (end_pending()) end_unasked(EndCause::signal, g_signal);
}

namespace {
int end_status(EndCause cause, int signal_number) {
  return cause == EndCause::signal && signal_number > 0 ? 128 + signal_number : 128 + SIGHUP;
}
}  // namespace

void end_unasked(EndCause cause, int signal_number) {
  // Called again from inside the rescue (the display lost while the window is given back,
  // a wait the handler should not have made): what could be kept is kept; end now.
  if (g_rescuing) std::_Exit(end_status(cause, signal_number));
  g_rescuing = true;
  std::string saved;
  if (g_rescue) saved = g_rescue();
  shutdown_backend();
  const char* why = "";
  switch (cause) {
    case EndCause::signal:
      why = signal_words(signal_number);
      break;
    case EndCause::terminal_lost:
      why = "ended: the terminal is gone (its input ended)";
      break;
    case EndCause::display_lost:
      why = "ended: the connection to the display was lost";
      break;
    case EndCause::window_destroyed:
      why = "ended: its window was destroyed";
      break;
  }
  const std::string name = program_name();
  std::fprintf(stderr, "%s: %s\n", name.c_str(), why);
  if (!saved.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), saved.c_str());
  std::fflush(stderr);
  std::exit(end_status(cause, signal_number));
}

void request_close() {
  g_close = true;
  machine().keyboard.close_esc_expected = true;
}

int idle_ms() { return g_idle_ms; }
bool has_idle_handler() { return g_idle != nullptr && g_idle_ms > 0; }
void run_idle_handler() {
  if (g_idle && !g_rescuing) g_idle();
}

void shutdown_backend() {
  if (g_shut_down) return;
  g_shut_down = true;
  if (Backend* b = backend()) b->shutdown();
}

void set_rescue_handler(RescueHandler handler) { g_rescue = handler; }
bool has_rescue_handler() { return g_rescue != nullptr; }

void set_idle_handler(int idle_ms, IdleHandler handler) {
  g_idle_ms = idle_ms;
  g_idle = handler;
}

bool close_requested() { return g_close && machine().keyboard.close_esc < 0; }

void take_close_request() {
  g_close = false;
  auto& kb = machine().keyboard;
  kb.close_esc_expected = false;
  // Its Esc, not read yet, goes with it: it would answer the question the program asks now.
  if (kb.close_esc >= 0 && static_cast<std::size_t>(kb.close_esc) < kb.queue.size())
    kb.queue.erase(kb.queue.begin() + kb.close_esc);
  kb.close_esc = -1;
}

std::string rescue_directory() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = std::string(home) + "/.local/share";
  } else {
    return {};
  }
  // Made one level at a time, each private to the user as such directories are.
  std::string dir;
  std::size_t from = 1;
  const std::string whole = base + "/oruvel";
  for (;;) {
    const std::size_t slash = whole.find('/', from);
    dir = whole.substr(0, slash);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  struct stat st;
  if (::stat(whole.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  return whole;
}

std::string home_relative(const std::string& host_path) {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return host_path;
  std::string prefix = home;
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  if (prefix.size() > 1 && host_path.size() > prefix.size() &&
      host_path.compare(0, prefix.size(), prefix) == 0 && host_path[prefix.size()] == '/') {
    std::string shown(1, '~');  // (built up: "~" + ... trips GCC 12's -Wrestrict)
    shown += host_path.substr(prefix.size());
    return shown;
  }
  return host_path;
}

}  // namespace platform
