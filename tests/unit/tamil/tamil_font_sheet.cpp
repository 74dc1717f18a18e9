// SPDX-License-Identifier: MIT
// tamil_font_sheet: draws the pictures of the Tamil screen font that docs/ keeps, for
// whoever judges the glyphs (see font_sheet.h). Run it after changing data/tamil-font.txt:
//   tamil_font_sheet docs
// writes docs/tamil-font.png, docs/tamil-font-words.png and docs/tamil-font-compare.png.
#include <cstdio>
#include <string>

#include "core/screen_image.h"
#include "font_sheet.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tamil_font_sheet DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  struct Item {
    const char* file;
    bool (*draw)(font_sheet::Picture*, std::string*);
  };
  const Item items[] = {{font_sheet::kCharsetFile, font_sheet::charset_picture},
                        {font_sheet::kWordsFile, font_sheet::words_picture},
                        {font_sheet::kCompareFile, font_sheet::compare_picture}};
  for (const Item& item : items) {
    font_sheet::Picture p;
    std::string error;
    if (!item.draw(&p, &error) ||
        !platform::write_png(dir + "/" + item.file, p.argb, p.width, p.height, &error)) {
      std::fprintf(stderr, "tamil_font_sheet: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
