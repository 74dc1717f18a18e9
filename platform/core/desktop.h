// SPDX-License-Identifier: MIT
// What the desktop shows of the program around its screen: the window's (or the page's)
// title and the window's icon. The title is composed here, once, and the back ends only put
// it up; the icon is the picture the desktop entry names, read from where it is installed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A name as the program spells it (ASCII, and glyph codes for Tamil) as the user reads it,
// in Unicode; a code that has none (a lone part of a two-cell letter) as "_". A name that is
// not glyph codes but UTF-8 (a file named on the command line, as the host spells it) is
// shown as it is. The title and the browser page's file controls show names so.
std::string unicode_name(std::string_view dos_name);

// The title for a document named dos_name in a program whose own title is program_title:
// "NAME - TITLE" with the name in Unicode, TITLE alone when there is no name.
std::string compose_window_title(std::string_view dos_name, std::string_view program_title);

// The title as it stands: the program's own (this_program().window_title) until the program
// names a document with set_document_title. A back end puts it up when its window opens.
std::string window_title();

// A picture as the back ends take one: rows from the top, 0xAARRGGBB.
struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // empty: no picture
};

// The PNG file at path as a picture; an empty one when the file is missing, is no PNG, is
// larger than kMaxIconSide on a side, or the build has no libpng. Never fails otherwise: a
// program without its icon still runs.
constexpr int kMaxIconSide = 1024;
IconImage read_icon(const std::string& path);

// Where the desktop's icon of this program lies, size pixels square, for the install prefix
// the program runs from: PREFIX/share/icons/hicolor/SIZExSIZE/apps/DESKTOP_ID.png (the build
// tree is laid out the same way).
std::string program_icon_path(int size);

}  // namespace platform
