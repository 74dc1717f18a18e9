// SPDX-License-Identifier: MIT
// How a DOS name's bytes become a host file name and back, and the host directory such names
// start from. A Linux file system takes names as bytes, glyph codes 128-255 included, so
// there the two are the same. The browser's file system keeps names as Unicode text, where a
// byte of 128-255 alone is no text at all and would come back as something else: there each
// such byte is the character of the same number (U+0080-U+00FF, written in UTF-8), which
// comes back as that byte again.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Bytes 128-255 as the UTF-8 of U+0080-U+00FF; ASCII as it is.
std::string bytes_as_utf8(std::string_view bytes);
// The inverse: the UTF-8 of U+0080-U+00FF as its byte; anything else (ASCII, other
// characters, stray bytes) as it is.
std::string utf8_as_bytes(std::string_view text);

// The host's spelling of a DOS name or path, and the DOS spelling of a host one.
inline std::string host_spelling(std::string_view dos) {
#ifdef __EMSCRIPTEN__
  return bytes_as_utf8(dos);
#else
  return std::string(dos);
#endif
}
inline std::string dos_spelling(std::string_view host) {
#ifdef __EMSCRIPTEN__
  return utf8_as_bytes(host);
#else
  return std::string(host);
#endif
}

// The host's current directory, or empty when the host cannot tell (errno says why). DOS's
// drive C: and the printer's relative file names are taken against it.
std::string host_cwd();

}  // namespace platform
