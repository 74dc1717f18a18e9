// SPDX-License-Identifier: MIT
// A PNG page read back through libpng, as any viewer would read it: its size and, for each
// pixel, whether it is black. The writers' own raster is not used, so a page that comes out
// mirrored, shifted or inverted shows here.
#pragma once

#include <png.h>

#include <string>
#include <vector>

namespace vprinter_testing {

struct GreyPage {
  int width = 0;  // 0: the file could not be read
  int height = 0;
  std::vector<unsigned char> grey;  // a byte a pixel, row after row

  bool black(int x, int y) const {
    return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)] == 0;
  }
  long black_pixels() const {
    long n = 0;
    for (unsigned char g : grey) n += g == 0;
    return n;
  }
};

inline GreyPage ReadPng(const std::string& file) {
  GreyPage page;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return page;
  image.format = PNG_FORMAT_GRAY;  // 8 bits a pixel, whatever the file's own depth
  std::vector<unsigned char> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
    png_image_free(&image);
    return page;
  }
  page.width = static_cast<int>(image.width);
  page.height = static_cast<int>(image.height);
  page.grey = std::move(grey);
  return page;
}

}  // namespace vprinter_testing
