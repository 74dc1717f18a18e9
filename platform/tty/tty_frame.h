// SPDX-License-Identifier: MIT
// The text page as a terminal shows it, and the bytes that bring a terminal from one such
// frame to the next. Pure: frames are values, the encoder only returns bytes.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/textpage.h"

namespace platform {

// One screen cell as the terminal shows it.
struct TermCell {
  std::string text = " ";  // UTF-8: a character, or a whole Tamil syllable at its first cell
  unsigned char attr = 0x07;
  // Cells the text covers, counted at its first cell (1-4); 0 marks a later cell of a
  // syllable begun to its left.
  unsigned char span = 1;

  friend bool operator==(const TermCell&, const TermCell&) = default;
};

struct TermCursor {
  int x = 0;  // 0-based cell
  int y = 0;
  bool visible = true;
  bool block = false;  // a solid block rather than the underline

  friend bool operator==(const TermCursor&, const TermCursor&) = default;
};

struct TermFrame {
  std::vector<TermCell> cells = std::vector<TermCell>(kTextColumns * kTextRows);
  TermCursor cursor;
};

// The frame of a text page (character in the low byte, attribute in the high byte of each
// cell), read through row_cells so that the terminal shows what `.txt` screen files hold;
// the cursor from the video adapter's position and shape (bit 5 of start hides it).
TermFrame frame_from_page(const std::uint16_t* page, const bool user_glyph[256], int cursor_x,
                          int cursor_y, int cursor_start, int cursor_end);

// How many columns this terminal gives each text that a cell can hold and terminals disagree
// on: Tamil clusters (a sign may take a column of its own, none, or the cluster its shaped
// width) and the code page 437 pictures that may be drawn wide. The back end measures them
// when it takes the terminal (width_probe); a plain character is always one column.
struct TermWidths {
  std::unordered_map<std::string, int> columns;
  // Whether erasing fills with the background in force (background colour erase). A
  // terminal without it erases to its own default colours, so blanks are written instead.
  bool bce = true;

  // The columns of text: 1 for a plain character, else the table's; a text the table does
  // not hold counts one column a code point.
  int of(const std::string& text) const;
};

// Every text frame_from_page can give a cell whose width terminals disagree on, each once:
// what the back end measures.
const std::vector<std::string>& width_samples();

// The widths of samples as fn gives them (clamped to 1-8 columns).
TermWidths widths_by(const std::vector<std::string>& samples, int (*fn)(const std::string&));

// Bytes that make a terminal measure samples: each written at the top left and followed by
// a cursor position request (ESC [ 6 n), which the terminal answers in order.
std::string width_probe(const std::vector<std::string>& samples);

// Takes every whole position report (ESC [ row ; col R) from the front of input on, in
// order: each report's column goes to columns, every other byte to other, as it came. A
// report cut off at the end of input stays there for the next call, unless timed_out says
// no more will come: then its bytes go to other too.
void take_position_reports(std::string& input, bool timed_out, std::vector<int>& columns,
                           std::string& other);

// The widths of samples from the columns the terminal reported for them (reports[i] for
// samples[i], the 1-based column after it); a sample without a report takes fallback's.
TermWidths widths_from_reports(const std::vector<std::string>& samples,
                               const std::vector<int>& reports,
                               int (*fallback)(const std::string&));

// Whether a compiled terminfo entry (the bytes of its file, either magic number) gives the
// terminal background colour erase (the boolean bce); false for bytes that hold no entry.
bool terminfo_bce(const std::string& entry);

// What the encoder knows of the terminal between frames: -1 where it knows nothing.
struct TermState {
  int x = -1;  // where the terminal's cursor stands
  int y = -1;
  int attr = -1;     // the colours in force
  int visible = -1;  // the cursor shown (1) or hidden (0)
  int block = -1;    // the cursor's shape
};

// Bytes that turn a terminal showing old (null: unknown contents, every cell is drawn) into
// one showing next, with the cursor placed, shaped and shown as next says. Expects autowrap
// off and a terminal at least 80 x 25. Colours are the 16 of SGR 30-37/90-97 and 40-47/
// 100-107; attribute bit 7 is a bright background, never blink.
//
// Rows are written in natural flow, so that the terminal draws every syllable whole at the
// width it gives it (widths). A row falls into runs that keep their columns: a frame piece
// (box drawing) is a run of its own, and a word of another attribute after blanks (a field,
// a highlight's edge) begins one. Within a run a word's syllables follow each other with no
// gap; a word, a plain character and a blank begin at their own cell or as soon after what
// comes before as they can. So a syllable wider than its cells pushes what follows right,
// into the blanks at the run's end; what would still end past the run moves left, each
// column it needs taken from the widest run of blanks before it (of two alike, the later),
// and one narrower is padded after its word. The one blank between two words never gives: a
// run too wide with one blank between words shows the syllables that fit and "…" in its
// last column; no cluster takes a row's last column (a terminal puts a sign of no width
// written there on the cell before). Blanks are erased (ECH, never to the end of the
// terminal's row, which may be wider than the page) where widths.bce says erasing keeps the
// colours, else written. A syllable across an attribute
// change is drawn in the attribute of its first cell. Only changed rows are written, from
// the first changed column to where a glyph begins that the terminal shows already, at the
// latest the end of the run; the cursor stands where the syllable of its cell is drawn.
std::string encode_frame(const TermFrame* old, const TermFrame& next, const TermWidths& widths,
                         TermState& state);

}  // namespace platform
