// SPDX-License-Identifier: MIT
// Any bytes are a key script to the parser: it must answer with items or an error that names
// a line and column, and never read past its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/keyscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto r = platform::parse_key_script(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.error.empty() && !r.items.empty()) std::abort();
  for (const auto& it : r.items)
    if (it.line < 1 || it.column < 1) std::abort();
  return 0;
}
