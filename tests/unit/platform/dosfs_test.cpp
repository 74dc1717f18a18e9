// SPDX-License-Identifier: MIT
// DOS paths, drives, text-mode streams and find first/next over the host file system.
// Every test works in a fresh temporary directory of its own and leaves nothing behind.
#include "core/dosfs.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/host_names.h"
#include "core/options.h"
#include "ordinary_user.h"
#include "platform/dos.h"
#include "scoped_umask.h"
#include "screen_grid.h"

namespace {

namespace fs = std::filesystem;

std::string cwd() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

void write_host(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

std::string read_host(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> host_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads a whole stream as it hands its bytes out.
std::string slurp(std::FILE* f) {
  std::string s;
  char buf[1000];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  return s;
}

// What DOS's text mode makes of a file: each CR that stands right before a LF is dropped.
std::string text_reference(const std::string& raw) {
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) out += raw[i];
  return out;
}

std::string printable(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c < 32 || c > 126) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else
      out += static_cast<char>(c);
  }
  return out;
}

using testing_support::as_ordinary_user;

using Umask = testing_support::ScopedUmask;

mode_t mode_of(const std::string& host) {
  struct stat st;
  return ::lstat(host.c_str(), &st) == 0 ? st.st_mode : 0;
}

std::string link_of(const std::string& host) {
  std::error_code ec;
  return fs::is_symlink(host) ? fs::read_symlink(host, ec).string() : "<not a link>";
}

// Writes bytes through a replacement of dos_path and commits it; the result of the commit,
// or -2 when the replacement could not be opened.
int save_whole(const char* dos_path, const std::string& bytes, const char* mode = "wb") {
  std::FILE* f = dos::fopen_replacement(dos_path, mode);
  if (!f) return -2;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  return dos::commit_replacement(f);
}

class DosFsTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    platform::dosfs_reset();
  }
  void TearDown() override {
    ScratchDirTest::TearDown();
    platform::dosfs_reset();
  }

  // The content of a DOS path read in byte-exact mode; "<null>" when it cannot be opened.
  static std::string read_dos(const char* dos_path) {
    std::FILE* f = dos::fopen(dos_path, "rb");
    if (!f) return "<null>";
    std::string s = slurp(f);
    std::fclose(f);
    return s;
  }
};

// --- Names ----------------------------------------------------------------------------

TEST_F(DosFsTest, NamesMatchWithoutRegardToCase) {
  write_host(path("Font1.TFN"), "one");
  for (const char* name : {"Font1.TFN", "font1.tfn", "FONT1.TFN", "fONT1.tFn", "C:font1.tfn"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(read_dos(name), "one");
    EXPECT_EQ(dos::host_path(name), "Font1.TFN");
  }
  EXPECT_EQ(read_dos("font2.tfn"), "<null>");
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(DosFsTest, ExactSpellingWinsOverOtherCases) {
  write_host(path("data.txt"), "lower");
  write_host(path("DATA.TXT"), "upper");
  write_host(path("Data.txt"), "mixed");
  EXPECT_EQ(read_dos("data.txt"), "lower");
  EXPECT_EQ(read_dos("DATA.TXT"), "upper");
  EXPECT_EQ(read_dos("Data.txt"), "mixed");
  // No exact spelling: the first in byte order, the same on every host.
  EXPECT_EQ(read_dos("dATA.TXT"), "upper");
}

TEST_F(DosFsTest, NewFileTakesTheNameAsWrittenAndIsFoundAgainInAnyCase) {
  std::FILE* f = dos::fopen("NewFile.Txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("first", f);
  std::fclose(f);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{"NewFile.Txt"});

  f = dos::fopen("NEWFILE.TXT", "w");  // the same file, not a second one
  ASSERT_NE(f, nullptr);
  std::fputs("second", f);
  std::fclose(f);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{"NewFile.Txt"});
  EXPECT_EQ(read_host(path("NewFile.Txt")), "second");
}

TEST_F(DosFsTest, BytesAbove127StayAsTheyAreAndHaveNoCase) {
  const std::string name =
      "\x80\xA5\xFF"
      "abc.txt";
  std::FILE* f = dos::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("glyphs", f);
  std::fclose(f);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{name});
  EXPECT_EQ(read_dos("\x80\xA5\xFF"
                     "ABC.TXT"),
            "glyphs");  // ASCII letters still fold
  // 0xE1 and 0xC1 are a letter pair in Latin-1, but to DOS they are two different codes.
  write_host(path("\xE1.txt"), "e1");
  EXPECT_EQ(read_dos("\xC1.txt"), "<null>");
  EXPECT_EQ(read_dos("\xE1.TXT"), "e1");
}

TEST_F(DosFsTest, EveryDirectoryOfAPathIsMatchedWithoutRegardToCase) {
  fs::create_directories(path("Docs/Letters"));
  write_host(path("Docs/Letters/Note.TXT"), "note");
  std::string upper_abs = "C:";
  for (char c : dir_) upper_abs += c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  upper_abs += "\\DOCS\\LETTERS\\NOTE.TXT";
  const std::string cases[] = {
      "DOCS\\letters\\note.txt",      "docs/LETTERS/NOTE.TXT",
      "c:Docs\\Letters/note.txt",     "docs\\.\\letters\\..\\LETTERS\\note.txt",
      ".\\docs\\\\letters\\note.txt", upper_abs,
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    EXPECT_EQ(read_dos(c.c_str()), "note");
  }
  EXPECT_EQ(dos::host_path("DOCS\\letters\\note.txt"), "Docs/Letters/Note.TXT");
  EXPECT_EQ(dos::host_path(upper_abs.c_str()), path("Docs/Letters/Note.TXT"));
  // A missing directory: the names from there on stay as written.
  EXPECT_EQ(dos::host_path("docs\\Drafts\\New.txt"), "Docs/Drafts/New.txt");
  EXPECT_EQ(dos::host_path("C:\\"), "/");
  EXPECT_EQ(dos::host_path(""), ".");
  EXPECT_EQ(dos::host_path("..\\x"), "../x");
}

// --- Drives and current directories -------------------------------------------------------

TEST_F(DosFsTest, CurrentDirectoryOfCIsTheHostsInDosForm) {
  fs::create_directory(path("Work"));
  char buf[4096];
  ASSERT_NE(dos::getcwd(buf, sizeof buf), nullptr);
  std::string expected = "C:" + dir_;
  std::replace(expected.begin(), expected.end(), '/', '\\');
  EXPECT_STREQ(buf, expected.c_str());
  EXPECT_EQ(dos::getdisk(), 2);

  ASSERT_EQ(dos::chdir("WORK"), 0);
  EXPECT_EQ(cwd(), path("Work"));
  ASSERT_NE(dos::getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(std::string(buf), expected + "\\Work");

  // Too small a buffer is refused, not overrun.
  const int need = static_cast<int>(expected.size() + 5 + 1);
  EXPECT_EQ(dos::getcwd(buf, need - 1), nullptr);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_NE(dos::getcwd(buf, need), nullptr);
  // As on DOS, no buffer: one of `size` bytes is allocated for the caller.
  char* allocated = dos::getcwd(nullptr, need);
  ASSERT_NE(allocated, nullptr);
  EXPECT_STREQ(allocated, buf);
  std::free(allocated);

  ASSERT_EQ(dos::chdir("C:\\"), 0);
  ASSERT_NE(dos::getcwd(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "C:\\");
}

TEST_F(DosFsTest, ChdirRefusesFilesAndMissingDirectories) {
  write_host(path("plain.txt"), "x");
  EXPECT_EQ(dos::chdir("plain.txt"), -1);
  EXPECT_EQ(dos::chdir("nowhere"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(cwd(), dir_);
}

TEST_F(DosFsTest, MappedDriveHasItsOwnRootAndCurrentDirectory) {
  fs::create_directories(path("ddrive/Sub/Deeper"));
  write_host(path("ddrive/Top.txt"), "top");
  platform::mutable_config().drives = {{'D', dir_ + "/ddrive"}};
  char buf[512];

  EXPECT_EQ(dos::setdisk(3), 4);  // drives A: ... D:
  EXPECT_EQ(dos::getdisk(), 3);
  ASSERT_NE(dos::getcwd(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "D:\\");
  EXPECT_EQ(read_dos("top.txt"), "top");
  EXPECT_EQ(read_dos("\\TOP.TXT"), "top");

  ASSERT_EQ(dos::chdir("sub"), 0);
  ASSERT_NE(dos::getcwd(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "D:\\Sub");  // the names as the host has them
  EXPECT_EQ(cwd(), dir_);        // the host's directory (C:'s) did not move
  std::FILE* f = dos::fopen("deeper\\made.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(fs::exists(path("ddrive/Sub/Deeper/made.txt")));
  EXPECT_EQ(read_dos("..\\top.txt"), "top");
  EXPECT_EQ(read_dos("..\\..\\..\\top.txt"), "top");  // ".." stops at the drive's root

  // Back on C:, D: keeps its directory; a D: path without a backslash starts there.
  EXPECT_EQ(dos::setdisk(2), 4);
  ASSERT_NE(dos::getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(buf[0], 'C');
  EXPECT_EQ(dos::host_path("d:DEEPER\\made.txt"), dir_ + "/ddrive/Sub/Deeper/made.txt");
  EXPECT_EQ(dos::host_path("D:\\top.txt"), dir_ + "/ddrive/Top.txt");

  // chdir names a drive without selecting it.
  ASSERT_EQ(dos::chdir("D:\\"), 0);
  EXPECT_EQ(dos::getdisk(), 2);
  EXPECT_EQ(dos::host_path("D:top.txt"), dir_ + "/ddrive/Top.txt");
  EXPECT_EQ(dos::chdir("D:\\top.txt"), -1);
  EXPECT_EQ(errno, ENOTDIR);
}

TEST_F(DosFsTest, RelativeDriveRootStaysWhereTheRunStarted) {
  fs::create_directories(path("ddrive"));
  fs::create_directories(path("elsewhere"));
  write_host(path("ddrive/a.txt"), "a");
  platform::mutable_config().drives = {{'D', "ddrive"}};
  ASSERT_EQ(dos::chdir("elsewhere"), 0);
  EXPECT_EQ(read_dos("D:\\A.TXT"), "a");
}

TEST_F(DosFsTest, MissingDrivesAreIgnoredOrRefused) {
  platform::mutable_config().drives = {{'E', dir_}};
  for (int drive : {-1, 0, 1, 3, 5, 25, 26, 100}) {
    SCOPED_TRACE(drive);
    EXPECT_EQ(dos::setdisk(drive), 5);
    EXPECT_EQ(dos::getdisk(), 2);
  }
  EXPECT_EQ(dos::fopen("F:\\x.txt", "w"), nullptr);
  EXPECT_EQ(errno, ENODEV);
  EXPECT_EQ(dos::host_path("F:\\x.txt"), "");
  EXPECT_EQ(dos::chdir("Q:\\"), -1);
  EXPECT_EQ(dos::mkdir("A:\\new"), -1);
  dos::ffblk block;
  EXPECT_EQ(dos::findfirst("B:\\*.*", &block, 0), -1);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{});
  EXPECT_EQ(dos::setdisk(4), 5);
  EXPECT_EQ(dos::getdisk(), 4);
}

// --- The data directory -------------------------------------------------------------------

TEST_F(DosFsTest, OruvelStandsForTheDataDirectory) {
  fs::create_directories(path("data/Tunes"));
  fs::create_directories(path("ddrive/Oruvel"));
  fs::create_directories(path("Oruvel"));
  write_host(path("data/Tunes/Song1.NTS"), "tune");
  platform::mutable_config().data_dir = dir_ + "/data";
  platform::mutable_config().drives = {{'D', dir_ + "/ddrive"}};
  const std::string song = dir_ + "/data/Tunes/Song1.NTS";
  for (const char* p :
       {"\\oruvel\\tunes\\song1.nts", "C:\\ORUVEL\\TUNES\\SONG1.NTS", "/Oruvel/Tunes/Song1.NTS",
        "c:/oruvel\\tunes/song1.nts", "\\oruvel\\..\\oruvel\\.\\tunes\\song1.nts"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(dos::host_path(p), song);
    EXPECT_EQ(read_dos(p), "tune");
  }
  EXPECT_EQ(dos::host_path("\\oruvel"), dir_ + "/data");
  EXPECT_EQ(dos::host_path("oruvel\\x"), "Oruvel/x");  // relative: an ordinary directory
  EXPECT_EQ(dos::host_path("D:\\oruvel\\x"), dir_ + "/ddrive/Oruvel/x");  // D:'s own
  ASSERT_EQ(dos::setdisk(3), 4);
  EXPECT_EQ(dos::host_path("\\oruvel\\tunes\\song1.nts"), song);  // whatever drive is current
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst("\\oruvel\\tunes\\*.*", &block, 0), 0);
  EXPECT_STREQ(block.ff_name, "Song1.NTS");
}

TEST_F(DosFsTest, DataDirectoryDefaultsToShareBesideTheExecutablesDirectory) {
  platform::mutable_config().data_dir.clear();
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  const std::string expected = (exe.parent_path().parent_path() / "share/oruvel").string();
  EXPECT_EQ(platform::dos_data_dir(), expected);
  EXPECT_EQ(dos::host_path("\\oruvel\\no-such-file.xyz"), expected + "/no-such-file.xyz");
}

// --- Find first / next ----------------------------------------------------------------------

std::vector<std::string> find_all(const std::string& pattern, int attrib) {
  std::vector<std::string> names;
  dos::ffblk block;
  for (int r = dos::findfirst(pattern.c_str(), &block, attrib); r == 0; r = dos::findnext(&block))
    names.emplace_back(block.ff_name);
  return names;
}

TEST_F(DosFsTest, FindFollowsDosWildcardsAndAttributes) {
  for (const char* f : {"README", "a.txt", "B.TXT", "c.doc", "ab.txt", ".hidden", "x.tar.gz"})
    write_host(path(f), f);
  fs::create_directories(path("SubDir"));
  fs::create_directories(path(".git"));
  write_host(path("SubDir/inner.txt"), "inner");
  using v = std::vector<std::string>;
  struct Case {
    const char* pattern;
    int attrib;
    v expected;
  };
  const int dir = dos::FA_DIREC, hid = dos::FA_HIDDEN;
  const Case cases[] = {
      {"*.*", 0, {"B.TXT", "README", "a.txt", "ab.txt", "c.doc", "x.tar.gz"}},
      {"*", 0, {"B.TXT", "README", "a.txt", "ab.txt", "c.doc", "x.tar.gz"}},
      {"*.txt", 0, {"B.TXT", "a.txt", "ab.txt"}},
      {"?.TXT", 0, {"B.TXT", "a.txt"}},
      {"??.txt", 0, {"ab.txt"}},
      {"a*", 0, {"a.txt", "ab.txt"}},
      {"*.gz", 0, {"x.tar.gz"}},
      {"readme", 0, {"README"}},
      {"README.*", 0, {"README"}},
      {"*.", 0, {"README"}},
      {"?", 0, {}},
      {"nothing*", 0, {}},
      {"*.*", dir, {"B.TXT", "README", "SubDir", "a.txt", "ab.txt", "c.doc", "x.tar.gz"}},
      {"*.*", hid, {".hidden", "B.TXT", "README", "a.txt", "ab.txt", "c.doc", "x.tar.gz"}},
      {"*.*",
       dir | hid,
       {".git", ".hidden", "B.TXT", "README", "SubDir", "a.txt", "ab.txt", "c.doc", "x.tar.gz"}},
      {"sub*", dir, {"SubDir"}},
      {"sub*", 0, {}},
      {"SUBDIR\\*.*", 0, {"inner.txt"}},
      {"c:subdir/I*", 0, {"inner.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " attrib " + std::to_string(c.attrib));
    EXPECT_EQ(find_all(c.pattern, c.attrib), c.expected);
  }
  std::string abs = "C:" + dir_ + "\\SUBDIR\\*.*";
  EXPECT_EQ(find_all(abs, 0), v{"inner.txt"});
}

TEST(DosFs, WildcardMatchTable) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*.*", ".hidden", true},
      {"*", "", true},
      {"?", "", false},
      {"?", "a", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a*c", "ac", true},
      {"a*c", "abxbc", true},
      {"a*c", "abcd", false},
      {"*.TXT", "x.txt", true},
      {"*.txt", "x.txt.bak", false},
      {"x.*", "x", true},
      {"x.*", "xy", false},
      {"*.", "noext", true},
      {"*.", "has.ext", false},
      {"*a*b*", "xxaxxbxx", true},
      {"\xE1*", "\xC1x", false},
      {"\xE1*", "\xE1x", true},
      {"f??t1.tfn", "FONT1.TFN", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
    EXPECT_EQ(platform::dos_wildcard_match(c.pattern, c.name), c.match);
  }
}

TEST_F(DosFsTest, FindFillsAttributesSizeAndDosTime) {
  write_host(path("plain.txt"), "12345");
  write_host(path("locked.txt"), "");
  write_host(path(".dot"), "ab");
  write_host(path("old.txt"), "");
  fs::create_directories(path("Folder"));
  ASSERT_EQ(::chmod(path("locked.txt").c_str(), 0444), 0);

  std::tm when{};
  when.tm_year = 2001 - 1900;
  when.tm_mon = 1;  // February
  when.tm_mday = 3;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 7;
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const utimbuf times = {t, t};
  ASSERT_EQ(::utime(path("plain.txt").c_str(), &times), 0);
  const utimbuf ancient = {0, 0};  // 1970: before DOS's calendar begins
  ASSERT_EQ(::utime(path("old.txt").c_str(), &ancient), 0);

  struct Expected {
    const char* name;
    int attrib;
    long size;
  };
  const Expected expected[] = {
      {".dot", dos::FA_ARCH | dos::FA_HIDDEN, 2},
      {"Folder", dos::FA_DIREC, 0},
      {"locked.txt", dos::FA_ARCH | dos::FA_RDONLY, 0},
      {"old.txt", dos::FA_ARCH, 0},
      {"plain.txt", dos::FA_ARCH, 5},
  };
  dos::ffblk block;
  int r = dos::findfirst("*.*", &block, dos::FA_DIREC | dos::FA_HIDDEN);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(r, 0);
    EXPECT_STREQ(block.ff_name, e.name);
    EXPECT_EQ(block.ff_attrib, e.attrib);
    EXPECT_EQ(block.ff_fsize, e.size);
    if (std::string(e.name) == "plain.txt") {
      EXPECT_EQ(block.ff_fdate, (21u << 9) | (2u << 5) | 3u);
      EXPECT_EQ(block.ff_ftime, (4u << 11) | (5u << 5) | 3u);
    }
    if (std::string(e.name) == "old.txt") {
      EXPECT_EQ(block.ff_fdate, (1u << 5) | 1u);
      EXPECT_EQ(block.ff_ftime, 0u);
    }
    r = dos::findnext(&block);
  }
  EXPECT_EQ(r, -1);
  EXPECT_EQ(dos::findnext(&block), -1);  // stays at the end
  dos::ffblk fresh;
  EXPECT_EQ(dos::findnext(&fresh), -1);
  EXPECT_EQ(dos::findfirst("dir\\", &fresh, 0), -1);
}

TEST_F(DosFsTest, FindNameIsCutToFitTheBlock) {
  const std::string long_name(255, 'n');  // the longest name the host allows
  write_host(path(long_name), "");
  dos::ffblk block;
  ASSERT_EQ(dos::findfirst("n*", &block, 0), 0);
  EXPECT_EQ(std::strlen(block.ff_name), 255u);
  EXPECT_EQ(std::string(block.ff_name), long_name);
}

// --- Streams --------------------------------------------------------------------------------

TEST_F(DosFsTest, TextModeDropsOnlyTheCrBeforeALf) {
  struct Case {
    std::string raw;
    std::string text;
  };
  const Case cases[] = {
      {"", ""},
      {"a\r\nb", "a\nb"},
      {"a\rb", "a\rb"},
      {"a\r\r\nb", "a\r\nb"},
      {"\r", "\r"},
      {"end\r", "end\r"},
      {"\n\r\n\r", "\n\n\r"},
      {"\r\r\r", "\r\r\r"},
      {"\x1A"
       "after",
       "\x1A"
       "after"},  // no Ctrl-Z end of file
      {"\xFF\r\n\x80", "\xFF\n\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.raw));
    write_host(path("t.txt"), c.raw);
    for (const char* mode : {"r", "rt", "r+"}) {
      SCOPED_TRACE(mode);
      std::FILE* f = dos::fopen("T.TXT", mode);
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(printable(slurp(f)), printable(c.text));
      std::fclose(f);
    }
    std::FILE* f = dos::fopen("t.txt", "r");
    ASSERT_NE(f, nullptr);
    std::string by_char;
    for (int ch; (ch = std::fgetc(f)) != EOF;) by_char += static_cast<char>(ch);
    EXPECT_EQ(printable(by_char), printable(c.text));
    std::fclose(f);
  }
}

TEST_F(DosFsTest, TextModeReadsCrLfSplitAcrossEveryBufferBoundary) {
  // CR LF pairs and lone CRs at every offset around the stream's and the layer's read
  // chunks, read through stream buffers of several sizes and with several calls.
  std::string raw;
  for (int i = 0; raw.size() < 3 * 8192 + 100; ++i) {
    raw += std::string(static_cast<std::size_t>(i % 7), 'x');
    raw += (i % 5 == 0) ? "\r" : "\r\n";
    if (i % 11 == 0) raw += "\r\r\n";
  }
  // At each multiple of 4096 bytes (the layer's own read chunk) in turn: a CR LF split
  // across it, a lone CR before it, a CR and then a CR LF across it.
  for (std::size_t k = 1; k * 4096 + 2 < raw.size(); ++k) {
    const std::size_t b = k * 4096;
    const char* variant[] = {"\r\n", "\ry", "\r\r\n"};
    const std::string v = variant[k % 3];
    raw.replace(b - 1, v.size(), v);
  }
  raw += "\r";
  write_host(path("big.txt"), raw);
  const std::string expected = text_reference(raw);
  // Buffer 0: the C library's own; 1: unbuffered, one byte a read.
  for (std::size_t buffer : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{3},
                             std::size_t{16}, std::size_t{4095}, std::size_t{4097}}) {
    for (std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{4097}, std::size_t{65536}}) {
      SCOPED_TRACE("buffer " + std::to_string(buffer) + " chunk " + std::to_string(chunk));
      std::FILE* f = dos::fopen("big.txt", "r");
      ASSERT_NE(f, nullptr);
      std::vector<char> stream_buffer(buffer);
      if (buffer == 1)
        std::setvbuf(f, nullptr, _IONBF, 0);
      else if (buffer > 1)
        std::setvbuf(f, stream_buffer.data(), _IOFBF, buffer);
      std::string got;
      std::vector<char> buf(chunk);
      std::size_t n;
      while ((n = std::fread(buf.data(), 1, chunk, f)) > 0) got.append(buf.data(), n);
      EXPECT_TRUE(std::feof(f));
      EXPECT_FALSE(std::ferror(f));
      std::fclose(f);
      ASSERT_EQ(got.size(), expected.size());
      EXPECT_TRUE(got == expected);
    }
  }
  std::FILE* f = dos::fopen("big.txt", "rt");
  ASSERT_NE(f, nullptr);
  std::string by_line;
  char line[100];
  while (std::fgets(line, sizeof line, f)) by_line += line;
  std::fclose(f);
  EXPECT_TRUE(by_line == expected);
}

TEST_F(DosFsTest, TextStreamsWorkWithTheCLibrary) {
  write_host(path("nums.txt"), "12 34\r\nhello world\r\n\xB5\xB6 tamil\r\n");
  std::FILE* f = dos::fopen("NUMS.TXT", "r");
  ASSERT_NE(f, nullptr);
  int a = 0, b = 0;
  ASSERT_EQ(std::fscanf(f, "%d %d", &a, &b), 2);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, 34);
  EXPECT_EQ(std::fgetc(f), '\n');
  char line[64];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "hello world\n");
  std::rewind(f);
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "12 34\n");
  ASSERT_EQ(std::fseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(printable(slurp(f)), printable("12 34\nhello world\n\xB5\xB6 tamil\n"));
  ASSERT_EQ(std::fseek(f, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(f), 30);  // positions are bytes of the file
  EXPECT_EQ(std::fclose(f), 0);
}

TEST_F(DosFsTest, TextModeWritesLfAsCrLf) {
  std::FILE* f = dos::fopen("out.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("line one\n", f);
  std::fprintf(f, "%d\n", 42);
  std::fputc('\n', f);
  std::fputs("lone\rcr \xFF\x80\n", f);
  const std::string big(10000, '\n');  // more than one chunk of translation
  std::fwrite(big.data(), 1, big.size(), f);
  ASSERT_EQ(std::fclose(f), 0);
  std::string expected = "line one\r\n42\r\n\r\nlone\rcr \xFF\x80\r\n";
  for (int i = 0; i < 10000; ++i) expected += "\r\n";
  EXPECT_TRUE(read_host(path("out.txt")) == expected);

  f = dos::fopen("OUT.TXT", "a");  // appends, translated too
  ASSERT_NE(f, nullptr);
  std::fputs("more\n", f);
  std::fclose(f);
  EXPECT_EQ(read_host(path("out.txt")).substr(expected.size()), "more\r\n");

  f = dos::fopen("rw.txt", "w+");  // writes and reads back as text
  ASSERT_NE(f, nullptr);
  std::fputs("a\nb\n", f);
  std::rewind(f);
  EXPECT_EQ(slurp(f), "a\nb\n");
  std::fclose(f);
  EXPECT_EQ(read_host(path("rw.txt")), "a\r\nb\r\n");
}

TEST_F(DosFsTest, ByteExactModeChangesNothing) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  all += "\r\n\n\r";
  for (const char* mode : {"wb", "w+b", "wb+"}) {
    SCOPED_TRACE(mode);
    std::FILE* f = dos::fopen("bytes.bin", mode);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(all.data(), 1, all.size(), f), all.size());
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_TRUE(read_host(path("bytes.bin")) == all);
    EXPECT_TRUE(read_dos("BYTES.BIN") == all);
  }
  std::FILE* f = dos::fopen("bytes.bin", "ab");
  ASSERT_NE(f, nullptr);
  std::fputs("\n", f);
  std::fclose(f);
  EXPECT_TRUE(read_host(path("bytes.bin")) == all + "\n");
}

TEST_F(DosFsTest, OpenRefusesBadModesDirectoriesAndMissingFiles) {
  fs::create_directories(path("Folder"));
  for (const char* mode : {"", "q", "rbt", "rr", "r++", "wx", "br"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(dos::fopen("x.txt", mode), nullptr);
    EXPECT_EQ(errno, EINVAL);
  }
  EXPECT_EQ(dos::fopen("missing.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(dos::fopen("folder", "r"), nullptr);
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(dos::fopen("folder", "wb"), nullptr);
  EXPECT_EQ(dos::fopen("nodir\\x.txt", "w"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{"Folder"});
}

// --- Renaming, deleting, directories --------------------------------------------------------

TEST_F(DosFsTest, RenameNeverReplacesAnotherFile) {
  write_host(path("a.txt"), "A");
  write_host(path("other.txt"), "O");
  EXPECT_EQ(dos::rename("A.TXT", "moved.TXT"), 0);
  EXPECT_EQ(host_names(dir_), (std::vector<std::string>{"moved.TXT", "other.txt"}));
  EXPECT_EQ(dos::rename("moved.txt", "OTHER.TXT"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read_host(path("moved.TXT")), "A");
  EXPECT_EQ(read_host(path("other.txt")), "O");
  EXPECT_EQ(dos::rename("missing.txt", "x.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  // A change of case only is a rename to the name as written.
  EXPECT_EQ(dos::rename("MOVED.TXT", "Moved.txt"), 0);
  EXPECT_EQ(host_names(dir_), (std::vector<std::string>{"Moved.txt", "other.txt"}));
  fs::create_directories(path("Sub"));
  EXPECT_EQ(dos::rename("moved.txt", "SUB\\inside.txt"), 0);
  EXPECT_EQ(read_host(path("Sub/inside.txt")), "A");
}

// --- Saving a file whole -------------------------------------------------------------------

TEST_F(DosFsTest, AReplacementTakesTheOldFilesPlaceWithItsSpellingAndPermissions) {
  struct Case {
    mode_t old_mode;  // of the file replaced
    mode_t new_mode;  // of the file after the save
  };
  const Case cases[] = {
      {0640, 0640}, {0600, 0600},  {0644, 0644},  {0755, 0755},   // a bit the user had stays
      {0666, 0666}, {04755, 0755}, {02770, 0770}, {01644, 0644},  // set-id and sticky bits do not
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_mode);
    write_host(path("Letter.orv"), "old");
    ASSERT_EQ(::chmod(path("Letter.orv").c_str(), c.old_mode), 0);
    std::FILE* f = dos::fopen_replacement("LETTER.ORV", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    // Until the commit, the old file is whole, and the new one is a hidden name of its own.
    EXPECT_EQ(read_host(path("Letter.orv")), "old");
    const auto names = host_names(dir_);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].substr(0, 12), ".Letter.orv.");
    dos::ffblk b;
    EXPECT_EQ(dos::findfirst("*.*", &b, 0), 0);
    EXPECT_STREQ(b.ff_name, "Letter.orv");
    EXPECT_EQ(dos::findnext(&b), -1);

    EXPECT_EQ(dos::commit_replacement(f), 0);
    EXPECT_EQ(host_names(dir_), std::vector<std::string>{"Letter.orv"});
    EXPECT_EQ(read_host(path("Letter.orv")), "new");
    EXPECT_EQ(mode_of(path("Letter.orv")), S_IFREG | c.new_mode);
  }
  // Text mode writes CR LF for a newline, as fopen's does.
  EXPECT_EQ(save_whole("letter.orv", "a\nb\n", "w"), 0);
  EXPECT_EQ(read_host(path("Letter.orv")), "a\r\nb\r\n");
  // A file of the same name in any other spelling, or one named as a save's own files were
  // once named, is no business of the save.
  write_host(path("Letter.orv.$$$"), "user's");
  EXPECT_EQ(save_whole("Letter.orv", "again"), 0);
  EXPECT_EQ(read_host(path("Letter.orv.$$$")), "user's");
}

TEST_F(DosFsTest, ANewFileGetsTheUsualModeUnderTheUmask) {
  const struct {
    mode_t mask;
    mode_t mode;
  } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}, {0, 0666}, {0277, 0400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    Umask mask(c.mask);
    EXPECT_EQ(save_whole("Fresh.ORV", "fresh"), 0);
    EXPECT_EQ(host_names(dir_), std::vector<std::string>{"Fresh.ORV"});  // the name as given
    EXPECT_EQ(read_host(path("Fresh.ORV")), "fresh");
    EXPECT_EQ(mode_of(path("Fresh.ORV")), S_IFREG | c.mode);
    fs::remove(path("Fresh.ORV"));
  }
}

TEST_F(DosFsTest, AReplacementThroughSymbolicLinksReplacesTheFileTheyEndAt) {
  Umask mask(022);
  fs::create_directories(path("sub"));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name -> target, as made
    const char* save_as;                                     // a DOS path
    std::string file;                                        // where the new bytes land
    mode_t mode;   // of that file before (0: there is none) ...
    mode_t after;  // ... and after
  };
  const Case cases[] = {
      {"a relative link into a subdirectory",
       {{"doc", "sub/target.txt"}},
       "DOC",
       "sub/target.txt",
       0640,
       0640},
      {"a chain of links, one relative to its own directory",
       {{"a", "b"}, {"b", "sub/c"}, {"sub/c", "../real.txt"}},
       "a",
       "real.txt",
       0600,
       0600},
      {"an absolute link", {{"abs", dir_ + "/sub/abs.txt"}}, "abs", "sub/abs.txt", 0664, 0664},
      {"a link that points to nothing: its file is made",
       {{"dangling", "sub/new.txt"}},
       "dangling",
       "sub/new.txt",
       0,
       0644},
      {"a link in a linked directory",
       {{"linkdir", "sub"}, {"sub/inner", "deep.txt"}},
       "linkdir\\inner",
       "sub/deep.txt",
       0640,
       0640},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, target] : c.links)
      ASSERT_EQ(::symlink(target.c_str(), path(name).c_str()), 0) << name;
    if (c.mode) {
      write_host(path(c.file), "old");
      ASSERT_EQ(::chmod(path(c.file).c_str(), c.mode), 0);
    }
    const auto top_before = host_names(dir_);
    const auto sub_before = host_names(path("sub"));
    EXPECT_EQ(save_whole(c.save_as, "new"), 0);
    EXPECT_EQ(read_host(path(c.file)), "new");
    EXPECT_EQ(mode_of(path(c.file)), S_IFREG | c.after);
    for (const auto& [name, target] : c.links) EXPECT_EQ(link_of(path(name)), target) << name;
    // Nothing left over, nothing else changed.
    auto sub_after = host_names(path("sub"));
    auto top_after = host_names(dir_);
    if (!c.mode) {
      const auto made =
          std::find(sub_after.begin(), sub_after.end(), fs::path(c.file).filename().string());
      ASSERT_NE(made, sub_after.end());
      sub_after.erase(made);
    }
    EXPECT_EQ(top_after, top_before);
    EXPECT_EQ(sub_after, sub_before);
    for (const auto& [name, target] : c.links) fs::remove(path(name));
    fs::remove(path(c.file));
  }
}

TEST_F(DosFsTest, AReplacementIsRefusedWhereItWouldNotBeAFileReplaced) {
  fs::create_directories(path("Folder"));
  write_host(path("plain.txt"), "plain");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("loop2", path("loop1").c_str()), 0);
  ASSERT_EQ(::symlink("loop1", path("loop2").c_str()), 0);
  ASSERT_EQ(::symlink("nodir/x.txt", path("nowhere").c_str()), 0);
  ASSERT_EQ(::symlink("Folder", path("tofolder").c_str()), 0);
  const auto before = host_names(dir_);
  struct Case {
    const char* path;
    const char* mode;
    int error;
  };
  const Case cases[] = {
      {"folder", "wb", EISDIR},
      {"tofolder", "wb", EISDIR},
      {"pipe", "wb", EINVAL},
      {"loop1", "wb", ELOOP},
      {"nodir\\x.txt", "wb", ENOENT},
      {"nowhere", "wb", ENOENT},  // a link to nothing in a directory that does not exist
      {"plain.txt\\x", "wb", ENOTDIR},
      {"Q:\\x.txt", "wb", ENODEV},
      {"plain.txt", "r", EINVAL},
      {"plain.txt", "ab", EINVAL},
      {"plain.txt", "w+", EINVAL},
      {"plain.txt", "wq", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.mode);
    errno = 0;
    EXPECT_EQ(dos::fopen_replacement(c.path, c.mode), nullptr);
    EXPECT_EQ(errno, c.error);
  }
  EXPECT_EQ(host_names(dir_), before);
  EXPECT_EQ(host_names(path("Folder")), std::vector<std::string>{});
  EXPECT_EQ(read_host(path("plain.txt")), "plain");
}

TEST_F(DosFsTest, ADiscardedOrFailedReplacementLeavesTheOldFile) {
  write_host(path("doc"), "old");
  std::FILE* f = dos::fopen_replacement("doc", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("half", f);
  dos::discard_replacement(f);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{"doc"});
  EXPECT_EQ(read_host(path("doc")), "old");

  // The old file turns into a directory while the new one is written: the rename is refused,
  // and the new file goes.
  f = dos::fopen_replacement("doc", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  fs::remove(path("doc"));
  fs::create_directories(path("doc/inside"));
  EXPECT_EQ(dos::commit_replacement(f), -1);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{"doc"});
  EXPECT_EQ(host_names(path("doc")), std::vector<std::string>{"inside"});

  // A stream that is no replacement is not one to commit.
  std::FILE* plain = dos::fopen("other", "wb");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dos::commit_replacement(plain), -1);
  EXPECT_EQ(errno, EINVAL);
  std::fclose(plain);
}

TEST_F(DosFsTest, AFileTheUserMayNotWriteIsNotReplaced) {
  // Everything belongs to the ordinary user, as their own documents do; the directory takes
  // new files, so only the file's own permission stands in the way.
  fs::create_directories(path("sub"));
  write_host(path("readonly.orv"), "kept");
  write_host(path("sub/target.orv"), "kept too");
  write_host(path("open.orv"), "old");
  ASSERT_EQ(::symlink("sub/target.orv", path("link.orv").c_str()), 0);
  ASSERT_EQ(::chmod(path("readonly.orv").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(path("sub/target.orv").c_str(), 0440), 0);
  if (::geteuid() == 0) {
    for (const char* p : {".", "sub", "readonly.orv", "sub/target.orv", "open.orv", "link.orv"})
      ASSERT_EQ(::lchown(path(p).c_str(), 65534, 65534), 0) << p;
  }
  std::string why;
  const int failed_check = as_ordinary_user(
      [] {
        errno = 0;
        if (dos::fopen_replacement("readonly.orv", "wb") || errno != EACCES) return 1;
        if (dos::fopen_replacement("LINK.ORV", "wb") || errno != EACCES) return 2;
        // The same user saves a file it may write: the refusals were the permissions.
        if (save_whole("open.orv", "new") != 0) return 3;
        return 0;
      },
      &why);
  if (failed_check == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed_check, 0) << "1: the read-only file, 2: the read-only link target, "
                                "3: the writable file";
  EXPECT_EQ(read_host(path("readonly.orv")), "kept");
  EXPECT_EQ(read_host(path("sub/target.orv")), "kept too");
  EXPECT_EQ(read_host(path("open.orv")), "new");
  EXPECT_EQ(mode_of(path("readonly.orv")), S_IFREG | 0444);
  EXPECT_EQ(host_names(dir_),
            (std::vector<std::string>{"link.orv", "open.orv", "readonly.orv", "sub"}));
  EXPECT_EQ(host_names(path("sub")), std::vector<std::string>{"target.orv"});
}

// A save follows a symbolic link only where no other user could have made it or changed
// where it leads: the link and every directory on the way are the user's or root's, and
// nobody else may write them (in a sticky directory such as /tmp nobody else may rename or
// remove the user's own entries, so those count). Otherwise the save is refused with EPERM
// and nothing is written anywhere: not the file the link leads to, not a new file where a
// link to nothing points, not a hidden file beside either.
TEST_F(DosFsTest, ASaveFollowsOnlyLinksThatNoOtherUserCouldHaveChanged) {
  const bool root = ::geteuid() == 0;
  fs::create_directories(path("vault"));
  write_host(path("vault/secret"), "kept");
  ASSERT_EQ(::chmod(path("vault").c_str(), 0700), 0);
  ASSERT_EQ(::chmod(path("vault/secret").c_str(), 0600), 0);
  // A directory everyone may write, without the sticky bit: anyone may replace its entries.
  fs::create_directories(path("open/sub"));
  ASSERT_EQ(::chmod(path("open").c_str(), 0777), 0);
  ASSERT_EQ(::symlink("../vault/secret", path("open/mine").c_str()), 0);
  ASSERT_EQ(::symlink("../../vault/secret", path("open/sub/deeper").c_str()), 0);
  ASSERT_EQ(::symlink("open/mine", path("chain").c_str()), 0);
  struct Refused {
    const char* what;
    const char* save_as;
  };
  std::vector<Refused> refused = {
      {"the user's own link in a directory anyone may write", "open\\mine"},
      {"a link below a directory anyone may write", "open\\sub\\deeper"},
      {"a chain that passes through such a directory", "chain"},
  };
  if (root) {
    // A sticky directory everyone may write, as /tmp is, where another user planted links:
    // to a file only root may write, to nothing in a directory only root may enter, and to
    // that directory.
    fs::create_directories(path("public"));
    ASSERT_EQ(::chmod(path("public").c_str(), 01777), 0);
    ASSERT_EQ(::symlink("../vault/secret", path("public/planted").c_str()), 0);
    ASSERT_EQ(::symlink("../vault/created", path("public/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("../vault", path("public/dirlink").c_str()), 0);
    for (const char* p : {"public/planted", "public/dangling", "public/dirlink"})
      ASSERT_EQ(::lchown(path(p).c_str(), 65534, 65534), 0) << p;
    // Another user's link in a directory of root's own.
    ASSERT_EQ(::symlink("vault/secret", path("theirs").c_str()), 0);
    ASSERT_EQ(::lchown(path("theirs").c_str(), 1234, 1234), 0);
    refused.push_back({"another user's link in a sticky directory", "public\\planted"});
    refused.push_back({"another user's link to nothing: no file is made", "public\\dangling"});
    refused.push_back({"another user's link to a directory on the way", "public\\dirlink\\secret"});
    refused.push_back({"another user's link in a directory of the user's own", "theirs"});
  }
  const auto vault_before = root ? host_names(path("vault")) : std::vector<std::string>{};
  const auto open_before = host_names(path("open"));
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    errno = 0;
    EXPECT_EQ(dos::fopen_replacement(c.save_as, "wb"), nullptr);
    EXPECT_EQ(errno, EPERM);
  }
  EXPECT_EQ(read_host(path("vault/secret")), "kept");
  if (root) {
    EXPECT_EQ(host_names(path("vault")), vault_before) << "nothing made in it";
  }
  EXPECT_EQ(host_names(path("open")), open_before);
  EXPECT_EQ(link_of(path("open/mine")), "../vault/secret");

  // The same links where nobody else may write are followed, as ever; in the sticky
  // directory, a link of root's own is root's alone.
  ASSERT_EQ(::chmod(path("open").c_str(), 0755), 0);
  EXPECT_EQ(save_whole("open\\mine", "through mine"), 0);
  EXPECT_EQ(read_host(path("vault/secret")), "through mine");
  EXPECT_EQ(save_whole("chain", "through the chain"), 0);
  EXPECT_EQ(read_host(path("vault/secret")), "through the chain");
  if (root) {
    ASSERT_EQ(::symlink("../vault/secret", path("public/roots").c_str()), 0);
    EXPECT_EQ(save_whole("public\\roots", "root's own link"), 0);
    EXPECT_EQ(read_host(path("vault/secret")), "root's own link");
  }
  EXPECT_EQ(mode_of(path("vault/secret")), S_IFREG | 0600);

  // An ordinary user, in a directory of their own: another user's link there is not
  // followed, their own is.
  if (!root) return;
  ASSERT_EQ(::chmod(dir_.c_str(), 0711), 0);  // the way in for that user, nothing more
  fs::create_directories(path("home"));
  write_host(path("home/letter.orv"), "mine");
  ASSERT_EQ(::symlink("letter.orv", path("home/own").c_str()), 0);
  ASSERT_EQ(::symlink("letter.orv", path("home/planted").c_str()), 0);
  for (const char* p : {"home", "home/letter.orv", "home/own"})
    ASSERT_EQ(::lchown(path(p).c_str(), 65534, 65534), 0) << p;
  ASSERT_EQ(::lchown(path("home/planted").c_str(), 1234, 1234), 0);
  std::string why;
  const int failed_check = as_ordinary_user(
      [] {
        errno = 0;
        if (dos::fopen_replacement("home\\planted", "wb") || errno != EPERM) return 1;
        if (save_whole("home\\own", "saved") != 0) return 2;
        return 0;
      },
      &why);
  if (failed_check == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed_check, 0) << "1: another user's link was followed, 2: the user's own was not";
  EXPECT_EQ(read_host(path("home/letter.orv")), "saved");
  EXPECT_EQ(link_of(path("home/planted")), "letter.orv");
}

TEST_F(DosFsTest, OwnerAndGroupAreKeptWhereTheHostAllows) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file another owner to keep";
  write_host(path("theirs.orv"), "old");
  ASSERT_EQ(::chown(path("theirs.orv").c_str(), 1234, 5678), 0);
  ASSERT_EQ(::chmod(path("theirs.orv").c_str(), 0640), 0);
  EXPECT_EQ(save_whole("theirs.orv", "new"), 0);
  struct stat st;
  ASSERT_EQ(::stat(path("theirs.orv").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 5678u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  // An ordinary user saving their file whose group they are not in: a new file could not
  // be in that group, so the file is written in place and keeps its group and mode.
  write_host(path("mine.orv"), "old");
  ASSERT_EQ(::chown(path("mine.orv").c_str(), 65534, 0), 0);
  ASSERT_EQ(::chmod(path("mine.orv").c_str(), 0664), 0);
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  std::string why;
  const int failed_check =
      as_ordinary_user([] { return save_whole("mine.orv", "new") == 0 ? 0 : 1; }, &why);
  if (failed_check == 255) GTEST_SKIP() << why;
  EXPECT_EQ(failed_check, 0);
  ASSERT_EQ(::stat(path("mine.orv").c_str(), &st), 0);
  EXPECT_EQ(read_host(path("mine.orv")), "new");
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(DosFsTest, RemoveMkdirRmdir) {
  write_host(path("doomed.txt"), "x");
  EXPECT_EQ(dos::remove("DOOMED.TXT"), 0);
  EXPECT_FALSE(fs::exists(path("doomed.txt")));
  EXPECT_EQ(dos::remove("doomed.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  write_host(path("gone.txt"), "x");
  EXPECT_EQ(dos::unlink("Gone.Txt"), 0);
  EXPECT_FALSE(fs::exists(path("gone.txt")));

  EXPECT_EQ(dos::mkdir("NewDir"), 0);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{"NewDir"});
  EXPECT_EQ(dos::mkdir("newdir"), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(dos::mkdir("NEWDIR\\Inner"), 0);
  EXPECT_TRUE(fs::is_directory(path("NewDir/Inner")));
  EXPECT_EQ(dos::remove("newdir\\inner"), -1);  // remove deletes files only
  EXPECT_TRUE(fs::is_directory(path("NewDir/Inner")));
  EXPECT_EQ(dos::rmdir("newdir"), -1);  // not empty
  EXPECT_EQ(dos::rmdir("newdir\\INNER"), 0);
  EXPECT_EQ(dos::rmdir("NEWDIR"), 0);
  EXPECT_EQ(host_names(dir_), std::vector<std::string>{});
}

}  // namespace

// The browser's file system keeps names as text: glyph codes in a name go there as the
// characters U+0080-U+00FF and come back as the same bytes.
TEST(HostNames, GlyphCodeNamesGoToTextAndBackUnchanged) {
  std::string every;
  for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
  const std::string text = platform::bytes_as_utf8(every);
  EXPECT_EQ(platform::utf8_as_bytes(text), every);
  EXPECT_EQ(text.size(), 127u + 2u * 128u);
  struct Case {
    const char* bytes;
    const char* utf8;
  };
  // clang-format off
  const Case cases[] = {
      {"LETTER.TXT", "LETTER.TXT"},
      {"\xEA\xF4", "\xC3\xAA\xC3\xB4"},
      {"\x85\xF0\xE9", "\xC2\x85\xC3\xB0\xC3\xA9"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(platform::bytes_as_utf8(c.bytes), c.utf8) << c.bytes;
    EXPECT_EQ(platform::utf8_as_bytes(c.utf8), c.bytes) << c.bytes;
  }
  // A name from elsewhere (a Tamil name uploaded, a stray byte) keeps its bytes.
  EXPECT_EQ(platform::utf8_as_bytes("\xE0\xAE\x95.txt"), "\xE0\xAE\x95.txt");
  EXPECT_EQ(platform::utf8_as_bytes("a\xC3"), "a\xC3");
}
