// SPDX-License-Identifier: MIT
// Files written whole and safely: a replacement takes the old file's place only whole, keeps
// its mode, refuses what is not a regular file, follows only links that no other user could
// have changed; a private copy is never written through a link and is the user's alone; a
// write that fails part-way leaves the old file whole. What a new file could not have (other
// hard links, an owner or group, a directory that takes no file) is kept by writing in
// place, behind a backup. Every test works in a fresh temporary directory, its current
// directory while it runs (in the build tree, on the disk, where extended attributes are
// tested: /tmp may be a tmpfs that takes none). Where permissions or owners matter, the
// parts run as an ordinary user or need root to give a file to another user, and say so.
#include "hostfile/hostfile.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ordinary_user.h"
#include "scoped_umask.h"

namespace {

namespace fs = std::filesystem;

using hostfile::Kind;

void put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string got(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file's content as a failure shows it: a long one by its start and its length.
std::string shown(const std::string& path) {
  const std::string all = got(path);
  if (all.size() <= 64) return all;
  return all.substr(0, 32) + "... (" + std::to_string(all.size()) + " bytes)";
}

mode_t mode_of(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string link_of(const std::string& path) {
  std::error_code ec;
  const fs::path to = fs::read_symlink(path, ec);
  return ec ? "<not a link>" : to.string();
}

struct stat stat_of(const std::string& path) {
  struct stat st = {};
  ::lstat(path.c_str(), &st);
  return st;
}

// Every extended attribute of path this process can read, by name.
std::map<std::string, std::string> attributes_of(const std::string& path) {
  std::map<std::string, std::string> all;
  char names[4096];
  const ssize_t n = ::llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < n;) {
    const std::string name = names + at;
    at += static_cast<ssize_t>(name.size()) + 1;
    char value[4096];
    const ssize_t size = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
    if (size >= 0) all[name] = std::string(value, static_cast<std::size_t>(size));
  }
  return all;
}

// An access ACL in the form the host keeps it (system.posix_acl_access): a version, then
// entries of tag, permission bits and id, little-endian, sorted by tag and id.
std::string access_acl(const std::vector<std::array<unsigned, 3>>& entries) {
  std::string bytes;
  const auto put_le = [&bytes](unsigned v, int size) {
    for (int k = 0; k < size; ++k) bytes += static_cast<char>((v >> (8 * k)) & 0xFF);
  };
  put_le(2, 4);
  for (const auto& e : entries) {
    put_le(e[0], 2);
    put_le(e[1], 2);
    put_le(e[2], 4);
  }
  return bytes;
}
// Its tags, and the id of the entries that name nobody.
constexpr unsigned kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
constexpr unsigned kNoId = 0xFFFFFFFF;

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes bytes through a replacement of path and commits it: the commit's result, or -2 when
// the replacement was refused (errno says why).
int save(const std::string& path, const std::string& bytes, Kind kind = Kind::user_file) {
  std::FILE* f = hostfile::fopen_replacement(path, kind);
  if (!f) return -2;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  return hostfile::commit_replacement(f);
}

using Umask = testing_support::ScopedUmask;

class HostFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    saved_cwd_ = here;
    std::string tmpl = (on_disk_ ? saved_cwd_ : std::string("/tmp")) + "/oruvel-hostfile-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    hostfile::set_backup_directory("");
  }
  void TearDown() override {
    EXPECT_EQ(::chdir(saved_cwd_.c_str()), 0);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& rel) const { return dir_ + "/" + rel; }

  std::string dir_;
  std::string saved_cwd_;
  bool on_disk_ = false;  // in the build tree (the test's current directory), not in /tmp
};

class HostFileOnDisk : public HostFile {
 protected:
  HostFileOnDisk() { on_disk_ = true; }
};

TEST_F(HostFile, TheNewFileTakesTheOldOnesPlaceWholeWithItsMode) {
  Umask mask(022);
  put("doc", "old");
  ASSERT_EQ(::chmod("doc", 0640), 0);
  std::FILE* f = hostfile::fopen_replacement("doc");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fflush(f);
  // Until the commit the old file is whole, and the new one a hidden name of its own.
  EXPECT_EQ(got("doc"), "old");
  const auto during = names_in(".");
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0].rfind(".doc.", 0), 0u) << during[0];
  EXPECT_EQ(hostfile::commit_replacement(f), 0);
  EXPECT_EQ(names_in("."), std::vector<std::string>{"doc"});
  EXPECT_EQ(got("doc"), "new");
  EXPECT_EQ(mode_of("doc"), S_IFREG | 0640);
  // A new name: 0666 less the umask; an absolute path as well as a relative one.
  EXPECT_EQ(save(path("fresh"), "fresh"), 0);
  EXPECT_EQ(mode_of("fresh"), S_IFREG | 0644);
  // Discarded: the old file stays, nothing beside it.
  f = hostfile::fopen_replacement("doc");
  ASSERT_NE(f, nullptr);
  std::fputs("half", f);
  hostfile::discard_replacement(f);
  EXPECT_EQ(got("doc"), "new");
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"doc", "fresh"}));
  // A stream that is no replacement is not one to commit.
  std::FILE* plain = std::fopen("plain", "wb");
  ASSERT_NE(plain, nullptr);
  errno = 0;
  EXPECT_EQ(hostfile::commit_replacement(plain), -1);
  EXPECT_EQ(errno, EINVAL);
  std::fclose(plain);
}

// A device, a FIFO or a directory at the path is refused at once (opening a FIFO for writing
// would wait for a reader), and stays as it was; so does a file the user may not write.
TEST_F(HostFile, OnlyARegularFileTheUserMayWriteIsReplaced) {
  ASSERT_EQ(::mkfifo("pipe", 0644), 0);
  fs::create_directory("folder");
  ASSERT_EQ(::symlink("pipe", "topipe"), 0);
  struct Case {
    const char* path;
    int error;
  };
  std::vector<Case> cases = {{"pipe", EINVAL},
                             {"topipe", EINVAL},
                             {"folder", EISDIR},
                             {"/dev/null", EINVAL},
                             {"missing/x", ENOENT}};
  if (::geteuid() == 0) {
    ASSERT_EQ(::mknod("null", S_IFCHR | 0666, makedev(1, 3)), 0);
    cases.push_back({"null", EINVAL});
  }
  for (const Case& c : cases) {
    for (Kind kind : {Kind::user_file, Kind::private_copy}) {
      SCOPED_TRACE(std::string(c.path) + (kind == Kind::private_copy ? " (private)" : ""));
      if (kind == Kind::private_copy && std::string(c.path) == "topipe") continue;     // a link
      if (kind == Kind::private_copy && std::string(c.path) == "/dev/null") continue;  // root's
      const mode_t before = mode_of(c.path);
      errno = 0;
      EXPECT_EQ(hostfile::fopen_replacement(c.path, kind), nullptr);
      EXPECT_EQ(errno, c.error);
      EXPECT_EQ(mode_of(c.path), before);
    }
  }
  EXPECT_EQ(mode_of("pipe"), S_IFIFO | 0644);

  // The user's own read-only file, as that user: root may write any file.
  put("readonly", "kept");
  ASSERT_EQ(::chmod("readonly", 0444), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(".", 65534, 65534), 0);
    ASSERT_EQ(::chown("readonly", 65534, 65534), 0);
  }
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [] {
        for (Kind kind : {Kind::user_file, Kind::private_copy}) {
          errno = 0;
          if (hostfile::fopen_replacement("readonly", kind) || errno != EACCES) return 1;
        }
        return save("mine", "mine") == 0 ? 0 : 2;
      },
      &why);
  if (failed == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed, 0) << "1: the read-only file was not refused, 2: a new file was";
  EXPECT_EQ(got("readonly"), "kept");
  EXPECT_EQ(mode_of("readonly"), S_IFREG | 0444);
}

TEST(HostFileWords, SayWhyAPathWasRefused) {
  EXPECT_EQ(hostfile::refusal_words(EINVAL), "not a regular file; not replaced");
  EXPECT_EQ(hostfile::refusal_words(EISDIR), "a directory; not replaced");
  EXPECT_EQ(hostfile::refusal_words(EPERM),
            "a symbolic link that another user could change; not followed");
  EXPECT_EQ(hostfile::refusal_words(EACCES), "");
  EXPECT_EQ(hostfile::refusal_words(ENOSPC), "");
}

// A write that fails part-way, as on a full disk, fails the commit and leaves the old file
// whole, with nothing beside it. The full disk is a limit on file size (RLIMIT_FSIZE, its
// signal ignored): write(2) fails with EFBIG past it as it fails with ENOSPC on a full disk,
// and a small file system of the test's own would need root to mount. The limit is set in a
// child process, which does the writing.
TEST_F(HostFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  put("doc", "the old file");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(".", 65534, 65534), 0);
    ASSERT_EQ(::chown("doc", 65534, 65534), 0);
  }
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {8192, 8192};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
        std::FILE* f = hostfile::fopen_replacement("doc");
        if (!f) return 2;
        const std::string block(4096, 'x');
        for (int k = 0; k < 16; ++k) std::fwrite(block.data(), 1, block.size(), f);
        errno = 0;
        if (hostfile::commit_replacement(f) != -1) return 3;
        return errno == EFBIG ? 0 : 4;
      },
      &why);
  if (failed == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed, 0) << "1: no limit, 2: not opened, 3: committed, 4: another error";
  EXPECT_EQ(got("doc"), "the old file");
  EXPECT_EQ(names_in("."), std::vector<std::string>{"doc"});

  // A stream that cannot be made: nothing is left either.
  errno = 0;
  EXPECT_EQ(hostfile::fopen_replacement("doc", Kind::user_file,
                                        [](int) -> std::FILE* {
                                          errno = ENOMEM;
                                          return nullptr;
                                        }),
            nullptr);
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(names_in("."), std::vector<std::string>{"doc"});
}

// A name with other hard links is written in place: every name gets the new content, whole,
// and the inode stays; a replacement discarded leaves them all as they were, and nothing is
// left beside them either way.
TEST_F(HostFile, AFileWithOtherHardLinksIsWrittenInPlaceForEveryName) {
  put("doc", "the old text");
  ASSERT_EQ(::link("doc", "other"), 0);
  const ino_t inode = stat_of("doc").st_ino;
  std::FILE* f = hostfile::fopen_replacement("doc");
  ASSERT_NE(f, nullptr);
  std::fputs("half", f);
  hostfile::discard_replacement(f);
  EXPECT_EQ(got("other"), "the old text");
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"doc", "other"}));
  EXPECT_EQ(save("doc", "new"), 0);
  EXPECT_EQ(got("doc"), "new") << "cut to the new length";
  EXPECT_EQ(got("other"), "new");
  EXPECT_EQ(stat_of("doc").st_ino, inode);
  EXPECT_EQ(stat_of("doc").st_nlink, 2u);
  EXPECT_EQ(hostfile::last_backup(), "");
  EXPECT_EQ(names_in("."), (std::vector<std::string>{"doc", "other"}));
}

// What a new file could not have is kept by writing the old one in place: an ordinary user
// saving a file of another user's, or of a group they are not in, or one in a directory that
// takes no new file. The old content is backed up first (beside the file, else in the
// backup directory) and the backup removed once the new content is whole; with nowhere for
// the backup, the save is refused and the file untouched. Root keeps any owner and group on
// a new file, so replaces as usual.
TEST_F(HostFile, WhatANewFileCouldNotHaveIsKeptByWritingInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(::chmod(".", 0711), 0);
  fs::create_directories("open");     // the user's: takes a new file
  fs::create_directories("shut");     // root's: takes none
  fs::create_directories("backups");  // the user's backup directory
  ASSERT_EQ(::chown("open", 65534, 65534), 0);
  ASSERT_EQ(::chown("backups", 65534, 65534), 0);
  ASSERT_EQ(::chmod("backups", 0700), 0);
  struct Case {
    const char* what;
    const char* path;
    uid_t uid;
    gid_t gid;
    mode_t mode;
  };
  const std::vector<Case> cases = {
      {"another user's file", "open/roots", 0, 0, 0666},
      {"the user's file of a group they are not in", "open/grouped", 65534, 0, 0664},
      {"a file in a directory that takes no new file", "shut/roots", 0, 0, 0666},
  };
  std::vector<ino_t> inodes;
  for (const Case& c : cases) {
    put(c.path, "the old text");
    ASSERT_EQ(::chown(c.path, c.uid, c.gid), 0);
    ASSERT_EQ(::chmod(c.path, c.mode), 0);
    inodes.push_back(stat_of(c.path).st_ino);
  }
  const std::string backup_dir = path("backups");
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [&cases, &backup_dir] {
        // With nowhere for the backup (the file's directory takes none): refused.
        errno = 0;
        if (save("shut/roots", "new") != -1 || errno != EACCES) return 1;
        if (got("shut/roots") != "the old text") return 2;
        hostfile::set_backup_directory(backup_dir);
        for (std::size_t k = 0; k < cases.size(); ++k) {
          if (save(cases[k].path, "new") != 0) return 10 + static_cast<int>(k);
          if (!hostfile::last_backup().empty()) return 20 + static_cast<int>(k);
        }
        return 0;
      },
      &why);
  ASSERT_NE(failed, 255) << why;
  EXPECT_EQ(failed, 0) << "1: refused with another error or saved, 2: the file changed, "
                          "10+k: case k not saved, 20+k: case k left a backup";
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const struct stat st = stat_of(c.path);
    EXPECT_EQ(got(c.path), "new");
    EXPECT_EQ(st.st_ino, inodes[k]) << "written in place";
    EXPECT_EQ(st.st_uid, c.uid);
    EXPECT_EQ(st.st_gid, c.gid);
    EXPECT_EQ(st.st_mode, S_IFREG | c.mode);
  }
  EXPECT_EQ(names_in("open"), (std::vector<std::string>{"grouped", "roots"}));
  EXPECT_EQ(names_in("shut"), std::vector<std::string>{"roots"});
  EXPECT_EQ(names_in("backups"), std::vector<std::string>{});

  // Root saving another user's file gives the new file that owner and group.
  put("open/nobodys", "old");
  ASSERT_EQ(::chown("open/nobodys", 65534, 1234), 0);
  ASSERT_EQ(::chmod("open/nobodys", 0640), 0);
  EXPECT_EQ(save("open/nobodys", "root's"), 0);
  EXPECT_EQ(got("open/nobodys"), "root's");
  EXPECT_EQ(stat_of("open/nobodys").st_uid, 65534u);
  EXPECT_EQ(stat_of("open/nobodys").st_gid, 1234u);
  EXPECT_EQ(stat_of("open/nobodys").st_mode, S_IFREG | 0640);
}

// A write in place that fails part-way (a file size limit once the new bytes are collected,
// as a disk that fills while they go over the old ones) writes the old content back: the
// file is whole and old under every name, the commit fails with the write's error, and no
// backup is left, beside the file or in the backup directory.
TEST_F(HostFile, AWriteInPlaceThatFailsPartWayPutsTheOldContentBack) {
  const bool root = ::geteuid() == 0;
  fs::create_directories("open");
  fs::create_directories("shut");
  fs::create_directories("backups");
  put("open/doc", "the old file");
  ASSERT_EQ(::link("open/doc", "open/also"), 0);
  std::vector<std::string> docs = {"open/doc"};
  if (root) {
    ASSERT_EQ(::chmod(".", 0711), 0);
    for (const char* p : {"open", "open/doc", "backups"}) ASSERT_EQ(::chown(p, 65534, 65534), 0);
    put("shut/doc", "the old file");
    ASSERT_EQ(::chmod("shut/doc", 0666), 0);
    docs.push_back("shut/doc");
  }
  const std::string backup_dir = path("backups");
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [&docs, &backup_dir] {
        std::signal(SIGXFSZ, SIG_IGN);
        hostfile::set_backup_directory(backup_dir);
        for (std::size_t k = 0; k < docs.size(); ++k) {
          const int fault = 10 * static_cast<int>(k + 1);
          std::FILE* f = hostfile::fopen_replacement(docs[k]);
          if (!f) return fault + 1;
          const std::string block(4096, 'x');
          for (int n = 0; n < 16; ++n) std::fwrite(block.data(), 1, block.size(), f);
          if (std::fflush(f) != 0) return fault + 2;
          rlimit limit;
          if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return fault + 3;
          const rlim_t before = limit.rlim_cur;
          limit.rlim_cur = 8192;  // (the soft limit alone, which the process may raise again)
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return fault + 3;
          errno = 0;
          const int result = hostfile::commit_replacement(f);
          const int error = errno;
          limit.rlim_cur = before;
          if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return fault + 3;
          if (result != -1) return fault + 4;
          if (error != EFBIG) return fault + 5;
          if (!hostfile::last_backup().empty()) return fault + 6;
        }
        return 0;
      },
      &why);
  ASSERT_NE(failed, 255) << why;
  EXPECT_EQ(failed, 0) << "10 open/doc, 20 shut/doc; +1: not opened, +2: not collected, "
                          "+3: no limit, +4: committed, +5: another error, +6: a backup left";
  EXPECT_EQ(shown("open/doc"), "the old file");
  EXPECT_EQ(shown("open/also"), "the old file");
  EXPECT_EQ(names_in("open"), (std::vector<std::string>{"also", "doc"}));
  if (root) {
    EXPECT_EQ(shown("shut/doc"), "the old file");
    EXPECT_EQ(names_in("shut"), std::vector<std::string>{"doc"});
  }
  EXPECT_EQ(names_in("backups"), std::vector<std::string>{});
}

// A replacement takes over the old file's extended attributes, its ACL among them, read
// back as they were (the mode's group bits, the ACL's mask, set first, so that the ACL is
// not changed by them); but never file capabilities, which the host takes off a file
// whose content changes. Saved by its owner, an ordinary user, and by root.
TEST_F(HostFileOnDisk, ExtendedAttributesAndTheACLAreKept) {
  const bool root = ::geteuid() == 0;
  // The owner may read and write, user 1234 too, the owning group nothing: the mode's group
  // bits show the mask (rw), which a file without the ACL would give the whole group.
  const std::string acl = access_acl({{kUserObj, 6, kNoId},
                                      {kUser, 6, 1234},
                                      {kGroupObj, 0, kNoId},
                                      {kMask, 6, kNoId},
                                      {kOther, 0, kNoId}});
  const std::string note = "தமிழ் notes";
  std::vector<std::string> docs = {"mine"};
  if (root) docs.push_back("roots");
  for (const std::string& doc : docs) {
    put(doc, "old");
    ASSERT_EQ(::setxattr(doc.c_str(), "user.note", note.data(), note.size(), 0), 0)
        << std::strerror(errno);
    ASSERT_EQ(::setxattr(doc.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0)
        << std::strerror(errno);
    ASSERT_EQ(mode_of(doc), S_IFREG | 0660);
  }
  if (root) {
    // Capabilities v2: permitted CAP_NET_BIND_SERVICE (bit 10), effective.
    const unsigned char caps[20] = {0x01, 0, 0, 0x02, 0x00, 0x04, 0, 0};
    ASSERT_EQ(::setxattr("roots", "security.capability", caps, sizeof caps, 0), 0)
        << std::strerror(errno);
    ASSERT_EQ(::chown(".", 65534, 65534), 0);
    ASSERT_EQ(::chown("mine", 65534, 65534), 0);
  }
  const ino_t mine = stat_of("mine").st_ino;
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [] { return save("mine", "saved by its owner") == 0 ? 0 : 1; }, &why);
  ASSERT_NE(failed, 255) << why;
  EXPECT_EQ(failed, 0);
  if (root) {
    EXPECT_EQ(save("roots", "saved by root"), 0);
  }
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    EXPECT_NE(got(doc), "old");
    const auto attributes = attributes_of(doc);
    EXPECT_EQ(attributes.count("user.note") ? attributes.at("user.note") : "<none>", note);
    EXPECT_EQ(attributes.count("system.posix_acl_access")
                  ? attributes.at("system.posix_acl_access") == acl
                  : false,
              true)
        << "the ACL read back is the one before";
    EXPECT_EQ(attributes.count("security.capability"), 0u);
    EXPECT_EQ(mode_of(doc), S_IFREG | 0660);
  }
  EXPECT_NE(stat_of("mine").st_ino, mine) << "replaced: the new file took the attributes over";
  EXPECT_EQ(names_in("."), docs) << "nothing left beside them";
}

// Which links a user file's replacement follows: only those that no other user could have
// made or sent elsewhere. Refused ones write nothing anywhere.
TEST_F(HostFile, OnlyLinksNoOtherUserCouldHaveChangedAreFollowed) {
  const bool root = ::geteuid() == 0;
  fs::create_directories("real");
  put("real/file", "old");
  ASSERT_EQ(::chmod("real/file", 0640), 0);
  // Directories of the user's own: shut, open to everyone, open to everyone but sticky.
  fs::create_directories("mine");
  fs::create_directories("open/sub");
  fs::create_directories("sticky");
  ASSERT_EQ(::chmod("open", 0777), 0);
  ASSERT_EQ(::chmod("sticky", 01777), 0);
  for (const char* p : {"mine/link", "open/link", "sticky/link"})
    ASSERT_EQ(::symlink("../real/file", p), 0);
  ASSERT_EQ(::symlink("../../real/file", "open/sub/link"), 0);
  ASSERT_EQ(::symlink("real", "dirlink"), 0);
  ASSERT_EQ(::symlink((dir_ + "/real/file").c_str(), "mine/absolute"), 0);
  ASSERT_EQ(::symlink("../mine/link", "sticky/chain"), 0);
  ASSERT_EQ(::symlink("../open/link", "mine/through-open"), 0);
  struct Case {
    const char* what;
    std::string path;
    bool followed;
  };
  std::vector<Case> cases = {
      {"the user's own link in the user's own directory", "mine/link", true},
      {"an absolute link", "mine/absolute", true},
      {"a link to a directory on the way", "dirlink/file", true},
      {"the same, the path absolute", dir_ + "/dirlink/file", true},
      {"the user's own link in a sticky directory", "sticky/link", true},
      {"a chain from a sticky directory", "sticky/chain", true},
      {"a link in a directory anyone may write", "open/link", false},
      {"a link below a directory anyone may write", "open/sub/link", false},
      {"a chain that passes through such a directory", "mine/through-open", false},
      {"the same, the path absolute", dir_ + "/open/link", false},
      {"a path that climbs there", "mine/../open/link", false},
  };
  if (root) {
    // Another user's links: in a sticky directory, in one of root's own, and one to a
    // directory on the way.
    ASSERT_EQ(::symlink("../real/file", "sticky/theirs"), 0);
    ASSERT_EQ(::symlink("../real/file", "mine/theirs"), 0);
    ASSERT_EQ(::symlink("../real", "sticky/theirdir"), 0);
    ASSERT_EQ(::symlink("../real/nothing", "sticky/dangling"), 0);
    for (const char* p : {"sticky/theirs", "mine/theirs", "sticky/theirdir", "sticky/dangling"})
      ASSERT_EQ(::lchown(p, 1234, 1234), 0) << p;
    cases.push_back({"another user's link in a sticky directory", "sticky/theirs", false});
    cases.push_back({"another user's link in the user's own directory", "mine/theirs", false});
    cases.push_back(
        {"another user's link to a directory on the way", "sticky/theirdir/file", false});
    cases.push_back({"another user's link to nothing", "sticky/dangling", false});
    // A directory its group may write: a group of others, or the owner's own.
    fs::create_directories("grouped");
    ASSERT_EQ(::symlink("../real/file", "grouped/link"), 0);
    ASSERT_EQ(::chmod("grouped", 0775), 0);
    ASSERT_EQ(::chown("grouped", 0, 4321), 0);  // a group nobody has
    cases.push_back({"a link where a group of others may write", "grouped/link", false});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what + std::string(": ") + c.path);
    put("real/file", "old");
    errno = 0;
    const int result = save(c.path, "new");
    if (c.followed) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(got("real/file"), "new");
      EXPECT_EQ(mode_of("real/file"), S_IFREG | 0640);
    } else {
      EXPECT_EQ(result, -2);
      EXPECT_EQ(errno, EPERM);
      EXPECT_EQ(got("real/file"), "old");
    }
  }
  EXPECT_EQ(names_in("real"), std::vector<std::string>{"file"}) << "nothing left, nothing made";
  EXPECT_EQ(link_of("open/link"), "../real/file");
  if (!root) return;

  // The group the owner has to itself (Debian's user private group) counts as the owner's.
  const passwd* pw = ::getpwuid(0);
  const group* gr = ::getgrgid(0);
  if (pw && gr && pw->pw_gid == 0 && std::string(gr->gr_name) == pw->pw_name &&
      (!gr->gr_mem || !gr->gr_mem[0])) {
    ASSERT_EQ(::chown("grouped", 0, 0), 0);
    EXPECT_EQ(save("grouped/link", "through the owner's group"), 0);
    EXPECT_EQ(got("real/file"), "through the owner's group");
  }

  // An ordinary user: root's links are followed, another user's are not.
  ASSERT_EQ(::chmod(".", 0711), 0);
  fs::create_directories("home");
  put("home/letter", "mine");
  ASSERT_EQ(::symlink("letter", "home/own"), 0);
  ASSERT_EQ(::symlink("letter", "home/roots"), 0);
  ASSERT_EQ(::symlink("letter", "home/theirs"), 0);
  for (const char* p : {"home", "home/letter", "home/own"})
    ASSERT_EQ(::lchown(p, 65534, 65534), 0) << p;
  ASSERT_EQ(::lchown("home/theirs", 1234, 1234), 0);
  std::string why;
  const int failed = testing_support::as_ordinary_user(
      [] {
        if (save("home/own", "own") != 0) return 1;
        if (save("home/roots", "root's") != 0) return 2;
        errno = 0;
        if (save("home/theirs", "theirs") != -2 || errno != EPERM) return 3;
        return 0;
      },
      &why);
  if (failed == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed, 0) << "1: the user's own link, 2: root's, 3: another user's was followed";
  EXPECT_EQ(got("home/letter"), "root's");
}

// A private copy is never written through a link, replaces only a regular file of the
// user's own, and is 0600 whatever the umask and whatever the file it replaces had.
TEST_F(HostFile, APrivateCopyIsTheUsersAloneAndNeverWrittenThroughALink) {
  for (const mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    Umask m(mask);
    EXPECT_EQ(save("copy", "one", Kind::private_copy), 0);
    EXPECT_EQ(mode_of("copy"), S_IFREG | 0600);
    ASSERT_EQ(::chmod("copy", 0666), 0);
    EXPECT_EQ(save("copy", "two", Kind::private_copy), 0);
    EXPECT_EQ(got("copy"), "two");
    EXPECT_EQ(mode_of("copy"), S_IFREG | 0600);
    fs::remove("copy");
  }
  put("other", "precious");
  fs::create_directories("sub");
  ASSERT_EQ(::symlink("other", "link"), 0);
  ASSERT_EQ(::symlink("sub/made", "dangling"), 0);
  ASSERT_EQ(::symlink("sub", "dirlink"), 0);
  struct Case {
    const char* path;
    int error;
  };
  std::vector<Case> cases = {{"link", ELOOP}, {"dangling", ELOOP}};
  if (::geteuid() == 0) {
    put("theirs", "theirs");
    ASSERT_EQ(::chown("theirs", 1234, 1234), 0);
    ASSERT_EQ(::symlink("other", "theirlink"), 0);
    ASSERT_EQ(::lchown("theirlink", 1234, 1234), 0);
    cases.push_back({"theirs", EPERM});
    cases.push_back({"theirlink", EPERM});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    EXPECT_EQ(save(c.path, "text", Kind::private_copy), -2);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_EQ(got("other"), "precious");
  EXPECT_EQ(link_of("link"), "other");
  EXPECT_FALSE(fs::exists("sub/made"));
  if (::geteuid() == 0) {
    EXPECT_EQ(got("theirs"), "theirs");
  }
  // A link to a directory on the way is followed as for any file.
  EXPECT_EQ(save("dirlink/copy", "in sub", Kind::private_copy), 0);
  EXPECT_EQ(got("sub/copy"), "in sub");
}

// A private copy is read the same way: never through a link, never waiting for a FIFO,
// only a regular file of the user's own.
TEST_F(HostFile, APrivateCopyIsOpenedOnlyWhenItIsTheUsersOwnFile) {
  put("copy", "text");
  put("other", "other");
  ASSERT_EQ(::symlink("other", "link"), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  fs::create_directories("folder");
  const int fd = hostfile::open_private("copy");
  ASSERT_GE(fd, 0);
  char buf[16] = {};
  EXPECT_EQ(::read(fd, buf, sizeof buf), 4);
  EXPECT_EQ(std::string(buf), "text");
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block as usual";
  ::close(fd);
  struct Case {
    const char* path;
    int error;
  };
  std::vector<Case> cases = {
      {"link", ELOOP}, {"pipe", EINVAL}, {"folder", EISDIR}, {"missing", ENOENT}};
  if (::geteuid() == 0) {
    put("theirs", "theirs");
    ASSERT_EQ(::chown("theirs", 1234, 1234), 0);
    cases.push_back({"theirs", EPERM});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    EXPECT_EQ(hostfile::open_private(c.path), -1);
    EXPECT_EQ(errno, c.error);
  }
}

}  // namespace
