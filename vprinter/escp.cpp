// SPDX-License-Identifier: MIT
#include "escp.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "builtin_font.h"

namespace vprinter {

namespace {

// The head's position across is kept in 1/720 inch: every bit-image density's column step is
// a whole number of those (720 is the least common multiple of 60, 72, 80, 90, 120, 144, 180,
// 240 and 360), so a long run of columns never drifts. The page's dots are 1/360 inch apart.
constexpr int kSub = 2;  // head units a page unit

// Text: 10 characters an inch, in cells of 36 page units. A cell of the font's 5 x 9 grid
// prints as 3 dots across by 2 down, 2 units apart (the head's pin pitch), so strokes are
// unbroken: a character is 30 units wide and its capitals 28 units (14 pins) high, starting
// two pins below the head's top pin, with its descenders within the 24 pins.
constexpr int kCell = 36;
constexpr int kGridWidth = 6;         // page units a font column
constexpr int kGridHeight = 4;        // page units a font row
constexpr int kGlyphLeft = 3;         // units from the cell's left edge to its first dot
constexpr int kGlyphTop = 4;          // units from the head's top pin to the font's top row
constexpr int kDefaultTabEvery = 8;   // characters
constexpr int kMaxTabs = 32;          // ESC D
constexpr int kMaxVerticalTabs = 16;  // ESC B, ESC b

constexpr int kDefaultLineSpacing = kUnitsPerInch / 6;

// Bit-image densities of ESC *, from Epson's ESC/P reference (the table of ESC * modes for
// 9-pin and 24-pin ESC/P and for ESC/P 2). The 8-dot modes fire every third pin of the 24, so
// their dots are 1/60 inch apart down a column; the 24-dot modes use every pin (1/180 inch);
// the 48-dot modes of ESC/P 2 (71-73) print at 1/360 inch down a column of 6 bytes. Modes 2,
// 3, 40 and 72 are the "adjacent dots not printed" ones: a real head cannot fire a pin on two
// neighbouring columns at that speed, and drivers never send such dots; this printer strikes
// what it is sent. Modes 5 and 7 are the 9-pin plotter densities, taken at their resolution.
struct Density {
  int m;         // ESC * m
  int dpi;       // columns an inch
  int bytes;     // bytes a column, top pin in the most significant bit of the first
  int pin_step;  // page units between the column's dots
};
// clang-format off
constexpr Density kDensities[] = {
  { 0,  60, 1, 6},  // single density
  { 1, 120, 1, 6},  // double density
  { 2, 120, 1, 6},  // high-speed double density
  { 3, 240, 1, 6},  // quadruple density
  { 4,  80, 1, 6},  // CRT I
  { 5,  72, 1, 6},  // plotter (1:1)
  { 6,  90, 1, 6},  // CRT II
  { 7, 144, 1, 6},  // double-density plotter
  {32,  60, 3, 2},  // 24-dot single density
  {33, 120, 3, 2},  // 24-dot double density
  {38,  90, 3, 2},  // CRT III
  {39, 180, 3, 2},  // triple density
  {40, 360, 3, 2},  // hex density
  {71, 180, 6, 1},  // 48-dot, 180 x 360
  {72, 360, 6, 1},  // 48-dot, 360 x 360, adjacent dots not printed
  {73, 360, 6, 1},  // 48-dot, 360 x 360
};
// clang-format on

const Density* FindDensity(int m) {
  for (const Density& d : kDensities) {
    if (d.m == m) return &d;
  }
  return nullptr;
}

// How each ESC command is read: the parameter bytes after ESC and the command byte, from
// Epson's ESC/P reference (the command summaries of ESC/P 2 and of 9-pin and 24-pin ESC/P).
// A command byte not listed is taken as a command of no parameters. Commands whose length
// depends on their parameters (data or a terminator after them) are read by the code that
// handles them: Read::data.
enum class Read : std::uint8_t { fixed, data };
struct EscLength {
  unsigned char code;
  std::uint8_t params;  // bytes after the command byte (before any data)
  Read read;
};
// clang-format off
constexpr EscLength kEscLengths[] = {
  {0x0E, 0, Read::fixed},  // ESC SO    double width for a line
  {0x0F, 0, Read::fixed},  // ESC SI    condensed
  {0x19, 1, Read::fixed},  // ESC EM n  cut-sheet feeder
  {' ',  1, Read::fixed},  // ESC SP n  space between characters
  {'!',  1, Read::fixed},  // master select
  {'#',  0, Read::fixed},  // MSB control off
  {'$',  2, Read::fixed},  // absolute horizontal position nL nH
  {'%',  1, Read::fixed},  // user-defined character set
  {'&',  3, Read::data},   // user-defined characters: 0 n m, then for each a0 a1 a2, 3 x a1 bytes
  {'(',  3, Read::data},   // ESC ( c nL nH: nL + 256 nH bytes follow
  {'*',  3, Read::data},   // bit image m nL nH, then the columns
  {'+',  1, Read::fixed},  // line spacing n/360 inch (ESC/P 2)
  {'-',  1, Read::fixed},  // underline
  {'.',  6, Read::data},   // raster graphics c v h m nL nH, then the rows (ESC/P 2)
  {'/',  1, Read::fixed},  // vertical tab channel
  {'0',  0, Read::fixed},  // line spacing 1/8 inch
  {'1',  0, Read::fixed},  // line spacing 7/72 inch (9-pin)
  {'2',  0, Read::fixed},  // line spacing 1/6 inch
  {'3',  1, Read::fixed},  // line spacing n/180 inch
  {'4',  0, Read::fixed},  // italic
  {'5',  0, Read::fixed},  // italic off
  {'6',  0, Read::fixed},  // upper control codes printable
  {'7',  0, Read::fixed},  // upper control codes not printable
  {'8',  0, Read::fixed},  // paper-out detector off
  {'9',  0, Read::fixed},  // paper-out detector on
  {':',  3, Read::fixed},  // copy ROM to RAM: 0 n 0
  {'<',  0, Read::fixed},  // unidirectional for a line
  {'=',  0, Read::fixed},  // MSB 0
  {'>',  0, Read::fixed},  // MSB 1
  {'?',  2, Read::fixed},  // reassign a bit-image command: n m
  {'@',  0, Read::fixed},  // initialize
  {'A',  1, Read::fixed},  // line spacing n/60 inch
  {'B',  0, Read::data},   // vertical tabs: up to 16 values, NUL ends
  {'C',  1, Read::data},   // form length n lines, or 0 n: n inches
  {'D',  0, Read::data},   // horizontal tabs: up to 32 values, NUL ends
  {'E',  0, Read::fixed},  // bold
  {'F',  0, Read::fixed},  // bold off
  {'G',  0, Read::fixed},  // double strike
  {'H',  0, Read::fixed},  // double strike off
  {'I',  1, Read::fixed},  // control codes printable (9-pin)
  {'J',  1, Read::fixed},  // feed n/180 inch
  {'K',  2, Read::data},   // 8-dot bit image, single density, nL nH then the columns
  {'L',  2, Read::data},   // 8-dot bit image, double density
  {'M',  0, Read::fixed},  // 12 characters an inch
  {'N',  1, Read::fixed},  // skip over perforation
  {'O',  0, Read::fixed},  // skip over perforation off
  {'P',  0, Read::fixed},  // 10 characters an inch
  {'Q',  1, Read::fixed},  // right margin
  {'R',  1, Read::fixed},  // international character set
  {'S',  1, Read::fixed},  // superscript or subscript
  {'T',  0, Read::fixed},  // superscript and subscript off
  {'U',  1, Read::fixed},  // unidirectional
  {'W',  1, Read::fixed},  // double width
  {'X',  3, Read::fixed},  // font by pitch and point m nL nH (ESC/P 2)
  {'Y',  2, Read::data},   // 8-dot bit image, high-speed double density
  {'Z',  2, Read::data},   // 8-dot bit image, quadruple density
  {'\\', 2, Read::fixed},  // relative horizontal position nL nH
  {'^',  3, Read::data},   // 9-dot bit image m nL nH, then 2 bytes a column (9-pin)
  {'a',  1, Read::fixed},  // justification
  {'b',  1, Read::data},   // vertical tabs of a channel: the channel, up to 16 values, NUL ends
  {'c',  2, Read::fixed},  // horizontal motion index nL nH (ESC/P 2)
  {'e',  2, Read::fixed},  // fixed tab increment (9-pin)
  {'f',  2, Read::fixed},  // horizontal or vertical skip (9-pin)
  {'g',  0, Read::fixed},  // 15 characters an inch
  {'h',  1, Read::fixed},  // enlarged characters (9-pin)
  {'i',  1, Read::fixed},  // immediate print (9-pin)
  {'j',  1, Read::fixed},  // reverse feed
  {'k',  1, Read::fixed},  // typeface
  {'l',  1, Read::fixed},  // left margin
  {'m',  1, Read::fixed},  // upper control codes (9-pin)
  {'p',  1, Read::fixed},  // proportional spacing
  {'q',  1, Read::fixed},  // character style
  {'r',  1, Read::fixed},  // colour
  {'s',  1, Read::fixed},  // half speed
  {'t',  1, Read::fixed},  // character table
  {'w',  1, Read::fixed},  // double height
  {'x',  1, Read::fixed},  // draft or letter quality
};
// clang-format on

struct EscTable {
  std::array<std::uint8_t, 256> params{};
  std::array<bool, 256> data{};
};
constexpr EscTable MakeEscTable() {
  EscTable t;
  for (const EscLength& e : kEscLengths) {
    t.params[e.code] = e.params;
    t.data[e.code] = e.read == Read::data;
  }
  return t;
}
constexpr EscTable kEsc = MakeEscTable();

// ESC ( U's unit m/3600 inch in head units (1/720 inch), 0 for a value it does not take
// (ESC/P 2 takes 5, 10, 20, 30, 40, 50 and 60).
int UnitFor(int m) {
  switch (m) {
    case 5:
    case 10:
    case 20:
    case 30:
    case 40:
    case 50:
    case 60:
      return m / 5;
    default:
      return 0;
  }
}

int Word(const unsigned char* p) { return p[0] | (p[1] << 8); }

}  // namespace

struct Interpreter::State {
  // Where the parser is within a command.
  enum class Mode : std::uint8_t {
    ground,      // text and control codes
    esc,         // after ESC, waiting for the command byte
    params,      // collecting the command's fixed parameters into hdr
    columns,     // bit-image columns
    skip,        // bytes of a skipped command's data
    tabs,        // values of ESC D, ESC B, ESC b up to NUL
    user_chars,  // characters of ESC &
    raster_rle,  // run-length data of ESC . 1
  };

  State(Paper p, std::function<void(const Page&)> out) : paper(p), page_out(std::move(out)) {
    if (paper.width <= 0) paper.width = Paper{}.width;
    if (paper.length <= 0) paper.length = Paper{}.length;
    if (paper.left < 0 || paper.left >= paper.width) paper.left = 0;
    stated_length = std::min(paper.length, kMaxFormLength);
    form_length = stated_length;
    page_length = stated_length;
    Initialize();
  }

  Paper paper;
  std::function<void(const Page&)> page_out;
  Stats stats;

  // Paper.
  int stated_length;  // form length stated out of band (or the paper's): what ESC @ returns to
  int form_length;    // units, for pages from the next one on
  int page_length;    // units, of the page under way
  std::optional<Page> page;  // the page under way, made at its first strike
  bool fed = false;          // the paper moved on the page under way since it began
  bool by_length = false;    // the page under way began where the form length ended the last
  bool handed_out = false;   // a page of this printout has been handed out
  int blank_run = 0;         // blank pages handed out in a row

  // The text of the line told last: waiting for its first inked column, then the index of
  // its TextLine on the page under way, which its later columns widen.
  std::string line_text;
  bool text_waiting = false;
  int text_index = -1;  // -1: no line's text on the page under way takes more columns

  // Head: x in head units (1/720 inch) from its leftmost position (Paper::left in from the
  // sheet's edge), never left of the left margin; y in page units from the top of the page under
  // way, below its length only for the moment a feed takes to end the page.
  long long x = 0;
  long long y = 0;

  // Settings that ESC @ returns to their defaults.
  int line_spacing = kDefaultLineSpacing;  // page units
  int left = 0;                            // left margin, page units from the head's leftmost
  int right = 0;                           // right margin, the same way; the sheet ends there
  std::array<int, kMaxTabs> tabs{};        // tab stops, characters from the left margin
  int tab_count = 0;
  bool letter_quality = true;            // ESC x: ESC \ moves in 1/180 inch, not 1/120
  int unit = 0;                          // ESC ( U unit in head units; 0: none set
  std::array<int, 4> bit_image_modes{};  // ESC K, L, Y, Z as ESC * modes

  // Parser.
  Mode mode = Mode::ground;
  unsigned char cmd = 0;                  // the ESC command under way
  std::array<unsigned char, 16> hdr{};    // its parameters
  int have = 0;                           // parameters collected
  int need = 0;                           // parameters wanted
  long long remain = 0;                   // columns, bytes or characters left
  const Density* density = nullptr;       // of the bit image under way
  std::array<unsigned char, 6> column{};  // a column split across writes
  int column_have = 0;
  int tab_max = 0;         // values ESC D / B / b still takes
  int tab_last = 0;        // ESC D: the stop before, so that stops only ascend
  bool tab_store = false;  // ESC D: the values are the horizontal tabs
  int user_have = 0;       // ESC &: bytes of a character's a0 a1 a2
  std::array<unsigned char, 3> user_hdr{};
  int user_data = 0;       // ESC &: data bytes of the character still to come
  long long rle_left = 0;  // ESC . 1: decoded bytes the image still needs
  int rle_literal = 0;     // bytes of a literal run still to come; -1: a repeat byte

  void Initialize() {
    line_spacing = kDefaultLineSpacing;
    left = 0;
    right = paper.width - paper.left;
    for (int i = 0; i < kMaxTabs; ++i)
      tabs[static_cast<std::size_t>(i)] = (i + 1) * kDefaultTabEvery;
    tab_count = kMaxTabs;
    letter_quality = true;
    unit = 0;
    bit_image_modes = {0, 1, 2, 3};
  }

  long long LeftX() const { return static_cast<long long>(left) * kSub; }

  // --- Pages ---

  void HandOut(const Page& p) {
    page_out(p);
    ++stats.pages;
    handed_out = true;
  }

  // The page under way is finished: handed out, or counted when it is one blank page too
  // many; the next page begins with the form length.
  void EndPage() {
    if (page && !page->blank()) {
      blank_run = 0;
      HandOut(*page);
    } else if (blank_run >= kMaxBlankRun) {
      ++stats.dropped_pages;
    } else {
      ++blank_run;
      HandOut(Page(paper.width, page_length));
    }
    page.reset();
    text_index = -1;
    page_length = form_length;
    fed = false;
    by_length = false;
  }

  // Ends the pages the head has run past, carrying the rest of the move onto the next page.
  // Once a run of blank pages is past its limit, the pages it still crosses are counted at
  // once rather than one at a time.
  void SettlePage() {
    while (y >= page_length) {
      if ((!page || page->blank()) && blank_run >= kMaxBlankRun && page_length == form_length) {
        const long long pages = y / page_length;
        stats.dropped_pages += pages;
        y -= pages * page_length;
        page.reset();
        text_index = -1;
        fed = false;
        by_length = true;
        break;
      }
      y -= page_length;
      EndPage();
      by_length = true;
    }
  }

  void Feed(long long units) {
    if (units <= 0) return;
    y += units;
    fed = true;
    SettlePage();
  }

  void FormFeed() {
    EndPage();
    y = 0;
    x = LeftX();
  }

  void SetFormLength(int units) {
    if (units <= 0) return;
    form_length = std::min(units, kMaxFormLength);
    if (!page || page->blank()) {
      page.reset();
      text_index = -1;
      page_length = form_length;
      SettlePage();
    }
  }

  // --- Striking ---

  Page& Sheet() {
    if (!page) page.emplace(paper.width, page_length);
    return *page;
  }

  void Strike(long long xu, long long yu) {
    if (xu >= right || yu >= page_length) {
      ++stats.clipped_dots;
      return;
    }
    if (!Sheet().strike(static_cast<int>(xu + paper.left), static_cast<int>(yu)))
      ++stats.clipped_dots;
  }

  // One bit-image column at the head, then the head moves on by a column.
  void Column(const unsigned char* bytes) {
    const Density& d = *density;
    const long long xu = x / kSub;
    bool inked = false;
    for (int b = 0; b < d.bytes; ++b) {
      const unsigned v = bytes[b];
      if (v == 0) continue;
      inked = true;
      for (int bit = 0; bit < 8; ++bit) {
        if ((v & (0x80u >> bit)) == 0) continue;
        Strike(xu, y + (b * 8 + bit) * d.pin_step);
      }
    }
    x += kUnitsPerInch * 2 / d.dpi;
    if (inked && (text_waiting || text_index >= 0)) TextOver(xu, d);
  }

  // The line's text takes the column at xu: its first, or one further on.
  void TextOver(long long xu, const Density& d) {
    if (xu >= right || y >= page_length) return;
    const int x0 = static_cast<int>(xu + paper.left);
    const int x1 = std::min(x0 + kUnitsPerInch / d.dpi, paper.width);
    const int y0 = static_cast<int>(y);
    const int y1 = static_cast<int>(std::min<long long>(y + d.bytes * 8 * d.pin_step, page_length));
    std::vector<TextLine>& lines = Sheet().text();
    if (text_waiting) {
      text_waiting = false;
      text_index = static_cast<int>(lines.size());
      lines.push_back({x0, y0, x1, y1, std::move(line_text)});
      line_text.clear();
      return;
    }
    TextLine& t = lines[static_cast<std::size_t>(text_index)];
    // A line prints in two passes of the head, one below the other; what strikes further
    // down before the next line's text (a page number under the last line) is not its text.
    if (y0 >= t.y0 + 2 * (y1 - y0)) {
      text_index = -1;
      return;
    }
    t.x0 = std::min(t.x0, x0);
    t.x1 = std::max(t.x1, x1);
    t.y0 = std::min(t.y0, y0);
    t.y1 = std::max(t.y1, y1);
  }

  void Text(unsigned char c) {
    const long long xu = x / kSub;
    x += kCell * kSub;
    if (xu + kCell > right) {
      ++stats.clipped_chars;
      return;
    }
    const std::uint8_t* rows = FontGlyph(c);
    if (rows == nullptr) return;  // 128-255: a blank cell
    const long long x0 = xu + kGlyphLeft;
    for (int r = 0; r < kFontRows; ++r) {
      const unsigned mask = rows[r];
      if (mask == 0) continue;
      for (int col = 0; col < kFontCols; ++col) {
        if ((mask & (0x10u >> col)) == 0) continue;
        for (int dy = 0; dy < kGridHeight; dy += 2) {
          for (int dx = 0; dx < kGridWidth; dx += 2) {
            Strike(x0 + col * kGridWidth + dx, y + kGlyphTop + r * kGridHeight + dy);
          }
        }
      }
    }
  }

  // --- Horizontal moves ---

  // The head goes to nx unless that is left of the left margin (the move is then ignored,
  // as Epson's reference has it for ESC \ and ESC $); past the right margin it goes, and what
  // it prints there is clipped.
  void MoveTo(long long nx) {
    if (nx >= LeftX()) x = nx;
  }

  void Tab() {
    const long long from_left = x - LeftX();
    for (int i = 0; i < tab_count; ++i) {
      const long long stop =
          static_cast<long long>(tabs[static_cast<std::size_t>(i)]) * kCell * kSub;
      if (stop > from_left) {
        x = LeftX() + stop;
        return;
      }
    }
  }

  // --- Control codes ---

  void Control(unsigned char c) {
    switch (c) {
      case 0x0D:  // CR
        x = LeftX();
        break;
      case 0x0A:  // LF: a line down, at the left margin
      case 0x0B:  // VT: with no vertical tabs set, a line feed (ESC B is skipped)
        x = LeftX();
        Feed(line_spacing);
        break;
      case 0x0C:  // FF
        FormFeed();
        break;
      case 0x08:  // BS: a character back, never left of the left margin
        MoveTo(x - kCell * kSub);
        break;
      case 0x09:  // HT
        Tab();
        break;
      default:  // NUL, BEL, SO, SI, DC1-DC4, CAN, DEL, FS, GS ...: not acted on
        ++stats.skipped;
        return;
    }
    ++stats.commands;
  }

  // --- ESC commands ---

  void StartEsc(unsigned char c) {
    cmd = c;
    have = 0;
    need = kEsc.params[c];
    if (c == 'D' || c == 'B') {
      StartTabs(c == 'D' ? kMaxTabs : kMaxVerticalTabs, c == 'D');
      return;
    }
    if (need == 0) {
      Execute();
      return;
    }
    mode = Mode::params;
  }

  void StartTabs(int max, bool store) {
    tab_max = max;
    tab_store = store;
    tab_last = 0;
    if (store) {
      tab_count = 0;
      ++stats.commands;
    } else {
      ++stats.skipped;
    }
    mode = Mode::tabs;
  }

  void Skip(long long bytes) {
    ++stats.skipped;
    remain = bytes;
    mode = bytes > 0 ? Mode::skip : Mode::ground;
  }

  void StartColumns(int m, int count) {
    density = FindDensity(m);
    if (density == nullptr) {
      // A mode this printer does not have: its data length is unknown, so the bytes after
      // the header are read as they come.
      ++stats.skipped;
      mode = Mode::ground;
      return;
    }
    ++stats.commands;
    remain = count;
    column_have = 0;
    mode = count > 0 ? Mode::columns : Mode::ground;
  }

  // The command's parameters are all in hdr: carry it out, skip it, or go on to its data.
  void Execute() {
    mode = Mode::ground;
    const unsigned char* p = hdr.data();
    switch (cmd) {
      case '*':
        StartColumns(p[0], Word(p + 1));
        return;
      case 'K':
      case 'L':
      case 'Y':
      case 'Z': {
        const int which = cmd == 'K' ? 0 : cmd == 'L' ? 1 : cmd == 'Y' ? 2 : 3;
        StartColumns(bit_image_modes[static_cast<std::size_t>(which)], Word(p));
        return;
      }
      case '^':
        Skip(2LL * Word(p + 1));
        return;
      case '(':
        if (have == 3 && p[0] == 'U' && Word(p + 1) == 1) {
          need = 4;  // the unit's byte: read it like a parameter
          mode = Mode::params;
          return;
        }
        if (have == 4) {  // ESC ( U 1 0 m
          if (const int u = UnitFor(p[3]); u != 0) unit = u;
          break;
        }
        Skip(Word(p + 1));
        return;
      case '.': {
        const long long row_bytes = (Word(p + 4) + 7) / 8;
        const long long bytes = row_bytes * p[3];
        if (p[0] == 0) {
          Skip(bytes);
        } else if (p[0] == 1) {
          ++stats.skipped;
          rle_left = bytes;
          rle_literal = 0;
          mode = bytes > 0 ? Mode::raster_rle : Mode::ground;
        } else {
          ++stats.skipped;  // a compression this printer does not read: the header only
        }
        return;
      }
      case '&':
        ++stats.skipped;
        remain = p[2] >= p[1] ? p[2] - p[1] + 1 : 0;
        user_have = 0;
        mode = remain > 0 ? Mode::user_chars : Mode::ground;
        return;
      case 'b':
        StartTabs(kMaxVerticalTabs, false);
        return;
      case 'C':
        if (have == 1 && p[0] == 0) {
          need = 2;  // ESC C 0 n: inches
          mode = Mode::params;
          return;
        }
        if (have == 2) {
          if (p[1] >= 1 && p[1] <= 22) SetFormLength(p[1] * kUnitsPerInch);
        } else if (p[0] <= 127) {
          const long long units = static_cast<long long>(p[0]) * line_spacing;
          if (units > 0 && units <= kMaxFormLength) SetFormLength(static_cast<int>(units));
        }
        break;
      case '\\': {
        const int n = static_cast<std::int16_t>(static_cast<std::uint16_t>(Word(p)));
        const int step = unit != 0 ? unit : letter_quality ? kSub * 2 : kSub * 3;
        MoveTo(x + static_cast<long long>(n) * step);
        break;
      }
      case '$': {
        const int step = unit != 0 ? unit : kSub * 6;
        MoveTo(LeftX() + static_cast<long long>(Word(p)) * step);
        break;
      }
      case 'J':
        Feed(2LL * p[0]);
        break;
      case '3':
        line_spacing = 2 * p[0];
        break;
      case 'A':
        line_spacing = 6 * p[0];
        break;
      case '+':
        line_spacing = p[0];
        break;
      case '2':
        line_spacing = kDefaultLineSpacing;
        break;
      case '0':
        line_spacing = kUnitsPerInch / 8;
        break;
      case 'l': {
        const int margin = p[0] * kCell;
        if (margin + kCell > right) break;  // at least a character between the margins
        left = margin;
        if (x < LeftX()) x = LeftX();
        break;
      }
      case 'Q': {
        const int margin = p[0] * kCell;
        if (margin > paper.width - paper.left || margin < left + kCell) break;
        right = margin;
        break;
      }
      case 'p':  // proportional spacing: the built-in font has one pitch
        break;
      case 'x':
        if (p[0] == 0 || p[0] == '0') letter_quality = false;
        if (p[0] == 1 || p[0] == '1') letter_quality = true;
        break;
      case '?': {
        const int which = p[0] == 'K'   ? 0
                          : p[0] == 'L' ? 1
                          : p[0] == 'Y' ? 2
                          : p[0] == 'Z' ? 3
                                        : -1;
        if (which >= 0 && p[1] <= 7) bit_image_modes[static_cast<std::size_t>(which)] = p[1];
        break;
      }
      case '@':
        Initialize();
        SetFormLength(stated_length);
        if (x < LeftX()) x = LeftX();
        break;
      default:
        ++stats.skipped;
        return;
    }
    ++stats.commands;
  }

  // --- The byte loop ---

  void Write(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
      switch (mode) {
        case Mode::ground:
          while (p < end) {
            const unsigned char c = *p++;
            if (c >= 32 && c != 127) {
              Text(c);
            } else if (c == 27) {
              mode = Mode::esc;
              break;
            } else {
              Control(c);
            }
          }
          break;
        case Mode::esc:
          StartEsc(*p++);
          break;
        case Mode::params:
          hdr[static_cast<std::size_t>(have++)] = *p++;
          if (have == need) Execute();
          break;
        case Mode::columns: {
          const int bytes = density->bytes;
          if (column_have > 0) {
            while (column_have < bytes && p < end)
              column[static_cast<std::size_t>(column_have++)] = *p++;
            if (column_have < bytes) break;
            Column(column.data());
            column_have = 0;
            --remain;
          }
          while (remain > 0 && end - p >= bytes) {
            Column(p);
            p += bytes;
            --remain;
          }
          if (remain == 0) {
            mode = Mode::ground;
          } else {
            while (p < end) column[static_cast<std::size_t>(column_have++)] = *p++;
          }
          break;
        }
        case Mode::skip: {
          const long long take = std::min<long long>(remain, end - p);
          p += take;
          remain -= take;
          if (remain == 0) mode = Mode::ground;
          break;
        }
        case Mode::tabs: {
          const unsigned char v = *p++;
          if (v == 0) {
            mode = Mode::ground;
            break;
          }
          if (tab_store && v > tab_last) {
            tabs[static_cast<std::size_t>(tab_count++)] = v;
            tab_last = v;
          }
          if (--tab_max == 0) mode = Mode::ground;
          break;
        }
        case Mode::user_chars:
          if (user_have < 3) {
            user_hdr[static_cast<std::size_t>(user_have++)] = *p++;
            if (user_have < 3) break;
            --remain;                     // characters after this one
            user_data = 3 * user_hdr[1];  // 24-pin: 3 bytes a column, a1 columns
          }
          if (user_data > 0) {
            const long long take = std::min<long long>(user_data, end - p);
            p += take;
            user_data -= static_cast<int>(take);
            if (user_data > 0) break;
          }
          user_have = 0;
          if (remain <= 0) mode = Mode::ground;
          break;
        case Mode::raster_rle: {
          if (rle_literal > 0) {
            const long long take = std::min<long long>(rle_literal, end - p);
            p += take;
            rle_literal -= static_cast<int>(take);
            rle_left -= take;
          } else if (rle_literal < 0) {  // the byte a repeat run repeats
            ++p;
            rle_literal = 0;
          } else {
            const unsigned char counter = *p++;
            if (counter < 128) {
              rle_literal = counter + 1;
            } else {
              rle_literal = -1;
              rle_left -= 257 - counter;
            }
            continue;
          }
          if (rle_left <= 0 && rle_literal == 0) mode = Mode::ground;
          break;
        }
      }
    }
  }

  void Finish() {
    if (mode != Mode::ground) {
      ++stats.truncated;
      mode = Mode::ground;
    }
    if (page && !page->blank()) {
      EndPage();
    } else if (!handed_out) {
      HandOut(Page(paper.width, page_length));
    }
    page.reset();
    text_index = -1;
    text_waiting = false;
    line_text.clear();
    page_length = form_length;
    fed = false;
    handed_out = false;
    blank_run = 0;
    x = LeftX();
    y = 0;
  }

  void PageEndsHere() {
    // A page begun only because the last one's feeds ran past the form length (the engine's
    // pages may feed a little more than the form, after their last dots) is no page of its
    // own while nothing is struck on it: the head goes back to its top.
    if ((page && !page->blank()) || (fed && !by_length)) EndPage();
    y = 0;
    fed = false;
    by_length = false;
  }
};

Interpreter::Interpreter(Paper paper, std::function<void(const Page&)> page_out)
    : state_(std::make_shared<State>(paper, std::move(page_out))) {}

void Interpreter::set_form_length(int units) {
  if (units <= 0) return;
  state_->stated_length = std::min(units, kMaxFormLength);
  state_->SetFormLength(units);
}

void Interpreter::write(const unsigned char* bytes, std::size_t n) {
  if (n != 0) state_->Write(bytes, bytes + n);
}

void Interpreter::end_page() { state_->PageEndsHere(); }

void Interpreter::text_line(std::string utf8) {
  // Blanks at either end print nothing: the text spans only what the line strikes.
  const std::size_t first = utf8.find_first_not_of(' ');
  utf8 = first == std::string::npos ? std::string()
                                    : utf8.substr(first, utf8.find_last_not_of(' ') - first + 1);
  State& s = *state_;
  s.text_index = -1;
  s.text_waiting = !utf8.empty();
  s.line_text = std::move(utf8);
}

void Interpreter::finish() { state_->Finish(); }

const Stats& Interpreter::stats() const { return state_->stats; }

}  // namespace vprinter
