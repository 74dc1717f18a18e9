// SPDX-License-Identifier: MIT
// The virtual printer's firmware: an ESC/P interpreter for a 24-pin printer that turns the
// bytes a printer receives into sheets of paper with the dots its pins struck.
//
// The paper is continuous: the head moves over it in units of 1/360 inch, and a page ends at
// a form feed, where the form length says (the print command states it apart from the bytes,
// set_form_length), where the program says its page ends (end_page), and at the end of the
// printout (finish). Bit images strike the page's dots where the pins' centres fall; text is
// printed in a plain built-in font. What runs past the right margin or the paper's edges is
// clipped and counted, never wrapped.
//
// What the printer does, command by command, and where its figures come from, is written at
// the tables of escp.cpp. The rules this printer chose where a real one leaves a case free:
//   - The head never leaves the margins by a move: ESC \, ESC $, BS and HT that would take it
//     left of the left margin or right of the right margin are ignored whole, as Epson's
//     reference says for ESC \ and ESC $. Bit images and text still advance the head past the
//     right margin; what they would strike there is clipped.
//   - A bit image column whose pins reach below the page's end strikes the pins on the page and
//     counts the rest as clipped: the dots never spill onto the next sheet.
//   - A run of blank pages (nothing struck) is handed out up to kMaxBlankRun pages; the rest of
//     the run is counted in Stats::dropped_pages, so that a stream of feeds or form feeds
//     cannot make millions of sheets. A page with dots ends the run.
//   - Codes 128-255 print as blank cells of the text pitch (the font has only ASCII), 127 and
//     the control codes the printer does not act on are skipped and counted.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "page.h"

namespace vprinter {

struct Stats {
  long pages = 0;          // pages handed out
  long dropped_pages = 0;  // blank pages past kMaxBlankRun in a row, not handed out
  long commands = 0;       // commands carried out (control codes and ESC sequences)
  long skipped = 0;        // commands not understood, skipped by their length
  long truncated = 0;      // a command cut off by the end of the printout
  long clipped_dots = 0;   // pin strikes past the right margin or the paper's edges
  long clipped_chars = 0;  // text characters past the right margin
};

// Blank pages in a row that are handed out before the rest of the run is only counted.
constexpr int kMaxBlankRun = 16;
// The longest form a printer takes (Epson's limit for ESC C, 22 inches); a longer one stated
// out of band is held to it as well.
constexpr int kMaxFormLength = 22 * kUnitsPerInch;

class Interpreter {
 public:
  // Each finished page is handed to page_out, in order, and is not kept afterwards. The
  // paper's width is the sheet's width and the default right margin; its length is the form
  // length until set_form_length or ESC C says otherwise.
  Interpreter(Paper paper, std::function<void(const Page&)> page_out);

  // The form length (units of 1/360 inch; 0 or less is ignored, more than kMaxFormLength is
  // held to it): the page under way takes it while nothing is struck on it, else the pages
  // after it. It is also what ESC @ returns to, as a printer returns to its panel setting.
  void set_form_length(int units);
  // Bytes of the printer stream, in pieces of any size: a command may be split anywhere.
  void write(const unsigned char* bytes, std::size_t n);
  // The program's page ends here (told apart from the bytes): the page under way is handed
  // out and the head goes to the top of the next one. A page that only began because the
  // paper ran past the form length, with nothing struck on it, is not a page of its own
  // (the feeds after a page's last dots may run a little past the form): the head only
  // goes back to its top.
  void end_page();
  // The text of the line that prints next (UTF-8, told apart from the bytes): it is laid over
  // the next bit image that strikes a dot, from that column to the last inked column of the
  // line's two passes (down to two head heights from its top) before the next line's text or
  // the page's end. A line that strikes nothing before the next one
  // is told (a line the program refused to print) leaves no text.
  void text_line(std::string utf8);
  // The end of the printout: a command left unfinished is dropped (counted as truncated),
  // and the page under way is handed out if anything is struck on it; a printout that handed
  // out no page gives one blank page, so that every printout has a page. Bytes written after
  // finish start a new printout on a new page.
  void finish();

  const Stats& stats() const;

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared: the object may be copied into a sink
};

}  // namespace vprinter
