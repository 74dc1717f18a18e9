// SPDX-License-Identifier: MIT
// dos::fopen opens regular files only and never waits: a FIFO as a document held open() until
// a writer came (deaf to every signal), and a link to /dev/zero read until memory ran out.
// Each open runs in a child with an alarm, so that a hang fails the test instead of the suite.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/dosfs.h"
#include "platform/dos.h"
#include "screen_grid.h"

namespace {

class HostOpenTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::dosfs_reset();
  }
  void TearDown() override {
    ScratchDirTest::TearDown();
    platform::dosfs_reset();
  }
};

constexpr int kOpened = 200;  // the child's status when dos::fopen gave a stream

// dos::fopen(name, mode) in a child stopped after two seconds: the errno of a refusal,
// kOpened, or a text saying that it hung.
std::string open_outcome(const char* name, const char* mode) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(2);
    std::FILE* f = dos::fopen(name, mode);
    ::_exit(f ? kOpened : errno);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return "no child";
  if (!WIFEXITED(status)) return "hung";
  const int code = WEXITSTATUS(status);
  return code == kOpened ? "opened" : std::strerror(code);
}

TEST_F(HostOpenTest, OnlyARegularFileOpensAndNothingWaits) {
  std::ofstream(path("Letter.txt"), std::ios::binary) << "Dear\r\nSir";
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", path("zero").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", path("null").c_str()), 0);
  std::filesystem::create_directory(path("Folder"));
  const std::string opened = "opened";
  const std::string not_a_file = std::strerror(EINVAL);
  const std::string directory = std::strerror(EISDIR);
  struct Case {
    const char* name;
    const char* mode;
    std::string outcome;
  };
  const Case cases[] = {
      {"LETTER.TXT", "r", opened},
      {"letter.txt", "rb", opened},
      {"Letter.txt", "r+", opened},
      {"letter.txt", "a", opened},
      {"letter.txt", "ab", opened},
      {"pipe", "r", not_a_file},
      {"pipe", "rb", not_a_file},
      {"pipe", "r+", not_a_file},
      {"pipe", "w+", not_a_file},
      // Nobody reads the FIFO: opening it to write is refused by the host at once.
      {"pipe", "wb", std::strerror(ENXIO)},
      {"pipe", "a", std::strerror(ENXIO)},
      {"zero", "rb", not_a_file},
      {"ZERO", "r", not_a_file},
      {"null", "rb", not_a_file},
      {"null", "wb", not_a_file},
      {"folder", "r", directory},
      {"folder", "rb", directory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.mode);
    EXPECT_EQ(open_outcome(c.name, c.mode), c.outcome);
  }
  // The refusals left everything where it was.
  struct stat st;
  ASSERT_EQ(::lstat(path("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(::lstat(path("zero").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(HostOpenTest, ARegularFileReadsAsBeforeWithItsStreamBlocking) {
  std::ofstream(path("Letter.txt"), std::ios::binary) << "Dear\r\nSir";
  ASSERT_EQ(::symlink("Letter.txt", path("link.txt").c_str()), 0);
  for (const char* name : {"letter.txt", "LINK.TXT"}) {
    SCOPED_TRACE(name);
    std::FILE* f = dos::fopen(name, "rb");
    ASSERT_NE(f, nullptr);
    // Non-blocking was for the open alone: the stream's reads are ordinary ones.
    EXPECT_EQ(::fcntl(::fileno(f), F_GETFL) & O_NONBLOCK, 0);
    char buf[32] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 9u);
    EXPECT_STREQ(buf, "Dear\r\nSir");
    std::fclose(f);
    f = dos::fopen(name, "r");  // text mode drops the CR
    ASSERT_NE(f, nullptr);
    char text[32] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, f), 8u);
    EXPECT_STREQ(text, "Dear\nSir");
    std::fclose(f);
  }
}

}  // namespace
