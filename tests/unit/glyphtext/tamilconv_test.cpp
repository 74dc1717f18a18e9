// SPDX-License-Identifier: MIT
// tamilconv run as a program: its command line, its exit status, what it writes and where.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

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

  // Runs the tool with args (a shell word list) and stdin_data; returns its exit status.
  int run(const std::string& args, const std::string& stdin_data = "") {
    write(dir_ / "stdin", stdin_data);
    const std::string cmd =
        "cd '" + dir_.string() + "' && '" TAMILCONV_PATH "' " + args + " <stdin >stdout 2>stderr";
    const int status = std::system(cmd.c_str());
    out_ = read(dir_ / "stdout");
    err_ = read(dir_ / "stderr");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(Tamilconv, Help) {
  EXPECT_EQ(run("--help"), 0);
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
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_TRUE(out_.empty()) << args;
    EXPECT_NE(err_.find("tamilconv: "), std::string::npos) << args;
  }
}

TEST_F(Tamilconv, ConvertsBothWaysThroughFilesAndStreams) {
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
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    files += e.path().filename().string().rfind("out.doc.", 0) == 0;
  EXPECT_EQ(files, 0);
}

TEST_F(Tamilconv, ReplaceWritesAVisibleMark) {
  EXPECT_EQ(run("--to-document --replace=?", "க ஶ"), 0) << err_;
  EXPECT_EQ(out_, "\xEA ?");
  EXPECT_EQ(run("--to-document '--replace=\xE0\xAE\x83'", "ஶ"), 0) << err_;  // ஃ
  EXPECT_EQ(out_, "\xFA");
  EXPECT_EQ(run("--to-unicode '--replace=\xE2\x96\xA1'", "\x80"), 0) << err_;
  EXPECT_EQ(out_, "\xE2\x96\xA1");
}

}  // namespace
