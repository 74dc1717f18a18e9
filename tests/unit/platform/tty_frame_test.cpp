// The terminal frame encoder: the bytes it writes, played through a small model of a
// terminal, must bring the terminal from the old frame to the new one.
#include "tty/tty_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "core/screen_text.h"

namespace {

using platform::encode_frame;
using platform::frame_from_page;
using platform::TermFrame;
using platform::TermState;

constexpr int kCells = kTextColumns * kTextRows;

std::string show(const std::string& bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 27)
      s += "\\e";
    else if (c < 32) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      s += buf;
    } else
      s += static_cast<char>(c);
  }
  return s;
}

// The Tamil screen font's user_glyph flags: every code the glyph table lists.
struct TamilFlags {
  bool flags[256] = {};
  TamilFlags() {
    for (int c = 128; c < 256; ++c)
      flags[c] =
          platform::tamil_glyph(static_cast<unsigned char>(c)).kind != platform::GlyphKind::none;
  }
};

// A terminal with autowrap off, as much of ECMA-48 as the encoder may use. Combining marks
// join the cell before them when marks_width is 0; with 1 they take a cell each, as some
// terminals give Tamil vowel signs a column.
class Terminal {
 public:
  explicit Terminal(int marks_width) : marks_width_(marks_width) { cells_.fill(Cell{}); }

  struct Cell {
    std::string text = " ";
    int fg = -1;
    int bg = -1;
  };

  void play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 27 || c == '\r' || c == '\n' || c == '\b')
        last_x_ = -1;  // a mark after a move joins nothing
      if (c == 27) {
        i = escape(bytes, i);
      } else if (c == '\r') {
        x_ = 0, ++i;
      } else if (c == '\n') {
        if (y_ < kTextRows - 1) ++y_;
        ++i;
      } else if (c == '\b') {
        if (x_ > 0) --x_;
        ++i;
      } else {
        ASSERT_GE(c, 32) << "control byte in output";
        std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string cp = bytes.substr(i, n);
        put(cp, decode(cp));
        i += n;
      }
    }
  }

  const Cell& at(int x, int y) const {
    return cells_[static_cast<std::size_t>(y * kTextColumns + x)];
  }
  int x() const { return x_; }
  int y() const { return y_; }
  bool cursor_visible() const { return visible_; }

 private:
  static long decode(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    if (s.size() == 1) return p[0];
    if (s.size() == 2) return ((p[0] & 0x1FL) << 6) | (p[1] & 0x3F);
    if (s.size() == 3) return ((p[0] & 0x0FL) << 12) | ((p[1] & 0x3FL) << 6) | (p[2] & 0x3F);
    return 0;
  }
  static bool mark(long cp) {
    return cp == 0x0B82 || (cp >= 0x0BBE && cp <= 0x0BCD) || cp == 0x0BD7;
  }

  void put(const std::string& text, long cp) {
    if (mark(cp) && marks_width_ == 0) {
      // onto the character written last, which in the last column is the one under the cursor
      if (last_x_ >= 0) cells_[static_cast<std::size_t>(y_ * kTextColumns + last_x_)].text += text;
      return;
    }
    Cell& c = cells_[static_cast<std::size_t>(y_ * kTextColumns + x_)];
    c.text = text;
    c.fg = fg_;
    c.bg = bg_;
    last_x_ = x_;
    if (x_ < kTextColumns - 1) ++x_;
  }

  std::size_t escape(const std::string& b, std::size_t i) {
    EXPECT_LT(i + 1, b.size());
    EXPECT_EQ(b[i + 1], '[') << "only control sequences expected";
    std::size_t j = i + 2;
    std::string params;
    while (j < b.size() && !(b[j] >= 0x40 && b[j] <= 0x7E)) params += b[j++];
    EXPECT_LT(j, b.size()) << "cut-off sequence";
    const char final = b[j];
    std::vector<int> p;
    int cur = -1;
    for (char ch : params) {
      if (ch >= '0' && ch <= '9')
        cur = (cur < 0 ? 0 : cur) * 10 + (ch - '0');
      else if (ch == ';')
        p.push_back(cur), cur = -1;
    }
    p.push_back(cur);
    auto arg = [&p](std::size_t n, int dflt) { return n < p.size() && p[n] >= 0 ? p[n] : dflt; };
    switch (final) {
      case 'H':
        y_ = arg(0, 1) - 1, x_ = arg(1, 1) - 1;
        break;
      case 'C':
        x_ = std::min(kTextColumns - 1, x_ + arg(0, 1));
        break;
      case 'D':
        x_ = std::max(0, x_ - arg(0, 1));
        break;
      case 'K':
        for (int xx = x_; xx < kTextColumns; ++xx) erase(xx);
        break;
      case 'X':
        for (int xx = x_; xx < std::min(kTextColumns, x_ + arg(0, 1)); ++xx) erase(xx);
        break;
      case 'm':
        for (int v : p) {
          if (v >= 30 && v <= 37)
            fg_ = v - 30;
          else if (v >= 90 && v <= 97)
            fg_ = v - 90 + 8;
          else if (v >= 40 && v <= 47)
            bg_ = v - 40;
          else if (v >= 100 && v <= 107)
            bg_ = v - 100 + 8;
          else
            ADD_FAILURE() << "unexpected SGR " << v;
        }
        break;
      case 'l':
      case 'h':
        EXPECT_EQ(params, "?25");
        visible_ = final == 'h';
        break;
      case 'q':
        break;
      default:
        ADD_FAILURE() << "unexpected final " << final;
    }
    EXPECT_TRUE(x_ >= 0 && x_ < kTextColumns && y_ >= 0 && y_ < kTextRows);
    return j + 1;
  }

  void erase(int xx) {
    Cell& c = cells_[static_cast<std::size_t>(y_ * kTextColumns + xx)];
    c.text = " ";
    c.fg = fg_;  // as bce terminals do: the colours in force
    c.bg = bg_;
  }

  int marks_width_;
  std::array<Cell, kCells> cells_;
  int x_ = 0, y_ = 0, fg_ = -1, bg_ = -1;
  int last_x_ = -1;  // the cell the last character went to, while nothing moved since
  bool visible_ = true;
};

// The ANSI colour numbers of the PC's, for comparing what the model shows.
int ansi(int pc) {
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (pc & 8) | kMap[pc & 7];
}

int code_points(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

bool one_code_point(const std::string& s) { return code_points(s) == 1; }

std::string strip_spaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Whether the terminal shows frame f.
void expect_shows(const Terminal& t, const TermFrame& f, int marks_width, const std::string& what) {
  for (int y = 0; y < kTextRows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) {
      const auto& cell = f.cells[static_cast<std::size_t>(y * kTextColumns + x)];
      const auto& shown = t.at(x, y);
      auto where = [&] { return what + " at " + std::to_string(x) + "," + std::to_string(y); };
      if (cell.span == 0) continue;  // checked with its first cell
      ASSERT_EQ(shown.fg, ansi(cell.attr & 15)) << where();
      ASSERT_EQ(shown.bg, ansi(cell.attr >> 4)) << where();
      if (one_code_point(cell.text)) {
        ASSERT_EQ(shown.text, cell.text) << where();
        continue;
      }
      // A cluster: its cells hold it and blanks; where signs take a column of their own the
      // cells may hold only its beginning (the rest ran into cells drawn after it).
      std::string joined;
      for (int i = 0; i < cell.span; ++i) joined += t.at(x + i, y).text;
      joined = strip_spaces(joined);
      if (marks_width == 0) {
        ASSERT_EQ(joined, cell.text) << where();
      } else if (x + code_points(cell.text) <=
                 kTextColumns) {  // past the edge it overwrites itself
        ASSERT_TRUE(!joined.empty() && cell.text.starts_with(joined)) << where() << ": " << joined;
      }
    }
  }
  if (f.cursor.visible) {
    EXPECT_EQ(t.x(), f.cursor.x) << what;
    EXPECT_EQ(t.y(), f.cursor.y) << what;
  }
  EXPECT_EQ(t.cursor_visible(), f.cursor.visible) << what;
}

using Page = std::array<std::uint16_t, kCells>;

Page blank_page() {
  Page p;
  p.fill(0x0720);
  return p;
}

void put(Page& p, int x, int y, const std::string& bytes, unsigned char attr) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    p[static_cast<std::size_t>(y * kTextColumns + x) + i] =
        static_cast<std::uint16_t>(attr << 8 | static_cast<unsigned char>(bytes[i]));
}

TermFrame frame(const Page& p, int cx = 0, int cy = 0, int start = 13, int end = 14) {
  static const TamilFlags tamil;
  return frame_from_page(p.data(), tamil.flags, cx, cy, start, end);
}

// Exact bytes for small changes: nothing for nothing, and no move where the cursor stands.
TEST(TtyFrame, SmallChangesInFewBytes) {
  struct Step {
    const char* what;
    Page page;
    int cx, cy, start;
    std::string bytes;
  };
  Page typed = blank_page();
  put(typed, 5, 3, "a", 0x07);
  Page coloured = typed;
  put(coloured, 10, 3, "b", 0x1E);  // yellow on blue
  Page bright_bg = coloured;
  put(bright_bg, 11, 3, "c", 0xC0);  // black on bright red
  Page far = bright_bg;
  put(far, 70, 20, "d", 0xC0);
  Page next_line = far;
  put(next_line, 0, 21, "e", 0x07);
  // clang-format off
  const Step steps[] = {
    {"unchanged",          blank_page(), 5, 3, 13, ""},
    {"a key typed",        typed,        6, 3, 13, "a"},
    {"cursor hidden",      typed,        6, 3, 0x20, "\x1b[?25l"},
    {"colour, cursor off", coloured,     6, 3, 0x20, "\x1b[4C\x1b[93;44mb"},
    {"bright background",  bright_bg,    6, 3, 0x20, "\x1b[30;101mc"},
    {"far away",           far,          6, 3, 0x20, "\x1b[21;71Hd"},
    {"next line, shown",   next_line,    1, 21, 0, "\r\n\x1b[37;40me\x1b[1 q\x1b[?25h"},
  };
  // clang-format on
  TermState st;
  TermFrame shown = frame(blank_page(), 5, 3);
  encode_frame(nullptr, shown, st);
  for (const Step& s : steps) {
    TermFrame next = frame(s.page, s.cx, s.cy, s.start, 15);
    if (s.start == 13) next = frame(s.page, s.cx, s.cy, 13, 14);
    EXPECT_EQ(show(encode_frame(&shown, next, st)), show(s.bytes)) << s.what;
    shown = next;
  }
}

// A blank screen costs one erase a row, not 2000 spaces.
TEST(TtyFrame, BlankScreenErasesRows) {
  TermState st;
  const std::string out = encode_frame(nullptr, frame(blank_page()), st);
  EXPECT_LT(out.size(), 25u * 12u) << show(out);
}

// A Tamil syllable: its other cells blanked in their own colours, the cluster written at its
// first cell, the next cell placed explicitly.
TEST(TtyFrame, TamilSyllableAtItsFirstCell) {
  Page p = blank_page();
  // கொ is three codes (prefix sign, consonant, tail); the middle cell highlighted.
  put(p, 10, 2, "\x85", 0x07);
  put(p, 11, 2, "\xb8", 0x70);
  put(p, 12, 2, "\xd9", 0x07);
  put(p, 13, 2, "x", 0x07);
  const TermFrame f = frame(p, 11, 2);
  const auto& first = f.cells[2 * 80 + 10];
  ASSERT_EQ(first.span, 3) << "the glyph table no longer reads 85 B8 D9 as one syllable";
  TermState st;
  const TermFrame blank = frame(blank_page(), 11, 2);
  encode_frame(nullptr, blank, st);
  const std::string out = encode_frame(&blank, f, st);
  // the cursor already stands at 12,3 (1-based): no move before the first blank
  const std::string expected =
      "\x1b[30;47m \x1b[37;40m \x1b[3D" + first.text + "\x1b[3;14Hx\x1b[3D";
  EXPECT_EQ(show(out), show(expected));
  for (int marks_width : {0, 1}) {
    Terminal t(marks_width);
    t.play(encode_frame(nullptr, f, *std::make_unique<TermState>()));
    expect_shows(t, f, marks_width, "marks width " + std::to_string(marks_width));
  }
}

// Random pages (ASCII, code page 437 pictures and frames, Tamil codes, all 256 attributes)
// changed a little at a time, in both terminal models: the terminal always shows the frame.
TEST(TtyFrame, RandomChangesKeepTerminalInStep) {
  std::mt19937 rng(1234);
  for (int marks_width : {0, 1}) {
    Terminal t(marks_width);
    TermState st;
    Page p = blank_page();
    TermFrame shown = frame(p);
    t.play(encode_frame(nullptr, shown, st));
    for (int step = 0; step < 300; ++step) {
      const int changes = static_cast<int>(rng() % 40) + 1;
      for (int i = 0; i < changes; ++i) {
        const std::size_t at = rng() % kCells;
        const unsigned kind = rng() % 4;
        unsigned char ch = kind == 0   ? static_cast<unsigned char>(32 + rng() % 95)
                           : kind == 1 ? static_cast<unsigned char>(rng() % 128)
                                       : static_cast<unsigned char>(128 + rng() % 128);
        unsigned char attr = rng() % 3 == 0 ? static_cast<unsigned char>(rng() % 256) : 0x07;
        p[at] = static_cast<std::uint16_t>(attr << 8 | ch);
        if (rng() % 5 == 0) {  // a run, as text is written
          for (std::size_t j = at; j < std::min<std::size_t>(kCells, at + rng() % 12); ++j)
            p[j] = static_cast<std::uint16_t>(attr << 8 | (128 + rng() % 128));
        }
      }
      const int start = rng() % 4 == 0 ? 0x20 : (rng() % 2 ? 0 : 13);
      TermFrame next = frame(p, static_cast<int>(rng() % 80), static_cast<int>(rng() % 25), start,
                             start == 0 ? 15 : 14);
      const std::string out = encode_frame(&shown, next, st);
      t.play(out);
      expect_shows(t, next, marks_width,
                   "step " + std::to_string(step) + " marks width " + std::to_string(marks_width));
      if (HasFatalFailure()) return;
      shown = std::move(next);
    }
  }
}

}  // namespace
