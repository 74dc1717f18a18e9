// SPDX-License-Identifier: MIT
// The terminal frame encoder: the bytes it writes, played through small models of terminals
// that disagree on the width of Tamil clusters (each measured first through the position
// report, as the back end measures them), must bring the terminal from the old frame to the
// new one with every syllable whole and the frame in its columns.
#include "tty/tty_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/screen_text.h"

namespace {

using platform::encode_frame;
using platform::frame_from_page;
using platform::TermFrame;
using platform::TermState;
using platform::TermWidths;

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

bool is_mark(long cp) { return cp == 0x0B82 || (cp >= 0x0BBE && cp <= 0x0BCD) || cp == 0x0BD7; }

// How a terminal gives Tamil its columns.
enum class Widths {
  c_library,    // each code point its C library width: the II sign, the pulli and the
                // anusvara none (they join the cell before), the other signs a column each;
                // as in tmux, a sign of no width after the last column joins the one before
  marks_none,   // every sign joins the cell before: a cluster is as wide as its letters
  cluster_two,  // a cluster (a letter and its signs) is one glyph, one column alone and two
                // with signs; a glyph written over in part goes as a whole
  cluster_one,  // a cluster one column, whatever it holds
};
const Widths kAllWidths[] = {Widths::c_library, Widths::marks_none, Widths::cluster_two,
                             Widths::cluster_one};
const char* name(Widths w) {
  switch (w) {
    case Widths::c_library:
      return "C library widths";
    case Widths::marks_none:
      return "signs take no column";
    case Widths::cluster_two:
      return "clusters of one or two columns";
    case Widths::cluster_one:
      return "clusters of one column";
  }
  return "";
}

// A terminal with autowrap off, as much of ECMA-48 as the encoder may use; it answers the
// cursor position request.
class Terminal {
 public:
  explicit Terminal(Widths widths) : widths_(widths) { cells_.fill(Cell{}); }

  bool bce = true;         // erasing fills with the colours in force
  bool past_edge = false;  // something was painted past the page's last column

  struct Cell {
    std::string text = " ";  // "" for a later column of a glyph begun to its left
    int fg = -1;
    int bg = -1;
  };

  void play(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      if (c == 27 || c < 32) flush();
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
        take(cp, decode(cp));
        i += n;
      }
    }
    flush();
  }

  const Cell& at(int x, int y) const {
    return cells_[static_cast<std::size_t>(y * kTextColumns + x)];
  }
  // Row y's text, each glyph once.
  std::string row_text(int y) const {
    std::string s;
    for (int x = 0; x < kTextColumns; ++x) s += at(x, y).text;
    return s;
  }
  int x() const { return x_; }
  int y() const { return y_; }
  bool cursor_visible() const { return visible_; }
  std::string& answers() { return answers_; }
  std::set<int>& rows_written() { return rows_written_; }

 private:
  static long decode(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    if (s.size() == 1) return p[0];
    if (s.size() == 2) return ((p[0] & 0x1FL) << 6) | (p[1] & 0x3F);
    if (s.size() == 3) return ((p[0] & 0x0FL) << 12) | ((p[1] & 0x3FL) << 6) | (p[2] & 0x3F);
    return 0;
  }
  bool clusters() const { return widths_ == Widths::cluster_two || widths_ == Widths::cluster_one; }
  bool joins(long cp) const {
    if (!is_mark(cp)) return false;
    if (widths_ == Widths::c_library) return cp == 0x0BC0 || cp == 0x0BCD || cp == 0x0B82;
    return true;
  }

  void take(const std::string& text, long cp) {
    if (clusters()) {
      // A cluster grows while signs follow (as grapheme clusters do, the pulli joins no
      // letter to the next).
      if (!pending_.empty() && is_mark(cp)) {
        pending_ += text;
      } else {
        flush();
        pending_ = text;
      }
      pending_last_ = cp;
      return;
    }
    if (joins(cp)) {
      // onto the character written last; but where that went to the last column, which keeps
      // the cursor, onto the one before it, as tmux does
      int onto = last_x_;
      if (widths_ == Widths::c_library && onto == kTextColumns - 1) --onto;
      if (onto >= 0) cells_[static_cast<std::size_t>(y_ * kTextColumns + onto)].text += text;
      return;
    }
    place(text, 1);
  }

  void flush() {
    if (pending_.empty()) return;
    const bool single = pending_.size() <= 3 && !is_mark(pending_last_);
    int w = widths_ == Widths::cluster_one || single ? 1 : 2;
    const std::string text = std::move(pending_);
    pending_.clear();
    place(text, w);
  }

  // A glyph of w columns at the cursor; whatever glyph it covers part of goes.
  void place(const std::string& text, int w) {
    if (x_ + w > kTextColumns) w = kTextColumns - x_;
    for (int k = 0; k < w; ++k) erase_glyph(x_ + k);
    Cell& c = cell(x_);
    c.text = text;
    c.fg = fg_;
    c.bg = bg_;
    for (int k = 1; k < w; ++k) cell(x_ + k) = Cell{"", fg_, bg_};
    rows_written_.insert(y_);
    last_x_ = x_;
    x_ = std::min(kTextColumns - 1, x_ + w);
  }
  Cell& cell(int x) { return cells_[static_cast<std::size_t>(y_ * kTextColumns + x)]; }
  void erase_glyph(int x) {
    int start = x;
    while (start > 0 && cell(start).text.empty()) --start;
    const bool wide = start < x || (x + 1 < kTextColumns && cell(x + 1).text.empty());
    if (!wide) return;
    for (int k = start; k < kTextColumns && (k == start || cell(k).text.empty()); ++k)
      cell(k).text = " ";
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
      case 'K':  // in a terminal wider than the page, to its far edge
        for (int xx = x_; xx < kTextColumns; ++xx) erase(xx);
        past_edge = true;
        break;
      case 'X':
        for (int xx = x_; xx < std::min(kTextColumns, x_ + arg(0, 1)); ++xx) erase(xx);
        past_edge = past_edge || x_ + arg(0, 1) > kTextColumns;
        break;
      case 'n':
        EXPECT_EQ(params, "6");
        answers_ += "\x1b[" + std::to_string(y_ + 1) + ";" + std::to_string(x_ + 1) + "R";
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
    erase_glyph(xx);
    Cell& c = cell(xx);
    c.text = " ";
    c.fg = bce ? fg_ : -1;  // bce: the colours in force; else the terminal's own
    c.bg = bce ? bg_ : -1;
    rows_written_.insert(y_);
  }

  Widths widths_;
  std::array<Cell, kCells> cells_;
  int x_ = 0, y_ = 0, fg_ = -1, bg_ = -1;
  int last_x_ = -1;  // the cell the last character went to, while nothing moved since
  bool visible_ = true;
  std::string pending_;  // a cluster still taking signs
  long pending_last_ = 0;
  std::string answers_;
  std::set<int> rows_written_;
};

// The widths the encoder uses with terminal t: measured as the back end measures them.
TermWidths measure(Widths widths) {
  Terminal t(widths);
  t.play(platform::width_probe(platform::width_samples()));
  std::vector<int> reports;
  std::string other;
  platform::take_position_reports(t.answers(), true, reports, other);
  EXPECT_EQ(reports.size(), platform::width_samples().size());
  EXPECT_EQ(other, "");
  return platform::widths_from_reports(platform::width_samples(), reports,
                                       [](const std::string&) { return 1; });
}

// The ANSI colour numbers of the PC's, for comparing what the model shows.
int ansi(int pc) {
  static constexpr int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return (pc & 8) | kMap[pc & 7];
}

std::string strip_spaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

// The text with each run of blanks made one.
std::string one_blank(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

bool is_frame_piece(const std::string& text) {
  return text.size() == 3 && text.compare("\xE2\x94\x80") >= 0 && text.compare("\xE2\x96\x9F") <= 0;
}

const std::string kCut = "\xE2\x80\xA6";  // the mark of a run cut off

// Whether shown is want with stretches cut out where it holds the mark.
bool matches_with_cuts(const std::string& shown, const std::string& want) {
  std::vector<std::string> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t at = shown.find(kCut, from);
    pieces.push_back(shown.substr(from, at == std::string::npos ? at : at - from));
    if (at == std::string::npos) break;
    from = at + kCut.size();
  }
  if (pieces.size() == 1) return shown == want;
  if (!want.starts_with(pieces.front()) || !want.ends_with(pieces.back())) return false;
  std::size_t pos = pieces.front().size();
  for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
    pos = want.find(pieces[i], pos);
    if (pos == std::string::npos) return false;
    pos += pieces[i].size();
  }
  return pos <= want.size() - pieces.back().size();
}

// The first code point of text, as UTF-8.
std::string first_code_point(const std::string& s) {
  std::size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return s.substr(0, n);
}

// Whether the terminal shows frame f: each row's text in order with every syllable whole
// (blanks aside, and where a run was too wide, the mark for what was cut), each frame piece
// in its own column and colours, and the cursor on the syllable of its cell.
void expect_shows(const Terminal& t, const TermFrame& f, const std::string& what) {
  for (int y = 0; y < kTextRows; ++y) {
    auto where = [&](int x) { return what + " at " + std::to_string(x) + "," + std::to_string(y); };
    std::string want;
    for (int x = 0; x < kTextColumns; ++x) {
      const auto& cell = f.cells[static_cast<std::size_t>(y * kTextColumns + x)];
      if (cell.span != 0) want += cell.text;
      if (cell.span != 0 && is_frame_piece(cell.text)) {
        ASSERT_EQ(t.at(x, y).text, cell.text) << where(x);
        ASSERT_EQ(t.at(x, y).fg, ansi(cell.attr & 15)) << where(x);
        ASSERT_EQ(t.at(x, y).bg, ansi(cell.attr >> 4)) << where(x);
      }
    }
    const std::string shown = strip_spaces(t.row_text(y));
    ASSERT_TRUE(matches_with_cuts(shown, strip_spaces(want)))
        << where(0) << "\n  want " << want << "\n  got  " << t.row_text(y);
  }
  if (f.cursor.visible) {
    EXPECT_EQ(t.y(), f.cursor.y) << what;
    int x = f.cursor.x;
    const std::size_t row = static_cast<std::size_t>(f.cursor.y * kTextColumns);
    while (x > 0 && f.cells[row + static_cast<std::size_t>(x)].span == 0) --x;
    const std::string& text = f.cells[row + static_cast<std::size_t>(x)].text;
    const std::string& under = t.at(t.x(), t.y()).text;
    if (text != " " && t.row_text(t.y()).find(kCut) == std::string::npos) {
      EXPECT_TRUE(under.starts_with(first_code_point(text)))
          << what << ": the cursor stands on " << under << ", not on " << text;
    }
  }
  EXPECT_EQ(t.cursor_visible(), f.cursor.visible) << what;
}

// What bytes write, their control sequences left out.
std::string text_of(const std::string& bytes) {
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b') {
      for (i += 2; i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E);) ++i;
    } else if (static_cast<unsigned char>(bytes[i]) >= 32) {
      s += bytes[i];
    }
  }
  return s;
}

// Whether two terminals show the same.
void expect_same(const Terminal& a, const Terminal& b, const std::string& what) {
  for (int y = 0; y < kTextRows; ++y)
    for (int x = 0; x < kTextColumns; ++x) {
      const auto& p = a.at(x, y);
      const auto& q = b.at(x, y);
      ASSERT_TRUE(p.text == q.text && p.fg == q.fg && p.bg == q.bg)
          << what << " at " << x << "," << y << ": " << a.row_text(y)
          << "\n  drawn afresh: " << b.row_text(y);
    }
  if (a.cursor_visible()) {
    EXPECT_EQ(a.x(), b.x()) << what;
  }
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

// A row of the editor's window: its frame's sides in columns 0 and 79, text from column 1.
void put_framed(Page& p, int y, const std::string& bytes, unsigned char attr = 0x1E) {
  put(p, 0, y, "\xBA" + std::string(78, ' ') + "\xBA", attr);
  put(p, 1, y, bytes, attr);
}

TermFrame frame(const Page& p, int cx = 0, int cy = 0, int start = 13, int end = 14) {
  static const TamilFlags tamil;
  return frame_from_page(p.data(), tamil.flags, cx, cy, start, end);
}

// The words that lost their U signs or got gaps when each syllable was written at its cell:
// கோப்பு விளையாட்டு கூடு மூன்று குடுபுதுவு, then English among கூடு கொ ண்.
const std::string kWords =
    "\x86\xEA\xD9\xB3\x90 \xA7\xDA\x87\xF9\xE9\xD9\xAE\x8A \xD4\x9A\x8A \x9C\xAA\x94 "
    "\x8B\x8A\x90\x8C\x97";
const std::string kMixed = "house \xD4\x9A\x8A home \x85\xEA\xD9 \xD6\xE2 end";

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
  const TermWidths widths = measure(Widths::c_library);
  TermState st;
  TermFrame shown = frame(blank_page(), 5, 3);
  encode_frame(nullptr, shown, widths, st);
  for (const Step& s : steps) {
    TermFrame next = frame(s.page, s.cx, s.cy, s.start, 15);
    if (s.start == 13) next = frame(s.page, s.cx, s.cy, 13, 14);
    EXPECT_EQ(show(encode_frame(&shown, next, widths, st)), show(s.bytes)) << s.what;
    shown = next;
  }
}

// A blank screen costs one erase a row, not 2000 spaces.
TEST(TtyFrame, BlankScreenErasesRows) {
  TermState st;
  const std::string out =
      encode_frame(nullptr, frame(blank_page()), measure(Widths::c_library), st);
  EXPECT_LT(out.size(), 25u * 12u) << show(out);
}

// The measurement: each kind of cluster as wide as the terminal draws it, from its answers.
TEST(TtyFrame, WidthsMeasuredThroughPositionReports) {
  struct Case {
    const char* text;
    int c_library, marks_none, cluster_two, cluster_one;
  };
  // clang-format off
  const Case cases[] = {
    {"\u0B95\u0BC1",              2, 1, 2, 1},  // கு, the U sign
    {"\u0B95\u0BC0",              1, 1, 2, 1},  // கீ, the II sign
    {"\u0B95\u0BCD",              1, 1, 2, 1},  // க், the pulli
    {"\u0B95\u0BCB",              2, 1, 2, 1},  // கோ, a split vowel
    {"\u0BB8\u0BCD\u0BB0\u0BC0",  2, 2, 4, 2},  // ஸ்ரீ, two clusters
    {"\u25CC\u0BC6",              2, 1, 2, 1},  // an orphan E sign on its circle
  };
  // clang-format on
  for (Widths w : kAllWidths) {
    const TermWidths widths = measure(w);
    for (const Case& c : cases) {
      const int want = w == Widths::c_library     ? c.c_library
                       : w == Widths::marks_none  ? c.marks_none
                       : w == Widths::cluster_two ? c.cluster_two
                                                  : c.cluster_one;
      EXPECT_EQ(widths.of(c.text), want) << name(w) << ": " << c.text;
    }
  }
}

// Position reports among keys typed meanwhile: the keys go on to the decoder in order, a
// report cut off waits for the rest, or counts as keys once no more comes.
TEST(TtyFrame, PositionReportsAmongKeys) {
  std::string input = "a\x1b[1;3Rb\x1b[A\x1b[1;12R\x1b[2~\x1b[1;";
  std::vector<int> columns;
  std::string other;
  platform::take_position_reports(input, false, columns, other);
  EXPECT_EQ(columns, (std::vector<int>{3, 12}));
  EXPECT_EQ(show(other), show("ab\x1b[A\x1b[2~"));
  EXPECT_EQ(show(input), show("\x1b[1;"));
  input += "7R\x1b";
  platform::take_position_reports(input, false, columns, other);
  EXPECT_EQ(columns, (std::vector<int>{3, 12, 7}));
  EXPECT_EQ(show(input), show("\x1b"));
  platform::take_position_reports(input, true, columns, other);
  EXPECT_EQ(show(other), show("ab\x1b[A\x1b[2~\x1b"));
  EXPECT_EQ(input, "");
  // Without an answer a sample takes the fallback's width.
  const TermWidths w = platform::widths_from_reports({"\u0B95\u0BC1", "\u0B95\u0BC0"}, {3},
                                                     [](const std::string&) { return 5; });
  EXPECT_EQ(w.of("\u0B95\u0BC1"), 2);
  EXPECT_EQ(w.of("\u0B95\u0BC0"), 5);
}

// The words every terminal showed broken: whole, a blank between words, the frame in its
// columns, and the cursor on the syllable of its cell (டு of கூடு).
TEST(TtyFrame, WordsWholeInEveryTerminal) {
  Page p = blank_page();
  put_framed(p, 4, kWords);
  put_framed(p, 5, kMixed);
  put(p, 1, 7, kWords, 0x1E);  // no frame: the row's end takes what is left over
  put(p, 74, 0, "\x86\xE8\xAB\xB1\xF4\xA6", 0x1E);  // சேர்த்தல் in the last columns
  const TermFrame f = frame(p, 18, 4);
  for (Widths w : kAllWidths) {
    Terminal t(w);
    TermState st;
    t.play(encode_frame(nullptr, f, measure(w), st));
    expect_shows(t, f, name(w));
    EXPECT_EQ(one_blank(t.row_text(4)),
              "\u2551\u0B95\u0BCB\u0BAA\u0BCD\u0BAA\u0BC1 "
              "\u0BB5\u0BBF\u0BB3\u0BC8\u0BAF\u0BBE\u0B9F\u0BCD\u0B9F\u0BC1 "
              "\u0B95\u0BC2\u0B9F\u0BC1 \u0BAE\u0BC2\u0BA9\u0BCD\u0BB1\u0BC1 "
              "\u0B95\u0BC1\u0B9F\u0BC1\u0BAA\u0BC1\u0BA4\u0BC1\u0BB5\u0BC1 \u2551")
        << name(w);
    EXPECT_EQ(one_blank(t.row_text(5)),
              "\u2551house \u0B95\u0BC2\u0B9F\u0BC1 home \u0B95\u0BCA \u0BA3\u0BCD end \u2551")
        << name(w);
    if (w == Widths::cluster_two) {
      EXPECT_EQ(t.at(t.x(), 4).text, "\u0B9F\u0BC1");
    }
  }
}

// The cursor after a syllable just typed stands right after it as the terminal draws it,
// where the next key's syllable will go; on the syllable itself, at its beginning.
TEST(TtyFrame, CursorNextToAWideSyllable) {
  Page p = blank_page();
  put_framed(p, 4, "\x8B");  // கு
  for (Widths w : kAllWidths) {
    const TermWidths widths = measure(w);
    for (int cell : {1, 2}) {
      Terminal t(w);
      TermState st;
      t.play(encode_frame(nullptr, frame(p, cell, 4), widths, st));
      EXPECT_EQ(t.x(), cell == 1 ? 1 : 1 + widths.of("\u0B95\u0BC1"))
          << name(w) << ", cell " << cell;
    }
  }
}

// A full row of syllables wider than their cells: the frame stays in its column, the row
// shows the syllables that fit and the mark before the frame, and the cursor on a syllable
// cut off stands on the mark. Where the syllables fit their cells, nothing is cut.
TEST(TtyFrame, FullRowKeepsTheFrame) {
  Page p = blank_page();
  put_framed(p, 4, std::string(78, '\x8B'));  // கு, 78 times
  const TermFrame f = frame(p, 70, 4);
  for (Widths w : kAllWidths) {
    Terminal t(w);
    TermState st;
    t.play(encode_frame(nullptr, f, measure(w), st));
    expect_shows(t, f, name(w));
    EXPECT_EQ(t.at(79, 4).text, "\u2551") << name(w);
    const bool wide = w == Widths::c_library || w == Widths::cluster_two;
    EXPECT_EQ(t.at(78, 4).text == kCut, wide) << name(w);
    if (wide) {
      EXPECT_EQ(t.x(), 78) << name(w);
      std::string ku;
      for (int i = 0; i < 38; ++i) ku += "\u0B95\u0BC1";
      EXPECT_EQ(strip_spaces(t.row_text(4)), "\u2551" + ku + kCut + "\u2551") << name(w);
    } else {
      EXPECT_EQ(t.x(), 70) << name(w);
    }
  }
}

// Typing a syllable before a word and deleting it again: only that row is written, from the
// changed cell on, and the terminal shows what a fresh drawing would.
TEST(TtyFrame, ChangedRowRewrittenFromTheChange) {
  Page before = blank_page();
  put_framed(before, 4, kMixed);
  put_framed(before, 5, kWords);
  Page typed = before;
  put_framed(typed, 4, "house \x8B\xD4\x9A\x8A home \x85\xEA\xD9 \xD6\xE2 end");  // கு typed
  const struct {
    const char* what;
    const Page* from;
    const Page* to;
    int cursor_from, cursor_to;
  } steps[] = {{"a U syllable typed before a word", &before, &typed, 7, 8},
               {"and deleted", &typed, &before, 8, 7}};
  for (Widths w : kAllWidths) {
    const TermWidths widths = measure(w);
    for (const auto& s : steps) {
      const std::string what = std::string(s.what) + ", " + name(w);
      Terminal t(w);
      TermState st;
      const TermFrame old = frame(*s.from, s.cursor_from, 4);
      t.play(encode_frame(nullptr, old, widths, st));
      t.rows_written().clear();
      const TermFrame next = frame(*s.to, s.cursor_to, 4);
      const std::string out = encode_frame(&old, next, widths, st);
      t.play(out);
      EXPECT_EQ(t.rows_written(), std::set<int>{4}) << what;
      // nothing before the changed cell is written again
      EXPECT_TRUE(text_of(out).starts_with(s.to == &typed ? "\u0B95\u0BC1" : "\u0B95\u0BC2"))
          << what << ": " << show(out);
      expect_shows(t, next, what);
      Terminal fresh(w);
      TermState fresh_st;
      fresh.play(encode_frame(nullptr, next, widths, fresh_st));
      expect_same(t, fresh, what);
    }
  }
}

// A highlighted word among others: the highlight begins in its column and covers the whole
// word; what follows takes the columns it needs from the blanks after it.
TEST(TtyFrame, HighlightedWordKeepsItsEdge) {
  Page p = blank_page();
  put_framed(p, 4, kMixed);
  put(p, 7, 4, "\xD4\x9A\x8A", 0x70);  // கூடு black on grey
  const TermFrame f = frame(p, 0, 0);
  for (Widths w : kAllWidths) {
    Terminal t(w);
    TermState st;
    t.play(encode_frame(nullptr, f, measure(w), st));
    expect_shows(t, f, name(w));
    const auto& first = t.at(7, 4);
    EXPECT_TRUE(first.text.starts_with("\u0B95")) << name(w) << ": " << t.row_text(4);
    int x = 7;
    for (; x < kTextColumns && t.at(x, 4).text != " "; ++x) {
      EXPECT_EQ(t.at(x, 4).bg, ansi(7)) << name(w) << " at " << x;
      EXPECT_EQ(t.at(x, 4).fg, ansi(0)) << name(w) << " at " << x;
    }
    int home = x;
    while (home < kTextColumns && t.at(home, 4).text != "h") ++home;
    bool blank_between = false;
    for (int k = x; k < home; ++k) blank_between = blank_between || t.at(k, 4).bg == ansi(1);
    EXPECT_TRUE(blank_between) << name(w) << ": no blank of the row's own colours after it";
    EXPECT_EQ(t.at(6, 4).bg, ansi(1)) << name(w) << ": the blank before it";
  }
}

// Random pages (ASCII, code page 437 pictures and frames, Tamil codes, all 256 attributes)
// changed a little at a time, in every terminal: the terminal always shows the frame, and
// shows it as a fresh drawing of it would.
TEST(TtyFrame, RandomChangesKeepTerminalInStep) {
  std::mt19937 rng(1234);
  for (Widths w : kAllWidths) {
    const TermWidths widths = measure(w);
    Terminal t(w);
    TermState st;
    Page p = blank_page();
    TermFrame shown = frame(p);
    t.play(encode_frame(nullptr, shown, widths, st));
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
      const std::string out = encode_frame(&shown, next, widths, st);
      t.play(out);
      const std::string what = "step " + std::to_string(step) + ", " + name(w);
      expect_shows(t, next, what);
      Terminal fresh(w);
      TermState fresh_st;
      fresh.play(encode_frame(nullptr, next, widths, fresh_st));
      expect_same(t, fresh, what);
      if (HasFatalFailure()) return;
      shown = std::move(next);
    }
  }
}

// The words of a row as the terminal shows it, the frame's sides left out, and the blanks
// between each two of them.
struct ShownWords {
  std::vector<std::string> words;
  std::vector<int> gaps;
};
ShownWords shown_words(const std::string& row) {
  ShownWords w;
  std::string word;
  int blanks = 0;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t n = 1;
    while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) ++n;
    const std::string cp = row.substr(i, n);
    i += n;
    if (cp == " " || is_frame_piece(cp)) {
      if (!word.empty()) w.words.push_back(word), word.clear(), blanks = 0;
      if (cp == " ") ++blanks;
      continue;
    }
    if (word.empty() && !w.words.empty()) w.gaps.push_back(blanks);
    word += cp;
  }
  if (!word.empty()) w.words.push_back(word);
  return w;
}

// The words of a page row as Unicode, the blanks between them dropped.
std::vector<std::string> page_words(const TermFrame& f, int y) {
  std::string row;
  for (int x = 0; x < kTextColumns; ++x) {
    const auto& c = f.cells[static_cast<std::size_t>(y * kTextColumns + x)];
    if (c.span != 0) row += c.text;
  }
  return shown_words(row).words;
}

// Full rows of Tamil prose that need a few columns more than their cells: the columns come
// from the widest runs of blanks (the later of two alike), and where even those do not
// suffice the row ends in the mark; never do two words join, under a menu's shadow too.
TEST(TtyFrame, FullRowOfProseKeepsItsBlanks) {
  const std::string w0 = "\x86\xEA\xD9\xB3\x90";  // கோப்பு, as wide as its cells
  const std::string w1 = "\xA7\xDA\x87\xF9\xE9\xD9\xAE\x8A";  // விளையாட்டு, a column more
  const std::string w4 = "\x8B\x8A\x90\x8C\x97";  // குடுபுதுவு, five more
  auto join = [](const std::vector<std::string>& parts) {
    std::string s;
    for (const std::string& p : parts) s += p;
    return s;
  };
  // 78 cells: nine words with a blank between, runs of six and three, two words a column
  // wider than their cells (with C library widths).
  const std::string roomy = join({w0,  "      ", w0,  " ", w0,  " ", w0,  "   ", w0,  " ", w0,
                                  " ", w0,       " ", w0,  " ", w1,  " ", w0,    " ", w1});
  // Eleven words needing 80 columns with one blank between, 13 blanks at the end.
  const std::string tight =
      join({w0,  " ", w4,  " ", w0,  " ", w0,  " ", w4,  " ", w0,
            " ", w0,  " ", w4,  " ", w0,  " ", w0,  " ", w0,  std::string(13, ' ')});
  struct Case {
    const char* what;
    std::string row;
    int shadow_from, shadow_to;       // cells in a menu's shadow (grey on black)
    std::vector<int> c_library_gaps;  // the blanks between words in that terminal
    bool c_library_cut;
  };
  const Case cases[] = {
      {"the widest runs give", roomy, 0, 0, {4, 1, 1, 3, 1, 1, 1, 1, 1, 1}, false},
      {"nothing gives", tight, 0, 0, {}, true},
      {"under a shadow", tight, 50, 52, {}, true},
      {"the row's end gives",
       join({w0, " ", w4, " ", w0, std::string(61, ' ')}),
       0,
       0,
       {1, 1},
       false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.row.size(), 78u) << c.what;
    Page p = blank_page();
    put_framed(p, 4, c.row);
    for (int x = c.shadow_from; x < c.shadow_to; ++x)
      p[static_cast<std::size_t>(4 * kTextColumns + x)] = static_cast<std::uint16_t>(
          0x0800 | (p[static_cast<std::size_t>(4 * kTextColumns + x)] & 0xFF));
    const TermFrame f = frame(p, 0, 0);
    const std::vector<std::string> want = page_words(f, 4);
    for (Widths w : kAllWidths) {
      const std::string what = std::string(c.what) + ", " + name(w);
      Terminal t(w);
      TermState st;
      t.play(encode_frame(nullptr, f, measure(w), st));
      expect_shows(t, f, what);
      ShownWords shown = shown_words(t.row_text(4));
      ASSERT_FALSE(shown.words.empty()) << what;
      // The mark stands in the run's last column, after the last syllable that fits.
      const bool cut = shown.words.back().ends_with(kCut);
      if (cut) {
        shown.words.back().resize(shown.words.back().size() - kCut.size());
        if (shown.words.back().empty()) shown.words.pop_back(), shown.gaps.pop_back();
      }
      ASSERT_LE(shown.words.size(), want.size()) << what << ": " << t.row_text(4);
      for (std::size_t k = 0; k + 1 < shown.words.size(); ++k)
        EXPECT_EQ(shown.words[k], want[k]) << what << ", word " << k << ": " << t.row_text(4);
      if (!cut) {
        EXPECT_EQ(shown.words, want) << what << ": " << t.row_text(4);
      } else if (!shown.words.empty()) {
        EXPECT_TRUE(want[shown.words.size() - 1].starts_with(shown.words.back()))
            << what << ": " << t.row_text(4);
      }
      for (int gap : shown.gaps) EXPECT_GE(gap, 1) << what << ": " << t.row_text(4);
      if (w == Widths::c_library) {
        EXPECT_EQ(cut, c.c_library_cut) << what << ": " << t.row_text(4);
        if (!c.c_library_cut) {
          EXPECT_EQ(shown.gaps, c.c_library_gaps) << what;
        }
      }
    }
  }
}

// Blanks in colours, as a menu bar, a highlighted row and a status line have them: in their
// colours in a terminal without background colour erase (so no erasing at all), and never
// past the page's last column in a terminal wider than it, drawn afresh and changed.
TEST(TtyFrame, BlanksInTheirColoursWithinThePage) {
  Page before = blank_page();
  put(before, 0, 1, " File  Edit" + std::string(69, ' '), 0x70);
  put(before, 0, 2, std::string(80, ' '), 0x1F);
  put(before, 0, 24, " Line 1" + std::string(73, ' '), 0x30);
  Page after = before;
  put(after, 0, 1, std::string(80, ' '), 0x70);
  put(after, 20, 2, std::string(60, ' '), 0x4F);
  put(after, 0, 24, " Line 12" + std::string(72, ' '), 0x30);
  for (bool bce : {true, false}) {
    const std::string what = bce ? "with bce" : "without bce";
    TermWidths widths = measure(Widths::c_library);
    widths.bce = bce;
    Terminal t(Widths::c_library);
    t.bce = bce;
    TermState st;
    const TermFrame old = frame(before);
    const TermFrame next = frame(after);
    std::string out = encode_frame(nullptr, old, widths, st);
    out += encode_frame(&old, next, widths, st);
    t.play(out);
    expect_shows(t, next, what);
    EXPECT_FALSE(t.past_edge) << what << ": " << show(out);
    for (int y = 0; y < kTextRows; ++y)
      for (int x = 0; x < kTextColumns; ++x) {
        const unsigned char attr =
            static_cast<unsigned char>(after[static_cast<std::size_t>(y * kTextColumns + x)] >> 8);
        ASSERT_EQ(t.at(x, y).bg, ansi(attr >> 4)) << what << " at " << x << "," << y;
      }
    if (!bce) {
      for (std::size_t i = 0; (i = out.find('\x1b', i)) != std::string::npos; ++i) {
        std::size_t j = i + 2;
        while (j < out.size() && !(out[j] >= 0x40 && out[j] <= 0x7E)) ++j;
        ASSERT_TRUE(out[j] != 'K' && out[j] != 'X')
            << what << ": " << show(out.substr(i, j - i + 1));
      }
    }
  }
}

// The compiled terminfo entry's bce, in either format; bytes that are no entry have none.
TEST(TtyFrame, TerminfoBce) {
  auto entry = [](int magic, const std::string& names, int booleans, int bce) {
    std::string e;
    for (int n : {magic, static_cast<int>(names.size() + 1), booleans, 0, 0, 0})
      e += static_cast<char>(n & 0xFF), e += static_cast<char>(n >> 8);
    e += names;
    e += '\0';
    for (int i = 0; i < booleans; ++i) e += static_cast<char>(i == 28 ? bce : (i == 1));
    return e;
  };
  EXPECT_TRUE(platform::terminfo_bce(entry(0432, "xterm|xterm terminal emulator", 38, 1)));
  EXPECT_TRUE(platform::terminfo_bce(entry(01036, "xterm-256color|xterm", 38, 1)));
  EXPECT_FALSE(platform::terminfo_bce(entry(0432, "screen|VT 100/ANSI X3.64", 38, 0)));
  EXPECT_FALSE(platform::terminfo_bce(entry(0432, "vt52|dec vt52", 28, 1)));        // too few
  EXPECT_FALSE(platform::terminfo_bce(entry(0433, "xterm", 38, 1)));                // no magic
  EXPECT_FALSE(platform::terminfo_bce(entry(0432, "xterm", 38, 1).substr(0, 30)));  // cut off
  EXPECT_FALSE(platform::terminfo_bce(""));
}

}  // namespace
