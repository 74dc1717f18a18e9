#include "tty/tty_frame.h"

#include <algorithm>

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

bool plain_blank(const TermCell& c, int attr) {
  return c.span == 1 && c.text == " " && c.attr == attr;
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

// Moves the terminal's cursor to (x, y) in the fewest bytes: an absolute move, a relative one
// along the row, carriage return and line feed, or rewriting the few unchanged cells between.
void move_to(std::string& out, TermState& st, const TermFrame& next, int x, int y) {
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
          const TermCell& c = next.cells[static_cast<std::size_t>(y * kTextColumns + i)];
          ok = c.span == 1 && c.text.size() == 1 && narrow(c.text) && c.attr == st.attr;
          gap += c.text;
        }
        if (ok) consider(gap);
      }
    } else {
      consider(st.x - x == 1 ? std::string("\b") : relative(st.x - x, 'D'));
      consider(x == 0 ? std::string("\r") : "\r" + relative(x, 'C'));
    }
  } else if (st.x >= 0 && st.y == y - 1) {
    if (x == st.x) consider("\n");
    if (x == 0) consider("\r\n");
  }
  out += best;
  st.x = x;
  st.y = y;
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
        c.text = " ";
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

std::string encode_frame(const TermFrame* old, const TermFrame& next, TermState& st) {
  std::string out;
  for (int y = 0; y < kTextRows; ++y) {
    const std::size_t row = static_cast<std::size_t>(y * kTextColumns);
    int spilled_to = 0;  // text written before may have run into the cells before this one
    for (int x = 0; x < kTextColumns;) {
      const TermCell& cell = next.cells[row + static_cast<std::size_t>(x)];
      int span = cell.span == 0 ? 1 : cell.span;  // a stray continuation is a blank
      if (x + span > kTextColumns) span = kTextColumns - x;
      bool dirty = x < spilled_to || old == nullptr;
      for (int i = 0; i < span && !dirty; ++i) {
        const std::size_t at = row + static_cast<std::size_t>(x + i);
        dirty = !(old->cells[at] == next.cells[at]);
      }
      if (!dirty) {
        x += span;
        continue;
      }
      const std::string& text = cell.span == 0 ? std::string(" ") : cell.text;
      if (span == 1 && narrow(text)) {
        if (text == " ") {
          // Blanks: erase to the end of the row, or a long run, rather than write spaces.
          int n = 1;
          while (x + n < kTextColumns &&
                 plain_blank(next.cells[row + static_cast<std::size_t>(x + n)], cell.attr))
            ++n;
          if ((x + n == kTextColumns && n >= 3) || n >= 10) {
            move_to(out, st, next, x, y);
            append_sgr(out, st, cell.attr);
            if (x + n == kTextColumns) {
              out += "\x1b[K";
            } else {
              out += "\x1b[";
              append_number(out, n);
              out += 'X';
            }
            x += n;
            continue;
          }
        }
        move_to(out, st, next, x, y);
        append_sgr(out, st, cell.attr);
        out += text;
        // With autowrap off the last column keeps the cursor; call it unknown all the same.
        st.x = x + 1 < kTextColumns ? x + 1 : -1;
        if (st.x < 0) st.y = -1;
        x += 1;
        continue;
      }
      // A syllable, or a picture that may be drawn wide: blank its other cells first, each
      // in its own colours (a highlight can cover part of a syllable), then write it at its
      // first cell, and place whatever comes next explicitly.
      for (int i = 1; i < span; ++i) {
        move_to(out, st, next, x + i, y);
        append_sgr(out, st, next.cells[row + static_cast<std::size_t>(x + i)].attr);
        out += ' ';
        st.x = x + i + 1 < kTextColumns ? x + i + 1 : -1;
        if (st.x < 0) st.y = -1;
      }
      move_to(out, st, next, x, y);
      append_sgr(out, st, cell.attr);
      out += text;
      st.x = -1;
      st.y = -1;
      // No code point takes more than one column in a terminal that runs this program (code
      // page 437 pictures at most two): what may have been overwritten is redrawn.
      spilled_to = x + std::max(2, code_points(text));
      x += span;
    }
  }
  const TermCursor& c = next.cursor;
  if (c.visible) {
    move_to(out, st, next, c.x, c.y);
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
