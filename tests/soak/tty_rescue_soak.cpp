// SPDX-License-Identifier: MIT
// Soak test of the rescue under the terminal back end: wordproc runs with --backend=tty in a
// pseudo-terminal, opens a document of random lines and gets random keys from the soak's
// mix (key_mix.h), as a terminal sends them; at a random moment, once the screen has
// settled, the screen is taken and SIGTERM sent. The recovery file must then hold exactly
// the document that last screen shows: the rows of the text window are the file's lines at
// the place that the status row's line number and the cursor's row give, and the status
// row's line count is the file's. Each run is one seed; a reliability run, not a timed one.
//
// The screen is read from what the program writes by a small terminal of our own, which
// knows the sequences the frame encoder uses (tty_frame.h) and answers the cursor position
// request with which the program measures it. It gives a Tamil syllable one column, its
// signs joining the letter's cell; the encoder, having measured that, pads each syllable to
// its cells, so the rows read as row_cells reads the lines they come from.
//
// Glyph codes typed as bytes are left out of the mix: a terminal cannot send them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/machine.h"
#include "core/screen_text.h"
#include "key_mix.h"
#include "r_char.h"
#include "screen_grid.h"

namespace {

using Lines = std::vector<std::string>;
using namespace soak;

constexpr int kColumns = 80, kRows = 25;
// The text window: screen rows 4-22, columns 1-78; the status row's fields.
constexpr int kWindowTop = 4, kWindowRows = 19, kLineNumberColumn = 13, kTotalColumn = 28;

std::uint64_t now_ms() {
  struct timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

// --- The terminal ------------------------------------------------------------------------

// Code points that belong to the cell of the character before them: the Tamil signs
// (vowel signs, the pulli, the au length mark, the anusvara) and the joiners.
bool attaches(char32_t cp) {
  return (cp >= 0x0BBE && cp <= 0x0BCD) || cp == 0x0BD7 || cp == 0x0B82 || cp == 0x200C ||
         cp == 0x200D;
}

// 80 x 25 cells of text and the cursor, fed with what the program writes.
class Screen {
 public:
  void feed(std::string_view bytes) {
    pending_.append(bytes);
    std::size_t i = 0;
    while (i < pending_.size()) {
      const std::size_t used = step(i);
      if (used == 0) break;  // the rest of a sequence or character is still to come
      i += used;
    }
    pending_.erase(0, i);
  }

  const std::string& cell(int x, int y) const {
    return cells_[static_cast<std::size_t>(y * kColumns + x)];
  }
  int cursor_x() const { return x_; }
  int cursor_y() const { return y_; }
  // What the terminal answered since the last call.
  std::string take_answers() { return std::exchange(answers_, std::string()); }

  // The cells x0 ... x1 - 1 of row y, joined.
  std::string text(int y, int x0 = 0, int x1 = kColumns) const {
    std::string s;
    for (int x = x0; x < x1; ++x) s += cell(x, y);
    return s;
  }
  bool shows(std::string_view what) const {
    for (int y = 0; y < kRows; ++y)
      if (text(y).find(what) != std::string::npos) return true;
    return false;
  }
  // The number that begins at column x of row y (its digits, up to a blank); -1 for none.
  int number(int x, int y) const {
    int n = -1;
    for (; x < kColumns && cell(x, y).size() == 1 && cell(x, y)[0] >= '0' && cell(x, y)[0] <= '9';
         ++x)
      n = (n < 0 ? 0 : n * 10) + (cell(x, y)[0] - '0');
    return n;
  }

 private:
  // Takes what starts at pending_[i]; returns the bytes used, 0 when it is not whole yet.
  std::size_t step(std::size_t i) {
    const auto b = static_cast<unsigned char>(pending_[i]);
    if (b == 0x1b) return escape(i);
    if (b < 0x20) {
      attach_to_ = -1;
      if (b == '\r') x_ = 0;
      if (b == '\n' && y_ < kRows - 1) ++y_;
      if (b == '\b' && x_ > 0) --x_;
      return 1;
    }
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + n > pending_.size()) return 0;
    char32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < n; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(pending_[i + k]) & 0x3F);
    const std::string utf8 = pending_.substr(i, n);
    if (attach_to_ >= 0 && (attaches(cp) || after_joiner_)) {
      cells_[static_cast<std::size_t>(attach_to_)] += utf8;
    } else {
      attach_to_ = y_ * kColumns + x_;
      cells_[static_cast<std::size_t>(attach_to_)] = utf8;
      // With autowrap off the last column keeps the cursor.
      if (x_ < kColumns - 1) ++x_;
    }
    // Past a pulli the next letter begins a cell of its own, as grapheme clusters go; the
    // encoder writes க்ஷ and ஸ்ரீ whole, and this terminal's width for them is measured so.
    after_joiner_ = cp == 0x200D;
    return n;
  }

  // ESC [ parameters intermediates final, or ESC and one byte.
  std::size_t escape(std::size_t i) {
    attach_to_ = -1;
    after_joiner_ = false;
    if (i + 1 >= pending_.size()) return 0;
    if (pending_[i + 1] != '[') return 2;
    std::size_t j = i + 2;
    int params[2] = {-1, -1};
    int count = 0;
    for (;; ++j) {
      if (j >= pending_.size()) return 0;
      const auto c = static_cast<unsigned char>(pending_[j]);
      if (c >= '0' && c <= '9') {
        if (count < 2) params[count] = (params[count] < 0 ? 0 : params[count] * 10) + (c - '0');
      } else if (c == ';') {
        ++count;
      } else if (c >= 0x40 && c <= 0x7E) {
        break;
      }
    }
    const char final = pending_[j];
    const int n = params[0] < 0 ? 1 : params[0];
    auto clamp = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    const bool is_private = pending_[i + 2] == '?';
    if (!is_private) {
      switch (final) {
        case 'H':
          y_ = clamp(n - 1, kRows - 1);
          x_ = clamp((params[1] < 0 ? 1 : params[1]) - 1, kColumns - 1);
          break;
        case 'A':
          y_ = clamp(y_ - n, kRows - 1);
          break;
        case 'B':
          y_ = clamp(y_ + n, kRows - 1);
          break;
        case 'C':
          x_ = clamp(x_ + n, kColumns - 1);
          break;
        case 'D':
          x_ = clamp(x_ - n, kColumns - 1);
          break;
        case 'J':
          if (params[0] == 2) cells_.assign(cells_.size(), " ");
          break;
        case 'K':
          for (int x = x_; x < kColumns; ++x)
            cells_[static_cast<std::size_t>(y_ * kColumns + x)] = " ";
          break;
        case 'X':
          for (int x = x_; x < x_ + n && x < kColumns; ++x)
            cells_[static_cast<std::size_t>(y_ * kColumns + x)] = " ";
          break;
        case 'n':  // the cursor position request
          if (params[0] == 6)
            answers_ += "\x1b[" + std::to_string(y_ + 1) + ";" + std::to_string(x_ + 1) + "R";
          break;
        default:  // colours, the cursor's shape
          break;
      }
    }
    return j - i + 1;
  }

  std::vector<std::string> cells_ = std::vector<std::string>(kColumns * kRows, " ");
  std::string pending_;
  int x_ = 0, y_ = 0;
  int attach_to_ = -1;         // the cell the text just written went into, -1 after a move
  bool after_joiner_ = false;  // the last code point joins the next letter to its cell
  std::string answers_;        // what the terminal answers, still to be sent
};

// --- Keys as a terminal sends them -------------------------------------------------------

// What an xterm sends for the key (the decoder's counterpart, tty_decode.h).
std::string terminal_bytes(const Key& k) {
  if (!k.extended) return std::string(1, static_cast<char>(k.code));
  switch (k.code) {
    case kUp:
      return "\x1b[A";
    case kDown:
      return "\x1b[B";
    case kRight:
      return "\x1b[C";
    case kLeft:
      return "\x1b[D";
    case kHome:
      return "\x1b[H";
    case kEnd:
      return "\x1b[F";
    case kPgUp:
      return "\x1b[5~";
    case kPgDn:
      return "\x1b[6~";
    case kIns:
      return "\x1b[2~";
    case kDel:
      return "\x1b[3~";
    case kF3:
      return "\x1bOR";
    case kF4:
      return "\x1bOS";
    case kF7:
      return "\x1b[18~";
    case kF11:
      return "\x1b[23~";
    case kF12:
      return "\x1b[24~";
    case kAltF4:
      return "\x1b[1;3S";
    default:
      return {};
  }
}

// --- The program in a pseudo-terminal ----------------------------------------------------

class TerminalRun {
 public:
  ~TerminalRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  // wordproc --backend=tty in dir, its standard error into err_file.
  bool start(const std::string& dir, const std::string& err_file) {
    struct winsize ws {};
    ws.ws_col = kColumns;
    ws.ws_row = kRows;
    pid_ = ::forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      // Tones on SDL's device that sounds nowhere: the test machine may have no sound card,
      // and the program would say so on the standard error checked here.
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, 2);
      ::execl(ORUVEL_WORDPROC, "wordproc", "--backend=tty", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
    last_output_ms_ = now_ms();
    return true;
  }

  void send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (w > 0) {
        done += static_cast<std::size_t>(w);
      } else {
        pump(5);  // the program is busy: take its output meanwhile
      }
    }
  }

  // Takes the program's output for ms milliseconds.
  void pump(int ms) {
    const std::uint64_t until = now_ms() + static_cast<std::uint64_t>(ms);
    for (;;) {
      char buf[8192];
      const ssize_t n = closed_ ? 0 : ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        screen_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        const std::string answers = screen_.take_answers();
        if (!answers.empty() && ::write(fd_, answers.data(), answers.size()) < 0) closed_ = true;
        last_output_ms_ = now_ms();
        continue;
      }
      // The program's side closed (it ended): nothing more will come.
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) closed_ = true;
      const std::uint64_t now = now_ms();
      if (now >= until) return;
      const int left = static_cast<int>(until - now);
      if (closed_) {
        ::usleep(static_cast<useconds_t>(left) * 1000u);
        return;
      }
      struct pollfd p = {fd_, POLLIN, 0};
      ::poll(&p, 1, left);
    }
  }

  // Until the screen shows what, within timeout_ms.
  bool wait_for(std::string_view what, bool present = true, int timeout_ms = 20000) {
    const std::uint64_t until = now_ms() + static_cast<std::uint64_t>(timeout_ms);
    while (screen_.shows(what) != present) {
      if (now_ms() >= until) return false;
      pump(20);
    }
    return true;
  }

  // Until the program waits with nothing more to show: no output for a while, and the
  // process asleep (in its wait: nothing else blocks it) at two looks in a row.
  bool settle(int timeout_ms = 20000) {
    const std::uint64_t until = now_ms() + static_cast<std::uint64_t>(timeout_ms);
    int asleep_looks = 0;
    for (;;) {
      pump(30);
      asleep_looks = asleep() ? asleep_looks + 1 : 0;
      if (now_ms() >= last_output_ms_ + 300 && asleep_looks >= 2) return true;
      if (now_ms() >= until) return false;
    }
  }

  // Sends sig and waits for the end (20 s at most); the exit status, or -1.
  int end_with(int sig) {
    ::kill(pid_, sig);
    const std::uint64_t until = now_ms() + 20000;
    for (;;) {
      int status = 0;
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (now_ms() >= until) return -1;
      pump(20);
    }
  }

  const Screen& screen() const { return screen_; }

 private:
  bool asleep() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'S';
  }

  pid_t pid_ = -1;
  int fd_ = -1;
  bool closed_ = false;
  Screen screen_;
  std::uint64_t last_output_ms_ = 0;
};

// --- The runs ----------------------------------------------------------------------------

struct RescueRun {
  const char* name;  // also the test's name
  std::uint32_t seed;
  int lines;  // the document's lines
  const Profile* profile;
};

// clang-format off
const RescueRun kRescueRuns[] = {
    {"EmptyDocumentTyping",  2001,  0, &kTyping},
    {"Lines5Editing",        2002,  5, &kEditing},
    {"Lines30Wrapping",      2003, 30, &kWrapping},
    {"Lines60Deleting",      2004, 60, &kDeleting},
};
// clang-format on

void PrintTo(const RescueRun& run, std::ostream* os) {
  *os << run.name << " (seed " << run.seed << ", " << run.lines << " lines, profile "
      << run.profile->name << ")";
}

std::string read_file(const std::string& path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

Lines split_lines(const std::string& text) {
  Lines lines;
  std::size_t from = 0;
  for (;;) {
    const std::size_t end = text.find("\r\n", from);
    lines.push_back(text.substr(from, end == std::string::npos ? end : end - from));
    if (end == std::string::npos) return lines;
    from = end + 2;
  }
}

// Row y of the text window as a terminal shows the line: the cells of columns 1-78 as
// row_cells reads a row holding it inside the window's frame, joined.
std::string line_cells(const std::string& line, const bool user_glyph[256]) {
  unsigned char chars[kColumns];
  std::memset(chars, ' ', sizeof chars);
  chars[0] = chars[kColumns - 1] = 0xBA;  // the frame's sides
  for (std::size_t i = 0; i < line.size() && i < kColumns - 2; ++i)
    chars[1 + i] = static_cast<unsigned char>(line[i]);
  platform::CellText cells[kColumns];
  platform::row_cells(chars, user_glyph, cells);
  std::string out;
  for (int x = 1; x < kColumns - 1; ++x) out += cells[x].continuation ? " " : cells[x].utf8;
  return out;
}

std::string without_blanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

class TerminalRescueSoak : public testing_support::MachineTest,
                           public ::testing::WithParamInterface<RescueRun> {};

TEST_P(TerminalRescueSoak, TheRecoveryFileIsTheDocumentOnTheLastScreen) {
  const RescueRun& run = GetParam();
  // The codes the Tamil font replaces, as the program loads them.
  replace_char();
  bool user_glyph[256];
  std::memcpy(user_glyph, platform::machine().video.user_glyph, sizeof user_glyph);

  char templ[] = "/tmp/oruvel-tty-soak-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  char real[PATH_MAX];
  ASSERT_NE(::realpath(templ, real), nullptr);
  const std::string dir = real;
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  } cleanup{dir};

  std::mt19937 rng(run.seed);
  const Lines doc = random_document(rng, run.lines);
  std::string doc_text;
  for (std::size_t n = 0; n < doc.size(); ++n) doc_text += (n ? "\r\n" : "") + doc[n];
  const std::string name = "\xF0\xF4\xED";  // "ptm", as the keys p t m compose it
  {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << doc_text;
  }

  TerminalRun term;
  ASSERT_TRUE(term.start(dir, dir + "/err.txt"));
  // From the first picture to the document.
  ASSERT_TRUE(term.wait_for("Press any key")) << "no first picture";
  term.send("\r");
  ASSERT_TRUE(term.wait_for("Press any key", false)) << "the first picture stays";
  ASSERT_TRUE(term.settle());
  term.send("\r");  // the title screen takes it after its first note
  ASSERT_TRUE(term.wait_for("J  = ")) << "no keyboard chart";
  term.send("\r");
  ASSERT_TRUE(term.wait_for(dir.substr(dir.size() - 6))) << "no file list";
  ASSERT_TRUE(term.settle());
  term.send("ptm\r");
  ASSERT_TRUE(term.settle());

  // The keys, in bursts, up to a random moment.
  Profile profile = *run.profile;
  profile.weight[kGlyphByte] = 0;
  const int count = 100 + pick(rng, 400);
  std::vector<Key> keys;
  while (static_cast<int>(keys.size()) < count) {
    std::string burst;
    for (int n = 1 + pick(rng, 30); n > 0 && static_cast<int>(keys.size()) < count; --n) {
      keys.push_back(draw_key(rng, profile));
      burst += terminal_bytes(keys.back());
    }
    term.send(burst);
    term.pump(pick(rng, 6));
  }
  ASSERT_TRUE(term.settle()) << "the screen did not settle";
  const Screen last = term.screen();
  EXPECT_EQ(term.end_with(SIGTERM), 128 + SIGTERM);

  const std::string keys_text = key_script(keys, 0, keys.size());
  SCOPED_TRACE("keys: " + keys_text);
  bool rescued = false, saved = false;
  const std::string sav = read_file(dir + "/." + name + ".sav", &rescued);
  const std::string on_disk = read_file(dir + "/" + name, &saved);
  const std::string err = read_file(dir + "/err.txt", &saved);
  EXPECT_EQ(on_disk, doc_text) << "the document's own file changed";
  const std::string why = "wordproc: ended by a terminate signal (SIGTERM)\n";
  if (rescued) {
    EXPECT_EQ(err, why + "wordproc: the unsaved document is in " + dir + "/." + name + ".sav\n");
  } else {
    EXPECT_EQ(err, why + "wordproc: the document had no unsaved changes\n");
  }
  // What the program kept is the document the last screen shows.
  Lines kept = split_lines(rescued ? sav : doc_text);
  const int total = last.number(kTotalColumn, 0);
  const int line_no = last.number(kLineNumberColumn, 0);
  EXPECT_EQ(total, static_cast<int>(kept.size())) << "the status row's line count";
  const int row = last.cursor_y() - kWindowTop;
  ASSERT_TRUE(row >= 0 && row < kWindowRows) << "the cursor is outside the text window";
  const int first = line_no - row;  // the line on the window's first row, from 1
  for (int r = 0; r < kWindowRows; ++r) {
    const int n = first + r;
    const std::string line = n >= 1 && n <= static_cast<int>(kept.size())
                                 ? kept[static_cast<std::size_t>(n - 1)]
                                 : std::string();
    // Apart from blanks: a syllable narrower than its cells is padded after its word, not
    // in it.
    EXPECT_EQ(without_blanks(last.text(kWindowTop + r, 1, kColumns - 1)),
              without_blanks(line_cells(line, user_glyph)))
        << "window row " << r + 1 << ", line " << n << " of " << kept.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, TerminalRescueSoak, ::testing::ValuesIn(kRescueRuns),
                         [](const ::testing::TestParamInfo<RescueRun>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
