// SPDX-License-Identifier: MIT
// Random documents through the print engine: fonts with every kind of record (empty, the
// packed 27, more columns than a record holds, any dir), font files that are there, missing
// or short, lines of any bytes and of malformed commands, and parameters anywhere in the
// dialog's ranges. Whatever the line, the printer must get only whole commands whose bit
// images send the columns they announce, the line must come back unchanged, and nothing may
// be read past the line's zero: each line sits in a heap buffer of exactly its size, so the
// sanitizers catch the first byte read beyond it.
//
// The generator is seeded with constants and each document with its own index, so a failure
// names the document and the line (in hex) and happens again on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/options.h"
#include "core/printer.h"
#include "layout.h"
#include "param.h"
#include "printer_stream.h"
#include "prnfont.h"
#include "prnout.h"
#include "screen_grid.h"

namespace {

using print_testing::Bytes;

constexpr std::uint32_t kSeed = 0x4F52550Cu;
constexpr int kDocuments = 2000;
constexpr int kDocumentsPerFontSet = 50;  // the font files are written anew this often

// A little random source over mt19937 that takes ranges by remainder, so the cases are the
// same with every standard library.
struct Gen {
  std::mt19937 r;
  explicit Gen(std::uint32_t a, std::uint32_t b) {
    std::seed_seq s{kSeed, a, b};
    r.seed(s);
  }
  int Int(int lo, int hi) {
    return lo + static_cast<int>(r() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  template <typename T, std::size_t N>
  T Of(const T (&v)[N]) {
    return v[r() % N];
  }
};

// The codes whose dir moves the head before them.
constexpr unsigned char kAttaching[] = {0x9D, 0xD7, 0xD8, 0xDA, 0xDB};
bool IsAttaching(unsigned char g) {
  for (unsigned char a : kAttaching)
    if (a == g) return true;
  return false;
}

void RandomRecord(Gen& g, PrnCharInfo& p) {
  static constexpr int kOdd[] = {26, 27, 50, 51, 200, 255};
  p = PrnCharInfo{};
  const int kind = g.Int(0, 99);
  p.colcount = static_cast<unsigned char>(kind < 25 ? 0 : kind < 35 ? g.Of(kOdd) : g.Int(1, 16));
  const int d = g.Int(0, 9);
  p.dir = static_cast<signed char>(d < 7 ? 0 : d < 9 ? g.Int(-10, 10) : g.Int(-128, 127));
  // Cheap pin bytes in the columns that print: only their passing through matters, and the
  // underline bits among them.
  std::uint32_t x = g.r() | 1u;
  const int cols = p.colcount < kDotCols ? p.colcount : kDotCols;
  for (auto& band : p.dotcol) {
    for (auto& row : band) {
      for (int c = 0; c < cols; ++c) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        row[c] = static_cast<unsigned char>(x);
      }
    }
  }
}

void RandomFont(Gen& g, PrnCharInfo* font) {
  for (int c = 0; c < 256; ++c) RandomRecord(g, font[c]);
}

// --- Lines --------------------------------------------------------------------------------

unsigned char AnyByte(Gen& g) { return static_cast<unsigned char>(g.Int(1, 255)); }
unsigned char Digit(Gen& g) { return static_cast<unsigned char>('0' + g.Int(0, 9)); }
unsigned char NonDigit(Gen& g) {
  for (;;) {
    const unsigned char c = AnyByte(g);
    if (c < '0' || c > '9') return c;
  }
}
// Text a document holds: glyph codes, ASCII and spaces, now and then an attaching sign.
unsigned char TextByte(Gen& g) {
  const int k = g.Int(0, 99);
  if (k < 15) return ' ';
  if (k < 22) return g.Of(kAttaching);
  if (k < 60) return static_cast<unsigned char>(g.Int(128, 255));
  for (;;) {
    const unsigned char c = static_cast<unsigned char>(g.Int(33, 126));
    if (c != '^') return c;
  }
}

std::string DenseCommands(Gen& g) {
  std::string s;
  const int tokens = g.Int(0, 30);
  for (int i = 0; i < tokens; ++i) {
    const int k = g.Int(0, 15);
    switch (k) {
      case 0:
        s += "^";
        break;
      case 1:
        s += "^^^";
        break;
      case 2:
        s += g.Chance(50) ? "^b" : "^m";
        break;
      case 3:
        s += g.Chance(50) ? "^b" : "^m";
        s += static_cast<char>(Digit(g));
        break;
      case 4:
        s += g.Chance(50) ? "^b" : "^m";
        s += static_cast<char>(NonDigit(g));
        break;
      case 5:
        s += g.Chance(50) ? "^j" : "^c";
        break;
      case 6:
        s += "^u";
        break;
      case 7:
        s += "^n";
        break;
      case 8:
        s += "^";
        s += static_cast<char>(Digit(g));
        break;
      case 9:
        s += "^";
        s += static_cast<char>(AnyByte(g));
        break;
      case 10:
        s += std::string(static_cast<std::size_t>(g.Int(1, 8)), ' ');
        break;
      default:
        s += static_cast<char>(TextByte(g));
        break;
    }
  }
  // Half the lines end in a command cut off by the line's end.
  static const char* const kCut[] = {"^", "^b", "^m", "^j", "^c", "^u", "^^"};
  if (g.Chance(50)) s += g.Of(kCut);
  return s;
}

std::string LineOf(Gen& g) {
  std::string s;
  switch (g.Int(0, 3)) {
    case 0:  // any bytes at all
      for (int n = g.Int(0, 100); n > 0; --n) s += static_cast<char>(AnyByte(g));
      break;
    case 1:
      s = DenseCommands(g);
      break;
    case 2:  // text without commands, which the column count below checks exactly
      for (int n = g.Int(0, 90); n > 0; --n) s += static_cast<char>(TextByte(g));
      break;
    default: {  // a document's line: a command opening it, text, a font or underline change
      static const char* const kOpen[] = {"^c", "^j", "^m1", "^m0", "^u", "^2", "^b3", ""};
      s = g.Of(kOpen);
      for (int n = g.Int(0, 77); n > 0; --n) {
        if (g.Chance(4)) {
          s += '^';
          s += static_cast<char>(g.Chance(70) ? Digit(g) : 'u');
        } else {
          s += static_cast<char>(TextByte(g));
        }
      }
      break;
    }
  }
  return s;
}

std::string Hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += out.empty() ? "" : " ";
    out += buf;
  }
  return out;
}

// --- The stream as commands ---------------------------------------------------------------

// One printer command of a stream that WalkStream accepted.
struct Command {
  char kind;  // 'C' carriage return, '*' bit image, '\\' move, 'J' feed, 'p' proportional
  int n;      // columns, signed move, feed dots or mode
};

std::vector<Command> Commands(const Bytes& b) {
  std::vector<Command> out;
  for (std::size_t i = 0; i < b.size();) {
    if (b[i] == 13) {
      out.push_back({'C', 0});
      ++i;
      continue;
    }
    switch (b[i + 1]) {
      case 42: {
        const int n = b[i + 3] + 256 * b[i + 4];
        out.push_back({'*', n});
        i += 5 + 3 * static_cast<std::size_t>(n);
        break;
      }
      case 92:
        out.push_back({'\\', static_cast<std::int16_t>(b[i + 2] | b[i + 3] << 8)});
        i += 4;
        break;
      case 74:
        out.push_back({'J', b[i + 2]});
        i += 3;
        break;
      default:
        out.push_back({'p', b[i + 2]});
        i += 3;
        break;
    }
  }
  return out;
}

// What one pass of a line without commands must send: glyph columns, a 2-column gap after
// each glyph that does not end the line, 16 columns a space; the attaching signs' dir and
// the italic overlap as moves, except that a rightward move is drawn as underline columns in
// the lower pass with underlining on.
struct Pass {
  long columns = 0;
  long moves = 0;
};

Pass ExpectedPass(const std::string& line, bool lower, bool underline, bool italic) {
  Pass p;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char g = static_cast<unsigned char>(line[i]);
    if (g == ' ') {
      p.columns += 16;
      continue;
    }
    const PrnCharInfo& r = Ch[g];
    if (IsAttaching(g)) {
      if (lower && underline && r.dir > 0) {
        p.columns += r.dir;
      } else {
        p.moves += r.dir;
      }
    }
    const int cols = r.colcount < 50 ? r.colcount : 50;
    if (cols == 0) continue;
    p.columns += cols + (i + 1 < line.size() ? 2 : 0);
    if (italic) p.moves -= 3;
  }
  return p;
}

// The sums of a pass's commands from index i up to the next carriage return or feed.
Pass SentPass(const std::vector<Command>& cmds, std::size_t& i) {
  Pass p;
  for (; i < cmds.size() && cmds[i].kind != 'C' && cmds[i].kind != 'J'; ++i) {
    if (cmds[i].kind == '*') p.columns += cmds[i].n;
    if (cmds[i].kind == '\\') p.moves += cmds[i].n;
  }
  return p;
}

// --- The test -----------------------------------------------------------------------------

class PrintFuzzTest : public testing_support::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    std::filesystem::create_directories(path("data"));
    platform::mutable_config().data_dir = dir_ + "/data";
    platform::mutable_config().printer = "file:" + path("out.prn");
    platform::printer_reset();
    // No keys but those each line is given below: a line that waits for more than its key
    // ends the run, and the harness fails the test.
    testing_support::start_headless("");
  }
  void TearDown() override {
    platform::printer_reset();
    ScratchDirTest::TearDown();
  }
  // Everything sent since the last call; the sink file is removed, so that each call reads
  // only what is new.
  Bytes Sent() {
    platform::printer_flush_at_exit();
    Bytes b;
    if (std::FILE* f = std::fopen(path("out.prn").c_str(), "rb")) {
      unsigned char chunk[65536];
      for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        b.insert(b.end(), chunk, chunk + n);
      std::fclose(f);
    }
    std::filesystem::remove(path("out.prn"));
    total_ += b.size();
    return b;
  }
  std::size_t total_ = 0;  // bytes sent in all
  // Font0 ... Font9 in the current directory: a third missing, some short, the rest whole;
  // now and then one only in the fonts' own directory.
  void WriteFontFiles(Gen& g) {
    static PrnCharInfo font[256];
    for (int n = 0; n < 10; ++n) {
      const std::string name = "Font" + std::to_string(n) + ".TFN";
      std::filesystem::remove(path(name));
      std::filesystem::remove(path("data/" + name));
      const int k = g.Int(0, 99);
      if (k < 30) continue;
      RandomFont(g, font);
      const std::string where = k < 40 ? path("data/" + name) : path(name);
      const std::size_t size =
          k >= 40 && k < 55 ? static_cast<std::size_t>(g.Int(0, static_cast<int>(kFontBytes) - 1))
                            : kFontBytes;
      std::ofstream out(where, std::ios::binary);
      out.write(reinterpret_cast<const char*>(font), static_cast<std::streamsize>(size));
    }
  }
};

TEST_F(PrintFuzzTest, RandomDocumentsSendOnlyWholeCommandsAndLeaveTheirLinesAlone) {
  static constexpr int kResolutions[] = {39, 33, 40, 72, 32, 38};
  int failures = 0;
  long lines = 0, refused = 0, counted = 0;
  for (int doc = 0; doc < kDocuments && failures < 3; ++doc) {
    if (doc % kDocumentsPerFontSet == 0) {
      Gen files(0xF0F0u, static_cast<std::uint32_t>(doc));
      WriteFontFiles(files);
    }
    Gen g(static_cast<std::uint32_t>(doc), 0);
    RandomFont(g, Ch);
    InitPrintParam();
    InitNoLines();
    // Every missing font counts as told already: the box that tells it reads keys, and the
    // keys here are the refused lines'. (The box has tests of its own.)
    MissingFonts = ~0u;
    Resolution = static_cast<std::int16_t>(g.Chance(80) ? g.Of(kResolutions) : g.Int(0, 255));
    Param.PrnWid = static_cast<std::int16_t>(g.Chance(50) ? g.Int(360, 1440) : g.Int(360, 2879));
    Param.PrnLen = static_cast<std::int16_t>(g.Chance(50) ? g.Int(180, 600) : g.Int(180, 17999));
    Param.LineSpacing = static_cast<std::int16_t>(g.Chance(70) ? g.Int(0, 60) : g.Int(0, 17999));
    Param.TopEdge = static_cast<std::int16_t>(g.Int(1, 17999));
    Param.BotEdge = static_cast<std::int16_t>(g.Int(1, 17999));
    Param.CharSpacing = static_cast<std::int16_t>(g.Int(1, 179));
    Param.WordSpacing = static_cast<std::int16_t>(g.Int(1, 2879));
    Numbering = static_cast<unsigned char>(g.Int(0, 1));
    UndLineTog = g.Int(0, 1);
    PgNum = g.Chance(20) ? g.Int(9990, 30000) : g.Int(1, 200);
    const std::string params =
        "PrnWid " + std::to_string(Param.PrnWid) + " PrnLen " + std::to_string(Param.PrnLen) +
        " LineSpacing " + std::to_string(Param.LineSpacing) + " TopEdge " +
        std::to_string(Param.TopEdge) + " BotEdge " + std::to_string(Param.BotEdge) +
        " Numbering " + std::to_string(Numbering) + " UndLineTog " + std::to_string(UndLineTog) +
        " Resolution " + std::to_string(Resolution) + " PgNum " + std::to_string(PgNum);

    Bytes stream;
    auto& keys = platform::machine().keyboard.queue;
    const int n_lines = g.Int(1, 4);
    for (int li = 0; li < n_lines && failures < 3; ++li) {
      const std::string line = LineOf(g);
      const std::string where = "seed " + std::to_string(kSeed) + " document " +
                                std::to_string(doc) + " line " + std::to_string(li) + " [" +
                                Hex(line) + "] " + params;
      auto fail = [&](const std::string& what) {
        ADD_FAILURE() << what << "\n  at " << where;
        ++failures;
      };
      const std::size_t len = line.size();
      std::unique_ptr<unsigned char[]> buf(new unsigned char[len + 1]);
      std::memcpy(buf.get(), line.data(), len);
      buf[len] = 0;

      // The key a refused line waits for: an ordinary one, or an extended one read whole.
      keys.clear();
      if (g.Chance(25)) {
        keys.push_back(0);
        keys.push_back(59);
      } else {
        keys.push_back('k');
      }
      const std::size_t given = keys.size();
      const bool plain = line.find('^') == std::string::npos;
      const bool underline = UndLineTog != 0;
      const bool first_on_page = NoLines == 0;

      prn_line(buf.get());

      const bool was_refused = keys.empty();
      if (!was_refused && keys.size() != given) fail("a part of the extended key was read");
      keys.clear();
      if (std::memcmp(buf.get(), line.data(), len) != 0 || buf[len] != 0)
        fail("the line was changed");
      ++lines;
      refused += was_refused ? 1 : 0;

      const Bytes b = Sent();
      stream.insert(stream.end(), b.begin(), b.end());
      const std::string walk = print_testing::WalkStream(b, Resolution);
      if (!walk.empty()) {
        fail("stream: " + walk);
        continue;
      }
      const std::vector<Command> cmds = Commands(b);
      // [the top edge] ESC p 1, the passes or nothing, [the page end], CR ESC J ESC p 0.
      std::size_t i = 0;
      if (first_on_page) {
        while (i < cmds.size() && cmds[i].kind == 'J') ++i;
        if (i < cmds.size() && cmds[i].kind == 'C') ++i;
      }
      if (i >= cmds.size() || cmds[i].kind != 'p' || cmds[i].n != 1) {
        fail("the line does not start with ESC p 1");
        continue;
      }
      ++i;
      const std::size_t k = cmds.size();
      // A line that ends its page ends with the bottom edge's CR instead of its own feed.
      if (NoLines == 0) {
        if (k < i + 2 || cmds[k - 2].kind != 'C' || cmds[k - 1].kind != 'p' || cmds[k - 1].n != 0) {
          fail("the page's last line does not end with CR, ESC p 0");
          continue;
        }
      } else if (k < i + 3 || cmds[k - 3].kind != 'C' || cmds[k - 2].kind != 'J' ||
                 cmds[k - 2].n != ((Param.LineSpacing + 12) & 0xFF) || cmds[k - 1].kind != 'p' ||
                 cmds[k - 1].n != 0) {
        fail("the line does not end with CR, ESC J LineSpacing + 12, ESC p 0");
        continue;
      }
      if (was_refused) {
        if (cmds[i].kind != 'C' && cmds[i].kind != 'J') fail("a refused line printed");
        continue;
      }
      if (!plain) continue;
      // A line without commands: every column and move of both passes accounted for.
      ++counted;
      // A line of enlarged glyphs is fed down first.
      if (Font == 3 && line.find_first_not_of(' ') != std::string::npos) {
        if (i + 1 >= cmds.size() || cmds[i].kind != 'J' || cmds[i].n != 12 ||
            cmds[i + 1].kind != 'C') {
          fail("a line of enlarged glyphs is not fed down first");
          continue;
        }
        i += 2;
      }
      const bool italic = Font == 2 || Font == 4 || Font == 6;
      const Pass up_want = ExpectedPass(line, false, underline, italic);
      const Pass up = SentPass(cmds, i);
      if (i + 1 >= cmds.size() || cmds[i].kind != 'C' || cmds[i + 1].kind != 'J' ||
          cmds[i + 1].n != 24) {
        fail("no CR ESC J 24 after the upper pass");
        continue;
      }
      i += 2;
      const Pass down_want = ExpectedPass(line, true, underline, italic);
      const Pass down = SentPass(cmds, i);
      if (up.columns != up_want.columns || up.moves != up_want.moves ||
          down.columns != down_want.columns || down.moves != down_want.moves) {
        fail("columns/moves upper " + std::to_string(up.columns) + "/" + std::to_string(up.moves) +
             " want " + std::to_string(up_want.columns) + "/" + std::to_string(up_want.moves) +
             ", lower " + std::to_string(down.columns) + "/" + std::to_string(down.moves) +
             " want " + std::to_string(down_want.columns) + "/" + std::to_string(down_want.moves));
      }
    }
    EndOfPage();
    InitNoLines();
    const Bytes end = Sent();
    stream.insert(stream.end(), end.begin(), end.end());
    // Every page takes its form length exactly, wherever the bottom edge holds the number
    // below the deepest line.
    const int form = Param.TopEdge + Param.PrnLen + Param.BotEdge;
    long fed = 0;
    for (const Command& c : Commands(stream)) fed += c.kind == 'J' ? c.n : 0;
    if (Param.BotEdge >= 84 && fed % form != 0) {
      ADD_FAILURE() << "fed " << fed << ", not whole forms of " << form << "\n  at seed " << kSeed
                    << " document " << doc << " " << params;
      ++failures;
    }
    const std::string walk = print_testing::WalkStream(stream, Resolution);
    if (!walk.empty()) {
      ADD_FAILURE() << "document stream: " << walk << "\n  at seed " << kSeed << " document " << doc
                    << " " << params;
      ++failures;
    }
  }
  RecordProperty("lines", static_cast<int>(lines));
  RecordProperty("bytes", static_cast<int>(total_));
  std::printf("%ld lines, %ld refused, %ld counted exactly, %zu bytes\n", lines, refused, counted,
              total_);
  RecordProperty("refused", static_cast<int>(refused));
  RecordProperty("counted", static_cast<int>(counted));
  // Both ways through prn_line were taken often, and the exact count was made often.
  EXPECT_GT(refused, lines / 20) << lines << " lines";
  EXPECT_GT(lines - refused, lines / 4) << lines << " lines";
  EXPECT_GT(counted, lines / 20) << lines << " lines";
}

}  // namespace
