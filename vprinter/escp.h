// The virtual printer's firmware: an ESC/P interpreter for a 24-pin printer that turns the
// bytes a printer receives into sheets of paper with the dots its pins struck.
//
// The paper is continuous: the head moves over it in units of 1/360 inch, and a page ends at
// a form feed, where the form length says (the print command states it apart from the bytes,
// set_form_length), and at the end of the printout (finish). Bit images strike round pin
// marks whose centres are the page's dots; text is printed in a plain built-in font. What
// runs past the paper's right edge is clipped and counted, never wrapped.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "page.h"

namespace vprinter {

struct Stats {
  long pages = 0;          // pages handed out
  long commands = 0;       // commands carried out
  long skipped = 0;        // commands not understood, skipped by their length
  long truncated = 0;      // a command cut off by the end of the printout
  long clipped_dots = 0;   // pin strikes past the paper's edges
  long clipped_chars = 0;  // text characters past the right edge
};

class Interpreter {
 public:
  // Each finished page is handed to page_out, in order, and is not kept afterwards.
  Interpreter(Paper paper, std::function<void(const Page&)> page_out);

  // The form length of the pages from the next one on (units of 1/360 inch, > 0).
  void set_form_length(int units);
  // Bytes of the printer stream, in pieces of any size: a command may be split anywhere.
  void write(const unsigned char* bytes, std::size_t n);
  // The end of the printout: a command left unfinished is dropped (counted as truncated),
  // and the page under way is handed out; a printout that struck nothing gives one blank
  // page, so that every printout has a page.
  void finish();

  const Stats& stats() const;

 private:
  struct State;
  std::shared_ptr<State> state_;  // shared: the object may be copied into a sink
};

}  // namespace vprinter
