// SPDX-License-Identifier: MIT
// tamilconv run as a program: its command line, its exit status, what it writes and where.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tool_runs.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as it is, so line ends can be compared byte for byte. A file that cannot
// be opened reads as "", the same as an empty one.
std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void write(const fs::path& p, const std::string& data) {
  std::ofstream f(p, std::ios::binary);
  f << data;
}

class Tamilconv : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tamilconv-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the tool with args (a shell word list) and stdin_data, after the shell commands
  // `before` (which may end in words that run the tool, such as setpriv's); returns its exit
  // status.
  int run(const std::string& args, const std::string& stdin_data = "",
          const std::string& before = "") {
    write(dir_ / "stdin", stdin_data);
    const std::string cmd = "cd '" + dir_.string() + "' && " + before + "'" TAMILCONV_PATH "' " +
                            args + " <stdin >stdout 2>stderr";
    const int status = std::system(cmd.c_str());
    out_ = read(dir_ / "stdout");
    err_ = read(dir_ / "stderr");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The names in the directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& e : fs::directory_iterator(dir_)) all.push_back(e.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }

  fs::path dir_;
  std::string out_, err_;
};

mode_t mode_of(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(Tamilconv, Help) {
  EXPECT_EQ(run("--help"), 0);
  // rfind with position 0 can match only at the start, so this asks that the output begins with
  // the usage line.
  EXPECT_EQ(out_.rfind("Usage: tamilconv --to-unicode|--to-document", 0), 0u) << out_;
  for (const char* option :
       {"--to-unicode", "--to-document", "--crlf", "--replace=CHAR", "-o FILE"}) {
    EXPECT_NE(out_.find(option), std::string::npos) << option;
  }
}

TEST_F(Tamilconv, BadCommandLines) {
  const char* cases[] = {
      "",                                        // no direction
      "--to-unicode --to-document",              // both
      "--to-unicode --frobnicate",               // unknown option
      "--to-document --crlf",                    // documents always have CR LF
      "--to-unicode a b",                        // two inputs
      "--to-unicode -o",                         // -o without a name
      "--to-unicode --replace=",                 // no mark
      "--to-unicode --replace=ab",               // two characters
      "--to-document '--replace=\xE0\xAE\xB6'",  // ஶ has no glyph code to write
  };
  for (const char* args : cases) {
    // Status 2 is for a wrong command line; input that cannot be converted gives 1.
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_TRUE(out_.empty()) << args;
    EXPECT_NE(err_.find("tamilconv: "), std::string::npos) << args;
  }
}

TEST_F(Tamilconv, ConvertsBothWaysThroughFilesAndStreams) {
  // The last line has no line end, which shows that none is added in either direction.
  write(dir_ / "in.doc", "^c\xF4\xED\xDA\xD5\xFE\r\nab");
  EXPECT_EQ(run("--to-unicode in.doc"), 0) << err_;
  EXPECT_EQ(out_, "^cதமிழ்\nab");
  EXPECT_EQ(run("--to-unicode --crlf - -o out.txt", read(dir_ / "in.doc")), 0) << err_;
  EXPECT_TRUE(out_.empty());
  EXPECT_EQ(read(dir_ / "out.txt"), "^cதமிழ்\r\nab");
  EXPECT_EQ(run("--to-document --output=back.doc", "^cதமிழ்\nab"), 0) << err_;
  EXPECT_EQ(read(dir_ / "back.doc"), read(dir_ / "in.doc"));
}

TEST_F(Tamilconv, BadInputFailsAndWritesNothing) {
  write(dir_ / "out.doc", "old");
  EXPECT_EQ(run("--to-document -o out.doc", "தமிழ்\nok ஶ"), 1);
  EXPECT_NE(err_.find("(standard input):2:4: U+0BB6"), std::string::npos) << err_;
  EXPECT_EQ(read(dir_ / "out.doc"), "old");
  EXPECT_EQ(run("--to-document", "ok\n\xED\xA0\x80"), 1);
  EXPECT_TRUE(out_.empty());
  EXPECT_NE(err_.find(":2:1: malformed UTF-8: a surrogate"), std::string::npos) << err_;
  write(dir_ / "bad.doc", "a\xBA");
  EXPECT_EQ(run("--to-unicode bad.doc"), 1);
  EXPECT_NE(err_.find("bad.doc:1:2: byte 0xBA"), std::string::npos) << err_;
  EXPECT_EQ(run("--to-unicode missing.doc"), 1);
  EXPECT_NE(err_.find("missing.doc"), std::string::npos) << err_;
  // Nothing else is left beside the output (no temporary file).
  EXPECT_EQ(names(), (std::vector<std::string>{"bad.doc", "out.doc", "stderr", "stdin", "stdout"}));
}

TEST_F(Tamilconv, ReplaceWritesAVisibleMark) {
  EXPECT_EQ(run("--to-document --replace=?", "க ஶ"), 0) << err_;
  EXPECT_EQ(out_, "\xEA ?");
  // The mark is converted too: the three UTF-8 bytes given here come out as the single document
  // byte FA.
  EXPECT_EQ(run("--to-document '--replace=\xE0\xAE\x83'", "ஶ"), 0) << err_;  // ஃ
  EXPECT_EQ(out_, "\xFA");
  EXPECT_EQ(run("--to-unicode '--replace=\xE2\x96\xA1'", "\x80"), 0) << err_;
  EXPECT_EQ(out_, "\xE2\x96\xA1");
}

// -o replaces only a regular file: a FIFO, a socket, a device or a directory at the path is
// refused with a message, the status is 1 and the thing stays as it was (a device node of
// the test's own, never the machine's: as root the tool once put a file in /dev/null's
// place). -o - is standard output.
TEST_F(Tamilconv, AnOutputThatIsNotARegularFileIsNeitherReplacedNorWritten) {
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0644), 0);
  fs::create_directory(dir_ / "folder");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = (dir_ / "socket").string();
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::copy(sock_path.begin(), sock_path.end(), addr.sun_path);
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(sock);
  struct Case {
    const char* name;
    const char* message;
  };
  std::vector<Case> cases = {
      {"pipe", "tamilconv: pipe: not a regular file; not replaced\n"},
      {"socket", "tamilconv: socket: not a regular file; not replaced\n"},
      {"folder", "tamilconv: folder: a directory; not replaced\n"},
  };
  if (::geteuid() == 0) {
    // A character device of the test's own: the same as /dev/null (1, 3).
    ASSERT_EQ(::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    cases.push_back({"null", "tamilconv: null: not a regular file; not replaced\n"});
  }
  for (const Case& c : cases) {
    const mode_t before = mode_of(dir_ / c.name);
    EXPECT_EQ(run(std::string("--to-document -o ") + c.name, "ab"), 1) << c.name;
    EXPECT_EQ(err_, c.message);
    EXPECT_EQ(mode_of(dir_ / c.name), before) << c.name << " stays what it was";
  }
  std::vector<std::string> expected = {"folder", "pipe", "socket", "stderr", "stdin", "stdout"};
  if (::geteuid() == 0) expected.insert(expected.begin() + 1, "null");
  EXPECT_EQ(names(), expected) << "nothing left beside them";
  EXPECT_EQ(run("--to-document -o -", "ab"), 0) << err_;
  EXPECT_EQ(out_, "ab");
  EXPECT_FALSE(fs::exists(dir_ / "-"));
}

// A link at -o is written through, as the editor saves through one: the link stays a link,
// the file it leads to gets the result and keeps its permission bits (never set-id bits); a
// new file gets 0666 less the umask.
TEST_F(Tamilconv, AnOutputLinkIsWrittenThroughAndTheModeKept) {
  fs::create_directory(dir_ / "sub");
  write(dir_ / "sub/real.txt", "old");
  ASSERT_EQ(::chmod((dir_ / "sub/real.txt").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("sub/real.txt", (dir_ / "out.txt").c_str()), 0);
  EXPECT_EQ(run("--to-document -o out.txt", "new"), 0) << err_;
  std::error_code ec;
  EXPECT_EQ(fs::read_symlink(dir_ / "out.txt", ec), "sub/real.txt") << "still a link";
  EXPECT_EQ(read(dir_ / "sub/real.txt"), "new");
  EXPECT_EQ(mode_of(dir_ / "sub/real.txt"), S_IFREG | 0640);

  write(dir_ / "tool.txt", "old");
  ASSERT_EQ(::chmod((dir_ / "tool.txt").c_str(), 04755), 0);
  EXPECT_EQ(run("--to-document -o tool.txt", "new"), 0) << err_;
  EXPECT_EQ(mode_of(dir_ / "tool.txt"), S_IFREG | 0755);

  EXPECT_EQ(run("--to-document -o fresh.txt", "new", "umask 027; "), 0) << err_;
  EXPECT_EQ(mode_of(dir_ / "fresh.txt"), S_IFREG | 0640);
}

// A file the user may not write is refused, as the editor refuses it (root may write any
// file, so the tool runs as an ordinary user here). A directory that takes no new file is
// refused too, and a failed write (a full disk) leaves the old file whole and nothing
// beside it.
TEST_F(Tamilconv, AReadOnlyFileAndAFailedWriteLeaveTheOldFileWhole) {
  write(dir_ / "readonly.txt", "kept");
  ASSERT_EQ(::chmod((dir_ / "readonly.txt").c_str(), 0444), 0);
  std::string as_user, why;
  if (!testing_support::ordinary_user_words(&as_user, &why)) GTEST_SKIP() << why;
  if (::geteuid() == 0) {
    for (const auto& e : fs::directory_iterator(dir_))
      ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  }
  EXPECT_EQ(run("--to-document -o readonly.txt", "new", as_user), 1);
  EXPECT_EQ(err_, "tamilconv: readonly.txt: Permission denied\n");
  EXPECT_EQ(read(dir_ / "readonly.txt"), "kept");
  EXPECT_EQ(mode_of(dir_ / "readonly.txt"), S_IFREG | 0444);

  // Some 12 KB of text against files of at most 4 KB: the write fails part-way.
  std::string text;
  while (text.size() < 12000) text += "தமிழ் ";
  write(dir_ / "big.txt", "the old file");
  EXPECT_EQ(run("--to-document -o big.txt", text, testing_support::file_size_limit_commands(4096)),
            1);
  EXPECT_EQ(err_, "tamilconv: big.txt: File too large\n");
  EXPECT_EQ(read(dir_ / "big.txt"), "the old file");
  EXPECT_EQ(names(),
            (std::vector<std::string>{"big.txt", "readonly.txt", "stderr", "stdin", "stdout"}));
}

// A name with other hard links is written in place: every name gets the new content, and
// the file stays one file.
TEST_F(Tamilconv, AnOutputWithOtherHardLinksGetsTheNewContentUnderEveryName) {
  write(dir_ / "out.txt", "old");
  ASSERT_EQ(::link((dir_ / "out.txt").c_str(), (dir_ / "other.txt").c_str()), 0);
  EXPECT_EQ(run("--to-document -o out.txt", "new"), 0) << err_;
  EXPECT_EQ(read(dir_ / "out.txt"), "new");
  EXPECT_EQ(read(dir_ / "other.txt"), "new");
}

}  // namespace
