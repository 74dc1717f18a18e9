// SPDX-License-Identifier: MIT
// Printouts drawn as pages by the virtual printer: the pdf: and png: sinks, and the default
// sink, a PDF file per printout in the directory the program started in.
//
//   pdf:PATH   the first printout of the run is PATH, the next ones PATH with -2, -3 ...
//              before its extension; each is written beside its name and put in place
//              whole when the printout ends, replacing an older file of that name, as
//              every file is written (hostfile): a link written through, the mode kept,
//              anything but a regular file refused.
//   png:DIR    every page a PNG at 180 dpi (one pixel a dot of the head), named
//              printout-N-page-0001.png ..., N the first number no file in DIR has yet.
//   default    oruvel-printout-N.pdf, N the first number with no such file: no printout
//              ever replaces another.
// The paper is 8.5 inches wide, the pages as long as the printout's form length (11 inches
// when it states none), and the head's column 0 lies 3/4 inch in from the left edge.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

struct PageTarget {
  enum class Kind { pdf, numbered_pdf, png };
  Kind kind = Kind::numbered_pdf;
  std::string path;  // pdf: the file; numbered_pdf and png: the directory
};

class PagePrintout {
 public:
  // Starts the printout numbered run_index (1 for the first of the run) with pages of
  // form_length_dots (1/180 inch; 0 or less: 11 inches). Null, with *error saying why, when
  // the target cannot be written.
  static std::unique_ptr<PagePrintout> begin(const PageTarget& target, int form_length_dots,
                                             int run_index, std::string* error);
  ~PagePrintout();
  PagePrintout(const PagePrintout&) = delete;
  PagePrintout& operator=(const PagePrintout&) = delete;

  void write(const unsigned char* bytes, std::size_t n);
  // The page the program composed ends here.
  void end_page();
  // The text of the line that prints next (UTF-8), for a PDF's text layer; PNG pages have
  // none and take no notice.
  void line_text(std::string utf8);
  // Pages handed to the writer so far (all of them once finish has run).
  long pages() const;
  // Ends the printout and puts its file(s) in place: false with *error when anything of it
  // could not be written (nothing half-written is left under the final name).
  bool finish(std::string* error);
  // Where the printout went (the PDF file, or the PNG files' directory and first name).
  const std::string& destination() const;

 private:
  struct State;
  explicit PagePrintout(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Why a printout could not be written to target now ("" when it could), found out without
// creating anything.
std::string page_target_problem(const PageTarget& target);
inline bool page_target_can_open(const PageTarget& target) {
  return page_target_problem(target).empty();
}
// What the target is called when it is told of: the PDF file (the default's numbered name
// with N), or the PNG pages' directory.
std::string page_target_name(const PageTarget& target);

}  // namespace platform
