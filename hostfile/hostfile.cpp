// SPDX-License-Identifier: MIT
#include "hostfile/hostfile.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <sys/xattr.h>  // (the browser's file system has no extended attributes)
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <utility>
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
    const std::string name =
        p.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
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
    dir.assign(1, '.');  // (assigned a char: a literal trips GCC 12's -Wrestrict at -O3)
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
      if (!w.names.empty())
        w.names.pop_back();
      else if (!w.absolute)
        ++w.ups;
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

// A new file being written to take another's place, or the bytes to be written over it.
struct Replacement {
  int fd = -1;            // the new bytes' descriptor, owned by its stream
  std::string temp;       // the file that descriptor writes, beside the target; empty when
                          // it has no name (the bytes of an in-place write kept elsewhere)
  std::string target;     // the name it takes: where every symbolic link on the way ends
  bool in_place = false;  // the bytes go over the old file at the commit, whose inode stays
};

std::map<std::FILE*, Replacement>& replacements() {
  static std::map<std::FILE*, Replacement> open_ones;
  return open_ones;
}

// Module state of the in-place writes: where a backup goes when the file's own directory
// takes none (set by the program; empty: nowhere else), and the backup the last commit left.
struct Backups {
  std::function<std::string()> directory;  // asked only when a backup needs it
  std::string last;
};

Backups& backups() {
  static Backups state;
  return state;
}

std::string backup_directory() {
  return backups().directory ? backups().directory() : std::string();
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

void close_keeping_errno(int fd) {
  const int e = errno;
  ::close(fd);
  errno = e;
}

void unlink_keeping_errno(const std::string& path) {
  const int e = errno;
  ::unlink(path.c_str());
  errno = e;
}

void fsync_directory(const std::string& dir) {
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

// The hidden name of a file of ours beside (or for) the file named base: never a name the
// user has. suffix follows the random part, which mkostemps fills in.
std::string hidden_name(const std::string& dir, const std::string& base, const char* suffix) {
  std::string name(1, '.');  // (built up: "." + ... trips GCC 12's -Wrestrict)
  name += base.substr(0, 200);
  name += ".XXXXXX";
  name += suffix;
  return join(dir, name);
}

std::string base_of(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  return p.substr(slash == std::string::npos ? 0 : slash + 1);
}

// Copies everything of the file from (from its start) over the start of the file to: the
// length copied, or -1 with errno. pread and pwrite, so that neither file's offset matters.
off_t copy_bytes(int from, int to) {
  std::vector<char> buf(1 << 16);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(from, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) return at;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w =
          ::pwrite(to, buf.data() + done, static_cast<std::size_t>(n - done), at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return -1;
      done += w;
    }
    at += n;
  }
}

// Writes all of from over the file fd, cuts fd to that length and puts it on the disk.
bool write_over(int from, int fd) {
  const off_t length = copy_bytes(from, fd);
  return length >= 0 && ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0;
}

// A file of the process's own with no name, for the bytes of an in-place write whose file's
// directory takes no new file: a descriptor, as the caller's stream needs one, that holds
// any size (a printout's pages as well as a letter) without taking the memory, and that
// nobody else can open (mode 0600, unlinked at once) or find after a crash. Made in the
// backup directory, else in $TMPDIR or /tmp.
int unnamed_file() {
  std::vector<std::string> dirs;
  if (const std::string dir = backup_directory(); !dir.empty()) dirs.push_back(dir);
  if (const char* tmp = std::getenv("TMPDIR"); tmp && tmp[0] == '/') dirs.emplace_back(tmp);
  dirs.emplace_back("/tmp");
  int first_error = 0;
  for (const std::string& dir : dirs) {
    std::string name = join(dir, ".oruvel-save.XXXXXX");
    const int fd = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      ::unlink(name.c_str());
      return fd;
    }
    if (first_error == 0) first_error = errno;
  }
  errno = first_error;
  return -1;
}

// Extended attributes (the ACLs among them: system.posix_acl_access) of the file at from,
// copied onto fd: every one this process can read, read by name (the last name is no link
// where this is called), so that a file the user may write but not read keeps its ACL too.
// One the host refuses to set (a security.* or trusted.* one for an ordinary user; none at
// all on a file system without them) is passed over; false when it was one of the system.*
// attributes, the access rules, or when the old file's could not be listed: without its ACL
// the file's group bits, which are the ACL's mask, would open it to its whole group.
bool copy_extended_attributes(const std::string& from, int fd) {
#ifdef __EMSCRIPTEN__
  static_cast<void>(from);
  static_cast<void>(fd);
  return true;
#else
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::llistxattr(from.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::llistxattr(from.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;  // (ERANGE: one was added in between)
  }
  bool kept = true;
  std::vector<char> value;
  for (std::size_t at = 0; at < names.size();) {
    const std::string name = names.data() + at;
    at += name.size() + 1;
    // File capabilities go with the bytes they were given to, as set-id bits do: the host
    // removes them when a file is written, and a new file never gets them.
    if (name == "security.capability") continue;
    ssize_t got;
    for (;;) {
      got = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
      if (got < 0) break;
      value.resize(static_cast<std::size_t>(got));
      got = got == 0 ? 0 : ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
      if (got >= 0 || errno != ERANGE) break;
    }
    if (got < 0) continue;  // not to be read by this process, or gone in between
    if (::fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(got), 0) != 0 &&
        name.rfind("system.", 0) == 0)
      kept = false;
  }
  return kept;
#endif
}

// What of the old file a new one could take over.
enum class Kept { everything, not_everything, error };

// Gives the new file fd the owner, group, permissions and extended attributes that the file
// it replaces had (old, at target), as far as the host lets this process: not_everything
// when the owner, the group or the access rules could not be kept, when the caller writes
// the old file in place instead. Permissions are the read, write and execute bits: never
// set-id bits, which the host also clears when a file's content changes. The mode is set
// before the ACL, whose mask is the mode's group bits: so the ACL comes out as it was.
Kept take_over_attributes(int fd, const std::string& target, const struct stat& old) {
  // Root keeps the owner; anyone keeps the group when they belong to it. Whether they were
  // kept is read back below, so the second call's own result says nothing more (and is
  // taken, since fortified builds warn of a result dropped even through a cast).
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    const int group_kept = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    static_cast<void>(group_kept);
  }
  struct stat now;
  if (::fstat(fd, &now) != 0) return Kept::error;
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) return Kept::not_everything;
  if (::fchmod(fd, old.st_mode & 0777) != 0) return Kept::error;
  return copy_extended_attributes(target, fd) ? Kept::everything : Kept::not_everything;
}

// A backup of the file fd (at target) made whole on the disk, beside it when its directory
// takes a file, else in the backup directory: private (mode 0600, made new with
// O_CREAT|O_EXCL|O_NOFOLLOW) and hidden. Its descriptor, its path in *path; -1 with the
// errno of the first place that failed.
int make_backup(int fd, const std::string& target, std::string* path) {
  std::vector<std::string> dirs = {dir_of(target)};
  if (const std::string dir = backup_directory(); !dir.empty()) dirs.push_back(dir);
  int first_error = 0;
  for (const std::string& dir : dirs) {
    std::string name = hidden_name(dir, base_of(target), ".old");
    const int bfd = ::mkostemps(name.data(), 4, O_CLOEXEC | O_NOFOLLOW);
    if (bfd >= 0) {
      if (copy_bytes(fd, bfd) >= 0 && ::fsync(bfd) == 0) {
        fsync_directory(dir);  // the backup's name is there after a crash, too
        *path = name;
        return bfd;
      }
      close_keeping_errno(bfd);
      unlink_keeping_errno(name);
    }
    if (first_error == 0) first_error = errno;
  }
  errno = first_error;
  return -1;
}

// Writes the bytes of data over the file at target, in its own inode: first a backup of the
// old content, then the new bytes, then the backup removed. When the new bytes fail
// part-way, the old ones are written back; the backup stays, named in *left, unless the
// file is whole again. -1 with errno of the first failure.
int write_in_place(int data, const std::string& target, std::string* left) {
  // Read and write: the backup is made of the very file the bytes then go over.
  const int fd = open_regular_file(target.c_str(), O_RDWR | O_NOFOLLOW);
  if (fd < 0) return -1;
  std::string backup;
  const int bfd = make_backup(fd, target, &backup);
  if (bfd < 0) {
    close_keeping_errno(fd);
    return -1;  // the file untouched
  }
  if (write_over(data, fd)) {
    ::close(bfd);
    ::close(fd);
    ::unlink(backup.c_str());
    return 0;
  }
  const int e = errno;
  const bool whole = write_over(bfd, fd);
  ::close(bfd);
  ::close(fd);
  if (whole)
    ::unlink(backup.c_str());
  else
    *left = backup;
  errno = e;
  return -1;
}

}  // namespace

void set_backup_directory(const std::string& dir) {
  if (dir.empty())
    backups().directory = nullptr;
  else
    backups().directory = [dir] { return dir; };
}

void set_backup_directory(std::function<std::string()> find) {
  backups().directory = std::move(find);
}

std::string last_backup() { return backups().last; }

std::FILE* fopen_replacement(const std::string& path, Kind kind, const StreamMaker& make_stream) {
  const bool private_copy = kind == Kind::private_copy;
  Replacement rep;
  if (!follow(path, !private_copy, &rep.target)) return nullptr;
  struct stat old;
  // Where a user file's links end there is no link; at a private copy's name there may be.
  const bool exists = ::lstat(rep.target.c_str(), &old) == 0;
  if (exists) {
    int refusal = 0;
    if (private_copy && old.st_uid != ::geteuid())
      refusal = EPERM;  // whatever it is
    else if (S_ISDIR(old.st_mode))
      refusal = EISDIR;
    else if (S_ISLNK(old.st_mode))
      refusal = ELOOP;  // never written through
    else if (!S_ISREG(old.st_mode))
      refusal = EINVAL;  // a device or a pipe is no file to replace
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
  rep.temp = hidden_name(dir_of(rep.target), base_of(rep.target), "");
  rep.fd = ::mkostemp(rep.temp.data(), O_CLOEXEC | O_NOFOLLOW);  // mode 0600
  bool ready = rep.fd >= 0;
  if (!ready && exists && !private_copy && (errno == EACCES || errno == EPERM)) {
    // A directory that takes no new file, holding a file the user may write: it is written
    // in place, its bytes kept elsewhere until then.
    rep.temp.clear();
    rep.in_place = true;
    rep.fd = unnamed_file();
    if (rep.fd < 0) return nullptr;
    ready = true;
  } else if (!ready) {
    return nullptr;
  } else if (private_copy) {
    ready = ::fchmod(rep.fd, 0600) == 0;
  } else if (!exists) {
    ready = ::fchmod(rep.fd, 0666 & ~current_umask()) == 0;
  } else if (old.st_nlink > 1) {
    // Replaced, the other names would keep the old content: every name gets the new.
    rep.in_place = true;
  } else {
    const Kept kept = take_over_attributes(rep.fd, rep.target, old);
    ready = kept != Kept::error;
    // What a new file could not have, the old one keeps: the new bytes go over it. Till
    // then they are ours alone, as the file they wait in.
    if (kept == Kept::not_everything) {
      rep.in_place = true;
      ready = ::fchmod(rep.fd, 0600) == 0;
    }
  }
  std::FILE* f = nullptr;
  if (ready) f = make_stream ? make_stream(rep.fd) : ::fdopen(rep.fd, "wb");
  if (!f) {
    close_keeping_errno(rep.fd);
    if (!rep.temp.empty()) unlink_keeping_errno(rep.temp);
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
  backups().last.clear();
  // The new file's bytes reach the disk before it takes the old one's place. Bytes to be
  // written in place are read back from a descriptor of their own, the stream's going with
  // it; their backup, not they, keeps the old content safe meanwhile.
  bool ok = std::fflush(f) == 0 && !std::ferror(f) && (rep.in_place || ::fsync(rep.fd) == 0);
  int e = errno;
  const int data = ok && rep.in_place ? ::fcntl(rep.fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (ok && rep.in_place && data < 0) {
    ok = false;
    e = errno;
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (rep.in_place) {
    std::string left;
    if (ok && write_in_place(data, rep.target, &left) != 0) {
      ok = false;
      e = errno;
    }
    if (data >= 0) ::close(data);
    if (!rep.temp.empty()) ::unlink(rep.temp.c_str());
    backups().last = left;
    errno = e;
    return ok ? 0 : -1;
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
  fsync_directory(dir_of(rep.target));
  return 0;
}

void discard_replacement(std::FILE* f) {
  auto it = replacements().find(f);
  if (it == replacements().end()) return;
  const std::string temp = it->second.temp;
  replacements().erase(it);
  std::fclose(f);
  if (!temp.empty()) ::unlink(temp.c_str());
}

int open_regular_file(const char* path, int flags, mode_t create_mode) {
  // O_NONBLOCK only for the open itself: a FIFO opens at once (for writing, with ENXIO when
  // nobody reads it), so that its type can be seen and refused.
  const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, create_mode);
  if (fd < 0) return -1;
  struct stat st;
  int refusal = 0;
  if (::fstat(fd, &st) != 0)
    refusal = errno;
  else if (S_ISDIR(st.st_mode))
    refusal = EISDIR;  // no file to read or write as one
  else if (!S_ISREG(st.st_mode))
    refusal = EINVAL;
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
    case EINVAL:
      return "not a regular file; not replaced";
    case EISDIR:
      return "a directory; not replaced";
    case EPERM:
      return "a symbolic link that another user could change; not followed";
    default:
      return {};
  }
}

}  // namespace hostfile
