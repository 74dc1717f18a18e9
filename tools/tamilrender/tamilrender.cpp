// SPDX-License-Identifier: MIT
// tamilrender: renders the Tamil screen font's glyph codes from an outline font, as a
// starting point for drawing the bitmaps and as the reference the font's tests compare with;
// and draws block files enlarged, side by side, for the designer to look at.
//
//   tamilrender render --font=TTF --glyphs=GLYPHS.tsv --syllables=SYLLABLES.tsv
//                      [--grey] [--body=ROW] [--baseline=ROW] [--threshold=F] [--note=TEXT]
//                      --output=OUT.txt
//   tamilrender preview [--scale=N] [--columns=N] [--only=HEX,...] --glyphs=GLYPHS.tsv
//                       --output=OUT.png BLOCKS.txt [BLOCKS.txt ...]
//
// render writes one block per code of the glyph table (the format of tools/tamilfont's
// glyph_blocks.h): '#' where the coverage reaches --threshold (0.45), or with --grey the
// coverage in ninths.
// What a code's cell shows is rendered from the text that contains it:
//   - a letter, a syllable or the aytham: its Unicode (shaped with HarfBuzz, so that the
//     font's ligatures for கு, டி and the like are used), centred in columns 1-7 (column 0
//     is the space between letters);
//   - a vowel sign: the sign's own glyph; ி, ீ and the separate ு, ூ against the left
//     edge, where they meet the letter before them, ா ெ ே ை centred like a letter;
//   - a lead or tail part: the whole two-cell unit it belongs to (a row of the syllable
//     table) fitted to columns 1-15 of two cells, and the code's own cell cut out of it.
// All codes share one pixel size, chosen so that the body of ப fills scan lines --body
// (4) to --baseline - 1 (11), and one baseline; a text too wide for its cells is narrowed,
// and what reaches above the bodies or below the baseline further than scan lines 1-15
// allow is pressed into them, never cut off, while the bodies keep their size.
//
// preview draws, for each code, its glyph from every block file given, left to right,
// enlarged with a pixel grid and the code in hex above: the font beside its reference.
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
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cell_text.h"
#include "core/cp437_font.h"
#include "glyph_blocks.h"

namespace {

using tamilfont::GlyphBlock;
using tamilfont::GlyphRow;
using tamilfont::kColumns;
using tamilfont::kRows;

constexpr int kOversample = 8;  // rendering pixels per cell pixel, each way

// ---------------------------------------------------------------------------------------
// Command line and tables

struct Options {
  std::string mode;
  std::string font;
  std::string glyphs;
  std::string syllables;
  std::string output;
  std::string note;
  bool grey = false;
  int body = 4;       // the top scan line of the letter bodies
  int baseline = 12;  // the first scan line below the baseline
  double threshold = 0.45;
  int scale = 6;
  int columns = 8;
  std::vector<int> only;  // preview: just these codes
  std::vector<std::string> inputs;
};

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

[[noreturn]] void usage() {
  std::fprintf(
      stderr,
      "usage: tamilrender render --font=TTF --glyphs=TSV --syllables=TSV [--grey]\n"
      "                          [--body=ROW] [--baseline=ROW] [--threshold=F]\n"
      "                          [--note=TEXT] --output=OUT.txt\n"
      "       tamilrender preview [--scale=N] [--columns=N] [--only=HEX,...] --glyphs=TSV\n"
      "                           --output=OUT.png BLOCKS.txt...\n");
  std::exit(2);
}

Options parse_options(int argc, char** argv) {
  Options o;
  if (argc < 2) usage();
  o.mode = argv[1];
  if (o.mode != "render" && o.mode != "preview") usage();
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) { return a.substr(std::string(name).size()); };
    if (starts_with(a, "--font=")) {
      o.font = value("--font=");
    } else if (starts_with(a, "--glyphs=")) {
      o.glyphs = value("--glyphs=");
    } else if (starts_with(a, "--syllables=")) {
      o.syllables = value("--syllables=");
    } else if (starts_with(a, "--output=")) {
      o.output = value("--output=");
    } else if (starts_with(a, "--note=")) {
      o.note = value("--note=");
    } else if (a == "--grey") {
      o.grey = true;
    } else if (starts_with(a, "--body=")) {
      o.body = std::atoi(value("--body=").c_str());
    } else if (starts_with(a, "--baseline=")) {
      o.baseline = std::atoi(value("--baseline=").c_str());
    } else if (starts_with(a, "--threshold=")) {
      o.threshold = std::atof(value("--threshold=").c_str());
    } else if (starts_with(a, "--scale=")) {
      o.scale = std::atoi(value("--scale=").c_str());
    } else if (starts_with(a, "--only=")) {
      std::istringstream list(value("--only="));
      std::string item;
      while (std::getline(list, item, ',')) {
        o.only.push_back(static_cast<int>(std::strtol(item.c_str(), nullptr, 16)));
      }
    } else if (starts_with(a, "--columns=")) {
      o.columns = std::atoi(value("--columns=").c_str());
    } else if (starts_with(a, "--")) {
      std::fprintf(stderr, "tamilrender: unknown option %s\n", a.c_str());
      usage();
    } else {
      o.inputs.push_back(a);
    }
  }
  if (o.glyphs.empty() || o.output.empty()) usage();
  if (o.mode == "render" && (o.font.empty() || o.syllables.empty())) usage();
  if (o.mode == "preview" && o.inputs.empty()) usage();
  if (o.body < 2 || o.baseline < o.body + 4 || o.baseline > 15 || o.threshold <= 0 ||
      o.threshold >= 1 || o.scale < 1 || o.scale > 32 || o.columns < 1 || o.columns > 64) {
    std::fprintf(stderr, "tamilrender: a size option is out of range\n");
    std::exit(2);
  }
  return o;
}

// ---------------------------------------------------------------------------------------
// Rendering

// A grey picture at the rendering resolution, 0-255, with its origin on the baseline.
struct Canvas {
  int width = 0;
  int height = 0;
  int origin_x = 0;  // where the pen starts
  int origin_y = 0;  // the baseline
  std::vector<unsigned char> pixels;
  unsigned char at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

class Renderer {
 public:
  // Opens the font at the size where the body of ப is body_px rendering pixels tall.
  bool open(const std::string& path, int body_px, std::string* error) {
    if (FT_Init_FreeType(&library_) != 0) {
      *error = "cannot start FreeType";
      return false;
    }
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
      *error = "cannot open the font " + path;
      return false;
    }
    // Measure at a trial size, then scale: outlines scale linearly.
    constexpr long kTrial = 100;
    if (FT_Set_Pixel_Sizes(face_, 0, kTrial) != 0 ||
        FT_Load_Char(face_, 0x0BAA, FT_LOAD_NO_HINTING) != 0 || face_->glyph->metrics.height <= 0) {
      *error = "cannot measure the letter PA (U+0BAA) in the font";
      return false;
    }
    const double trial_body = static_cast<double>(face_->glyph->metrics.height) / 64.0;
    const auto size = static_cast<FT_F26Dot6>(std::lround(64.0 * kTrial * body_px / trial_body));
    if (FT_Set_Char_Size(face_, 0, size, 72, 72) != 0) {
      *error = "cannot set the font's size";
      return false;
    }
    em_px_ = static_cast<double>(size) / 64.0 / kOversample;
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
  double em_px() const { return em_px_; }  // the size in cell pixels

  // Shapes text and draws it; false when the font lacks one of its characters.
  bool draw(const std::vector<std::uint32_t>& text, Canvas* canvas) {
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::uint32_t cp : text) hb_buffer_add(buffer, cp, 0);
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    hb_buffer_set_script(buffer, HB_SCRIPT_TAMIL);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, hb_language_from_string("ta", -1));
    // A sign shaped alone must stay a sign, not sit on a dotted circle.
    hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE);
    hb_shape(font_, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

    const int extent = kRows * kOversample * 4;
    canvas->width = extent * 2;
    canvas->height = extent;
    canvas->origin_x = extent / 2;
    canvas->origin_y = extent / 2;
    canvas->pixels.assign(
        static_cast<std::size_t>(canvas->width) * static_cast<std::size_t>(canvas->height), 0);
    bool ok = true;
    long pen_x = 0;  // 26.6
    long pen_y = 0;
    for (unsigned i = 0; i < count; ++i) {
      if (info[i].codepoint == 0) ok = false;  // .notdef: the font lacks a character
      if (FT_Load_Glyph(face_, info[i].codepoint, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
        ok = false;
        continue;
      }
      const FT_GlyphSlot slot = face_->glyph;
      const FT_Bitmap& bm = slot->bitmap;
      const long gx = (pen_x + pos[i].x_offset) / 64 + slot->bitmap_left;
      const long gy = -(pen_y + pos[i].y_offset) / 64 - slot->bitmap_top;
      for (unsigned r = 0; r < bm.rows; ++r) {
        for (unsigned c = 0; c < bm.width; ++c) {
          const long x = canvas->origin_x + gx + static_cast<long>(c);
          const long y = canvas->origin_y + gy + static_cast<long>(r);
          if (x < 0 || y < 0 || x >= canvas->width || y >= canvas->height) continue;
          unsigned char& p = canvas->pixels[static_cast<std::size_t>(y * canvas->width + x)];
          p = std::max(p, bm.buffer[static_cast<long>(r) * bm.pitch + static_cast<long>(c)]);
        }
      }
      pen_x += pos[i].x_advance;
      pen_y += pos[i].y_advance;
    }
    hb_buffer_destroy(buffer);
    return ok;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* font_ = nullptr;
  double em_px_ = 0;
};

// Where a text goes in its cells.
enum class Align { centre, left };

// Maps the ink of canvas into cells x 8 pixels and returns the coverage 0-1 of each pixel,
// row-major. The ink goes into columns 1 ... width - 1, column 0 being the space before a
// letter, or with Align::left into columns 0 ... width - 2, against the letter before;
// narrowed to fit, or with stretch widened to fill them. Scan lines body ... baseline - 1
// show the letter bodies one to one (body_px rendering pixels above the baseline); ink above
// them is pressed into scan lines 1 ... body - 1 where it needs more, ink below the baseline
// into baseline ... 15.
std::vector<double> fit(const Canvas& canvas, int cells, Align align, bool stretch, int body,
                        int baseline, double* x_scale, double* y_scale) {
  int x0 = canvas.width, x1 = -1, y0 = canvas.height, y1 = -1;
  for (int y = 0; y < canvas.height; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      if (canvas.at(x, y) >= 32) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  const int n = kOversample;
  const int out_w = cells * kColumns;
  std::vector<double> cover(static_cast<std::size_t>(out_w * kRows), 0.0);
  *x_scale = 1;
  *y_scale = 1;
  if (x1 < 0) return cover;
  // Width: a letter leaves its first column free, as the space after the one before.
  const double room_w = (out_w - 1) * n;
  const double ink_w = x1 - x0 + 1;
  const double sx = stretch ? room_w / ink_w : std::min(1.0, room_w / ink_w);
  // Height: the body band one to one, what lies above and below it pressed if it must be.
  const double body_top = canvas.origin_y - (baseline - body) * n;  // rendering y
  const double above = body_top - y0;
  const double below = y1 + 1 - canvas.origin_y;
  const double sa = above > (body - 1) * n ? (body - 1) * n / above : 1.0;
  const double sb = below > (kRows - baseline) * n ? (kRows - baseline) * n / below : 1.0;
  const double left = align == Align::left ? 0.0 : n + (room_w - ink_w * sx) / 2;
  *x_scale = sx;
  *y_scale = std::min(sa, sb);
  for (int oy = 0; oy < kRows; ++oy) {
    for (int ox = 0; ox < out_w; ++ox) {
      double sum = 0;
      for (int sy_i = 0; sy_i < n; ++sy_i) {
        const double hy = oy * n + sy_i + 0.5;  // output position, rendering units
        double src_y = canvas.origin_y + (hy - baseline * n);
        if (hy < body * n) src_y = body_top - (body * n - hy) / sa;
        if (hy > baseline * n) src_y = canvas.origin_y + (hy - baseline * n) / sb;
        for (int sx_i = 0; sx_i < n; ++sx_i) {
          const double hx = ox * n + sx_i + 0.5;
          const double src_x = x0 + (hx - left) / sx;
          sum +=
              canvas.at(static_cast<int>(std::floor(src_x)), static_cast<int>(std::floor(src_y)));
        }
      }
      cover[static_cast<std::size_t>(oy * out_w + ox)] = sum / (255.0 * n * n);
    }
  }
  return cover;
}

int render(const Options& o) {
  tamilfont::Errors errors;
  const std::vector<GlyphRow> table = tamilfont::read_glyph_table(o.glyphs, &errors);
  for (const std::string& m : errors.messages()) std::fprintf(stderr, "%s\n", m.c_str());
  if (errors.failed()) return 1;
  const celltext::SyllableTable syllables = celltext::read_syllables(o.syllables);
  std::map<int, const GlyphRow*> by_code;
  for (const GlyphRow& r : table) by_code[r.code] = &r;

  Renderer renderer;
  std::string error;
  if (!renderer.open(o.font, (o.baseline - o.body) * kOversample, &error)) {
    std::fprintf(stderr, "tamilrender: %s\n", error.c_str());
    return 1;
  }

  std::ostringstream out;
  out << "; The Tamil screen font's glyph codes as the outline font " << renderer.family()
      << " draws them,\n"
      << "; rendered by tools/tamilrender ("
      << (o.grey ? "grey levels: coverage in ninths, " : "ink where at least ")
      << (o.grey ? "'#' full" : std::to_string(std::lround(o.threshold * 100)) + " % covered")
      << "; bodies on scan lines " << o.body << "-" << o.baseline - 1 << ", em "
      << static_cast<double>(std::lround(renderer.em_px() * 10)) / 10.0 << " px).\n";
  if (!o.note.empty()) out << "; " << o.note << "\n";
  out << "; Do not edit: render again. The format: tools/tamilfont/glyph_blocks.h.\n";

  bool ok = true;
  for (const GlyphRow& row : table) {
    celltext::CellText cell;
    if (!celltext::cell_text(row, syllables, &cell, &error)) {
      std::fprintf(stderr, "tamilrender: %s\n", error.c_str());
      ok = false;
      continue;
    }
    const std::vector<std::uint32_t>& text = cell.text;
    const int cells = cell.cells;
    const Align align = cell.joins_left ? Align::left : Align::centre;
    Canvas canvas;
    if (!renderer.draw(text, &canvas)) {
      std::fprintf(stderr, "tamilrender: the font lacks a character of 0x%02X %s\n", row.code,
                   row.name.c_str());
      ok = false;
    }
    double sx = 1, sy = 1;
    const std::vector<double> cover =
        fit(canvas, cells, align, cells > 1, o.body, o.baseline, &sx, &sy);
    GlyphBlock block;
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) {
        const double c =
            cover[static_cast<std::size_t>(y * cells * kColumns + cell.cell * kColumns + x)];
        unsigned char level = 0;
        if (o.grey) {
          level = static_cast<unsigned char>(std::lround(std::min(1.0, c) * tamilfont::kFullInk));
        } else {
          level = c >= o.threshold ? tamilfont::kFullInk : 0;
        }
        block.levels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = level;
      }
    }
    out << "\n" << tamilfont::block_header(row.code, row.name) << "\n";
    for (const auto& levels : block.levels) out << tamilfont::block_row(levels, o.grey) << "\n";
    if (sx < 0.999 || sy < 0.999) {
      std::fprintf(stderr, "0x%02X narrowed to %.2f, pressed to %.2f above or below\n", row.code,
                   sx, sy);
    }
  }
  std::ofstream file(o.output, std::ios::binary);
  file << out.str();
  if (!file) {
    std::fprintf(stderr, "tamilrender: cannot write %s\n", o.output.c_str());
    return 1;
  }
  return ok ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// Preview

int preview(const Options& o) {
  tamilfont::Errors errors;
  std::vector<GlyphRow> table = tamilfont::read_glyph_table(o.glyphs, &errors);
  if (!o.only.empty()) {
    std::vector<GlyphRow> chosen;
    for (int code : o.only) {
      for (const GlyphRow& r : table) {
        if (r.code == code) chosen.push_back(r);
      }
    }
    table = chosen;
  }
  std::vector<std::map<int, GlyphBlock>> files;
  for (const std::string& path : o.inputs) {
    std::map<int, GlyphBlock> blocks;
    for (const GlyphBlock& b : tamilfont::read_blocks(path, true, &errors)) blocks[b.code] = b;
    files.push_back(blocks);
  }
  for (const std::string& m : errors.messages()) std::fprintf(stderr, "%s\n", m.c_str());
  if (errors.failed()) return 1;

  const int s = o.scale;
  const int glyph_w = kColumns * s + 1;
  const int glyph_h = kRows * s + 1;
  const int gap = 2 * s;
  const int label_h = 18;
  const int item_w = static_cast<int>(files.size()) * glyph_w + gap;
  const int item_h = label_h + glyph_h + gap;
  const int n = static_cast<int>(table.size());
  const int rows = (n + o.columns - 1) / o.columns;
  const int width = o.columns * item_w + gap;
  const int height = rows * item_h + gap;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height) * 3, 255);
  auto put = [&](int x, int y, unsigned char r, unsigned char g, unsigned char b) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char* p = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    p[0] = r;
    p[1] = g;
    p[2] = b;
  };
  for (int i = 0; i < n; ++i) {
    const int ix = gap + (i % o.columns) * item_w;
    const int iy = gap + (i / o.columns) * item_h;
    char label[8];
    std::snprintf(label, sizeof label, "%02X", table[static_cast<std::size_t>(i)].code);
    for (int k = 0; label[k] != 0; ++k) {
      const unsigned char* g = platform::kCp437Font[static_cast<unsigned char>(label[k])];
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          if ((g[y] >> (7 - x)) & 1) put(ix + k * 8 + x, iy + y, 0, 0, 160);
        }
      }
    }
    for (std::size_t f = 0; f < files.size(); ++f) {
      const int gx = ix + static_cast<int>(f) * glyph_w;
      const int gy = iy + label_h;
      const auto it = files[f].find(table[static_cast<std::size_t>(i)].code);
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
          int level = 0;
          if (it != files[f].end()) {
            level = it->second.levels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
          }
          const auto v = static_cast<unsigned char>(255 - level * 255 / tamilfont::kFullInk);
          // The baseline zone of scan line 0 and the cell's last column in a faint tint.
          const bool edge = y == 0 || x == kColumns - 1;
          for (int py = 1; py < s; ++py) {
            for (int px = 1; px < s; ++px) {
              if (level == 0 && edge) {
                put(gx + x * s + px, gy + y * s + py, 240, 235, 225);
              } else {
                put(gx + x * s + px, gy + y * s + py, v, v, v);
              }
            }
          }
        }
      }
      for (int y = 0; y <= kRows; ++y) {
        for (int x = 0; x < glyph_w; ++x) {
          const unsigned char c = (y == 4 || y == 12) ? 120 : 200;
          put(gx + x, gy + y * s, c, c, 255);
        }
      }
      for (int x = 0; x <= kColumns; ++x) {
        for (int y = 0; y < glyph_h; ++y) put(gx + x * s, gy + y, 200, 200, 255);
      }
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, o.output.c_str(), 0, rgb.data(), 0, nullptr);
  png_image_free(&image);
  if (ok == 0) {
    std::fprintf(stderr, "tamilrender: cannot write %s\n", o.output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse_options(argc, argv);
  return o.mode == "render" ? render(o) : preview(o);
}
