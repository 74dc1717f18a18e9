// SPDX-License-Identifier: MIT
// Screen files: the text page as raw bytes (.bin), as UTF-8 text (.txt), or the picture as
// a window would show it (.png).
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/screen_image.h"
#include "core/screen_text.h"
#include "hostfile/hostfile.h"

namespace platform {

namespace {
bool ends_with(const std::string& s, const char* e) {
  const std::string x = e;
  return s.size() > x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}
}  // namespace

bool write_screen_file(const std::string& path, std::string* error) {
  if (ends_with(path, ".png")) {
    std::vector<std::uint32_t> argb;
    int width = 0, height = 0;
    render_screen(argb, width, height, true);
    return write_png(path, argb, width, height, error);
  }
  std::string bytes;
  if (ends_with(path, ".bin")) {
    bytes.assign(reinterpret_cast<const char*>(machine().page.data()), kTextPageBytes);
  } else if (ends_with(path, ".txt")) {
    bytes = screen_text();
  } else {
    *error = "a screen file ends in .bin, .txt or .png";
    return false;
  }
  // Written as every file is (hostfile): whole or not at all.
  std::FILE* f = hostfile::fopen_replacement(path);
  if (!f) {
    const std::string refused = hostfile::refusal_words(errno);
    *error = refused.empty() ? "cannot create the file" : refused;
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    hostfile::discard_replacement(f);
    *error = "cannot write the file";
    return false;
  }
  if (hostfile::commit_replacement(f) != 0) {
    *error = "cannot write the file";
    return false;
  }
  return true;
}

}  // namespace platform
