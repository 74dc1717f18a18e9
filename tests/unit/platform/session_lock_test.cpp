// SPDX-License-Identifier: MIT
// Session locks: who holds a document, told by the host's lock and not by what a file says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "core/dosfs.h"
#include "ordinary_user.h"
#include "platform/program.h"
#include "screen_grid.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Another session in a child process: it takes the lock at name and keeps it until told to
// end (a byte on its pipe) or killed. The parent learns that it holds it before going on.
class OtherSession {
 public:
  explicit OtherSession(const char* name) {
    int ready[2], end[2];
    EXPECT_EQ(::pipe(ready), 0);
    EXPECT_EQ(::pipe(end), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      platform::LockHolder ignored;
      const char got =
          platform::take_lock(name, "/the/document", &ignored) == platform::LockState::taken ? 'y'
                                                                                             : 'n';
      (void)!::write(ready[1], &got, 1);
      char c;
      (void)!::read(end[0], &c, 1);
      if (c == 'r') platform::release_lock(name);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(end[0]);
    end_ = end[1];
    char got = 0;
    EXPECT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    took_ = got == 'y';
  }
  ~OtherSession() { stop(); }
  bool took() const { return took_; }
  pid_t pid() const { return pid_; }
  // Ends it: releasing the lock as a session that leaves does, or killed, which releases
  // nothing itself.
  void stop(bool release = true) {
    if (pid_ <= 0) return;
    if (release) {
      (void)!::write(end_, "r", 1);
    } else {
      ::kill(pid_, SIGKILL);
    }
    ::waitpid(pid_, nullptr, 0);
    ::close(end_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int end_ = -1;
  bool took_ = false;
};

class SessionLock : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::dosfs_reset();
  }
  void TearDown() override {
    platform::release_lock("DOC.lck");
    ScratchDirTest::TearDown();
    platform::dosfs_reset();
  }
};

TEST(LockText, ReadsBackWhatItWritesAndRefusesWhatIsNoLock) {
  platform::LockHolder h;
  h.pid = 4321;
  h.host = "desk";
  h.user = "valli";
  h.program = "wordproc";
  h.document = "/home/valli/letter";
  platform::LockHolder back;
  ASSERT_TRUE(platform::parse_lock_text(platform::lock_text(h), &back));
  EXPECT_EQ(back.pid, 4321);
  EXPECT_EQ(back.host, "desk");
  EXPECT_EQ(back.user, "valli");
  EXPECT_EQ(back.program, "wordproc");
  EXPECT_EQ(back.document, "/home/valli/letter");

  // clang-format off
  const struct { const char* text; bool taken; long pid; } cases[] = {
      {"oruvel session lock\npid 7\nhost h\n",        true,  7},
      {"oruvel session lock\npid 7",                  true,  7},   // no final newline
      {"oruvel session lock\npid 7\nlater-field\n",   true,  7},   // a line of a later version
      {"oruvel session lock\nhost h\n",               false, 0},   // no process
      {"oruvel session lock\npid 0\n",                false, 0},
      {"oruvel session lock\npid -3\n",               false, 0},
      {"oruvel session lock\npid 12x\n",              false, 0},
      {"some other file\npid 7\n",                    false, 0},
      {"",                                            false, 0},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::LockHolder got;
    EXPECT_EQ(platform::parse_lock_text(c.text, &got), c.taken);
    if (c.taken) {
      EXPECT_EQ(got.pid, c.pid);
    }
  }
}

TEST_F(SessionLock, ALiveHolderIsToldAndItsLockIsNeverTaken) {
  OtherSession other("DOC.lck");
  ASSERT_TRUE(other.took());
  const std::string text = read_file(path("DOC.lck"));
  platform::LockHolder named;
  ASSERT_TRUE(platform::parse_lock_text(text, &named)) << text;
  EXPECT_EQ(named.pid, other.pid());
  EXPECT_EQ(named.document, "/the/document");

  platform::LockHolder who;
  EXPECT_TRUE(platform::lock_is_held("DOC.lck", &who));
  EXPECT_EQ(who.pid, other.pid());
  EXPECT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::held);
  EXPECT_EQ(who.pid, other.pid());
  EXPECT_EQ(read_file(path("DOC.lck")), text) << "the holder's lock file is left as it is";

  // It leaves: the lock file goes, and the document is free.
  other.stop();
  EXPECT_FALSE(exists(path("DOC.lck")));
  EXPECT_FALSE(platform::lock_is_held("DOC.lck", nullptr));
  EXPECT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::taken);
  EXPECT_FALSE(platform::lock_is_held("DOC.lck", nullptr)) << "this process's own is no other's";
  EXPECT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::taken);
  platform::release_lock("DOC.lck");
  EXPECT_FALSE(exists(path("DOC.lck")));
}

TEST_F(SessionLock, ALockLeftByASessionThatDiedHoldsNothingAndIsTakenOver) {
  OtherSession other("DOC.lck");
  ASSERT_TRUE(other.took());
  const pid_t dead = other.pid();
  other.stop(/*release=*/false);
  ASSERT_TRUE(exists(path("DOC.lck"))) << "a killed session removes nothing";
  EXPECT_FALSE(platform::lock_is_held("DOC.lck", nullptr));
  platform::LockHolder who;
  ASSERT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::taken);
  platform::LockHolder named;
  ASSERT_TRUE(platform::parse_lock_text(read_file(path("DOC.lck")), &named));
  EXPECT_EQ(named.pid, static_cast<long>(::getpid())) << "not " << dead;
  EXPECT_EQ(named.document, "/mine");
  // And now this process holds it against others: any other open of the file is refused
  // the host's lock (a forked child would share this process's hold, so the check opens it
  // anew here).
  const int fd = ::open(path("DOC.lck").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

TEST_F(SessionLock, WhatIsNoLockFileOfTheUsersOwnIsNeverTakenOrFollowed) {
  // A link (to a file or to nothing), a directory, a FIFO: left as they are.
  ASSERT_EQ(::symlink("target", path("DOC.lck").c_str()), 0);
  platform::LockHolder who;
  EXPECT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::unavailable);
  EXPECT_FALSE(exists(path("target"))) << "nothing made through the link";
  EXPECT_FALSE(platform::lock_is_held("DOC.lck", nullptr));
  ::unlink(path("DOC.lck").c_str());
  ASSERT_EQ(::mkdir(path("DOC.lck").c_str(), 0755), 0);
  EXPECT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::unavailable);
  ::rmdir(path("DOC.lck").c_str());
  ASSERT_EQ(::mkfifo(path("DOC.lck").c_str(), 0644), 0);
  EXPECT_EQ(platform::take_lock("DOC.lck", "/mine", &who), platform::LockState::unavailable);
  ::unlink(path("DOC.lck").c_str());

  // Another user's lock file that nobody holds: not ours to take over or remove. (Only root
  // can give a file away; the check runs as an ordinary user, whose permissions count.)
  if (::geteuid() == 0) {
    { std::ofstream(path("DOC.lck")) << "oruvel session lock\npid 99\n"; }
    ASSERT_EQ(::chmod(path("DOC.lck").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
    std::string why;
    const int result = testing_support::as_ordinary_user(
        [] {
          platform::LockHolder w;
          if (platform::take_lock("DOC.lck", "/mine", &w) != platform::LockState::unavailable)
            return 1;
          return platform::lock_is_held("DOC.lck", nullptr) ? 2 : 0;
        },
        &why);
    ASSERT_NE(result, 255) << why;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read_file(path("DOC.lck")), "oruvel session lock\npid 99\n");
  }
}

}  // namespace
