// SPDX-License-Identifier: MIT
#include "tty/tty_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>
#include <vector>

#include "core/ending.h"
#include "core/machine.h"
#include "core/speaker.h"
#include "tty/tty_clipboard.h"
#include "tty/tty_decode.h"
#include "tty/tty_frame.h"

namespace platform {
namespace {

// Whether the terminal TERM names fills what it erases with the background in force, as its
// compiled terminfo entry says (looked for where the terminfo library looks: $TERMINFO,
// ~/.terminfo, then the system's directories, each by first letter or its hex code). A
// terminal without an entry is taken to have none: blanks written cost bytes, not colours.
bool terminal_has_bce(const char* term) {
  if (term == nullptr || *term == '\0' || std::strchr(term, '/') != nullptr) return false;
  std::vector<std::string> dirs;
  if (const char* t = std::getenv("TERMINFO"); t != nullptr && *t != '\0') dirs.emplace_back(t);
  if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0')
    dirs.push_back(std::string(h) + "/.terminfo");
  for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    dirs.emplace_back(d);
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const std::string& dir : dirs) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      const int fd = ::open((dir + "/" + sub + "/" + term).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      std::string entry;
      char buf[4096];
      ssize_t n;
      while (entry.size() < (1u << 16) && (n = ::read(fd, buf, sizeof buf)) > 0)
        entry.append(buf, static_cast<std::size_t>(n));
      ::close(fd);
      return terminfo_bce(entry);
    }
  }
  return false;
}

// --- What the signal handlers use: only plain data and async-signal-safe calls. ---------

// Into the alternate screen with autowrap off (a write in the last column must never scroll),
// bracketed paste on (a paste comes marked, as one paste, never as keys that would run
// commands), Meta and Alt sent as an Esc prefix (xterm's modes 1036 and 1039: a terminal that
// would set the eighth bit instead sends a letter typed text could also be) and the question
// whether that took, colours reset and the screen cleared; and back: bracketed paste off (the
// shell after us may not expect it), Meta as it was by default, colours, autowrap, the
// terminal's own cursor shape, a visible cursor, the main screen.
constexpr char kEnter[] =
    "\x1b[?1049h\x1b[?7l\x1b[?2004h\x1b[?1036h\x1b[?1039h\x1b[?1036$p\x1b[0m\x1b[2J";
constexpr char kLeave[] =
    "\x1b[?2004l\x1b[?1039l\x1b[?1036l\x1b[0m\x1b[?7h\x1b[0 q\x1b[?25h\x1b[?1049l";

int g_in = STDIN_FILENO;
int g_out = STDOUT_FILENO;
struct termios g_saved;  // the terminal as we found it
struct termios g_raw;    // as we run it
volatile sig_atomic_t g_taken = 0;
int g_wake[2] = {-1, -1};  // self-pipe: SIGWINCH and a return from a stop wake the wait

// Faults and limits that end the process at once (the terminal must be given back first),
// and the actions that were there before, which take over again once it has been. The
// signals sent to end the program (hang-up, terminate, quit, interrupt) are the core's: they
// end it through the program's rescue, at the wait.
// clang-format off
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS,
                                 SIGXCPU, SIGXFSZ};
// clang-format on
constexpr int kFatalCount = static_cast<int>(sizeof kFatalSignals / sizeof kFatalSignals[0]);
struct sigaction g_old_actions[kFatalCount];
struct sigaction g_old_winch;
struct sigaction g_old_tstp;
bool g_handlers_installed = false;

void write_raw(const char* s, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(g_out, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p = {g_out, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      return;  // the terminal is gone: nothing more can be shown
    }
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}

void restore_terminal() {
  if (!g_taken) return;
  g_taken = 0;
  write_raw(kLeave, sizeof kLeave - 1);
  ::tcsetattr(g_in, TCSADRAIN, &g_saved);
}

void take_terminal() {
  if (g_taken) return;
  ::tcsetattr(g_in, TCSADRAIN, &g_raw);
  write_raw(kEnter, sizeof kEnter - 1);
  g_taken = 1;
}

void wake() {
  if (g_wake[1] >= 0) {
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t w = ::write(g_wake[1], "w", 1);
    errno = saved_errno;
  }
}

void on_fatal(int sig) {
  restore_terminal();
  for (int i = 0; i < kFatalCount; ++i)
    if (kFatalSignals[i] == sig) ::sigaction(sig, &g_old_actions[i], nullptr);
  // Blocked while this handler runs: the signal takes its old course as soon as it returns
  // (a fault recurs at the same instruction and meets the old action there).
  ::raise(sig);
}

void on_winch(int) { wake(); }

// A stop (kill -TSTP; Ctrl-Z reaches the program as a key) gives the terminal back while the
// process is stopped and takes it again, redrawn, when it continues.
void on_tstp(int) {
  const bool was_taken = g_taken != 0;
  restore_terminal();
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  struct sigaction mine;
  ::sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
  ::sigaction(SIGTSTP, &mine, nullptr);
  if (was_taken) {
    take_terminal();
    wake();
  }
}

void install_handlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = on_fatal;
  for (int i = 0; i < kFatalCount; ++i) {
    ::sigaction(kFatalSignals[i], nullptr, &g_old_actions[i]);
    // A signal the process was started ignoring (nohup, a background job) stays ignored.
    if (g_old_actions[i].sa_handler == SIG_IGN && !(g_old_actions[i].sa_flags & SA_SIGINFO))
      continue;
    ::sigaction(kFatalSignals[i], &sa, nullptr);
  }
  sa.sa_handler = on_winch;
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &sa, &g_old_winch);
  sa.sa_handler = on_tstp;
  ::sigaction(SIGTSTP, &sa, &g_old_tstp);
}

// --- The back end ------------------------------------------------------------------------

// How long the rest of an escape sequence may take to follow its ESC before the ESC counts as
// the Esc key alone. Terminals send a key's sequence in one write; this covers a slow link.
constexpr std::uint64_t kEscapeMs = 50;
// How long a paste may go without a byte before it is given up on: its text so far is
// delivered and what comes after is keys again. A paste's end marker always comes from a
// terminal that sent its start, so this only keeps the keyboard from being swallowed by a
// paste whose end was lost; it is long enough for a stalled link to catch up.
constexpr std::uint64_t kPasteStallMs = 10000;

std::uint64_t monotonic_ms() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// How long a terminal may take to answer the first width sample's position request, and
// each later one; a terminal that does not answer gets the C library's widths. The whole
// measurement never takes longer than the last limit.
constexpr std::uint64_t kFirstAnswerMs = 500;
constexpr std::uint64_t kNextAnswerMs = 250;
constexpr std::uint64_t kMeasureMs = 3000;

// The columns the C library gives text, in the user's locale or, when that is not UTF-8,
// in C.UTF-8 (the locale of the thread only for the call: the program's stays as it is).
// One column a code point where neither is to be had.
int c_library_width(const std::string& text) {
  int points = 0;
  for (char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  static const locale_t utf8 = [] {
    locale_t l = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (l != static_cast<locale_t>(0) && std::strcmp(::nl_langinfo_l(CODESET, l), "UTF-8") != 0) {
      ::freelocale(l);
      l = static_cast<locale_t>(0);
    }
    if (l == static_cast<locale_t>(0))
      l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return l;
  }();
  if (utf8 == static_cast<locale_t>(0)) return points;
  const locale_t was = ::uselocale(utf8);
  int columns = 0;
  std::mbstate_t state{};
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0 && columns >= 0) {
    wchar_t wc = 0;
    const std::size_t n = std::mbrtowc(&wc, p, left, &state);
    if (n == 0 || n > left) {
      columns = -1;
      break;
    }
    const int w = ::wcwidth(wc);
    columns = w < 0 ? -1 : columns + w;
    p += n;
    left -= n;
  }
  ::uselocale(was);
  return columns < 0 ? points : columns;
}

class TtyBackend : public Backend {
 public:
  TtyBackend() : start_ms_(monotonic_ms()) {}
  ~TtyBackend() override { leave(); }

  void wait(int timeout_ms, bool want_input) override;
  std::uint64_t now_ms() override { return monotonic_ms() - start_ms_; }
  // The terminal has no speaker: tones go to the host's sound device, where there is one.
  void tone(unsigned freq_hz) override { speaker_.tone(freq_hz, now_ms()); }
  bool has_graphics() override { return false; }
  bool has_mouse() override { return false; }
  void shutdown() override { leave(); }
  bool clipboard_put(const std::string& utf8) override;

 private:
  void check_size();
  void measure_widths();
  void show();
  void show_too_small();
  bool read_input(bool deliver);
  bool decode_pending(bool timed_out, bool deliver);
  bool deliver_decoded(const TerminalDecode& d, bool deliver_keys);
  bool paste_may_have_ended(std::size_t new_bytes) const;
  // Gives the terminal back, then says why the tones were silent, where they were.
  void leave() {
    restore_terminal();
    speaker_.end(stderr);
  }

  std::uint64_t start_ms_;
  bool started_ = false;
  bool too_small_ = false;
  bool small_shown_ = false;
  int columns_ = kTextColumns;
  int rows_ = kTextRows;

  bool have_shown_ = false;  // shown_ is on the terminal
  TermFrame shown_;
  TermState state_;
  TermWidths widths_;
  // Position reports asked for and not come yet: when they come, however late, they are no
  // keys (see decode_terminal_input).
  int reports_awaited_ = 0;
  // Whether "ä" and the other Latin-1 forms of letters may be Alt-letters: until the terminal
  // says that it sends Meta as an Esc prefix (see decode_terminal_input).
  bool latin_alt_ = true;
  // What shown_ was built from, to skip rebuilding an unchanged frame.
  std::array<std::uint16_t, kTextColumns * kTextRows> shown_page_{};
  bool shown_glyphs_[256] = {};
  int shown_cursor_[4] = {};

  std::string pending_;           // input bytes that do not make a whole key yet
  std::uint64_t pending_ms_ = 0;  // when the last of them came
  // pending_ continues a paste cut at its size bound (its start marker gone), and: pending_
  // is a paste waiting for its end marker (see decode_terminal_input).
  bool in_paste_ = false;
  bool paste_unfinished_ = false;

  HostSpeaker speaker_;  // the tones, on the host's sound device
};

// The program's copy: kept for Shift-Ins, and given to the terminal's own clipboard, so
// that the desktop's other programs can paste it (over ssh too: the terminal is on the
// user's desktop). Written between frames, as frames are, from the one thread that draws, so
// it never lands inside one. Terminals do not answer the sequence, and one that does not
// know it ignores it: whether the desktop took the text cannot be known, so the copy counts
// as done once it is kept.
bool TtyBackend::clipboard_put(const std::string& utf8) {
  Backend::clipboard_put(utf8);
  if (g_taken) {
    const std::string seq = clipboard_sequence(utf8);
    write_raw(seq.data(), seq.size());
  }
  return true;
}

void TtyBackend::check_size() {
  struct winsize ws;
  if (::ioctl(g_out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    columns_ = ws.ws_col;
    rows_ = ws.ws_row;
  }
  too_small_ = columns_ < kTextColumns || rows_ < kTextRows;
  // A resize may have lost or moved anything: draw it all again.
  have_shown_ = false;
  small_shown_ = false;
}

// Writes every kind of text the frames may hold whose width terminals disagree on, each
// followed by a cursor position request, and takes the widths from the answers; bytes that
// come meanwhile and are no answer (keys typed) go to the key decoder. Before the first
// frame, which clears what the samples left.
void TtyBackend::measure_widths() {
  const std::vector<std::string>& samples = width_samples();
  const std::string probe = width_probe(samples);
  write_raw(probe.data(), probe.size());
  std::vector<int> reports;
  std::string input;
  const std::uint64_t start = monotonic_ms();
  std::uint64_t last = start;
  while (reports.size() < samples.size()) {
    const std::uint64_t now = monotonic_ms();
    const std::uint64_t until = std::min(
        start + kMeasureMs, reports.empty() ? start + kFirstAnswerMs : last + kNextAnswerMs);
    if (now >= until) break;
    struct pollfd fds[2] = {{g_in, POLLIN, 0}, {end_wake_fd(), POLLIN, 0}};
    const int r = ::poll(fds, 2, static_cast<int>(until - now));
    if (end_pending()) break;  // the wait acts on it
    if (r <= 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[4096];
    const ssize_t n = ::read(g_in, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // the terminal is gone: the wait finds it so
    input.append(buf, static_cast<std::size_t>(n));
    const std::size_t had = reports.size();
    take_position_reports(input, false, reports, pending_);
    if (reports.size() > had) last = monotonic_ms();
  }
  take_position_reports(input, true, reports, pending_);
  if (!pending_.empty()) pending_ms_ = monotonic_ms();
  reports_awaited_ = static_cast<int>(samples.size() - reports.size());
  widths_ = widths_from_reports(samples, reports, c_library_width);
  widths_.bce = terminal_has_bce(std::getenv("TERM"));
}

void TtyBackend::show() {
  const Machine& m = machine();
  const VideoState& v = m.video;
  const int cursor[4] = {v.cursor_x, v.cursor_y, v.cursor_start, v.cursor_end};
  if (have_shown_ && m.page == shown_page_ &&
      std::memcmp(cursor, shown_cursor_, sizeof cursor) == 0 &&
      std::memcmp(v.user_glyph, shown_glyphs_, sizeof shown_glyphs_) == 0)
    return;
  TermFrame next = frame_from_page(m.page.data(), v.user_glyph, v.cursor_x, v.cursor_y,
                                   v.cursor_start, v.cursor_end);
  std::string out;
  if (!have_shown_) {
    out = "\x1b[0m\x1b[2J";
    state_ = TermState{};
  }
  out += encode_frame(have_shown_ ? &shown_ : nullptr, next, widths_, state_);
  write_raw(out.data(), out.size());
  shown_ = std::move(next);
  have_shown_ = true;
  shown_page_ = m.page;
  std::memcpy(shown_glyphs_, v.user_glyph, sizeof shown_glyphs_);
  std::memcpy(shown_cursor_, cursor, sizeof cursor);
}

// The words joined by spaces into lines of at most width characters; a word longer than
// that is cut.
std::vector<std::string> wrap_words(const std::vector<std::string>& words, std::size_t width) {
  std::vector<std::string> lines;
  if (width == 0) return lines;
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    while (line.size() > width) {
      lines.push_back(line.substr(0, width));
      line.erase(0, width);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The words of text, split at its spaces.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i <= text.size();) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return words;
}

void TtyBackend::show_too_small() {
  if (small_shown_) return;
  small_shown_ = true;
  const std::string size = std::to_string(columns_) + " x " + std::to_string(rows_);
  // Ctrl-C ends the program at once, as an interrupt signal does: not its own way out, so
  // the document is not saved; the rescue keeps what it can.
  const std::string end = has_rescue_handler()
                              ? "press Ctrl-C to end the program at once, its unsaved work kept in "
                                "a recovery file."
                              : "press Ctrl-C to end the program at once, without saving.";
  const auto width = static_cast<std::size_t>(columns_);
  // A size is one word: "80 x 25" never breaks.
  std::vector<std::string> words = words_of("Oruvel needs a terminal of at least");
  words.push_back("80 x 25;");
  for (std::string& w : words_of("this one is")) words.push_back(std::move(w));
  words.push_back(size + ".");
  for (std::string& w : words_of("Enlarge it, or " + end)) words.push_back(std::move(w));
  std::vector<std::string> lines = wrap_words(words, width);
  if (lines.size() > static_cast<std::size_t>(rows_))
    lines = wrap_words(
        {"Needs", "80 x 25,", "has", size + ":", "enlarge,", "or", "Ctrl-C", "ends", "now"}, width);
  if (lines.size() > static_cast<std::size_t>(rows_)) lines.resize(static_cast<std::size_t>(rows_));
  std::string out = "\x1b[0m\x1b[2J\x1b[?25l";
  for (std::size_t y = 0; y < lines.size(); ++y)
    out += "\x1b[" + std::to_string(y + 1) + "H" + lines[y];
  write_raw(out.data(), out.size());
  state_ = TermState{};
}

bool TtyBackend::decode_pending(bool timed_out, bool deliver_keys) {
  const TerminalDecode d =
      decode_terminal_input(pending_, timed_out, in_paste_, reports_awaited_, latin_alt_);
  reports_awaited_ -= d.reports_taken;
  if (d.meta_mode >= 0) latin_alt_ = d.meta_mode != 1 && d.meta_mode != 3;
  return deliver_decoded(d, deliver_keys);
}

bool TtyBackend::deliver_decoded(const TerminalDecode& d, bool deliver_keys) {
  pending_.erase(0, d.consumed);
  in_paste_ = d.in_paste;
  paste_unfinished_ = d.paste_unfinished;
  if (!deliver_keys) {
    // Held by a terminal too small to show the program, the user has one way out: Ctrl-C
    // ends it as an interrupt signal does, through the rescue. A paste there is lost.
    for (const TerminalKey& k : d.keys)
      if (k.kind == TerminalKey::Kind::key && !k.extended && k.first == 3)
        end_unasked(EndCause::signal, SIGINT);
    return false;
  }
  for (const TerminalKey& k : d.keys) {
    switch (k.kind) {
      case TerminalKey::Kind::key:
        deliver_key(k.first, k.scan, k.extended);
        break;
      case TerminalKey::Kind::paste:
        deliver_paste(k.text);
        break;
      case TerminalKey::Kind::clipboard_paste:
        deliver_clipboard_paste();
        break;
    }
  }
  return !d.keys.empty();
}

// Whether the new_bytes just added to an unfinished paste can change what the decoder makes
// of it: they complete its end marker or take it past the size bound. A long paste comes in
// many reads; decoding all it holds again at each of them would cost its size every time.
bool TtyBackend::paste_may_have_ended(std::size_t new_bytes) const {
  if (pending_.size() > kMaxPasteBytes) return true;
  constexpr std::string_view kEnd = "\x1b[201~";
  const std::size_t look = std::min(pending_.size(), new_bytes + kEnd.size() - 1);
  return std::string_view(pending_).substr(pending_.size() - look).find(kEnd) !=
         std::string_view::npos;
}

bool TtyBackend::read_input(bool deliver) {
  char buf[4096];
  const ssize_t n = ::read(g_in, buf, sizeof buf);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    // The terminal hung up (the window closed, the ssh link dropped): no key can come any
    // more. The program keeps what it can and ends.
    end_unasked(EndCause::terminal_lost);
  }
  pending_.append(buf, static_cast<std::size_t>(n));
  pending_ms_ = monotonic_ms();
  if (paste_unfinished_ && !paste_may_have_ended(static_cast<std::size_t>(n))) return false;
  return decode_pending(false, deliver);
}

void TtyBackend::wait(int timeout_ms, bool want_input) {
  if (!started_) {
    started_ = true;
    install_handlers();
    take_terminal();
    check_size();
    measure_widths();
  }
  const bool forever = timeout_ms < 0;
  const std::uint64_t deadline =
      monotonic_ms() + (forever ? 0u : static_cast<std::uint64_t>(timeout_ms));
  bool delivered = false;
  bool polled = false;  // even a wait of 0 ms looks at the input once
  for (;;) {
    if (too_small_)
      show_too_small();
    else
      show();
    if (delivered && want_input) return;
    const std::uint64_t now = monotonic_ms();
    // An unfinished paste waits for its end, past the Esc time-out, unless the link has
    // gone quiet for so long that its end must have been lost.
    if (paste_unfinished_ && now >= pending_ms_ + kPasteStallMs) {
      if (deliver_decoded(end_unfinished_paste(pending_, in_paste_), !too_small_)) delivered = true;
      continue;
    }
    if (!paste_unfinished_ && !pending_.empty() && now >= pending_ms_ + kEscapeMs &&
        decode_pending(true, !too_small_)) {
      delivered = true;
      continue;
    }
    // While the terminal is too small the program is held here, whatever it waited for.
    const bool timed = !forever && !too_small_;
    if (timed && polled && now >= deadline) return;
    int limit_ms = -1;
    if (timed) limit_ms = deadline > now ? static_cast<int>(deadline - now) : 0;
    if (!pending_.empty() || paste_unfinished_) {
      const std::uint64_t due = pending_ms_ + (paste_unfinished_ ? kPasteStallMs : kEscapeMs);
      const int escape_ms = due > now ? static_cast<int>(due - now) : 0;
      if (limit_ms < 0 || escape_ms < limit_ms) limit_ms = escape_ms;
    }
    speaker_.idle(now_ms());
    limit_ms = speaker_.wait_limit_ms(limit_ms, now_ms());
    struct pollfd fds[3] = {{g_in, POLLIN, 0}, {g_wake[0], POLLIN, 0}, {end_wake_fd(), POLLIN, 0}};
    const int r = ::poll(fds, 3, limit_ms);
    polled = true;
    // An end signal: the core's wait ends the program through its rescue.
    if (end_pending()) return;
    if (r < 0) continue;  // another signal: look again
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(g_wake[0], drain, sizeof drain) > 0) {
      }
      check_size();
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
      delivered = read_input(!too_small_) || delivered;
  }
}

}  // namespace

std::unique_ptr<Backend> make_tty_backend(std::string* error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    *error = "the tty back end needs standard input and output on a terminal";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    *error = "the terminal (TERM) cannot move its cursor or show colours; use --backend=sdl";
    return nullptr;
  }
  if (::tcgetattr(STDIN_FILENO, &g_saved) != 0) {
    *error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return nullptr;
  }
  if (g_wake[0] < 0 && ::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  g_raw = g_saved;
  g_raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
  g_raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  g_raw.c_cflag |= CS8;
  // No key makes a signal: Ctrl-C, Ctrl-\ and Ctrl-Z arrive as the bytes 3, 28 and 26, as
  // the PC's keyboard gives them, and the editor treats them as it treats any control key.
  g_raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  g_raw.c_cc[VMIN] = 1;
  g_raw.c_cc[VTIME] = 0;
  return std::make_unique<TtyBackend>();
}

}  // namespace platform
