// SPDX-License-Identifier: MIT
// One sheet of the virtual printer's paper: where the pins struck, on a grid of 1/360 inch
// both ways. A dot is a position, struck or not: a real head striking the same place twice
// leaves the same black mark, so nothing here counts strikes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vprinter {

constexpr int kUnitsPerInch = 360;  // positions across and down the paper

// Paper of a printout: 8.5 inches wide, and pages of the form length (11 inches unless the
// printout says otherwise). The head's leftmost position lies `left` units from the sheet's
// left edge, as the paper is set in the tractor: what prints at column 0 is that far in.
struct Paper {
  int width = 8 * kUnitsPerInch + kUnitsPerInch / 2;  // 3060 units
  int length = 11 * kUnitsPerInch;                    // 3960 units
  int left = 0;                                       // units
};

// The text of a printed line, laid over its dots so that the page can be searched and copied:
// the box from the line's first inked column to its last, from the head's top pin to the
// lowest pin of its passes (page units, from the sheet's top left corner).
struct TextLine {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::string utf8;
};

class Page {
 public:
  Page(int width, int length);

  int width() const { return width_; }
  int length() const { return length_; }
  // Strikes the dot at (x, y) (x across from the left edge, y down from the top); a position
  // off the sheet strikes nothing and returns false.
  bool strike(int x, int y);
  bool dot(int x, int y) const;
  // Positions struck, and whether there are none.
  long dots() const { return dots_; }
  bool blank() const { return dots_ == 0; }
  // Row y as bits, most significant bit first (x = 0 is bit 7 of byte 0), (width + 7) / 8
  // bytes: the layout of a 1-bit image row.
  const std::uint8_t* row(int y) const {
    return &bits_[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_)];
  }
  int stride() const { return stride_; }
  // The lines' text, in the order they printed (the dots alone say nothing of it).
  std::vector<TextLine>& text() { return text_; }
  const std::vector<TextLine>& text() const { return text_; }

 private:
  int width_;
  int length_;
  int stride_;  // bytes a row
  long dots_ = 0;
  std::vector<std::uint8_t> bits_;
  std::vector<TextLine> text_;
};

}  // namespace vprinter
