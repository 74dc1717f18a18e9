// SPDX-License-Identifier: MIT
// printfont: makes the printer fonts that ship (Font1.TFN regular, Font2.TFN its italic,
// Font3.TFN its enlargement) and a picture of them.
//
//   printfont --latin=TTF --tamil=TTF --glyphs=GLYPHS.tsv --syllables=SYLLABLES.tsv
//             --output-dir=DIR [--preview=OUT.png]
//
// With PRINTFONT_DEBUG set in the environment, every two-cell unit is drawn on standard
// error as it goes into its record.
//
// Font1 holds ten border designs at codes 0-9 (drawn here), printable ASCII at 33-126 from
// the Latin outline font and the Tamil glyph codes of the glyph table from the Tamil outline
// font, shaped with HarfBuzz so that the font's own ligatures (கு, டி ...) are used. Font2 and
// Font3 are derived from Font1 by print/derive, exactly as fontedit derives them, so that
// the shipped fonts and a user's edited fonts follow the same rules.
//
// Where the glyphs lie in the 48 x 50 cell, and why:
//   - Nothing of a letter below row 39: rows 40-41 are the underline, which the printer ORs
//     into every column, and rows 36-47 of a line are printed over by rows 0-11 of the next
//     one (lines are 36 dots apart), so the whole lower part must be free for the underline
//     and for the next line's tall letters.
//   - Nothing above row 19 and nothing right of column 23: the enlarged font doubles exactly
//     rows 19-40 and columns 0-23 of a glyph, so a regular glyph inside them enlarges whole.
//     That leaves 21 rows for ascender, body and descender, which sets the size.
//   - One baseline for both scripts: row 34 is the last row of a letter body, rows 35-39 the
//     five rows of descent (Latin p, q, y and the Tamil u-forms that reach below the line).
//     Row 37, the row the enlargement keeps in place, would have allowed only two rows of
//     descent; at row 34 the enlarged baseline (row 31) is three dots above the regular one,
//     which a line mixing the two fonts hardly shows.
//   - Latin: the ascender of 'd' fills rows 19-34 (16 dots, an em of about 21 dots, 8.4 pt
//     at 180 dpi, the size the 21 rows allow; capitals are a little shorter). The x-height is
//     then 11 dots, which keeps the letters clear in one-dot-per-column ink.
//   - Tamil: the body of ப fills rows 23-34 (12 dots, a little taller than the Latin
//     x-height, as Tamil bodies are set beside Latin text), the loops and marks above a body
//     pressed into rows 19-22 where they reach higher, the descending parts into rows 35-39.
//     A glyph wider than 24 columns is narrowed to 24.
//   - Coverage of at least kThreshold of a dot inks it: at this size a hairline of the outline
//     is about one dot wide and must not vanish.
//
// Two-cell units (ண, ழ, ஹ, கூ ...) are rendered whole into one of their two records and the
// other is left empty: the printer puts two blank columns after every glyph it prints and
// none after an empty one, so only a letter held whole prints without a gap through it. A
// part shared by several units stays empty, and each unit's own part holds its letter: the
// lead D3 of ணு, ழு and ழூ prints nothing, and each of them is whole in its tail.
//
// The signs that attach to the letter before them (ி ீ, the separate ு ூ after grantha
// letters, the UU tail mark 0x9D) get the `dir` that the printer moves the head by before
// them: where the outline font puts the sign's first column after the letter's last (the
// median over a few letters), less the two columns of spacing that already follow the
// letter. With Noto Sans Tamil: ி -9 and ீ -12 (their loops reach back over the letter),
// the separate ு ூ -5, and the UU tail mark -2, which closes the gap after the U-form.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cell_text.h"
#include "core/cp437_font.h"
#include "derive.h"
#include "glyph_blocks.h"
#include "prnfont.h"

namespace {

// The glyph cell, 48 dot rows by 50 columns, as the font record holds it.
constexpr int kRows = 48;
constexpr int kCols = 50;
constexpr int kOversample = 8;  // rendering pixels per dot, each way
constexpr int kTopRow = 19;     // the highest row a letter inks (the enlargement's first)
constexpr int kBaseRow = 35;    // the first row below the baseline
constexpr int kLowRow = 39;     // the lowest row a letter inks (underline below)
constexpr int kMaxCols = 24;    // the columns the enlargement keeps
constexpr int kLatinAscent = kBaseRow - kTopRow;  // dots from 'd''s top to the baseline
constexpr int kTamilBodyRow = 23;                 // the top row of the Tamil bodies
constexpr double kThreshold = 0.4;
constexpr int kCharSpacing = 2;  // the printer's blank columns after every glyph

// ---------------------------------------------------------------------------------------
// Bitmaps

// A glyph bitmap of 48 rows and any width, 1 = dot.
struct Bitmap {
  int width = 0;
  std::vector<unsigned char> dots;  // [row * width + column]
  explicit Bitmap(int w = 0) : width(w), dots(static_cast<std::size_t>(w * kRows), 0) {}
  unsigned char at(int r, int c) const {
    if (c < 0 || c >= width || r < 0 || r >= kRows) return 0;
    return dots[static_cast<std::size_t>(r * width + c)];
  }
  void set(int r, int c) {
    if (c < 0 || c >= width || r < 0 || r >= kRows) return;
    dots[static_cast<std::size_t>(r * width + c)] = 1;
  }
  bool column_inked(int c) const {
    for (int r = 0; r < kRows; ++r) {
      if (at(r, c) != 0) return true;
    }
    return false;
  }
  int first_inked() const {
    for (int c = 0; c < width; ++c) {
      if (column_inked(c)) return c;
    }
    return -1;
  }
  int last_inked() const {
    for (int c = width - 1; c >= 0; --c) {
      if (column_inked(c)) return c;
    }
    return -1;
  }
  // Columns [from, to) as a bitmap of their own.
  Bitmap slice(int from, int to) const {
    Bitmap out(std::max(0, to - from));
    for (int r = 0; r < kRows; ++r) {
      for (int c = from; c < to; ++c) {
        if (at(r, c) != 0) out.set(r, c - from);
      }
    }
    return out;
  }
};

// Packs a bitmap into a record through the font library's own conversion, so the record is
// what fontedit would store for the same drawing.
bool Pack(const Bitmap& b, PrnCharInfo* p, const char* what) {
  unsigned char dots[48][50] = {};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < b.width; ++c) {
      if (b.at(r, c) == 0) continue;
      if (c >= kCols) {
        std::fprintf(stderr, "printfont: %s is wider than %d columns\n", what, kCols);
        return false;
      }
      dots[r][c] = 1;
    }
  }
  const int first = b.first_inked();
  const int last = b.last_inked();
  for (int c = first; c >= 0 && c <= last; ++c) {
    if (!b.column_inked(c)) {
      std::fprintf(stderr, "printfont: note: %s has a blank column inside, which packing drops\n",
                   what);
      break;
    }
  }
  CalPrnData(p, dots);
  return true;
}

// ---------------------------------------------------------------------------------------
// Rendering

// A grey picture at the rendering resolution, 0-255, with the pen's start at its origin.
struct Canvas {
  static constexpr int kWidth = 4 * kCols * kOversample;
  static constexpr int kHeight = 2 * kRows * kOversample;
  static constexpr int kOriginX = kWidth / 4;
  static constexpr int kOriginY = kHeight / 2;  // the baseline
  std::vector<unsigned char> pixels =
      std::vector<unsigned char>(static_cast<std::size_t>(kWidth * kHeight), 0);
  unsigned char at(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
    return pixels[static_cast<std::size_t>(y * kWidth + x)];
  }
  // The ink's extent in rendering pixels; false when there is none.
  bool extent(int* x0, int* x1, int* y0, int* y1) const {
    *x0 = kWidth;
    *x1 = -1;
    *y0 = kHeight;
    *y1 = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (at(x, y) < 32) continue;
        *x0 = std::min(*x0, x);
        *x1 = std::max(*x1, x);
        *y0 = std::min(*y0, y);
        *y1 = std::max(*y1, y);
      }
    }
    return *x1 >= 0;
  }
};

class Renderer {
 public:
  // Opens the font at the size where the top of reference lies ascent_dots above the
  // baseline (measured unhinted, as everything is rendered).
  bool open(const std::string& path, std::uint32_t reference, double ascent_dots,
            hb_script_t script, const char* language, std::string* error) {
    script_ = script;
    language_ = language;
    if (FT_Init_FreeType(&library_) != 0 || FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
      *error = "cannot open the font " + path;
      return false;
    }
    constexpr long kTrial = 100;
    if (FT_Set_Pixel_Sizes(face_, 0, kTrial) != 0 ||
        FT_Load_Char(face_, reference, FT_LOAD_NO_HINTING) != 0 ||
        face_->glyph->metrics.horiBearingY <= 0) {
      *error = "cannot measure the reference letter in " + path;
      return false;
    }
    const double trial = static_cast<double>(face_->glyph->metrics.horiBearingY) / 64.0;
    const double want = ascent_dots * kOversample;
    size_ = static_cast<FT_F26Dot6>(std::lround(64.0 * kTrial * want / trial));
    if (FT_Set_Char_Size(face_, 0, size_, 72, 72) != 0) {
      *error = "cannot set the size of " + path;
      return false;
    }
    font_ = hb_ft_font_create_referenced(face_);
    hb_ft_font_set_load_flags(font_, FT_LOAD_NO_HINTING);
    return true;
  }
  ~Renderer() {
    if (font_ != nullptr) hb_font_destroy(font_);
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }
  std::string family() const { return face_ != nullptr ? face_->family_name : ""; }
  double em_dots() const { return static_cast<double>(size_) / 64.0 / kOversample; }
  // The top of a character above the baseline, in dots.
  double ascent_of(std::uint32_t cp) {
    if (FT_Load_Char(face_, cp, FT_LOAD_NO_HINTING) != 0) return 0;
    return static_cast<double>(face_->glyph->metrics.horiBearingY) / 64.0 / kOversample;
  }

  // Shapes text and draws the shaped glyphs first ... last (all of them by default) into
  // canvas; returns the number of shaped glyphs, or -1 when the font lacks a character.
  int draw(const std::vector<std::uint32_t>& text, Canvas* canvas, int first = 0,
           int last = 1 << 20) {
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::uint32_t cp : text) hb_buffer_add(buffer, cp, 0);
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_script(buffer, script_);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, hb_language_from_string(language_, -1));
    // A sign shaped alone must stay a sign, not sit on a dotted circle.
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE);
    hb_shape(font_, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    bool ok = true;
    long pen_x = 0;  // 26.6
    long pen_y = 0;
    for (unsigned i = 0; i < count; ++i) {
      if (info[i].codepoint == 0) ok = false;  // .notdef
      const int index = static_cast<int>(i);
      if (index >= first && index <= last &&
          FT_Load_Glyph(face_, info[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        const long gx = (pen_x + pos[i].x_offset) / 64 + slot->bitmap_left;
        const long gy = -(pen_y + pos[i].y_offset) / 64 - slot->bitmap_top;
        for (unsigned r = 0; r < bm.rows; ++r) {
          for (unsigned c = 0; c < bm.width; ++c) {
            const long x = Canvas::kOriginX + gx + static_cast<long>(c);
            const long y = Canvas::kOriginY + gy + static_cast<long>(r);
            if (x < 0 || y < 0 || x >= Canvas::kWidth || y >= Canvas::kHeight) continue;
            unsigned char& p = canvas->pixels[static_cast<std::size_t>(y * Canvas::kWidth + x)];
            p = std::max(p, bm.buffer[static_cast<long>(r) * bm.pitch + static_cast<long>(c)]);
          }
        }
      }
      pen_x += pos[i].x_advance;
      pen_y += pos[i].y_advance;
    }
    hb_buffer_destroy(buffer);
    return ok ? static_cast<int>(count) : -1;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* font_ = nullptr;
  FT_F26Dot6 size_ = 0;
  hb_script_t script_ = HB_SCRIPT_COMMON;
  const char* language_ = "en";
};

// How a script's rendering maps onto the cell's rows: the band body_row ... kBaseRow - 1
// one to one; what lies above it pressed into kTopRow ... body_row - 1 where it needs more
// room, what lies below the baseline into kBaseRow ... kLowRow.
struct Vertical {
  int body_row;
  double body_dots;  // the rendering's body height in dots (kBaseRow - body_row)
};

// Maps canvas into a bitmap of width columns: rendering x x_left (relative to the origin,
// in rendering pixels) becomes the left edge of column 0, and x_scale narrows.
Bitmap Map(const Canvas& canvas, const Vertical& v, double x_left, double x_scale, int width,
           double* pressed) {
  Bitmap out(width);
  int x0, x1, y0, y1;
  *pressed = 1;
  if (!canvas.extent(&x0, &x1, &y0, &y1)) return out;
  const int n = kOversample;
  const double origin_y = Canvas::kOriginY;
  const double body_top = origin_y - (kBaseRow - v.body_row) * n;
  const double above = body_top - y0;
  const double below = y1 + 1 - origin_y;
  const double room_above = (v.body_row - kTopRow) * n;
  const double room_below = (kLowRow + 1 - kBaseRow) * n;
  const double sa = above > room_above ? room_above / above : 1.0;
  const double sb = below > room_below ? room_below / below : 1.0;
  *pressed = std::min(sa, sb);
  for (int oy = 0; oy < kRows; ++oy) {
    for (int ox = 0; ox < width; ++ox) {
      double sum = 0;
      for (int sy = 0; sy < n; ++sy) {
        const double hy = oy * n + sy + 0.5;
        double src_y = origin_y + (hy - kBaseRow * n);
        if (hy < v.body_row * n) src_y = body_top - (v.body_row * n - hy) / sa;
        if (hy > kBaseRow * n) src_y = origin_y + (hy - kBaseRow * n) / sb;
        for (int sx = 0; sx < n; ++sx) {
          const double hx = ox * n + sx + 0.5;
          const double src_x = Canvas::kOriginX + x_left + hx / x_scale;
          sum +=
              canvas.at(static_cast<int>(std::floor(src_x)), static_cast<int>(std::floor(src_y)));
        }
      }
      if (sum / (255.0 * n * n) >= kThreshold) out.set(oy, ox);
    }
  }
  return out;
}

// The rendering x of a canvas's first ink, relative to the origin.
double InkLeft(const Canvas& canvas) {
  int x0, x1, y0, y1;
  if (!canvas.extent(&x0, &x1, &y0, &y1)) return 0;
  return x0 - Canvas::kOriginX;
}
double InkWidth(const Canvas& canvas) {
  int x0, x1, y0, y1;
  if (!canvas.extent(&x0, &x1, &y0, &y1)) return 0;
  return x1 - x0 + 1;
}

// Packing drops blank columns wherever they stand, so a glyph of two separate strokes side
// by side (the ASCII double quote) would print as one heavy stroke. A gap is bridged
// instead with a hairline at the topmost row inked on both sides of it, which keeps the
// strokes apart on paper.
void Bridge(Bitmap* b) {
  const int first = b->first_inked();
  const int last = b->last_inked();
  for (int c = first + 1; c < last; ++c) {
    if (b->column_inked(c)) continue;
    int end = c;
    while (!b->column_inked(end)) ++end;
    for (int r = 0; r < kRows; ++r) {
      if (b->at(r, c - 1) != 0 && b->at(r, end) != 0) {
        for (int x = c; x < end; ++x) b->set(r, x);
        break;
      }
    }
    c = end;
  }
}

// One glyph rendered alone: its own ink from column 0, narrowed to kMaxCols if wider.
Bitmap RenderAlone(Renderer& r, const Vertical& v, const std::vector<std::uint32_t>& text,
                   const char* what, bool* ok) {
  Canvas canvas;
  if (r.draw(text, &canvas) < 0) {
    std::fprintf(stderr, "printfont: the font lacks a character of %s\n", what);
    *ok = false;
  }
  const double w = InkWidth(canvas) / kOversample;
  const double sx = w > kMaxCols ? kMaxCols / w : 1.0;
  double pressed = 1;
  Bitmap b = Map(canvas, v, InkLeft(canvas), sx, kMaxCols + 2, &pressed);
  if (sx < 0.999 || pressed < 0.999) {
    std::fprintf(stderr, "printfont: %s narrowed to %.2f, pressed to %.2f\n", what, sx, pressed);
  }
  Bridge(&b);
  return b.slice(std::max(0, b.first_inked()), b.last_inked() + 1);
}

// ---------------------------------------------------------------------------------------
// Borders, drawn on a period so that copies side by side continue each other: column c of
// a copy and column c of the next are the same column of one endless design.

struct Border {
  const char* name;
  int width;
  bool (*ink)(int c, int r);  // c: 0 ... width - 1
};

bool Band(int r, int top, int bottom) { return r >= top && r <= bottom; }
constexpr int kMid = 29;  // the middle row of the border designs (rows 19-39)

// clang-format off
const Border kBorders[] = {
  {"solid line", 16, [](int, int r) { return Band(r, 28, 30); }},
  {"double line", 16, [](int, int r) { return Band(r, 25, 26) || Band(r, 32, 33); }},
  {"thick and thin rule", 16, [](int, int r) { return Band(r, 24, 27) || Band(r, 31, 31); }},
  // Square dots on a hairline: the hairline keeps every column inked.
  {"dotted rule", 8, [](int c, int r) { return r == kMid || (c >= 2 && c <= 5 && Band(r, 28, 31)); }},
  {"wave", 24, [](int c, int r) {
     const double y = kMid - 5.0 * std::sin(2 * M_PI * (c + 0.5) / 24);
     return std::fabs(r - y) <= 1.3;
   }},
  {"zigzag", 16, [](int c, int r) {
     const int t = c < 8 ? c : 16 - c;  // 0 ... 8 ... 0
     const int y = kMid + 4 - t;
     return r >= y - 1 && r <= y + 1;
   }},
  // Oval links seen from the side alternating with links seen edge on, through each other.
  {"chain", 24, [](int c, int r) {
     const double dx = (c + 0.5 - 8.0) / 8.0, dy = (r + 0.5 - kMid - 0.5) / 5.0;
     const double e = dx * dx + dy * dy;
     const bool oval = e <= 1.0 && e >= 0.45;
     const bool edge = (c >= 14 || c <= 1) && Band(r, kMid - 1, kMid + 1);
     return oval || edge;
   }},
  // Diamonds point to point on a hairline.
  {"diamonds", 12, [](int c, int r) {
     const double d = std::fabs(c + 0.5 - 6.0) + std::fabs(r + 0.5 - kMid - 0.5);
     return d <= 6.0 || r == kMid;
   }},
  // The meander: a two-dot line that climbs, turns in and comes back down each period.
  {"greek key", 16, [](int c, int r) {
     const int top = 22, bottom = 36;
     if (Band(r, bottom - 1, bottom)) return true;                  // the ground line
     if (c <= 1 && Band(r, top, bottom)) return true;                // up
     if (Band(r, top, top + 1) && c <= 11) return true;               // over
     if (c >= 10 && c <= 11 && Band(r, top, top + 9)) return true;   // down
     if (Band(r, top + 8, top + 9) && c >= 5 && c <= 11) return true; // back
     if (c >= 5 && c <= 6 && Band(r, top + 4, top + 9)) return true;  // and in
     return false;
   }},
  // Round beads on a thread.
  {"beads", 10, [](int c, int r) {
     const double dx = c + 0.5 - 5.0, dy = r + 0.5 - kMid - 0.5;
     return dx * dx + dy * dy <= 13.0 || Band(r, kMid, kMid);
   }},
};
// clang-format on

Bitmap DrawBorder(const Border& b) {
  Bitmap out(b.width);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < b.width; ++c) {
      if (b.ink(c, r)) out.set(r, c);
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// The Tamil codes

struct TamilFont {
  Renderer* r;
  Vertical v;
  const celltext::SyllableTable* syllables;
  std::map<int, const tamilfont::GlyphRow*> rows;
};

std::string Hex(int code) {
  char s[8];
  std::snprintf(s, sizeof s, "0x%02X", code);
  return s;
}

// The two-cell units (ண, ழ, ஹ, கூ ...), each drawn whole in one of its two records, the
// other left empty. The printer puts two blank columns after every glyph it prints, but
// none after an empty one, so a letter cut into two records falls apart on paper while a
// whole one with an empty partner prints as the outline draws it. Where a part is shared,
// the whole letter goes into the record that is the unit's own: ண and ண் share the tail
// E2, ஹ/ஹ் the tail 80, க்ஷ/க்ஷ் the tail 81, ளு/ளூ the tail 92, so their leads hold the
// letters; ணு, ழு and ழூ share the lead D3, so their tails hold them (and D3, empty, can
// no longer make ழு read as ண). ணூ is ணு's tail with the UU tail mark after it.
struct Unit {
  unsigned char lead, tail;
  bool whole_in_lead;
};
// clang-format off
const Unit kUnits[] = {
  {0xD0, 0xE2, true},  {0xD6, 0xE2, true},   // ண ண்
  {0xDC, 0x80, true},  {0xDE, 0x80, true},   // ஹ ஹ்
  {0xDD, 0x81, true},  {0xDF, 0x81, true},   // க்ஷ க்ஷ்
  {0xC1, 0x92, true},  {0xD2, 0x92, true},   // ளு ளூ
  {0xD3, 0x96, false}, {0xD3, 0x95, false}, {0xD3, 0xA5, false},  // ணு ழு ழூ
  {0xC0, 0x83, true},                        // ஸ்ரீ
  {0xC2, 0xEF, true},  {0xD5, 0xFE, true},   // ழ ழ்
  {0xD4, 0x9A, true},                        // கூ
  {0xD1, 0xF8, true},                        // ஊ
};
// clang-format on

Bitmap Trim(const Bitmap& b) { return b.slice(std::max(0, b.first_inked()), b.last_inked() + 1); }

// Each unit rendered whole from its syllable (narrowed, like every glyph, to the columns
// the enlargement keeps) into its record, and its other record empty.
bool WholeUnits(TamilFont& t, std::map<int, Bitmap>* glyphs) {
  bool ok = true;
  for (const Unit& u : kUnits) {
    const auto it = t.syllables->find({u.lead, u.tail});
    if (it == t.syllables->end()) {
      std::fprintf(stderr, "printfont: no syllable for %s %s\n", Hex(u.lead).c_str(),
                   Hex(u.tail).c_str());
      return false;
    }
    const std::string what = "unit " + Hex(u.lead) + " " + Hex(u.tail);
    const Bitmap whole = RenderAlone(*t.r, t.v, it->second, what.c_str(), &ok);
    const int holder = u.whole_in_lead ? u.lead : u.tail;
    const int empty = u.whole_in_lead ? u.tail : u.lead;
    (*glyphs)[holder] = whole;
    (*glyphs)[empty] = Bitmap();
    if (std::getenv("PRINTFONT_DEBUG") != nullptr) {
      for (int r = kTopRow; r <= kLowRow; ++r) {
        for (int c = 0; c < whole.width; ++c) std::fputc(whole.at(r, c) ? '#' : '.', stderr);
        std::fputc('\n', stderr);
      }
      std::fputc('\n', stderr);
    }
  }
  return ok;
}

// The dir that puts a sign after a letter where the outline font puts it: the letter's and
// the sign's ink in one frame, the sign's first column against the letter's last one.
// Returns false when the pair shapes as one ligature (no separate sign to measure).
bool SignOffset(TamilFont& t, const std::vector<std::uint32_t>& pair, int* dir) {
  Canvas letter, sign, whole;
  const int n = t.r->draw(pair, &whole);
  if (n != 2) return false;
  t.r->draw(pair, &letter, 0, 0);
  t.r->draw(pair, &sign, 1, 1);
  const double left = InkLeft(whole);
  const int width = static_cast<int>(InkWidth(whole) / kOversample) + 4;
  double pressed = 1;
  const Bitmap l = Map(letter, t.v, left, 1.0, width, &pressed);
  const Bitmap s = Map(sign, t.v, left, 1.0, width, &pressed);
  *dir = s.first_inked() - l.last_inked() - 1 - kCharSpacing;
  return true;
}

// The UU tail mark 0x9D: what தூ has beyond து, with the dir that puts it there after து.
bool TailMark(TamilFont& t, Bitmap* mark, int* dir) {
  Canvas u, uu;
  t.r->draw({0x0BA4, 0x0BC1}, &u);
  t.r->draw({0x0BA4, 0x0BC2}, &uu);
  const double left = std::min(InkLeft(u), InkLeft(uu));
  const int width = static_cast<int>(InkWidth(uu) / kOversample) + 8;
  double pressed = 1;
  const Bitmap bu = Map(u, t.v, left, 1.0, width, &pressed);
  const Bitmap buu = Map(uu, t.v, left, 1.0, width, &pressed);
  const int end = bu.last_inked();
  Bitmap m = buu.slice(end + 1, width);
  if (m.first_inked() < 0) return false;
  *dir = (end + 1 + m.first_inked()) - end - 1 - kCharSpacing;
  *mark = m.slice(m.first_inked(), m.last_inked() + 1);
  return true;
}

bool MakeTamil(TamilFont& t, const std::vector<tamilfont::GlyphRow>& table, PrnCharInfo font[256]) {
  bool ok = true;
  std::map<int, Bitmap> glyphs;
  std::map<int, int> dirs;
  if (!WholeUnits(t, &glyphs)) ok = false;
  Bitmap mark;
  int mark_dir = 0;
  if (TailMark(t, &mark, &mark_dir)) {
    glyphs[0x9D] = mark;
    std::fprintf(stderr, "printfont: 0x9D dir %d\n", mark_dir);
    dirs[0x9D] = mark_dir;
  } else {
    std::fprintf(stderr, "printfont: no UU tail mark in தூ\n");
    ok = false;
  }
  // The signs after the letters they follow in the syllable table: ி ீ after the usual
  // consonants, ு ூ after the grantha letters.
  struct SignSample {
    int code;
    std::uint32_t sign;
    std::vector<std::uint32_t> letters;
  };
  const std::vector<std::uint32_t> consonants = {0x0B95, 0x0B9A, 0x0BAA, 0x0BAE, 0x0BAF,
                                                 0x0BB0, 0x0BB2, 0x0BB5, 0x0BA8, 0x0BA4};
  const std::vector<std::uint32_t> grantha = {0x0B9C, 0x0BB7, 0x0BB8};
  const SignSample samples[] = {{0xDA, 0x0BBF, consonants},
                                {0xDB, 0x0BC0, consonants},
                                {0xD7, 0x0BC1, grantha},
                                {0xD8, 0x0BC2, grantha}};
  for (const SignSample& s : samples) {
    std::vector<int> found;
    for (std::uint32_t letter : s.letters) {
      int d = 0;
      if (SignOffset(t, {letter, s.sign}, &d)) found.push_back(d);
    }
    if (found.empty() && s.code == 0xDB && dirs.count(0xDA) != 0) {
      // The font joins every letter with ீ into one ligature, but draws ி and ீ to attach
      // at the same place: ீ goes where ி goes, shifted as its ink lies from its origin.
      Canvas i, ii;
      t.r->draw({0x0BBF}, &i);
      t.r->draw({0x0BC0}, &ii);
      found.push_back(dirs[0xDA] +
                      static_cast<int>(std::lround((InkLeft(ii) - InkLeft(i)) / kOversample)));
    }
    if (found.empty()) {
      std::fprintf(stderr, "printfont: no separate sign %s to measure\n", Hex(s.code).c_str());
      ok = false;
      continue;
    }
    std::sort(found.begin(), found.end());
    dirs[s.code] = found[found.size() / 2];
    std::fprintf(stderr, "printfont: %s dir %d (from %d to %d)\n", Hex(s.code).c_str(),
                 dirs[s.code], found.front(), found.back());
  }
  // A sign looks as the font draws it after a letter (the font may place it otherwise
  // alone): ி after க, the separate ு ூ after ஜ; ீ, which the font always joins into one
  // ligature with the letter, as it stands alone.
  const std::pair<int, std::vector<std::uint32_t>> placed[] = {
      {0xDA, {0x0B95, 0x0BBF}}, {0xD7, {0x0B9C, 0x0BC1}}, {0xD8, {0x0B9C, 0x0BC2}}};
  for (const auto& [code, pair] : placed) {
    Canvas c;
    if (t.r->draw(pair, &c, 1, 1) != 2) continue;
    double pressed = 1;
    const Bitmap b = Map(c, t.v, InkLeft(c), 1.0, kMaxCols + 2, &pressed);
    glyphs[code] = Trim(b);
  }
  for (const tamilfont::GlyphRow& row : table) {
    if (glyphs.count(row.code) == 0) {
      if (row.kind == "part") {
        std::fprintf(stderr, "printfont: part %s belongs to no unit\n", Hex(row.code).c_str());
        ok = false;
        continue;
      }
      glyphs[row.code] = RenderAlone(*t.r, t.v, celltext::parse_code_points(row.unicode),
                                     (Hex(row.code) + " " + row.name).c_str(), &ok);
    }
    const Bitmap& b = glyphs[row.code];
    if (b.width > kMaxCols) {
      std::fprintf(stderr, "printfont: %s is %d columns wide\n", Hex(row.code).c_str(), b.width);
    }
    if (!Pack(b, &font[row.code], (Hex(row.code) + " " + row.name).c_str())) ok = false;
    font[row.code].dir = static_cast<signed char>(dirs.count(row.code) ? dirs[row.code] : 0);
  }
  return ok;
}

// ---------------------------------------------------------------------------------------
// Preview: lines printed as the printer prints them, in each font, and Font1's glyphs.

struct Sheet {
  int width, height;
  std::vector<unsigned char> rgb;
  Sheet(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w * h * 3), 255) {}
  void put(int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  void label(int x, int y, const std::string& s) {
    for (std::size_t k = 0; k < s.size(); ++k) {
      const unsigned char* g = platform::kCp437Font[static_cast<unsigned char>(s[k])];
      for (int gy = 0; gy < 16; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          if ((g[gy] >> (7 - gx)) & 1) put(x + static_cast<int>(k) * 8 + gx, y + gy, 0, 0, 160);
        }
      }
    }
  }
};

// Prints a line's bytes as the printer does: a glyph, then two blank columns unless it is
// the last; the five attaching codes first move the head by their dir; in an italic font
// the head goes back 3 columns after every gap. Dots land on the sheet at scale s.
void PrintLine(Sheet* sheet, const PrnCharInfo font[256], const std::vector<unsigned char>& line,
               bool italic, bool border, int x, int y, int s) {
  int head = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char g = line[i];
    if (g == ' ') {
      head += 16;
      continue;
    }
    if (g == 0x9D || g == 0xD7 || g == 0xD8 || g == 0xDA || g == 0xDB) head += font[g].dir;
    const PrnCharInfo& p = font[g];
    if (p.colcount == 0) continue;
    for (int c = 0; c < p.colcount; ++c) {
      for (int r = 0; r < kRows; ++r) {
        const unsigned char byte = p.dotcol[r / 24][(r % 24) / 8][c];
        if (((byte >> (7 - r % 8)) & 1) == 0) continue;
        for (int py = 0; py < s; ++py) {
          for (int px = 0; px < s; ++px)
            sheet->put(x + (head + c) * s + px, y + r * s + py, 0, 0, 0);
        }
      }
    }
    head += p.colcount;
    if (border) continue;
    if (i + 1 < line.size()) head += kCharSpacing;
    if (italic) head -= 3;
  }
}

// Unicode text in glyph codes: the longest syllable or single code that matches, in turn.
std::vector<unsigned char> Encode(const std::vector<std::uint32_t>& text,
                                  const celltext::SyllableTable& syllables,
                                  const std::vector<tamilfont::GlyphRow>& table) {
  std::vector<std::pair<std::vector<std::uint32_t>, std::vector<unsigned char>>> units;
  for (const auto& [bytes, cps] : syllables) units.push_back({cps, bytes});
  for (const tamilfont::GlyphRow& r : table) {
    if (r.kind != "part" && r.kind != "vowel_sign") {
      units.push_back(
          {celltext::parse_code_points(r.unicode), {static_cast<unsigned char>(r.code)}});
    }
  }
  std::vector<unsigned char> out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t best_len = 0;
    const std::vector<unsigned char>* best = nullptr;
    for (const auto& [cps, bytes] : units) {
      if (cps.size() > best_len && i + cps.size() <= text.size() &&
          std::equal(cps.begin(), cps.end(), text.begin() + static_cast<long>(i))) {
        best_len = cps.size();
        best = &bytes;
      }
    }
    if (best == nullptr) {
      if (text[i] < 128) out.push_back(static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    out.insert(out.end(), best->begin(), best->end());
    i += best_len;
  }
  return out;
}

std::vector<std::uint32_t> Utf8(const char* s) {
  std::vector<std::uint32_t> out;
  for (const auto* p = reinterpret_cast<const unsigned char*>(s); *p != 0;) {
    std::uint32_t cp = *p;
    int more = 0;
    if (cp >= 0xF0) {
      cp &= 0x07;
      more = 3;
    } else if (cp >= 0xE0) {
      cp &= 0x0F;
      more = 2;
    } else if (cp >= 0xC0) {
      cp &= 0x1F;
      more = 1;
    }
    ++p;
    for (int k = 0; k < more && *p != 0; ++k, ++p) cp = (cp << 6) | (*p & 0x3F);
    out.push_back(cp);
  }
  return out;
}

bool WritePreview(const std::string& path, const PrnCharInfo fonts[3][256],
                  const celltext::SyllableTable& syllables,
                  const std::vector<tamilfont::GlyphRow>& table) {
  const char* lines[] = {
      "The quick brown fox jumps over the lazy dog. 0123456789",
      "ABCDEFGHIJKLM NOPQRSTUVWXYZ !\"#$%&'()*+,-./:;<=>?@[\\]_`{|}~",
      "தமிழ் நாடு கூட்டம் ஊர் பூமி கிளி தீ",
      "ணூ ழூ ளூ ணு ழு ளு ண் ழ் ஹ க்ஷ ஸ்ரீ",
      "ஜுலை ஷூ ஸு நூல் தூது னூ ஙூ ஞூ",
      "கொ பெ மே நை ஆ ஈ உ ஊ எ ஏ ஐ ஒ ஓ ஃ",
  };
  constexpr int kScale = 2;
  constexpr int kLineWidth = 620;  // dots
  // Each font: its name, the lines at its line pitch, five strips of borders.
  int sections_h = 0;
  for (int f = 0; f < 3; ++f) {
    sections_h += 20 + static_cast<int>(std::size(lines)) * (f == 2 ? 72 : 36) * kScale +
                  5 * (f == 2 ? 46 : 24) * kScale + 16;
  }
  const int grid_cols = 16;
  const int cell_w = 52 * kScale, cell_h = 48 * kScale + 18;
  const int codes = 256;
  const int grid_h = (codes / grid_cols) * cell_h;
  Sheet sheet(kLineWidth * kScale + 40, 8 + sections_h + grid_h + 40);
  int y = 8;
  const char* names[] = {"Font1 (regular)", "Font2 (italic)", "Font3 (enlarged)"};
  for (int f = 0; f < 3; ++f) {
    sheet.label(8, y, names[f]);
    y += 20;
    const int pitch = f == 2 ? 72 : 36;  // the enlarged font needs a double line space
    for (const char* text : lines) {
      std::vector<unsigned char> bytes = Encode(Utf8(text), syllables, table);
      PrintLine(&sheet, fonts[f], bytes, f == 1, false, 20, y, kScale);
      for (int x = 20; x < sheet.width - 20; x += 4) sheet.put(x, y + 35 * kScale, 200, 120, 120);
      y += pitch * kScale;
    }
    // The borders, two to a row, each strip showing the rows the design may use.
    const int top = f == 2 ? 0 : kTopRow - 1;
    const int strip = f == 2 ? 46 : 24;
    for (int b = 0; b < 10; ++b) {
      const int w = fonts[f][b].colcount;
      std::vector<unsigned char> run(static_cast<std::size_t>(w > 0 ? 300 / w : 0),
                                     static_cast<unsigned char>(b));
      PrintLine(&sheet, fonts[f], run, false, true, 20 + (b % 2) * 310 * kScale,
                y + ((b / 2) * strip - top) * kScale, kScale);
    }
    y += 5 * strip * kScale + 16;
  }
  for (int code = 0; code < codes; ++code) {
    const int gx = 20 + (code % grid_cols) * cell_w;
    const int gy = y + (code / grid_cols) * cell_h;
    char label[8];
    std::snprintf(label, sizeof label, "%02X", code);
    sheet.label(gx, gy, label);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < 50; ++c) {
        const bool guide = r == kBaseRow || r == kTopRow - 1 || r == 40 || c == kMaxCols;
        for (int py = 0; py < kScale; ++py) {
          for (int px = 0; px < kScale; ++px) {
            if (guide) sheet.put(gx + c * kScale + px, gy + 18 + r * kScale + py, 210, 220, 255);
          }
        }
      }
    }
    PrintLine(&sheet, fonts[0], {static_cast<unsigned char>(code)}, false, true, gx, gy + 18,
              kScale);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(sheet.width);
  image.height = static_cast<png_uint_32>(sheet.height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, sheet.rgb.data(), 0, nullptr);
  png_image_free(&image);
  return ok != 0;
}

// ---------------------------------------------------------------------------------------

struct Options {
  std::string latin, tamil, glyphs, syllables, output_dir, preview;
};

bool Arg(const char* a, const char* name, std::string* out) {
  const std::size_t n = std::strlen(name);
  if (std::strncmp(a, name, n) != 0) return false;
  *out = a + n;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    if (!Arg(argv[i], "--latin=", &o.latin) && !Arg(argv[i], "--tamil=", &o.tamil) &&
        !Arg(argv[i], "--glyphs=", &o.glyphs) && !Arg(argv[i], "--syllables=", &o.syllables) &&
        !Arg(argv[i], "--output-dir=", &o.output_dir) && !Arg(argv[i], "--preview=", &o.preview)) {
      std::fprintf(stderr, "printfont: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  if (o.latin.empty() || o.tamil.empty() || o.glyphs.empty() || o.syllables.empty() ||
      o.output_dir.empty()) {
    std::fprintf(stderr,
                 "usage: printfont --latin=TTF --tamil=TTF --glyphs=TSV --syllables=TSV\n"
                 "                 --output-dir=DIR [--preview=PNG]\n");
    return 2;
  }
  tamilfont::Errors errors;
  const std::vector<tamilfont::GlyphRow> table = tamilfont::read_glyph_table(o.glyphs, &errors);
  for (const std::string& m : errors.messages()) std::fprintf(stderr, "%s\n", m.c_str());
  if (errors.failed()) return 1;
  const celltext::SyllableTable syllables = celltext::read_syllables(o.syllables);

  std::string error;
  Renderer latin;
  if (!latin.open(o.latin, 'd', kLatinAscent, HB_SCRIPT_LATIN, "en", &error)) {
    std::fprintf(stderr, "printfont: %s\n", error.c_str());
    return 1;
  }
  const int latin_body = kBaseRow - static_cast<int>(std::lround(latin.ascent_of('x')));
  Renderer tamil;
  if (!tamil.open(o.tamil, 0x0BAA, kBaseRow - kTamilBodyRow, HB_SCRIPT_TAMIL, "ta", &error)) {
    std::fprintf(stderr, "printfont: %s\n", error.c_str());
    return 1;
  }
  std::fprintf(stderr, "printfont: %s em %.1f dots, %s em %.1f dots\n", latin.family().c_str(),
               latin.em_dots(), tamil.family().c_str(), tamil.em_dots());

  static PrnCharInfo fonts[3][256];
  bool ok = true;
  for (int b = 0; b < 10; ++b) {
    if (!Pack(DrawBorder(kBorders[b]), &fonts[0][b], kBorders[b].name)) ok = false;
  }
  const Vertical latin_v{latin_body, static_cast<double>(kBaseRow - latin_body)};
  for (int c = 33; c <= 126; ++c) {
    char what[32];
    std::snprintf(what, sizeof what, "ASCII '%c'", c);
    const Bitmap b = RenderAlone(latin, latin_v, {static_cast<std::uint32_t>(c)}, what, &ok);
    if (!Pack(b, &fonts[0][c], what)) ok = false;
  }
  TamilFont t{
      &tamil, {kTamilBodyRow, static_cast<double>(kBaseRow - kTamilBodyRow)}, &syllables, {}};
  if (!MakeTamil(t, table, fonts[0])) ok = false;
  if (!ok) return 1;

  DeriveItalics(fonts[0], fonts[1]);
  DeriveEnlarged(fonts[0], fonts[2]);
  for (int f = 0; f < 3; ++f) {
    const std::string path = o.output_dir + "/Font" + std::to_string(f + 1) + ".TFN";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file != nullptr &&
                         std::fwrite(fonts[f], sizeof(PrnCharInfo), 256, file) == 256 &&
                         std::fclose(file) == 0;
    if (!written) {
      std::fprintf(stderr, "printfont: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  if (!o.preview.empty() && !WritePreview(o.preview, fonts, syllables, table)) {
    std::fprintf(stderr, "printfont: cannot write %s\n", o.preview.c_str());
    return 1;
  }
  return 0;
}
