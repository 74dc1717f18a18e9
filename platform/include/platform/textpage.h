// SPDX-License-Identifier: MIT
// The colour text page: 80 x 25 cells of (character byte, attribute byte), row-major,
// 160 bytes a row, the memory the programs write directly. Back ends show whatever it
// holds; there is nothing to call after writing into it.
#pragma once

#include <cstdint>

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextPageBytes = kTextColumns * kTextRows * 2;  // 4000

// The page as bytes: offset y * 160 + x * 2 is the character of cell (x, y), 0-based,
// the next byte its attribute. Bytes past offset 3999 do not exist: never write there.
unsigned char* text_page_bytes();
// The same memory as 16-bit cells, character in the low byte and attribute in the high
// byte, as the PC's little-endian memory holds them.
std::uint16_t* text_page_cells();
