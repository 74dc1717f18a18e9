// SPDX-License-Identifier: MIT
#include "hostfile/hostfile.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace hostfile {

namespace {

// As the kernel does, a chain longer than 40 links counts as a loop.
constexpr int kMostLinks = 40;

std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string dir_of(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}

std::deque<std::string> split(const std::string& p) {
  std::deque<std::string> names;
  std::size_t from = 0;
  while (from <= p.size()) {
    const std::size_t slash = p.find('/', from);
    const std::string name = p.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    if (!name.empty() && name != ".") names.push_back(name);
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return names;
}

// --- Who could have changed a link ---------------------------------------------------------

// The user's own, or root's.
bool owned_by_user_or_root(const struct stat& st) {
  return st.st_uid == ::geteuid() || st.st_uid == 0;
}

// A group of its owner's alone: the owner's primary group, named as the owner is, with no
// other member named (the "user private group" of Debian's adduser).
bool owners_own_group(const struct stat& st) {
  const passwd* pw = ::getpwuid(st.st_uid);
  if (!pw || pw->pw_gid != st.st_gid || !pw->pw_name) return false;
  const std::string owner = pw->pw_name;
  const group* gr = ::getgrgid(st.st_gid);
  if (!gr || !gr->gr_name || owner != gr->gr_name) return false;
  for (char** member = gr->gr_mem; member && *member; ++member)
    if (owner != *member) return false;
  return true;
}

bool others_may_write(const struct stat& dir) {
  if (dir.st_mode & S_IWOTH) return true;
  return (dir.st_mode & S_IWGRP) && !owners_own_group(dir);
}

// Whether nobody but the user and root can rename, remove or replace `entry` in `dir`.
bool entry_is_safe(const struct stat& dir, const struct stat& entry) {
  if (!owned_by_user_or_root(dir)) return false;
  if (!others_may_write(dir)) return true;
  return (dir.st_mode & S_ISVTX) && owned_by_user_or_root(entry);
}

// The current directory and every directory above it: each the user's or root's, and each
// safe in the one above.
bool current_directory_is_safe() {
  std::string p = ".";
  struct stat here;
  if (::stat(p.c_str(), &here) != 0) return false;
  for (int depth = 0; depth < 4096; ++depth) {
    if (!owned_by_user_or_root(here)) return false;
    p += "/..";
    struct stat above;
    if (::stat(p.c_str(), &above) != 0) return false;
    if (above.st_dev == here.st_dev && above.st_ino == here.st_ino) return true;  // the root
    if (!entry_is_safe(above, here)) return false;
    here = above;
  }
  return false;
}

// A path being followed name by name: every name in it is a directory or file itself, never
// a link (links are replaced by where they lead as they are met), so that ".." can be taken
// off lexically.
struct Walk {
  bool absolute = false;
  int ups = 0;                     // leading ".." of a relative path
  std::vector<std::string> names;  // below the root, or below the current directory and ups

  std::string str() const {
    std::string s = absolute ? "/" : "";
    for (int k = 0; k < ups; ++k) s += "../";
    for (std::size_t k = 0; k < names.size(); ++k) s += (k ? "/" : "") + names[k];
    if (s.empty()) return ".";
    if (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }
  std::string with(const std::string& name) const { return join(str() == "." ? "" : str(), name); }
};

// Whether the link `link` found in the directory `w` leads where only the user or root could
// have sent it: the link is theirs, and every directory from the root down to it is safe.
bool link_is_trusted(const Walk& w, const struct stat& link) {
  if (!owned_by_user_or_root(link)) return false;
  std::string dir;
  if (w.absolute) {
    dir = "/";
  } else {
    // A relative walk starts in the current directory (or above it: that is on its way too).
    if (!current_directory_is_safe()) return false;
    dir = ".";
    for (int k = 0; k < w.ups; ++k) dir += "/..";
  }
  struct stat here;
  if (::stat(dir.c_str(), &here) != 0 || !owned_by_user_or_root(here)) return false;
  for (const std::string& name : w.names) {
    dir = join(dir, name);
    struct stat next;
    if (::lstat(dir.c_str(), &next) != 0 || !S_ISDIR(next.st_mode)) return false;
    if (!entry_is_safe(here, next)) return false;
    here = next;
  }
  return entry_is_safe(here, link);
}

// Follows path name by name to where it leads, its links followed where they are trusted
// (the last name's only when follow_last): *end is a path without links on the way, ending
// in a file, a link not followed, or a name with nothing behind it. False with errno: EPERM
// for a link not trusted, ELOOP for a chain that never ends.
bool follow(const std::string& path, bool follow_last, std::string* end) {
  Walk w;
  w.absolute = !path.empty() && path.front() == '/';
  std::deque<std::string> todo = split(path);
  int links = 0;
  bool missing = false;  // a name was not there: the rest is taken as it is
  while (!todo.empty()) {
    const std::string name = todo.front();
    todo.pop_front();
    if (missing) {
      w.names.push_back(name);
      continue;
    }
    if (name == "..") {
      if (!w.names.empty()) w.names.pop_back();
      else if (!w.absolute) ++w.ups;
      continue;
    }
    const std::string here = w.with(name);
    struct stat st;
    if (::lstat(here.c_str(), &st) != 0) {
      missing = true;  // what open(2) makes of it later says why
      w.names.push_back(name);
      continue;
    }
    if (!S_ISLNK(st.st_mode) || (todo.empty() && !follow_last)) {
      w.names.push_back(name);
      continue;
    }
    if (++links > kMostLinks) {
      errno = ELOOP;
      return false;
    }
    if (!link_is_trusted(w, st)) {
      errno = EPERM;
      return false;
    }
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(here.c_str(), to.data(), to.size());
    if (n < 0) return false;
    to.resize(static_cast<std::size_t>(n));
    // A relative link is relative to the directory that holds it, where the walk stands.
    if (!to.empty() && to.front() == '/') w = Walk{true, 0, {}};
    std::deque<std::string> more = split(to);
    todo.insert(todo.begin(), more.begin(), more.end());
  }
  *end = w.str();
  return true;
}

// --- The new file --------------------------------------------------------------------------

// A new file being written to take another's place.
struct Replacement {
  int fd = -1;         // the new file's descriptor, owned by its stream
  std::string temp;    // the new file, beside the target
  std::string target;  // the name it takes: where every symbolic link on the way ends
};

std::map<std::FILE*, Replacement>& replacements() {
  static std::map<std::FILE*, Replacement> open_ones;
  return open_ones;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Gives the new file fd the owner, group and permissions that the file it replaces had
// (old), as far as the host lets this process; a new file (old null) gets 0666 less the
// umask. Permissions are the read, write and execute bits: never set-id bits, which the
// host also clears when a file's content changes.
bool take_over_attributes(int fd, const struct stat* old) {
  if (!old) return ::fchmod(fd, 0666 & ~current_umask()) == 0;
  mode_t mode = old->st_mode & 0777;
  // Root keeps the owner; anyone keeps the group when they belong to it. Whether the group
  // was kept is read back below, so the second call's own result says nothing more (and
  // is taken, since fortified builds warn of a result dropped even through a cast).
  if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
    const int group_kept = ::fchown(fd, static_cast<uid_t>(-1), old->st_gid);
    static_cast<void>(group_kept);
  }
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  // Under another group, the group's bits would open the file to people it was not open
  // to: that group gets what everyone else had.
  if (now.st_gid != old->st_gid) mode = (mode & ~static_cast<mode_t>(0070)) | ((mode & 0007) << 3);
  return ::fchmod(fd, mode) == 0;
}

void close_keeping_errno(int fd) {
  const int e = errno;
  ::close(fd);
  errno = e;
}

}  // namespace

std::FILE* fopen_replacement(const std::string& path, Kind kind, const StreamMaker& make_stream) {
  const bool private_copy = kind == Kind::private_copy;
  Replacement rep;
  if (!follow(path, !private_copy, &rep.target)) return nullptr;
  struct stat old;
  // Where a user file's links end there is no link; at a private copy's name there may be.
  const bool exists = ::lstat(rep.target.c_str(), &old) == 0;
  if (exists) {
    int refusal = 0;
    if (private_copy && old.st_uid != ::geteuid()) refusal = EPERM;  // whatever it is
    else if (S_ISDIR(old.st_mode)) refusal = EISDIR;
    else if (S_ISLNK(old.st_mode)) refusal = ELOOP;  // never written through
    else if (!S_ISREG(old.st_mode)) refusal = EINVAL;  // a device or a pipe is no file to replace
    if (refusal != 0) {
      errno = refusal;
      return nullptr;
    }
    // The permission is the user's, as for writing the file in place; a new file beside it
    // must not get round it.
    if (::access(rep.target.c_str(), W_OK) != 0) return nullptr;
  } else if (errno != ENOENT) {
    return nullptr;
  }
  // Hidden, and unique by construction: never a name the user has, and never listed; made
  // new, never through a link (mkostemp's O_CREAT|O_EXCL, and O_NOFOLLOW besides).
  const std::size_t slash = rep.target.rfind('/');
  const std::string base = rep.target.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string temp_name(1, '.');  // (built up: "." + ... trips GCC 12's -Wrestrict)
  temp_name += base.substr(0, 200);
  temp_name += ".XXXXXX";
  rep.temp = join(dir_of(rep.target), temp_name);
  rep.fd = ::mkostemp(rep.temp.data(), O_CLOEXEC | O_NOFOLLOW);  // mode 0600
  if (rep.fd < 0) return nullptr;
  const bool attributes = private_copy ? ::fchmod(rep.fd, 0600) == 0
                                       : take_over_attributes(rep.fd, exists ? &old : nullptr);
  std::FILE* f = nullptr;
  if (attributes) f = make_stream ? make_stream(rep.fd) : ::fdopen(rep.fd, "wb");
  if (!f) {
    close_keeping_errno(rep.fd);
    const int e = errno;
    ::unlink(rep.temp.c_str());
    errno = e;
    return nullptr;
  }
  replacements()[f] = rep;
  return f;
}

int commit_replacement(std::FILE* f) {
  auto it = replacements().find(f);
  if (it == replacements().end()) {
    errno = EINVAL;
    return -1;
  }
  const Replacement rep = it->second;
  replacements().erase(it);
  // The new file's bytes reach the disk before it takes the old one's place.
  bool ok = std::fflush(f) == 0 && !std::ferror(f) && ::fsync(rep.fd) == 0;
  int e = errno;
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    e = errno;
  }
  // The host's rename swaps the new file in at once: there is no moment without a file.
  if (ok && ::rename(rep.temp.c_str(), rep.target.c_str()) != 0) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(rep.temp.c_str());
    errno = e;
    return -1;
  }
  if (const int dfd = ::open(dir_of(rep.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return 0;
}

void discard_replacement(std::FILE* f) {
  auto it = replacements().find(f);
  if (it == replacements().end()) return;
  const std::string temp = it->second.temp;
  replacements().erase(it);
  std::fclose(f);
  ::unlink(temp.c_str());
}

int open_regular_file(const char* path, int flags, mode_t create_mode) {
  // O_NONBLOCK only for the open itself: a FIFO opens at once (for writing, with ENXIO when
  // nobody reads it), so that its type can be seen and refused.
  const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, create_mode);
  if (fd < 0) return -1;
  struct stat st;
  int refusal = 0;
  if (::fstat(fd, &st) != 0) refusal = errno;
  else if (S_ISDIR(st.st_mode)) refusal = EISDIR;  // no file to read or write as one
  else if (!S_ISREG(st.st_mode)) refusal = EINVAL;
  if (refusal == 0 && !(flags & O_NONBLOCK)) {
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) refusal = errno;
  }
  if (refusal != 0) {
    ::close(fd);
    errno = refusal;
    return -1;
  }
  return fd;
}

int open_private(const std::string& path) {
  std::string name;
  if (!follow(path, false, &name)) return -1;
  struct stat there;
  if (::lstat(name.c_str(), &there) == 0 && there.st_uid != ::geteuid()) {
    errno = EPERM;  // another user's, whatever it is
    return -1;
  }
  const int fd = open_regular_file(name.c_str(), O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {  // (changed hands in between)
    ::close(fd);
    errno = EPERM;
    return -1;
  }
  return fd;
}

std::string refusal_words(int error) {
  switch (error) {
    case EINVAL: return "not a regular file; not replaced";
    case EISDIR: return "a directory; not replaced";
    case EPERM: return "a symbolic link that another user could change; not followed";
    default: return {};
  }
}

}  // namespace hostfile
