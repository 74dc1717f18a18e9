// SPDX-License-Identifier: MIT
// DOS file services over the host file system: DOS paths resolved name by name without
// regard to case, drives, a current directory per drive, text-mode streams and find
// first/next. How paths map to the host is told in core/dosfs.h.
#include "core/dosfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>

#include "core/host_names.h"
#include "core/options.h"
#include "hostfile/hostfile.h"
#include "platform/dos.h"
#include "platform/program.h"

namespace platform {

namespace {

constexpr int kDriveC = 2;

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Case-insensitive for ASCII only: bytes 128-255 are glyph codes, not letters with a case.
bool equal_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

std::string join_host(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::vector<std::string> split_names(const char* p) {
  std::vector<std::string> names;
  std::string cur;
  for (; *p; ++p) {
    if (is_separator(*p)) {
      if (!cur.empty()) names.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(*p);
    }
  }
  if (!cur.empty()) names.push_back(cur);
  return names;
}

// The DOS layer's own state; namespace scope so that it outlives the exit handlers.
struct DosFsState {
  int current_drive = kDriveC;                        // 0 = A:
  std::map<int, std::vector<std::string>> drive_cwd;  // mapped drive -> names below its root
  std::string start_dir = host_cwd();                 // what relative roots are taken against
};
DosFsState the_state;

std::string absolute_host(const std::string& dir) {
  if (!dir.empty() && dir.front() == '/') return dir;
  return join_host(the_state.start_dir.empty() ? std::string(".") : the_state.start_dir, dir);
}

// The host root of a mapped drive, or nothing when the drive does not exist. C: is always
// the host file system; a later --drive for the same letter wins.
std::optional<std::string> mapped_root(int drive) {
  if (drive < 0 || drive >= 26 || drive == kDriveC) return std::nullopt;
  const auto& drives = config().drives;
  for (auto it = drives.rbegin(); it != drives.rend(); ++it)
    if (ascii_upper(it->first) == static_cast<char>('A' + drive) && !it->second.empty())
      return absolute_host(it->second);
  return std::nullopt;
}

bool drive_exists(int drive) { return drive == kDriveC || mapped_root(drive).has_value(); }

// The host spelling of `name` inside host directory `dir`: the exact name when it exists,
// else the first in byte order that differs from it only in ASCII case.
std::optional<std::string> find_name(const std::string& dir, const std::string& name) {
  struct stat st;
  if (::lstat(join_host(dir, name).c_str(), &st) == 0) return name;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string candidate = e->d_name;
    if (equal_ignoring_case(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  ::closedir(d);
  return best;
}

// DOS names go up with ".." lexically, never above the root they start from.
std::vector<std::string> normalise_absolute(std::vector<std::string> start,
                                            const std::vector<std::string>& names) {
  for (const auto& n : names) {
    if (n == ".") continue;
    if (n == "..") {
      if (!start.empty()) start.pop_back();
      continue;
    }
    start.push_back(n);
  }
  return start;
}

// A path relative to the host's current directory may climb above it: leading ".." stay.
std::vector<std::string> normalise_relative(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (const auto& n : names) {
    if (n == ".") continue;
    if (n == "..") {
      if (!out.empty() && out.back() != "..")
        out.pop_back();
      else
        out.push_back(n);
      continue;
    }
    out.push_back(n);
  }
  return out;
}

// The last name written in a DOS path (after its last separator or drive prefix).
std::string last_given_name(const char* path) {
  std::string s = path ? path : "";
  std::size_t start = (s.size() >= 2 && is_ascii_letter(s[0]) && s[1] == ':') ? 2 : 0;
  std::size_t sep = s.find_last_of("\\/");
  if (sep == std::string::npos || sep < start) return s.substr(start);
  return s.substr(sep + 1);
}

}  // namespace

std::string install_prefix() {
  std::string exe(4096, '\0');
  ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return "/usr";  // no /proc: the usual installed place
  exe.resize(static_cast<std::size_t>(n));
  std::size_t slash = exe.rfind('/');
  std::string bin_dir = slash == std::string::npos ? std::string() : exe.substr(0, slash);
  slash = bin_dir.rfind('/');
  return slash == std::string::npos ? std::string() : bin_dir.substr(0, slash);
}

std::string dos_data_dir() {
  const std::string& configured = config().data_dir;
  if (!configured.empty()) return absolute_host(configured);
  return install_prefix() + "/share/oruvel";
}

ResolvedPath resolve_dos_path(const char* path) {
  ResolvedPath r;
  const char* p = path ? path : "";
  int drive = the_state.current_drive;
  bool explicit_drive = false;
  if (is_ascii_letter(p[0]) && p[1] == ':') {
    drive = ascii_upper(p[0]) - 'A';
    explicit_drive = true;
    p += 2;
  }
  r.drive = drive;
  std::optional<std::string> root;
  if (drive != kDriveC) {
    root = mapped_root(drive);
    if (!root) {
      errno = ENODEV;
      return r;
    }
  }
  const bool absolute = is_separator(*p);
  std::vector<std::string> given = split_names(p);
  for (std::string& n : given) n = host_spelling(n);

  std::string base;
  std::vector<std::string> names;
  if (absolute && (!explicit_drive || drive == kDriveC)) {
    names = normalise_absolute({}, given);
    if (!names.empty() && equal_ignoring_case(names.front(), "oruvel")) {
      r.data_dir = true;
      r.drive = kDriveC;
      drive = kDriveC;
      base = dos_data_dir();
      names.erase(names.begin());
    }
  }
  if (!r.data_dir) {
    if (drive == kDriveC) {
      if (absolute) base.push_back('/');  // (assigning a literal here trips GCC 12 -Wrestrict)
      names = absolute ? normalise_absolute({}, given) : normalise_relative(given);
    } else {
      r.host_drive = false;
      base = *root;
      names = normalise_absolute(absolute ? std::vector<std::string>{} : the_state.drive_cwd[drive],
                                 given);
    }
  }

  std::string cur = base;
  bool found = true;
  for (const auto& n : names) {
    std::string actual = n;
    if (found && n != "..") {
      if (auto hit = find_name(cur, n))
        actual = *hit;
      else
        found = false;
    }
    cur = join_host(cur, actual);
    r.names.push_back(actual);
  }
  r.ok = true;
  r.found = found;
  r.host = cur.empty() ? "." : cur;
  return r;
}

bool dos_wildcard_match(const std::string& pattern, const std::string& name) {
  // Iterative glob with one remembered star: linear enough for file names.
  auto glob = [](const std::string& pat, const std::string& s) {
    std::size_t pi = 0, si = 0, star = std::string::npos, mark = 0;
    while (si < s.size()) {
      if (pi < pat.size() && (pat[pi] == '?' || ascii_upper(pat[pi]) == ascii_upper(s[si]))) {
        ++pi;
        ++si;
      } else if (pi < pat.size() && pat[pi] == '*') {
        star = pi++;
        mark = si;
      } else if (star != std::string::npos) {
        pi = star + 1;
        si = ++mark;
      } else {
        return false;
      }
    }
    while (pi < pat.size() && pat[pi] == '*') ++pi;
    return pi == pat.size();
  };
  if (glob(pattern, name)) return true;
  const std::size_t n = pattern.size();
  if (n >= 2 && pattern.compare(n - 2, 2, ".*") == 0 && glob(pattern.substr(0, n - 2), name))
    return true;
  if (n >= 2 && pattern[n - 1] == '.' && pattern[n - 2] != '.' &&
      name.find('.') == std::string::npos && glob(pattern.substr(0, n - 1), name))
    return true;
  return false;
}

void dosfs_reset() {
  the_state.current_drive = kDriveC;
  the_state.drive_cwd.clear();
  the_state.start_dir = host_cwd();
}

}  // namespace platform

namespace dos {

using platform::resolve_dos_path;
using platform::ResolvedPath;

// --- Text-mode streams --------------------------------------------------------------------

namespace {

// A text-mode file: the descriptor and the bytes read ahead of the caller. A CR read last
// is held back until the next byte shows whether it stood before a LF.
struct TextFile {
  int fd = -1;
  unsigned char in[4096] = {};  // bytes read from the file, not yet handed out
  std::size_t in_pos = 0;       // next byte of `in` to hand out
  std::size_t in_len = 0;       // bytes in `in`
  bool pending_cr = false;      // a CR was read and not yet handed out
};

bool write_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

ssize_t text_read(void* cookie, char* buf, std::size_t size) {
  auto* t = static_cast<TextFile*>(cookie);
  std::size_t out = 0;
  while (out < size) {
    if (t->in_pos == t->in_len) {
      if (out > 0) break;  // hand out what is there rather than wait for more
      ssize_t n;
      do n = ::read(t->fd, t->in, sizeof t->in);
      while (n < 0 && errno == EINTR);
      if (n < 0) return -1;
      if (n == 0) {
        if (t->pending_cr) {
          buf[out++] = '\r';
          t->pending_cr = false;
        }
        break;
      }
      t->in_pos = 0;
      t->in_len = static_cast<std::size_t>(n);
    }
    const unsigned char c = t->in[t->in_pos++];
    if (t->pending_cr) {
      t->pending_cr = false;
      if (c == '\n') {
        buf[out++] = '\n';
        continue;
      }
      buf[out++] = '\r';
      if (out == size) {
        --t->in_pos;  // c is handed out by the next call
        break;
      }
    }
    if (c == '\r') {
      t->pending_cr = true;
      continue;
    }
    buf[out++] = static_cast<char>(c);
  }
  return static_cast<ssize_t>(out);
}

// Bytes read ahead are given back to the file, so that the file position is where the
// caller stands.
bool drop_read_ahead(TextFile* t) {
  const auto ahead = static_cast<off_t>(t->in_len - t->in_pos + (t->pending_cr ? 1 : 0));
  t->in_pos = t->in_len = 0;
  t->pending_cr = false;
  return ahead == 0 || ::lseek(t->fd, -ahead, SEEK_CUR) >= 0;
}

ssize_t text_write(void* cookie, const char* buf, std::size_t size) {
  auto* t = static_cast<TextFile*>(cookie);
  if (!drop_read_ahead(t)) return 0;
  unsigned char out[8192];
  std::size_t used = 0;
  std::size_t done = 0;  // input bytes whose translation is written
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(buf[i]);
    if (c == '\n') out[used++] = '\r';
    out[used++] = c;
    if (used >= sizeof out - 2) {
      if (!write_all(t->fd, out, used)) return static_cast<ssize_t>(done);
      used = 0;
      done = i + 1;
    }
  }
  if (used > 0 && !write_all(t->fd, out, used)) return static_cast<ssize_t>(done);
  return static_cast<ssize_t>(size);
}

// Positions are byte offsets in the file, as DOS's were.
int text_seek(void* cookie, off64_t* offset, int whence) {
  auto* t = static_cast<TextFile*>(cookie);
  off_t target = 0;
  int host_whence = SEEK_SET;
  if (whence == SEEK_SET) {
    target = static_cast<off_t>(*offset);
  } else if (whence == SEEK_CUR) {
    off_t here = ::lseek(t->fd, 0, SEEK_CUR);
    if (here < 0) return -1;
    here -= static_cast<off_t>(t->in_len - t->in_pos + (t->pending_cr ? 1 : 0));
    target = here + static_cast<off_t>(*offset);
  } else if (whence == SEEK_END) {
    target = static_cast<off_t>(*offset);
    host_whence = SEEK_END;
  } else {
    errno = EINVAL;
    return -1;
  }
  const off_t result = ::lseek(t->fd, target, host_whence);
  if (result < 0) return -1;
  t->in_pos = t->in_len = 0;
  t->pending_cr = false;
  *offset = result;
  return 0;
}

int text_close(void* cookie) {
  auto* t = static_cast<TextFile*>(cookie);
  const int r = ::close(t->fd);
  delete t;
  return r == 0 ? 0 : -1;
}

struct OpenMode {
  int flags = 0;           // open(2) flags
  bool text = true;        // CR LF translation
  const char* stdio = "";  // the same access for the C library's streams
};

// "r", "w", "a", each with "+" and one of "b" or "t" in any order after the letter.
bool parse_mode(const char* mode, OpenMode* m) {
  if (!mode) return false;
  bool plus = false, binary = false, text = false;
  for (const char* p = mode + (*mode ? 1 : 0); *p; ++p) {
    bool* flag = *p == '+' ? &plus : *p == 'b' ? &binary : *p == 't' ? &text : nullptr;
    if (!flag || *flag) return false;
    *flag = true;
  }
  if (binary && text) return false;
  m->text = !binary;
  switch (*mode) {
    case 'r':
      m->flags = plus ? O_RDWR : O_RDONLY;
      m->stdio = plus ? "r+" : "r";
      return true;
    case 'w':
      m->flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
      m->stdio = plus ? "w+" : "w";
      return true;
    case 'a':
      m->flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      m->stdio = plus ? "a+" : "a";
      return true;
    default:
      return false;
  }
}

// A stream over the open descriptor fd in mode m, which then owns fd; null when no stream
// could be made (fd is still the caller's then).
std::FILE* stream_over(int fd, const OpenMode& m) {
  if (!m.text) return ::fdopen(fd, m.stdio);
  auto* t = new TextFile;
  t->fd = fd;
  cookie_io_functions_t io = {text_read, text_write, text_seek, text_close};
  // The append position is the descriptor's business (O_APPEND): the stream only needs
  // to know which ways it may go.
  const char* access = (m.flags & O_ACCMODE) == O_RDONLY   ? "r"
                       : (m.flags & O_ACCMODE) == O_WRONLY ? "w"
                                                           : "r+";
  std::FILE* f = ::fopencookie(t, access, io);
  if (!f) {
    const int e = errno;
    delete t;
    errno = e;
  }
  return f;
}

void close_keeping_errno(int fd) {
  const int e = errno;
  ::close(fd);
  errno = e;
}

}  // namespace

std::FILE* fopen(const char* path, const char* mode) {
  OpenMode m;
  if (!parse_mode(mode, &m)) {
    errno = EINVAL;
    return nullptr;
  }
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return nullptr;
  // Files only, and never a wait: a FIFO or a device as a document, a font or a notes file
  // would hang the program in open() or read it for ever.
  const int fd = hostfile::open_regular_file(r.host.c_str(), m.flags);
  if (fd < 0) return nullptr;
  std::FILE* f = stream_over(fd, m);
  if (!f) close_keeping_errno(fd);
  return f;
}

// --- Saving a file whole ------------------------------------------------------------------
// How a file is put in place (the new hidden file, the links followed, the attributes kept,
// the commit) is hostfile's: every program and tool writes files that one way.

namespace {

// A replacement in the DOS mode's stream (text or byte-exact) for a DOS path; "w" or "wb" only.
std::FILE* open_replacement(const char* path, const char* mode, hostfile::Kind kind) {
  OpenMode m;
  if (!parse_mode(mode, &m) || (m.flags & O_ACCMODE) != O_WRONLY || (m.flags & O_APPEND)) {
    errno = EINVAL;  // a whole new file: "w" or "wb" only
    return nullptr;
  }
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return nullptr;
  return hostfile::fopen_replacement(r.host, kind, [&m](int fd) { return stream_over(fd, m); });
}

}  // namespace

std::FILE* fopen_replacement(const char* path, const char* mode) {
  return open_replacement(path, mode, hostfile::Kind::user_file);
}

int commit_replacement(std::FILE* f) { return hostfile::commit_replacement(f); }

void discard_replacement(std::FILE* f) { hostfile::discard_replacement(f); }

std::FILE* fopen_private(const char* path, const char* mode) {
  if (mode && mode[0] == 'w') return open_replacement(path, mode, hostfile::Kind::private_copy);
  OpenMode m;
  if (!parse_mode(mode, &m) || m.flags != O_RDONLY) {
    errno = EINVAL;  // "r" or "rb" to read one
    return nullptr;
  }
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return nullptr;
  const int fd = hostfile::open_private(r.host);
  if (fd < 0) return nullptr;
  std::FILE* f = stream_over(fd, m);
  if (!f) close_keeping_errno(fd);
  return f;
}

// --- Names and directories ----------------------------------------------------------------

int rename(const char* from, const char* to) {
  ResolvedPath f = resolve_dos_path(from);
  if (!f.ok) return -1;
  ResolvedPath t = resolve_dos_path(to);
  if (!t.ok) return -1;
  struct stat fs;
  if (::lstat(f.host.c_str(), &fs) != 0) return -1;
  std::string target = t.host;
  struct stat ts;
  if (::lstat(t.host.c_str(), &ts) == 0) {
    if (ts.st_dev != fs.st_dev || ts.st_ino != fs.st_ino) {
      // DOS never replaced a file by renaming onto it; nothing is lost that way.
      errno = EEXIST;
      return -1;
    }
    // The same entry under another spelling: a change of case, with the name as written.
    const std::string given = platform::last_given_name(to);
    if (!given.empty() && given != "." && given != "..") {
      const std::size_t slash = t.host.rfind('/');
      target = slash == std::string::npos ? given : t.host.substr(0, slash + 1) + given;
    }
  }
  return ::rename(f.host.c_str(), target.c_str()) == 0 ? 0 : -1;
}

int remove(const char* path) {
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return -1;
  return ::unlink(r.host.c_str()) == 0 ? 0 : -1;  // files only, as on DOS
}

int unlink(const char* path) { return dos::remove(path); }

int mkdir(const char* path) {
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return -1;
  return ::mkdir(r.host.c_str(), 0777) == 0 ? 0 : -1;
}

int rmdir(const char* path) {
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return -1;
  return ::rmdir(r.host.c_str()) == 0 ? 0 : -1;
}

int chdir(const char* path) {
  ResolvedPath r = resolve_dos_path(path);
  if (!r.ok) return -1;
  if (r.host_drive) return ::chdir(r.host.c_str()) == 0 ? 0 : -1;
  struct stat st;
  if (::stat(r.host.c_str(), &st) != 0) return -1;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  platform::the_state.drive_cwd[r.drive] = r.names;
  return 0;
}

char* getcwd(char* buf, int size) {
  const int drive = platform::the_state.current_drive;
  std::string dos_form(1, static_cast<char>('A' + drive));
  dos_form += ":\\";
  if (drive == platform::kDriveC) {
    const std::string host = platform::host_cwd();
    if (host.empty()) return nullptr;
    const std::string dos_host = platform::dos_spelling(host);
    for (std::size_t i = 1; i < dos_host.size(); ++i)
      dos_form += dos_host[i] == '/' ? '\\' : dos_host[i];
  } else {
    const auto& names = platform::the_state.drive_cwd[drive];
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) dos_form += '\\';
      dos_form += platform::dos_spelling(names[i]);
    }
  }
  if (size <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  const auto capacity = static_cast<std::size_t>(size);
  if (dos_form.size() + 1 > capacity) {
    errno = ERANGE;
    return nullptr;
  }
  if (!buf) {  // as the DOS C library did: a buffer of `size` bytes for the caller to free
    buf = static_cast<char*>(std::malloc(capacity));
    if (!buf) {
      errno = ENOMEM;
      return nullptr;
    }
  }
  std::memcpy(buf, dos_form.c_str(), dos_form.size() + 1);
  return buf;
}

int getdisk() { return platform::the_state.current_drive; }

int setdisk(int drive) {
  if (platform::drive_exists(drive)) platform::the_state.current_drive = drive;
  int count = platform::kDriveC + 1;
  for (int d = count; d < 26; ++d)
    if (platform::drive_exists(d)) count = d + 1;
  return count;
}

std::string host_path(const char* path) {
  ResolvedPath r = resolve_dos_path(path);
  return r.ok ? r.host : std::string();
}

}  // namespace dos

namespace platform {

std::string host_file_name(const char* dos_path) {
  std::string host = dos::host_path(dos_path);
  if (host.empty() || host.front() == '/') return host;
  const std::string cwd = host_cwd();
  if (cwd.empty()) return host;
  if (host == ".") return cwd;
  if (host.rfind("./", 0) == 0) host.erase(0, 2);
  return join_host(cwd, host);
}

std::string canonical_file_name(const char* dos_path) {
  const std::string host = host_file_name(dos_path);
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return host;
  const std::string dir = slash == 0 ? "/" : host.substr(0, slash);
  char* real = ::realpath(dir.c_str(), nullptr);
  if (!real) return host;
  std::string resolved = real;
  std::free(real);
  return join_host(resolved, host.substr(slash + 1));
}

}  // namespace platform

namespace dos {

// --- Find first / next --------------------------------------------------------------------

namespace {

struct FoundEntry {
  std::string name;          // as the host has it
  unsigned char attrib = 0;  // FA_ bits
  unsigned ftime = 0;        // DOS packed time
  unsigned fdate = 0;        // DOS packed date
  long size = 0;             // bytes; 0 for directories
};

// The DOS packed time and date of a host time; DOS dates run from 1980 to 2107, so
// earlier and later times are held at those ends.
void dos_date_time(std::time_t t, unsigned* ftime, unsigned* fdate) {
  std::tm tm{};
  if (!::localtime_r(&t, &tm) || tm.tm_year + 1900 < 1980) {
    *ftime = 0;
    *fdate = 1u << 5 | 1u;  // 1 January 1980
    return;
  }
  if (tm.tm_year + 1900 > 2107) {
    *ftime = 23u << 11 | 59u << 5 | 29u;
    *fdate = 127u << 9 | 12u << 5 | 31u;
    return;
  }
  *ftime = static_cast<unsigned>(tm.tm_hour) << 11 | static_cast<unsigned>(tm.tm_min) << 5 |
           static_cast<unsigned>(tm.tm_sec / 2);
  *fdate = static_cast<unsigned>(tm.tm_year + 1900 - 1980) << 9 |
           static_cast<unsigned>(tm.tm_mon + 1) << 5 | static_cast<unsigned>(tm.tm_mday);
}

void fill_block(const FoundEntry& e, ffblk* block) {
  block->ff_attrib = e.attrib;
  block->ff_ftime = e.ftime;
  block->ff_fdate = e.fdate;
  block->ff_fsize = e.size;
  const std::size_t n = std::min(e.name.size(), sizeof block->ff_name - 1);
  std::memcpy(block->ff_name, e.name.data(), n);
  block->ff_name[n] = '\0';
}

}  // namespace

// Every match is listed at findfirst, so that findnext goes on in a fixed order however
// the directory changes meanwhile.
struct FindState {
  std::vector<FoundEntry> entries;  // sorted by name, byte order
  std::size_t next = 0;             // the entry findnext hands out
};

int findfirst(const char* pattern, ffblk* block, int attrib) {
  if (!pattern || !block) {
    errno = EINVAL;
    return -1;
  }
  block->ff_state.reset();
  const std::string name_pattern = platform::last_given_name(pattern);
  if (name_pattern.empty()) {
    errno = ENOENT;
    return -1;
  }
  const std::string whole = pattern;
  const std::string dir_part = whole.substr(0, whole.size() - name_pattern.size());
  ResolvedPath dir = resolve_dos_path(dir_part.c_str());
  if (!dir.ok) return -1;
  DIR* d = ::opendir(dir.host.c_str());
  if (!d) return -1;

  auto state = std::make_shared<FindState>();
  while (dirent* e = ::readdir(d)) {
    const std::string host_name = e->d_name;
    const std::string name = platform::dos_spelling(host_name);
    if (name == "." || name == "..") continue;
    if (!platform::dos_wildcard_match(name_pattern, name)) continue;
    const std::string full = platform::join_host(dir.host, host_name);
    struct stat st;
    if (::stat(full.c_str(), &st) != 0) continue;  // a dangling link names nothing
    const bool is_dir = S_ISDIR(st.st_mode);
    if (!is_dir && !S_ISREG(st.st_mode)) continue;  // devices, pipes, sockets: not DOS files
    const bool hidden = name[0] == '.';
    if (is_dir && !(attrib & FA_DIREC)) continue;
    if (hidden && !(attrib & FA_HIDDEN)) continue;

    FoundEntry f;
    f.name = name;
    f.attrib = static_cast<unsigned char>(
        (is_dir ? FA_DIREC : FA_ARCH) | (hidden ? FA_HIDDEN : 0) |
        ((st.st_mode & 0222) == 0 || ::access(full.c_str(), W_OK) != 0 ? FA_RDONLY : 0));
    f.size = is_dir ? 0 : static_cast<long>(st.st_size);
    dos_date_time(st.st_mtime, &f.ftime, &f.fdate);
    state->entries.push_back(std::move(f));
  }
  ::closedir(d);
  std::sort(state->entries.begin(), state->entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  if (state->entries.empty()) {
    errno = ENOENT;
    return -1;
  }
  block->ff_state = state;
  return findnext(block);
}

int findnext(ffblk* block) {
  if (!block || !block->ff_state || block->ff_state->next >= block->ff_state->entries.size()) {
    errno = ENOENT;
    return -1;
  }
  fill_block(block->ff_state->entries[block->ff_state->next++], block);
  return 0;
}

}  // namespace dos
