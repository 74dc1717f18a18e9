// SPDX-License-Identifier: MIT
// The programs and tools that ship, run as commands: one version everywhere, the project's
// (PROJECT_VERSION from CMake, handed to this test by the build), and each --help listing
// what that program takes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct Ran {
  int status = -1;
  std::string out;
};

Ran run(const std::string& command) {
  Ran r;
  std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// clang-format off
const struct { const char* name; const char* path; } kPrograms[] = {
    {"wordproc",  WORDPROC_PATH},
    {"fontedit",  FONTEDIT_PATH},
    {"escp2pdf",  ESCP2PDF_PATH},
    {"tamilconv", TAMILCONV_PATH},
};
// clang-format on

TEST(Programs, EveryOneShowsTheProjectsVersion) {
  for (const auto& p : kPrograms) {
    const Ran r = run(std::string("'") + p.path + "' --version");
    EXPECT_EQ(r.status, 0) << p.name;
    EXPECT_EQ(r.out, std::string(p.name) + " (Oruvel) " + PROJECT_VERSION + "\n");
    const Ran help = run(std::string("'") + p.path + "' --help");
    EXPECT_EQ(help.status, 0) << p.name;
    EXPECT_NE(help.out.find("\n  --version  "), std::string::npos)
        << p.name << "'s --help lists --version";
  }
}

TEST(Programs, EachHelpListsWhatThatProgramTakes) {
  const Ran wordproc = run(std::string("'") + WORDPROC_PATH + "' --help");
  EXPECT_EQ(wordproc.out.rfind("usage: wordproc [options] [FILE]\n", 0), 0u) << wordproc.out;
  for (const char* option : {"--clipboard=", "--printer-status=", "--speaker-log=", "--drive="})
    EXPECT_NE(wordproc.out.find(option), std::string::npos) << option;
  // fontedit has no clipboard, never asks the printer port's status and opens no document
  // named on its command line.
  const Ran fontedit = run(std::string("'") + FONTEDIT_PATH + "' --help");
  EXPECT_EQ(fontedit.out.rfind("usage: fontedit [options]\n", 0), 0u) << fontedit.out;
  for (const char* option : {"--clipboard", "--printer-status"})
    EXPECT_EQ(fontedit.out.find(option), std::string::npos) << option;
  for (const char* option : {"--speaker-log=", "--printer=", "--drive=", "--data-dir="})
    EXPECT_NE(fontedit.out.find(option), std::string::npos) << option;
  EXPECT_EQ(run(std::string("'") + FONTEDIT_PATH + "' --clipboard=c --version").status, 2);
}

// A key script is a regular file: a FIFO held the program in open() until some writer came
// (the test's timeout then ends it with 124), a link to a device would read for ever. Both
// are refused before the program starts, as a directory is.
TEST(Programs, AKeyScriptThatIsNoFileIsRefusedAtOnce) {
  char dir_template[] = "/tmp/oruvel-keys-XXXXXX";
  const char* dir = ::mkdtemp(dir_template);
  ASSERT_NE(dir, nullptr);
  const std::string d = dir;
  ASSERT_EQ(::mkfifo((d + "/fifo.keys").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/zero", (d + "/zero.keys").c_str()), 0);
  ASSERT_EQ(::mkdir((d + "/folder.keys").c_str(), 0755), 0);
  for (const char* name : {"fifo.keys", "zero.keys", "folder.keys"}) {
    SCOPED_TRACE(name);
    const std::string keys = d + "/" + name;
    const Ran r = run("(cd '" + d + "' && timeout 10 '" + WORDPROC_PATH +
                      "' --backend=headless --keys='" + keys + "' 2>&1)");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "wordproc: cannot read the key script " + keys + "\n");
  }
  for (const char* name : {"fifo.keys", "zero.keys"}) ::unlink((d + "/" + name).c_str());
  ::rmdir((d + "/folder.keys").c_str());
  EXPECT_EQ(::rmdir(dir), 0);
}

}  // namespace
