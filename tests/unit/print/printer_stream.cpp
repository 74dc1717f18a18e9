// SPDX-License-Identifier: MIT
#include "printer_stream.h"

#include <fstream>
#include <iterator>

#include "core/printer.h"

namespace print_testing {

// Loads the bytes a sink file holds past an offset, and separately steps through such bytes
// command by command, using each command's length to find the next. The two functions share no
// state; the caller passes the bytes along.
Bytes SinkBytes(const std::string& host_path, std::size_t offset) {
  platform::printer_flush_at_exit();
  std::ifstream in(host_path, std::ios::binary);
  Bytes all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A file that could not be opened reads as empty and also ends here, before an iterator could
  // pass the end.
  if (offset >= all.size()) return {};
  return {all.begin() + static_cast<long>(offset), all.end()};
}

std::string WalkStream(const Bytes& b, int resolution, long* columns) {
  std::size_t i = 0;
  long cols = 0;
  auto where = [&](const char* what) {
    return std::string(what) + " at byte " + std::to_string(i);
  };
  while (i < b.size()) {
    if (b[i] == 13) {
      ++i;
      continue;
    }
    // An ESC as the very last byte is reported here too, so b[i + 1] exists below.
    if (b[i] != 27 || i + 1 >= b.size()) return where("not a command");
    const unsigned char c = b[i + 1];
    std::size_t need = 0;
    switch (c) {
      case 42: {
        if (i + 5 > b.size()) return where("cut ESC *");
        if (b[i + 2] != resolution) return where("wrong density");
        // Low byte first: 44 then 1 gives 300 columns, so need is 905.
        const std::size_t n = b[i + 3] + 256u * b[i + 4];
        need = 5 + 3 * n;
        cols += static_cast<long>(n);
        break;
      }
      case 92:
        need = 4;
        break;
      case 74:
        need = 3;
        break;
      case 112:
        need = 3;
        // A missing parameter byte is left to the length check below.
        if (i + 2 < b.size() && b[i + 2] > 1) return where("ESC p with no 0 or 1");
        break;
      default:
        return where("unknown ESC");
    }
    if (i + need > b.size()) return where("command cut by the end of the stream");
    i += need;
  }
  // Written only on success; after an error the caller's value is unchanged.
  if (columns != nullptr) *columns = cols;
  return "";
}

}  // namespace print_testing
