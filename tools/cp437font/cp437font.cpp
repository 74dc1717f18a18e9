// SPDX-License-Identifier: MIT
// cp437font: builds the emulated VGA adapter's built-in character set from PSF console fonts.
//
//   cp437font [--preview] [--output=FILE --package=TEXT --license=TEXT] FONT...
//
// For every code 1-254 it looks through the fonts, in the order given, for the 8 x 16 glyph
// that depicts what code page 437 shows at that code (kCp437Unicode), failing that for one of
// a character of the same shape (kAlternates), and writes the 256 glyphs as the C++ table
// kCp437Font. Codes 0 and 255 are blank. --preview prints the chosen glyphs as
// text pictures instead of (or besides) writing the table, to check them by eye.
//
// FONT is a PSF 1 or PSF 2 file, gzip-compressed or not, with a Unicode table: without one
// nothing says which glyph depicts what. The --package and --license texts go into the opening
// comment of the generated file, so that the table always says where its shapes come from.
//
// Exit status: 0 done, 1 a font could not be used or the output not written, 2 bad usage.

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/cp437_unicode.h"

namespace {

constexpr int kRows = 16;                        // scan lines of a glyph
constexpr std::size_t kMaxFontBytes = 1u << 24;  // far above any console font; stops a runaway read

// Codes whose usual Unicode equivalent console fonts rarely have, and the character that
// shows the same shape. The Linux console's code page 437 map lists both for these codes:
// the PC draws a full-height black triangle there, which is what U+25B6 and U+25C0 are.
// clang-format off
struct Alternate {
  int code;
  char32_t unicode;
};
constexpr Alternate kAlternates[] = {
  {0x10, 0x25B6},  // U+25BA black right-pointing pointer
  {0x11, 0x25C0},  // U+25C4 black left-pointing pointer
};
// clang-format on

struct Font {
  std::string name;                                // file name without its directory
  std::vector<std::vector<unsigned char>> glyphs;  // kRows bytes each, bit 7 leftmost
  // The glyph each character is drawn with. A glyph counts only for the first character its
  // Unicode entry lists: the ones after it are the font maker's stand-ins (a single-line
  // corner for a double-line one, an arrow for a triangle), which would put the wrong shape
  // on the screen.
  std::map<char32_t, std::size_t> glyph_of;
};

struct Choice {
  const Font* font = nullptr;  // null: the code is blank
  std::size_t glyph = 0;       // index in font->glyphs
  char32_t unicode = 0;        // the character looked up
  char32_t wanted = 0;         // what code page 437 shows there
};

std::string base_name(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads a whole file, inflating it when it is gzip-compressed (zlib reads plain files as
// they are).
bool read_file(const std::string& path, std::vector<unsigned char>* out, std::string* error) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) {
    *error = path + ": " + (errno != 0 ? std::strerror(errno) : "cannot open");
    return false;
  }
  out->clear();
  unsigned char buf[65536];
  for (;;) {
    int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      int code = 0;
      const char* msg = gzerror(f, &code);
      *error = path + ": " + (code == Z_ERRNO ? std::strerror(errno) : msg);
      gzclose(f);
      return false;
    }
    if (n == 0) break;
    out->insert(out->end(), buf, buf + n);
    if (out->size() > kMaxFontBytes) {
      *error = path + ": too large for a console font";
      gzclose(f);
      return false;
    }
  }
  gzclose(f);
  return true;
}

std::uint32_t le32(const std::vector<unsigned char>& d, std::size_t at) {
  return static_cast<std::uint32_t>(d[at]) | static_cast<std::uint32_t>(d[at + 1]) << 8 |
         static_cast<std::uint32_t>(d[at + 2]) << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

void note_first(Font* font, std::size_t glyph, char32_t c, bool* have_first) {
  if (*have_first) return;
  *have_first = true;
  font->glyph_of.emplace(c, glyph);  // an earlier glyph listing the same character wins
}

// PSF 1: a 4-byte header, 256 or 512 glyphs of `height` bytes, then per glyph 16-bit
// characters up to 0xFFFF, sequences of combining characters introduced by 0xFFFE.
bool parse_psf1(const std::vector<unsigned char>& d, Font* font, std::string* error) {
  constexpr unsigned kMode512 = 0x01;
  constexpr unsigned kModeHasTable = 0x02;
  constexpr unsigned kModeHasSeq = 0x04;
  unsigned mode = d[2];
  unsigned height = d[3];
  if (height != kRows) {
    *error = font->name + ": glyphs are 8 x " + std::to_string(height) + ", not 8 x 16";
    return false;
  }
  if ((mode & (kModeHasTable | kModeHasSeq)) == 0) {
    *error = font->name + ": no Unicode table";
    return false;
  }
  std::size_t count = (mode & kMode512) != 0 ? 512 : 256;
  std::size_t pos = 4;
  if (d.size() < pos + count * kRows) {
    *error = font->name + ": truncated glyph data";
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    font->glyphs.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(pos + i * kRows),
                              d.begin() + static_cast<std::ptrdiff_t>(pos + (i + 1) * kRows));
  }
  pos += count * kRows;
  for (std::size_t i = 0; i < count; ++i) {
    bool in_sequence = false;
    bool have_first = false;
    for (;;) {
      if (pos + 2 > d.size()) {
        *error = font->name + ": truncated Unicode table";
        return false;
      }
      char32_t c = static_cast<char32_t>(d[pos] | d[pos + 1] << 8);
      pos += 2;
      if (c == 0xFFFF) break;
      if (c == 0xFFFE) {
        in_sequence = true;
        continue;
      }
      if (!in_sequence) note_first(font, i, c, &have_first);
    }
  }
  return true;
}

// Decodes one UTF-8 character at d[*pos], moving *pos past it.
bool decode_utf8(const std::vector<unsigned char>& d, std::size_t* pos, char32_t* out) {
  unsigned char b = d[*pos];
  int extra = 0;
  char32_t c = 0;
  if (b < 0x80) {
    c = b;
  } else if ((b & 0xE0) == 0xC0) {
    c = b & 0x1Fu;
    extra = 1;
  } else if ((b & 0xF0) == 0xE0) {
    c = b & 0x0Fu;
    extra = 2;
  } else if ((b & 0xF8) == 0xF0) {
    c = b & 0x07u;
    extra = 3;
  } else {
    return false;
  }
  if (*pos + 1 + static_cast<std::size_t>(extra) > d.size()) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char cont = d[*pos + static_cast<std::size_t>(k)];
    if ((cont & 0xC0) != 0x80) return false;
    c = c << 6 | (cont & 0x3Fu);
  }
  *pos += 1 + static_cast<std::size_t>(extra);
  *out = c;
  return true;
}

// PSF 2: a 32-byte (or longer) header of little-endian words, the glyphs, then per glyph
// UTF-8 characters up to 0xFF, sequences introduced by 0xFE.
bool parse_psf2(const std::vector<unsigned char>& d, Font* font, std::string* error) {
  constexpr std::uint32_t kFlagHasTable = 0x01;
  if (d.size() < 32) {
    *error = font->name + ": truncated header";
    return false;
  }
  std::uint32_t header_size = le32(d, 8);
  std::uint32_t flags = le32(d, 12);
  std::uint32_t count = le32(d, 16);
  std::uint32_t bytes_per_glyph = le32(d, 20);
  std::uint32_t height = le32(d, 24);
  std::uint32_t width = le32(d, 28);
  if (width != 8 || height != kRows || bytes_per_glyph != kRows) {
    *error = font->name + ": glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
             ", not 8 x 16";
    return false;
  }
  if ((flags & kFlagHasTable) == 0) {
    *error = font->name + ": no Unicode table";
    return false;
  }
  if (header_size < 32 || count == 0 || count > 65536 ||
      d.size() < std::size_t{header_size} + std::size_t{count} * kRows) {
    *error = font->name + ": bad header or truncated glyph data";
    return false;
  }
  std::size_t pos = header_size;
  for (std::size_t i = 0; i < count; ++i) {
    font->glyphs.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(pos + i * kRows),
                              d.begin() + static_cast<std::ptrdiff_t>(pos + (i + 1) * kRows));
  }
  pos += std::size_t{count} * kRows;
  for (std::size_t i = 0; i < count; ++i) {
    bool in_sequence = false;
    bool have_first = false;
    for (;;) {
      if (pos >= d.size()) {
        *error = font->name + ": truncated Unicode table";
        return false;
      }
      if (d[pos] == 0xFF) {
        ++pos;
        break;
      }
      if (d[pos] == 0xFE) {
        ++pos;
        in_sequence = true;
        continue;
      }
      char32_t c = 0;
      if (!decode_utf8(d, &pos, &c)) {
        *error = font->name + ": bad UTF-8 in the Unicode table";
        return false;
      }
      if (!in_sequence) note_first(font, i, c, &have_first);
    }
  }
  return true;
}

bool load_font(const std::string& path, Font* font, std::string* error) {
  std::vector<unsigned char> d;
  if (!read_file(path, &d, error)) return false;
  font->name = base_name(path);
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) return parse_psf1(d, font, error);
  if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    return parse_psf2(d, font, error);
  }
  *error = path + ": not a PSF font";
  return false;
}

// Picks the glyph of every code; returns the codes that no font depicts.
std::vector<int> choose(const std::vector<Font>& fonts, Choice (&out)[256]) {
  std::vector<int> missing;
  for (int code = 1; code < 255; ++code) {
    char32_t wanted = platform::kCp437Unicode[code];
    std::vector<char32_t> tries{wanted};
    for (const Alternate& a : kAlternates) {
      if (a.code == code) tries.push_back(a.unicode);
    }
    // The character itself in any font before a stand-in character in the first.
    bool found = false;
    for (char32_t u : tries) {
      for (const Font& f : fonts) {
        auto it = f.glyph_of.find(u);
        if (it == f.glyph_of.end()) continue;
        out[code] = Choice{&f, it->second, u, wanted};
        found = true;
        break;
      }
      if (found) break;
    }
    if (!found) missing.push_back(code);
  }
  return missing;
}

const unsigned char* glyph_rows(const Choice& c) {
  static const unsigned char kBlank[kRows] = {};
  return c.font == nullptr ? kBlank : c.font->glyphs[c.glyph].data();
}

// Eight glyphs across, each under its code, '#' for ink.
void preview(const Choice (&chosen)[256]) {
  for (int first = 0; first < 256; first += 8) {
    for (int code = first; code < first + 8; ++code) std::printf("0x%02X     ", code);
    std::printf("\n");
    for (int row = 0; row < kRows; ++row) {
      for (int code = first; code < first + 8; ++code) {
        unsigned char bits = glyph_rows(chosen[code])[row];
        for (int x = 0; x < 8; ++x) std::putchar((bits & (0x80 >> x)) != 0 ? '#' : '.');
        std::printf("  ");
      }
      std::printf("\n");
    }
    std::printf("\n");
  }
}

// The texts go into // comments of the generated file: one line of printable ASCII.
bool comment_safe(const std::string& s) {
  if (s.empty()) return false;
  for (char ch : s) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b > 0x7E) return false;
  }
  return true;
}

// Wraps `text` into comment lines of at most 96 columns.
std::string comment_lines(const std::string& text) {
  std::string out;
  std::string line = "//";
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t space = text.find(' ', pos);
    std::string word =
        text.substr(pos, space == std::string::npos ? std::string::npos : space - pos);
    pos = space == std::string::npos ? text.size() : space + 1;
    if (word.empty()) continue;
    if (line.size() + 1 + word.size() > 96 && line != "//") {
      out += line + "\n";
      line = "//";
    }
    line += " " + word;
  }
  return out + line + "\n";
}

std::string generate(const std::vector<Font>& fonts, const Choice (&chosen)[256],
                     const std::string& package, const std::string& license) {
  std::string sources;
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    if (i > 0) sources += i + 1 == fonts.size() ? " and " : ", ";
    sources += fonts[i].name;
  }
  std::string text;
  text += "// SPDX-License-Identifier: X11\n";
  text += "// Generated by tools/cp437font; do not edit. Run the tool again to change it.\n//\n";
  std::string about =
      "The built-in 8 x 16 character set of the emulated VGA adapter: for each code the glyph "
      "that depicts what code page 437 shows there (kCp437Unicode), picked by the fonts' "
      "Unicode tables from ";
  about += sources;
  about += " (the first font that has it wins), console fonts of the package ";
  about += package;
  about += ".";
  text += comment_lines(about);
  text += "//\n";
  text += comment_lines("Licence: " + license +
                        ". Copyright and licence text: cp437_font.LICENSE.txt.");
  text += "//\n";
  text += comment_lines(
      "Sixteen scan lines from the top, bit 7 the leftmost pixel. Codes 0 and 255 are blank. "
      "A glyph taken from another font than the first, or for a stand-in character, says so.");
  text += "#include \"core/cp437_font.h\"\n\nnamespace platform {\n\n// clang-format off\n";
  text += "const unsigned char kCp437Font[256][16] = {\n";
  char buf[64];
  for (int code = 0; code < 256; ++code) {
    const Choice& c = chosen[code];
    const unsigned char* rows = glyph_rows(c);
    text += "  {";
    for (int r = 0; r < kRows; ++r) {
      std::snprintf(buf, sizeof buf, "%s0x%02X", r == 0 ? "" : ",", rows[r]);
      text += buf;
    }
    std::snprintf(buf, sizeof buf, "},  // 0x%02X", code);
    text += buf;
    if (c.font == nullptr) {
      text += " blank";
    } else {
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c.wanted));
      text += buf;
      if (c.unicode != c.wanted) {
        std::snprintf(buf, sizeof buf, " as U+%04X", static_cast<unsigned>(c.unicode));
        text += buf;
      }
      if (c.font != &fonts.front()) text += " from " + c.font->name;
    }
    text += "\n";
  }
  text += "};\n// clang-format on\n\n}  // namespace platform\n";
  return text;
}

// Writes beside the target and renames, so that a failed run never leaves half a table.
bool write_output(const std::string& path, const std::string& text, std::string* error) {
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (f == nullptr) {
    *error = tmp + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    *error = path + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: cp437font [--preview] [--output=FILE --package=TEXT --license=TEXT] "
               "FONT...\n");
  return 2;
}

bool take_option(const std::string& arg, const char* name, std::string* value) {
  std::size_t n = std::strlen(name);
  if (arg.compare(0, n, name) != 0) return false;
  *value = arg.substr(n);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool want_preview = false;
  std::string output;
  std::string package;
  std::string license;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--preview") {
      want_preview = true;
    } else if (take_option(arg, "--output=", &output) || take_option(arg, "--package=", &package) ||
               take_option(arg, "--license=", &license)) {
    } else if (arg == "--") {
      for (++i; i < argc; ++i) paths.emplace_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "cp437font: unknown option %s\n", arg.c_str());
      return usage();
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty() || (!want_preview && output.empty())) return usage();
  if (!output.empty() && (!comment_safe(package) || !comment_safe(license))) {
    std::fprintf(stderr,
                 "cp437font: --output needs --package and --license, each one line of "
                 "printable ASCII\n");
    return 2;
  }

  std::vector<Font> fonts(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::string error;
    if (!load_font(paths[i], &fonts[i], &error)) {
      std::fprintf(stderr, "cp437font: %s\n", error.c_str());
      return 1;
    }
  }

  Choice chosen[256];
  std::vector<int> missing = choose(fonts, chosen);
  if (!missing.empty()) {
    std::fprintf(stderr, "cp437font: no font depicts these codes:");
    for (int code : missing) {
      std::fprintf(stderr, " 0x%02X (U+%04X)", code,
                   static_cast<unsigned>(platform::kCp437Unicode[code]));
    }
    std::fprintf(stderr, "\n");
    return 1;
  }

  if (want_preview) preview(chosen);
  if (!output.empty()) {
    std::string error;
    if (!write_output(output, generate(fonts, chosen, package, license), &error)) {
      std::fprintf(stderr, "cp437font: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
