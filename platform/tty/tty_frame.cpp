// SPDX-License-Identifier: MIT
#include "tty/tty_frame.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "core/screen_text.h"

namespace platform {
namespace {

// The PC's colour numbers (blue 1, green 2, cyan 3, red 4, ...) as ANSI colour numbers
// (red 1, green 2, yellow 3, blue 4, ...): the IBM colour order has blue and red swapped.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& s, int n) { s += std::to_string(n); }

void append_sgr(std::string& out, TermState& st, int attr) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 15;
  const bool fg_change = st.attr < 0 || (st.attr & 15) != fg;
  const bool bg_change = st.attr < 0 || ((st.attr >> 4) & 15) != bg;
  st.attr = attr;
  if (!fg_change && !bg_change) return;
  out += "\x1b[";
  if (fg_change) append_number(out, (fg < 8 ? 30 : 90) + kAnsiColour[fg & 7]);
  if (fg_change && bg_change) out += ';';
  if (bg_change) append_number(out, (bg < 8 ? 40 : 100) + kAnsiColour[bg & 7]);
  out += 'm';
}

// The one code point of text, or -1 when text holds more than one (a cluster).
long single_code_point(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  if (n == 1) return p[0];
  if (n == 2 && (p[0] & 0xE0) == 0xC0) return ((p[0] & 0x1FL) << 6) | (p[1] & 0x3F);
  if (n == 3 && (p[0] & 0xF0) == 0xE0)
    return ((p[0] & 0x0FL) << 12) | ((p[1] & 0x3FL) << 6) | (p[2] & 0x3F);
  return -1;
}

// Whether every terminal gives text exactly one column. The code page 437 pictures from
// U+2600 on (faces, card suits, notes, the sun) and the few arrows and marks that have an
// emoji form may be drawn two columns wide; Tamil clusters have no agreed width at all.
bool narrow(const std::string& text) {
  const long cp = single_code_point(text);
  if (cp < 0x20) return false;
  if (cp == 0x203C || (cp >= 0x2194 && cp <= 0x2199)) return false;
  return cp < 0x2600;
}

int code_points(const std::string& text) {
  int n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string cup(int x, int y) {
  std::string s = "\x1b[";
  if (y > 0 || x > 0) append_number(s, y + 1);
  if (x > 0) {
    s += ';';
    append_number(s, x + 1);
  }
  s += 'H';
  return s;
}

std::string relative(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) append_number(s, n);
  s += final;
  return s;
}

// What one terminal column of a row shows once the row is laid out.
struct Placed {
  std::string_view text = " ";  // the glyph begun here; "" at its later columns
  unsigned char width = 1;      // its columns; 0 at its later columns
  unsigned char attr = 0x07;

  friend bool operator==(const Placed&, const Placed&) = default;
};

// A row as the terminal shows it: what each column holds, where each cell's syllable (or
// blank) is drawn, and where the run of each column ends.
struct RowLayout {
  Placed col[kTextColumns];
  int cell_col[kTextColumns];
  int run_end[kTextColumns];
};

constexpr std::string_view kCutMark = "\xE2\x80\xA6";  // U+2026: the run goes on past here

bool is_blank(const TermCell& c) { return c.span == 1 && c.text == " "; }

// Frame pieces (box drawing, block elements) keep their columns whatever stands beside them.
bool is_frame_piece(const std::string& text) {
  const long cp = single_code_point(text);
  return cp >= 0x2500 && cp <= 0x259F;
}

// A character that is no part of Tamil and every terminal gives one column.
bool plain(const std::string& text) {
  const long cp = single_code_point(text);
  return narrow(text) && !(cp >= 0x0B80 && cp <= 0x0BFF) && cp != 0xB7;
}

// One syllable or character of a row, at its first cell.
struct Item {
  int x;  // first cell
  int n;  // cells
  int width;
  bool blank;
  bool plain;  // one cell of a character every terminal gives one column
  bool frame;
  unsigned char attr;
  const std::string* text;
};

// Lays out the items first ... last - 1 of a run that begins at column a: cols[i] is where
// item i is drawn. A word's syllables follow each other as the terminal draws them, with no
// gap; a word, a plain character (a digit after a Tamil label) and a blank begin at their
// own cell, or as soon after what comes before as they can. Where the last glyph ends.
int flow(const std::vector<Item>& items, std::size_t first, std::size_t last, int a,
         std::vector<int>& cols) {
  int p = a;
  int end = a;
  for (std::size_t i = first; i < last; ++i) {
    const Item& it = items[i];
    const bool in_word = i > first && !items[i - 1].blank;
    if (it.blank) {
      cols[i] = std::max(it.x, p);
      p = cols[i] + 1;
    } else {
      cols[i] = in_word && !it.plain ? p : std::max(it.x, p);
      p = cols[i] + it.width;
      end = p;
    }
  }
  return end;
}

// Moves the glyphs of a run laid out by flow left by excess columns in all, so that the last
// ends that much sooner: each column from the widest gap between glyphs that has one to
// spare, the one nearest the run's end among equals. The one blank between two words never
// gives, so no two words join. Whether it all fits; if not, every gap has given what it can.
bool squeeze(const std::vector<Item>& items, std::size_t first, std::size_t last, int a, int excess,
             std::vector<int>& cols) {
  std::vector<std::size_t> glyph;
  for (std::size_t i = first; i < last; ++i)
    if (!items[i].blank) glyph.push_back(i);
  const std::size_t m = glyph.size();
  std::vector<int> space(m), least(m);
  for (std::size_t k = 0; k < m; ++k) {
    const int before = k == 0 ? a : cols[glyph[k - 1]] + items[glyph[k - 1]].width;
    space[k] = cols[glyph[k]] - before;
    least[k] = k > 0 && glyph[k] - glyph[k - 1] > 1 ? 1 : 0;  // a blank between words
  }
  for (; excess > 0; --excess) {
    std::size_t best = m;
    for (std::size_t k = 0; k < m; ++k)
      if (space[k] > least[k] && (best == m || space[k] >= space[best])) best = k;
    if (best == m) break;
    --space[best];
  }
  int pos = a;
  std::size_t k = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (k < m && i == glyph[k]) {
      pos += space[k];
      cols[i] = pos;
      pos += items[i].width;
      ++k;
    } else if (k < m) {  // a blank before glyph k: between the glyph before and it
      cols[i] = std::max(pos, std::min(cols[i], pos + space[k] - 1));
    } else {  // after the last glyph
      cols[i] = std::max(pos, items[i].x);
    }
  }
  return excess == 0;
}

// Where a new run begins: at a frame piece and after one, and where a word of another
// attribute begins after blanks (a field, a highlight's edge). Within a word, and from a
// word into blanks of another attribute, the text flows on.
bool starts_run(const Item& before, const Item& it) {
  return it.frame || before.frame || (it.attr != before.attr && before.blank && !it.blank);
}

RowLayout lay_out_row(const TermFrame& f, int y, const TermWidths& widths) {
  static const std::string kBlank = " ";
  RowLayout l;
  const std::size_t row = static_cast<std::size_t>(y * kTextColumns);
  std::vector<Item> items;
  for (int x = 0; x < kTextColumns;) {
    const TermCell& c = f.cells[row + static_cast<std::size_t>(x)];
    if (c.span == 0) {  // a stray continuation is a blank
      items.push_back({x, 1, 1, true, true, false, c.attr, &kBlank});
      ++x;
      continue;
    }
    const int n = std::min<int>(c.span, kTextColumns - x);
    const bool blank = is_blank(c);
    items.push_back({x, n, blank ? 1 : widths.of(c.text), blank, n == 1 && plain(c.text),
                     is_frame_piece(c.text), c.attr, &c.text});
    x += n;
  }
  std::vector<int> cols(items.size(), 0);
  for (std::size_t first = 0; first < items.size();) {
    std::size_t last = first + 1;
    while (last < items.size() && !starts_run(items[last - 1], items[last])) ++last;
    const int a = items[first].x;
    const int b = items[last - 1].x + items[last - 1].n;
    // A cluster never ends in the row's last column: terminals put a sign that takes no
    // column, written there, on the cell before it.
    int limit = b;
    for (std::size_t i = last; i-- > first;) {
      if (items[i].blank) continue;
      if (b == kTextColumns && !items[i].plain) limit = b - 1;
      break;
    }
    std::size_t shown = last;  // items from here on are cut off
    const int end = flow(items, first, last, a, cols);
    if (end > limit && !squeeze(items, first, last, a, end - limit, cols)) {
      // Too wide even with one blank between words: the glyphs that fit before the mark.
      for (shown = first; shown < last; ++shown)
        if (!items[shown].blank && cols[shown] + items[shown].width > b - 1) break;
    }
    // A column no glyph takes is blank in the colours of the cell there.
    for (std::size_t i = first; i < last; ++i) {
      for (int k = 0; k < items[i].n; ++k) {
        l.col[items[i].x + k] = Placed{" ", 1, items[i].attr};
        l.run_end[items[i].x + k] = b;
      }
    }
    for (std::size_t i = first; i < last; ++i) {
      const Item& it = items[i];
      const int at = i < shown ? std::min(cols[i], b - 1) : b - 1;
      for (int k = 0; k < it.n; ++k) l.cell_col[it.x + k] = at;
      if (it.blank || i >= shown) continue;
      l.col[at] = Placed{*it.text, static_cast<unsigned char>(it.width), it.attr};
      for (int k = 1; k < it.width; ++k) l.col[at + k] = Placed{"", 0, it.attr};
    }
    if (shown < last) l.col[b - 1] = Placed{kCutMark, 1, items[shown].attr};
    first = last;
  }
  return l;
}

// Moves the terminal's cursor to (x, y) in the fewest bytes: an absolute move, a relative one
// along the row, carriage return and line feed, or rewriting the few unchanged columns
// between (layout: row y as the terminal shows it).
void move_to(std::string& out, TermState& st, const RowLayout& layout, int x, int y) {
  if (st.x == x && st.y == y) return;
  std::string best = cup(x, y);
  auto consider = [&best](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (st.x >= 0 && st.y == y) {
    if (x > st.x) {
      consider(relative(x - st.x, 'C'));
      if (x - st.x <= 4) {
        std::string gap;
        bool ok = true;
        for (int i = st.x; i < x && ok; ++i) {
          const Placed& c = layout.col[i];
          ok = c.width == 1 && c.text.size() == 1 && narrow(std::string(c.text)) &&
               c.attr == st.attr;
          gap += c.text;
        }
        if (ok) consider(gap);
      }
    } else {
      consider(st.x - x == 1 ? std::string("\b") : relative(st.x - x, 'D'));
      std::string home(1, '\r');  // (built up: "\r" + ... trips GCC 12's -Wrestrict)
      if (x != 0) home += relative(x, 'C');
      consider(home);
    }
  } else if (st.x >= 0 && st.y == y - 1) {
    if (x == st.x) consider("\n");
    if (x == 0) consider("\r\n");
  }
  out += best;
  st.x = x;
  st.y = y;
}

// Writes columns x0 ... x1 - 1 of row y as layout has them.
void write_columns(std::string& out, TermState& st, const RowLayout& layout, int y, int x0, int x1,
                   bool bce) {
  for (int x = x0; x < x1;) {
    const Placed& g = layout.col[x];
    if (g.width == 0) {  // the later columns of a glyph written already
      ++x;
      continue;
    }
    if (g.text == " " && bce) {
      // Blanks: erase a run of them rather than write spaces. Never to the end of the
      // terminal's row: a terminal wider than the page would take the colours past it.
      int n = 1;
      while (x + n < x1 && layout.col[x + n] == g) ++n;
      if ((x + n == kTextColumns && n >= 3) || n >= 10) {
        move_to(out, st, layout, x, y);
        append_sgr(out, st, g.attr);
        out += "\x1b[";
        append_number(out, n);
        out += 'X';
        x += n;
        continue;
      }
    }
    move_to(out, st, layout, x, y);
    append_sgr(out, st, g.attr);
    out += g.text;
    // With autowrap off the last column keeps the cursor; call it unknown all the same.
    st.x = x + g.width < kTextColumns ? x + g.width : -1;
    if (st.x < 0) st.y = -1;
    x += g.width;
  }
}

}  // namespace

TermFrame frame_from_page(const std::uint16_t* page, const bool user_glyph[256], int cursor_x,
                          int cursor_y, int cursor_start, int cursor_end) {
  TermFrame f;
  unsigned char chars[kTextColumns];
  CellText texts[kTextColumns];
  for (int y = 0; y < kTextRows; ++y) {
    const std::uint16_t* row = page + y * kTextColumns;
    for (int x = 0; x < kTextColumns; ++x) chars[x] = static_cast<unsigned char>(row[x] & 0xFF);
    row_cells(chars, user_glyph, texts);
    for (int x = 0; x < kTextColumns; ++x) {
      TermCell& c = f.cells[static_cast<std::size_t>(y * kTextColumns + x)];
      c.attr = static_cast<unsigned char>(row[x] >> 8);
      if (texts[x].continuation) {
        c.text.assign(1, ' ');
        c.span = 0;
        continue;
      }
      c.text = texts[x].utf8.empty() ? std::string(" ") : texts[x].utf8;
      int span = 1;
      while (x + span < kTextColumns && texts[x + span].continuation) ++span;
      c.span = static_cast<unsigned char>(span);
    }
  }
  f.cursor.x = cursor_x < 0 ? 0 : (cursor_x >= kTextColumns ? kTextColumns - 1 : cursor_x);
  f.cursor.y = cursor_y < 0 ? 0 : (cursor_y >= kTextRows ? kTextRows - 1 : cursor_y);
  f.cursor.visible = (cursor_start & 0x20) == 0;
  f.cursor.block = (cursor_end & 0x1F) - (cursor_start & 0x1F) >= 4;
  return f;
}

int TermWidths::of(const std::string& text) const {
  if (narrow(text)) return 1;
  const auto it = columns.find(text);
  return it != columns.end() ? it->second : code_points(text);
}

const std::vector<std::string>& width_samples() {
  static const std::vector<std::string> samples = [] {
    std::set<std::string> found;
    for (int c = 0; c < 256; ++c) {
      const std::string s = cp437_text(static_cast<unsigned char>(c));
      if (!narrow(s)) found.insert(s);
    }
    // Each Tamil code alone and each syllable at the start of a row, read as frames read it.
    bool tamil[256] = {};
    for (int c = 128; c < 256; ++c)
      tamil[c] = tamil_glyph(static_cast<unsigned char>(c)).kind != GlyphKind::none;
    auto add = [&](const unsigned char* bytes, int n) {
      unsigned char chars[kTextColumns];
      std::fill(std::begin(chars), std::end(chars), static_cast<unsigned char>(' '));
      std::copy(bytes, bytes + n, chars);
      CellText cells[kTextColumns];
      row_cells(chars, tamil, cells);
      if (!narrow(cells[0].utf8)) found.insert(cells[0].utf8);
    };
    for (int c = 128; c < 256; ++c) {
      const auto code = static_cast<unsigned char>(c);
      if (tamil[c]) add(&code, 1);
    }
    for (const TamilSyllable& syl : tamil_syllables()) add(syl.bytes, syl.length);
    return std::vector<std::string>(found.begin(), found.end());
  }();
  return samples;
}

TermWidths widths_by(const std::vector<std::string>& samples, int (*fn)(const std::string&)) {
  TermWidths w;
  for (const std::string& s : samples) w.columns[s] = std::clamp(fn(s), 1, 8);
  return w;
}

std::string width_probe(const std::vector<std::string>& samples) {
  std::string out;
  for (const std::string& s : samples) out += "\x1b[H" + s + "\x1b[6n";
  return out;
}

void take_position_reports(std::string& input, bool timed_out, std::vector<int>& columns,
                           std::string& other) {
  std::size_t i = 0;
  while (i < input.size()) {
    if (input[i] != '\x1b') {
      other += input[i++];
      continue;
    }
    // ESC [ digits ; digits R
    std::size_t j = i + 1;
    int part = 0;
    int number[2] = {0, 0};
    bool digits[2] = {false, false};
    bool report = false;
    bool cut = false;
    if (j >= input.size()) {
      cut = true;
    } else if (input[j] == '[') {
      for (++j;; ++j) {
        if (j >= input.size()) {
          cut = true;
          break;
        }
        const char ch = input[j];
        if (ch >= '0' && ch <= '9' && number[part] < 10000) {
          number[part] = number[part] * 10 + (ch - '0');
          digits[part] = true;
        } else if (ch == ';' && part == 0 && digits[0]) {
          part = 1;
        } else {
          report = ch == 'R' && part == 1 && digits[1];
          break;
        }
      }
    }
    if (cut && !timed_out) break;  // the rest may still come
    if (report) {
      columns.push_back(number[1]);
      i = j + 1;
    } else {
      other += input[i++];  // not a report: the key decoder's
    }
  }
  input.erase(0, i);
}

TermWidths widths_from_reports(const std::vector<std::string>& samples,
                               const std::vector<int>& reports,
                               int (*fallback)(const std::string&)) {
  TermWidths w;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Written from column 1, the sample ends before the column reported.
    const int n = i < reports.size() ? reports[i] - 1 : fallback(samples[i]);
    w.columns[samples[i]] = std::clamp(n, 1, 8);
  }
  return w;
}

bool terminfo_bce(const std::string& entry) {
  // A header of six little-endian 16-bit numbers (magic, the names' size, the booleans'
  // count, ...), the names ending in a NUL, then one byte a boolean in the fixed order,
  // where bce is the 29th.
  constexpr std::size_t kBce = 28;
  if (entry.size() < 12) return false;
  auto number = [&entry](std::size_t i) {
    return static_cast<unsigned char>(entry[2 * i]) | static_cast<unsigned char>(entry[2 * i + 1])
                                                          << 8;
  };
  const int magic = number(0);
  if (magic != 0432 && magic != 01036) return false;
  const std::size_t names = static_cast<std::size_t>(number(1));
  const std::size_t booleans = static_cast<std::size_t>(number(2));
  if (names > 0x7FFF || booleans > 0x7FFF || booleans <= kBce) return false;
  const std::size_t at = 12 + names + kBce;
  return at < entry.size() && entry[at] == 1;
}

std::string encode_frame(const TermFrame* old, const TermFrame& next, const TermWidths& widths,
                         TermState& st) {
  std::string out;
  std::vector<RowLayout> layouts;
  layouts.reserve(kTextRows);
  for (int y = 0; y < kTextRows; ++y) {
    layouts.push_back(lay_out_row(next, y, widths));
    const RowLayout& now = layouts.back();
    RowLayout before;
    if (old != nullptr) before = lay_out_row(*old, y, widths);
    for (int x = 0; x < kTextColumns;) {
      if (old != nullptr && before.col[x] == now.col[x]) {
        ++x;
        continue;
      }
      // The first column that differs begins a glyph in both layouts: everything to its left
      // is the same. From there the text flows anew up to where a glyph begins that the
      // terminal shows already (at the latest the end of the run that absorbs the change):
      // what was written ends before it, so it is still whole.
      int from = x;
      while (from > 0 && now.col[from].width == 0) --from;
      int to = x + 1;
      while (to < kTextColumns &&
             (old == nullptr || now.col[to].width == 0 || !(before.col[to] == now.col[to])))
        ++to;
      write_columns(out, st, now, y, from, to, widths.bce);
      x = to;
    }
  }
  const TermCursor& c = next.cursor;
  if (c.visible) {
    const RowLayout& row = layouts[static_cast<std::size_t>(c.y)];
    move_to(out, st, row, row.cell_col[c.x], c.y);
    if (st.block != static_cast<int>(c.block)) out += c.block ? "\x1b[1 q" : "\x1b[3 q";
    if (st.visible != 1) out += "\x1b[?25h";
  } else if (st.visible != 0) {
    out += "\x1b[?25l";
  }
  st.visible = c.visible ? 1 : 0;
  if (c.visible) st.block = c.block ? 1 : 0;
  return out;
}

}  // namespace platform
