// SPDX-License-Identifier: MIT
// The printer's own text font: one plain design of ASCII 32-126 drawn for this printer on a
// grid of 5 columns and 9 rows (7 above the base line, 2 for descenders). The interpreter
// prints each grid cell as a block of pin dots; see escp.cpp for the sizes.
#pragma once

#include <cstdint>

namespace vprinter {

constexpr int kFontCols = 5;
constexpr int kFontRows = 9;

// The rows of character c, top first, each a bit mask of its columns (bit 4 the leftmost);
// null for a code outside 32-126.
const std::uint8_t* FontGlyph(unsigned char c);

}  // namespace vprinter
