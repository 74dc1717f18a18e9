// SPDX-License-Identifier: MIT
// Reading back what the print engine sent: the printer sink's bytes, and a walk over them that
// knows exactly the commands the engine may send.
#pragma once

#include <string>
#include <vector>

namespace print_testing {

using Bytes = std::vector<unsigned char>;

// The printer file's bytes from offset on (the sink is closed first, so that all of them
// are there).
Bytes SinkBytes(const std::string& host_path, std::size_t offset = 0);

// Walks a stream of the engine's commands: ESC * m n1 n2 and the 3 x (n1 + 256 n2) column
// bytes, ESC \ n1 n2, ESC J n, ESC p 0/1, CR. Returns "" when the whole stream is made of
// them, else what was wrong and where (an unknown byte, a cut command, a bit image whose
// column count differs from the bytes that follow before the next command could start).
std::string WalkStream(const Bytes& bytes, int resolution, long* columns = nullptr);

}  // namespace print_testing
