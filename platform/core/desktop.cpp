// SPDX-License-Identifier: MIT
#include "core/desktop.h"

#include <string>
#include <vector>

#ifdef ORUVEL_HAVE_PNG
#include <png.h>
#endif

#include "core/backend.h"
#include "core/dosfs.h"
#include "core/machine.h"
#include "core/options.h"
#include "glyphtext/convert.h"
#include "platform/program.h"

namespace platform {

namespace {

// The document's name as the program last gave it; empty: none named yet.
std::string the_document;

}  // namespace

std::string unicode_name(std::string_view dos_name) {
  std::string name;
  std::vector<glyphtext::ConvertProblem> problems;
  if (glyphtext::document_to_unicode(dos_name, {}, &name, &problems)) return name;
  // A name given on the command line keeps the host's spelling, which is UTF-8: Tamil in
  // UTF-8 always holds bytes that are no glyph code (0xE0 leads every Tamil letter), so a
  // name that is not glyph codes throughout but is UTF-8 is shown as it is.
  if (glyphtext::mend_utf8(dos_name) == dos_name) return std::string(dos_name);
  glyphtext::ConvertOptions marked;
  marked.replacement = "_";
  problems.clear();
  glyphtext::document_to_unicode(dos_name, marked, &name, &problems);
  return name;
}

std::string compose_window_title(std::string_view dos_name, std::string_view program_title) {
  if (dos_name.empty()) return std::string(program_title);
  return unicode_name(dos_name) + " - " + std::string(program_title);
}

std::string window_title() {
  return compose_window_title(the_document, this_program().window_title);
}

void set_document_title(const char* dos_name) {
  const std::string name = dos_name ? dos_name : "";
  if (name == the_document) return;
  the_document = name;
  if (Backend* b = backend()) b->show_title(window_title());
}

std::string program_icon_path(int size) {
  const std::string side = std::to_string(size);
  return install_prefix() + "/share/icons/hicolor/" + side + "x" + side + "/apps/" +
         this_program().desktop_id + ".png";
}

IconImage read_icon(const std::string& path) {
  IconImage icon;
#ifdef ORUVEL_HAVE_PNG
  // libpng's simplified interface does its own error recovery: a broken file is a failed
  // call here, never a jump out of this function.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return icon;
  if (image.width == 0 || image.height == 0 || image.width > kMaxIconSide ||
      image.height > kMaxIconSide) {
    png_image_free(&image);
    return icon;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return icon;
  }
  icon.width = static_cast<int>(image.width);
  icon.height = static_cast<int>(image.height);
  icon.argb.resize(rgba.size() / 4);
  for (std::size_t i = 0; i < icon.argb.size(); ++i) {
    const unsigned char* p = &rgba[i * 4];
    icon.argb[i] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                   static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
#else
  (void)path;
#endif
  return icon;
}

}  // namespace platform
