// SPDX-License-Identifier: MIT
// Session locks (see program.h). A lock file is held by the host's lock on its open file
// (flock), never by what the file says: the kernel ends the hold with the process however it
// ends (a crash, a kill, a power cut), so a lock file that nobody holds is only a leftover and
// is taken over, and no process number is ever trusted to still be the session that wrote it.
// (flock locks reach other machines too where the file system passes them on, as NFS does.)
// The text in the file only names the holder for the user.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>

#include "core/options.h"
#include "platform/program.h"

namespace platform {

namespace {

constexpr const char* kFirstLine = "oruvel session lock";
// A lock file is a few short lines; more than this is no lock file of ours.
constexpr std::size_t kMostLockBytes = 4096;

// The locks this process holds: their descriptors, by host path.
std::map<std::string, int>& held_here() {
  static std::map<std::string, int> held;
  return held;
}

std::string read_all(int fd) {
  std::string text;
  char buf[512];
  for (;;) {
    const ssize_t got = ::pread(fd, buf, sizeof buf, static_cast<off_t>(text.size()));
    if (got <= 0) break;
    text.append(buf, static_cast<std::size_t>(got));
    if (text.size() > kMostLockBytes) break;
  }
  return text;
}

LockHolder this_session(const std::string& document) {
  LockHolder me;
  me.pid = static_cast<long>(::getpid());
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0) me.host = host;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) me.user = pw->pw_name;
  me.program = this_program().name;
  me.document = document;
  return me;
}

// Opens the lock file at host for a look, never through a link and never waiting; -1 when
// there is none to look at. *unreadable tells a file that is there but may not be read.
int open_to_look(const std::string& host, bool* unreadable) {
  *unreadable = false;
  const int fd = ::open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *unreadable = errno == EACCES;
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether a live session holds the lock open on fd; *holder from its text when it does.
bool held_by_another(int fd, LockHolder* holder) {
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
    return false;
  }
  if (errno != EWOULDBLOCK) return false;
  if (holder) {
    *holder = LockHolder{};
    parse_lock_text(read_all(fd), holder);
  }
  return true;
}

}  // namespace

std::string lock_text(const LockHolder& holder) {
  std::string text = kFirstLine;
  text += "\npid " + std::to_string(holder.pid);
  text += "\nhost " + holder.host;
  text += "\nuser " + holder.user;
  text += "\nprogram " + holder.program;
  text += "\ndocument " + holder.document;
  text += "\n";
  return text;
}

bool parse_lock_text(const std::string& text, LockHolder* holder) {
  LockHolder found;
  std::size_t from = 0;
  bool first = true;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    if (first) {
      if (line != kFirstLine) return false;
      first = false;
      continue;
    }
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;  // a field of a later version
    const std::string key = line.substr(0, space);
    const std::string value = line.substr(space + 1);
    if (key == "pid") {
      char* rest = nullptr;
      const long pid = std::strtol(value.c_str(), &rest, 10);
      if (value.empty() || *rest != '\0' || pid <= 0) return false;
      found.pid = pid;
    } else if (key == "host") {
      found.host = value;
    } else if (key == "user") {
      found.user = value;
    } else if (key == "program") {
      found.program = value;
    } else if (key == "document") {
      found.document = value;
    }
  }
  if (first || found.pid == 0) return false;
  if (holder) *holder = found;
  return true;
}

LockState take_lock(const char* dos_path, const std::string& document, LockHolder* holder) {
  const std::string host = host_file_name(dos_path);
  if (host.empty()) return LockState::unavailable;
  if (held_here().count(host)) return LockState::taken;
  // Another session may remove a lock file between our open and our hold (it ends): then
  // the hold is on a file no longer there, and the name is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd =
        ::open(host.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
      // Another user's file may be there (the directory's sticky bit or the file's mode keeps
      // it from being opened for writing): it may still say that the file is in use.
      if ((errno == EACCES || errno == EPERM) && lock_is_held(dos_path, holder))
        return LockState::held;
      return LockState::unavailable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return LockState::unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      if (busy && holder) {
        *holder = LockHolder{};
        parse_lock_text(read_all(fd), holder);
      }
      ::close(fd);
      return busy ? LockState::held : LockState::unavailable;
    }
    if (st.st_uid != ::geteuid()) {
      // Nobody holds it, but it is another user's: not ours to take over or remove.
      ::close(fd);
      return LockState::unavailable;
    }
    struct stat now;
    if (::lstat(host.c_str(), &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev) {
      ::close(fd);
      continue;
    }
    const std::string text = lock_text(this_session(document));
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
      // A lock that says nothing still holds; the user is only told less about it.
    }
    held_here()[host] = fd;
    return LockState::taken;
  }
  return LockState::unavailable;
}

bool lock_is_held(const char* dos_path, LockHolder* holder) {
  const std::string host = host_file_name(dos_path);
  if (host.empty() || held_here().count(host)) return false;
  bool unreadable = false;
  const int fd = open_to_look(host, &unreadable);
  if (fd < 0) {
    if (unreadable && holder) *holder = LockHolder{};
    return unreadable;
  }
  const bool held = held_by_another(fd, holder);
  ::close(fd);
  return held;
}

void release_lock(const char* dos_path) {
  const std::string host = host_file_name(dos_path);
  auto it = held_here().find(host);
  if (it == held_here().end()) return;
  const int fd = it->second;
  held_here().erase(it);
  // Removed while still held, so that no other session takes over a file about to vanish;
  // only when the name is still this file.
  struct stat mine, there;
  if (::fstat(fd, &mine) == 0 && ::lstat(host.c_str(), &there) == 0 &&
      mine.st_ino == there.st_ino && mine.st_dev == there.st_dev)
    ::unlink(host.c_str());
  ::close(fd);
}

}  // namespace platform
