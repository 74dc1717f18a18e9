// SPDX-License-Identifier: MIT
#include "font_sheet.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/machine.h"
#include "core/screen_image.h"
#include "core/screen_text.h"
#include "platform/bios.h"
#include "platform/textpage.h"
#include "popup.h"
#include "r_char.h"
#include "texts.h"

namespace font_sheet {

namespace {

// clang-format off
constexpr unsigned char kTitle  = 0x0E;  // yellow
constexpr unsigned char kLabel  = 0x03;  // cyan
constexpr unsigned char kGlyph  = 0x0F;  // white: what is being judged
constexpr unsigned char kSample = 0x07;  // the editor's own grey
// clang-format on

void clear_page() {
  platform::reset_machine();
  replace_char();
  bios_set_cursor_shape(0x20, 0);  // hidden: it would sit in a cell being judged
  for (std::uint16_t& cell : platform::machine().page) cell = 0x0720;
}

void put(int x, int y, unsigned char code, unsigned char attr) {
  if (x < 0 || y < 0 || x >= kTextColumns || y >= kTextRows) return;
  platform::machine().page[static_cast<std::size_t>(y * kTextColumns + x)] =
      static_cast<std::uint16_t>(code | attr << 8);
}

// Writes bytes from (x, y) on; returns the column after them.
int write(int x, int y, std::string_view bytes, unsigned char attr) {
  for (char c : bytes) put(x++, y, static_cast<unsigned char>(c), attr);
  return x;
}

// A caption of the editor without its hot-letter marks '~', menu items apart by '|'.
std::string caption(const unsigned char* s) {
  std::string out;
  for (; *s != 0; ++s) {
    if (*s == '~') continue;
    if (*s == '|') {
      out += "   ";
      continue;
    }
    out += static_cast<char>(*s);
  }
  return out;
}

std::string bytes_of(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

// The text page (columns 0 ... cols - 1, rows 0 ... rows - 1) as the screen shows it.
Picture render_page(int cols, int rows) {
  std::vector<std::uint32_t> screen;
  int w = 0;
  int h = 0;
  platform::render_screen(screen, w, h, false);
  Picture p;
  p.width = cols * platform::kCellWidth * kScale;
  p.height = rows * platform::kCellHeight * kScale;
  p.argb.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      p.argb[static_cast<std::size_t>(y * p.width + x)] =
          screen[static_cast<std::size_t>((y / kScale) * w + x / kScale)];
    }
  }
  return p;
}

// Below each other.
Picture stack(const Picture& top, const Picture& bottom) {
  Picture p = top;
  p.height += bottom.height;
  p.argb.insert(p.argb.end(), bottom.argb.begin(), bottom.argb.end());
  return p;
}

// Side by side.
Picture beside(const Picture& left, const Picture& right) {
  Picture p;
  p.width = left.width + right.width;
  p.height = std::max(left.height, right.height);
  p.argb.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height),
                0xFF000000u);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const Picture& from = x < left.width ? left : right;
      const int fx = x < left.width ? x : x - left.width;
      if (y < from.height) {
        p.argb[static_cast<std::size_t>(y * p.width + x)] =
            from.argb[static_cast<std::size_t>(y * from.width + fx)];
      }
    }
  }
  return p;
}

// Codes of text, or false with the message set.
bool codes_of(std::string_view text, std::string* codes, std::string* error) {
  return to_glyph_codes(text, codes, error);
}

// The outline font's renderings of every code (grey levels 0-9), the same the font's tests
// compare with: what the outline font shows when squeezed into the font's own cells.
constexpr int kRecords = 110;
const unsigned char kReference[kRecords][platform::kCellHeight][platform::kCellWidth] = {
#include "tamil_font_reference.inc"
};

}  // namespace

void load_reference_font() {
  static unsigned char records[kRecords][32];
  for (int i = 0; i < kRecords; ++i) {
    for (int y = 0; y < platform::kCellHeight; ++y) {
      unsigned char bits = 0;
      for (int x = 0; x < platform::kCellWidth; ++x) {
        if (kReference[i][y][x] >= 5) bits = static_cast<unsigned char>(bits | 0x80 >> x);
      }
      records[i][y] = bits;
    }
  }
  intr_rep(records, 58, 128);
  intr_rep(records + 58, 6, 189);
  intr_rep(records + 64, 16, 208);
  intr_rep(records + 80, 30, 225);
}

bool to_glyph_codes(std::string_view utf8, std::string* codes, std::string* error) {
  // Every sequence of glyph codes the keyboard composes, with the Unicode it reads as.
  struct Candidate {
    std::string utf8;
    std::string codes;
  };
  static const std::vector<Candidate> candidates = [] {
    std::vector<Candidate> list;
    for (const platform::TamilSyllable& s : platform::tamil_syllables()) {
      list.push_back({s.utf8, std::string(reinterpret_cast<const char*>(s.bytes),
                                          static_cast<std::size_t>(s.length))});
    }
    for (int c = 128; c < 256; ++c) {
      const platform::TamilGlyph& g = platform::tamil_glyph(static_cast<unsigned char>(c));
      if (g.utf8[0] != 0) list.push_back({g.utf8, std::string(1, static_cast<char>(c))});
    }
    return list;
  }();
  codes->clear();
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates) {
      if (utf8.substr(i, c.utf8.size()) == c.utf8 &&
          (best == nullptr || c.utf8.size() > best->utf8.size())) {
        best = &c;
      }
    }
    if (best != nullptr) {
      *codes += best->codes;
      i += best->utf8.size();
    } else if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      *codes += utf8[i++];
    } else {
      *error = "no glyph code for the text from \"" + std::string(utf8.substr(i, 12)) + "\"";
      return false;
    }
  }
  return true;
}

bool charset_picture(Picture* out, std::string* /*error*/) {
  clear_page();
  write(1, 0, "The Tamil screen font: all 256 codes", kTitle);
  static const char kHex[] = "0123456789ABCDEF";
  for (int col = 0; col < 16; ++col)
    put(5 + 3 * col, 2, static_cast<unsigned char>(kHex[col]), kLabel);
  for (int row = 0; row < 16; ++row) {
    put(1, 3 + row, static_cast<unsigned char>(kHex[row]), kLabel);
    put(2, 3 + row, '_', kLabel);
    for (int col = 0; col < 16; ++col) {
      put(5 + 3 * col, 3 + row, static_cast<unsigned char>(row * 16 + col), kGlyph);
    }
  }
  write(1, 20, "Row and column give the code in hex: row E_, column A is 0xEA.", kLabel);
  *out = render_page(53, 21);
  return true;
}

bool words_picture(Picture* out, std::string* error) {
  // The first screen: the program's own texts, then sentences with every kind of glyph.
  clear_page();
  int y = 0;
  write(1, y, "The Tamil screen font: the programs' own texts, and sentences", kTitle);
  y += 2;
  struct Sample {
    const char* label;
    std::string codes;
  };
  const Sample product[] = {
      {"idle status", bytes_of(kIdleStatusMessage)},
      {"main menu", caption(kMainMenuCaption)},
      {"function keys", caption(kFunctionKeyCaption)},
      {"language", bytes_of(kTamilLabel)},
      {"unnamed file", kDefaultFileName},
  };
  for (const Sample& s : product) {
    write(1, y, s.label, kLabel);
    write(16, y++, s.codes, kSample);
  }
  write(1, y++, "status row", kLabel);
  write(2, y++, bytes_of(kStatusCaption), kSample);
  ++y;
  // clang-format off
  static const char* const kSentences[] = {
      "தமிழ் ஒரு செம்மொழி   யாதும் ஊரே யாவரும் கேளிர்",
      "அகர முதல எழுத்தெல்லாம் ஆதி பகவன் முதற்றே உலகு",
      "கற்க கசடறக் கற்பவை கற்றபின் நிற்க அதற்குத் தக",
      "ஔவையார் ஐந்து ஓடம் ஈரம் இனிமை எஃகு ஏழு ஒன்று",
      "மண்ணுக்கு வாழைப்பழம் வெள்ளை கண்ணாடி பூக்கள் நூல் ஞாயிறு",
      "தங்கம் டிசம்பர் டீ கூட்டம் சூரியன் தூக்கம் மூன்று ரூபாய்",
      "ஸ்ரீ ஜன்னல் ஷண்முகம் ஹரி க்ஷேமம் ஜூன் ஸுகம்   ணூ ழூ ளூ",
  };
  // clang-format on
  for (const char* s : kSentences) {
    std::string codes;
    if (!codes_of(s, &codes, error)) return false;
    write(2, y, codes, kGlyph);
    y += 2;
  }
  const Picture first = render_page(kTextColumns, y - 1);

  // The second screen: every consonant with every vowel sign, as the keyboard writes them.
  clear_page();
  write(1, 0, "Every consonant with every vowel sign", kTitle);
  // clang-format off
  static const char* const kConsonants[] = {
      "க", "ங", "ச", "ஞ", "ட", "ண", "த", "ந", "ப", "ம", "ய", "ர", "ல", "வ", "ழ", "ள",
      "ற", "ன", "ஜ", "ஷ", "ஸ", "ஹ", "க்ஷ",
  };
  static const char* const kSigns[] = {
      "", "்", "ா", "ி", "ீ", "ு", "ூ", "ெ", "ே", "ை", "ொ", "ோ", "ௌ",
  };
  // clang-format on
  constexpr int kSignCount = static_cast<int>(sizeof kSigns / sizeof kSigns[0]);
  // The width of each sign's column: its widest syllable and a blank.
  std::vector<std::vector<std::string>> table;
  std::vector<int> widths(kSignCount, 0);
  for (const char* c : kConsonants) {
    std::vector<std::string> row;
    for (int s = 0; s < kSignCount; ++s) {
      std::string codes;
      if (!codes_of(std::string(c) + kSigns[s], &codes, error)) return false;
      widths[static_cast<std::size_t>(s)] =
          std::max(widths[static_cast<std::size_t>(s)], static_cast<int>(codes.size()) + 1);
      row.push_back(codes);
    }
    table.push_back(row);
  }
  y = 2;
  for (const auto& row : table) {
    int x = 2;
    for (int s = 0; s < kSignCount; ++s) {
      write(x, y, row[static_cast<std::size_t>(s)], kGlyph);
      x += widths[static_cast<std::size_t>(s)] + 1;
    }
    ++y;
  }
  *out = stack(first, render_page(kTextColumns, y));
  return true;
}

bool compare_picture(Picture* out, std::string* error) {
  // Every syllable the code space writes: the glyphs that read as something alone, then the
  // multi-code syllables, each followed by a blank so that no two touch.
  std::vector<std::string> items;
  for (int c = 128; c < 256; ++c) {
    if (platform::tamil_glyph(static_cast<unsigned char>(c)).utf8[0] != 0) {
      items.push_back(std::string(1, static_cast<char>(c)));
    }
  }
  for (const platform::TamilSyllable& s : platform::tamil_syllables()) {
    items.push_back(
        std::string(reinterpret_cast<const char*>(s.bytes), static_cast<std::size_t>(s.length)));
  }
  // clang-format off
  static const char* const kLines[] = {
      "தமிழ் ஒரு செம்மொழி யாதும் ஊரே",
      "மண்ணுக்கு வாழைப்பழம் வெள்ளை",
      "அவன் அவள் வலை மலை இலை கிளி",
      "இனிமை ஞாயிறு ஜன்னல் ஸ்ரீ ஹரி",
      "கூட்டம் பூக்கள் நூல் தூக்கம்",
      "ஷண்முகம் ஸுகம் ணூ ழூ ளூ ழு ணு",
      "காணி நீலம் வீடு பிள்ளை மீன்",
  };
  // clang-format on
  // The picture's rows of text (blank rows between, as glyphs reach from scan line 1 to 15
  // and would touch), laid out in a half of kHalf columns; drawn a page at a time once
  // with each font and the halves set side by side.
  constexpr int kHalf = 40;
  constexpr int kLeft = 1;
  constexpr int kRight = kHalf - 1;
  std::vector<std::string> rows(2);  // the titles go on the first
  std::string row;
  for (const std::string& item : items) {
    if (kLeft + static_cast<int>(row.size() + item.size()) > kRight) {
      rows.push_back(row);
      rows.emplace_back();
      row.clear();
    }
    row += item + " ";
  }
  rows.push_back(row);
  rows.emplace_back();
  for (const char* text : kLines) {
    std::string codes;
    if (!codes_of(text, &codes, error)) return false;
    if (kLeft + static_cast<int>(codes.size()) > kRight) {
      *error = std::string("the line \"") + text + "\" is too long for the picture";
      return false;
    }
    rows.emplace_back();
    rows.push_back(codes);
  }
  const auto page = [&](std::size_t first, std::size_t count, bool reference) {
    clear_page();
    if (reference) load_reference_font();
    for (std::size_t r = first; r < first + count; ++r) {
      write(kLeft, static_cast<int>(r - first), rows[r], kGlyph);
    }
    if (first == 0) {
      write(kLeft, 0, reference ? "Noto Sans Tamil in the same cells" : "This font, 8 x 16",
            kTitle);
    }
    return render_page(kHalf, static_cast<int>(count));
  };
  Picture all;
  for (std::size_t first = 0; first < rows.size(); first += kTextRows - 1) {
    const std::size_t count = std::min<std::size_t>(kTextRows - 1, rows.size() - first);
    const Picture both = beside(page(first, count, false), page(first, count, true));
    all = first == 0 ? both : stack(all, both);
  }
  *out = all;
  return true;
}

}  // namespace font_sheet
