// SPDX-License-Identifier: MIT
// The printer port's internals: the sink that the standard printer stream feeds
// (config().printer), its lifetime, and what the exit path and tests call.
//
//   file:PATH     raw bytes appended to the host file PATH, like a capture of the port; a
//                 relative PATH is taken against the directory the process started in, so
//                 that the program's own changes of directory do not scatter printouts.
//   pipe:COMMAND  raw bytes written to COMMAND run by the shell (/bin/sh -c), a print queue;
//                 one run of COMMAND per printout, so that each printout is one job.
//   pdf:PATH, png:DIR, and the default (an empty option): pages drawn by the virtual
//                 printer (vprinter/), see core/printer_pages.h; relative paths as for file:.
//
// The sink is opened at the first byte or at printer_begin_job, whichever comes first (a
// run that never prints creates nothing), and closed at printer_end_job and at exit; the
// next byte opens it again (a file sink then appends). The text of each line
// (printer_line_text) reaches only a PDF sink, after the bytes before it.
//
// BIOS status of port 0: 0x90 (not busy, selected) while the sink can be opened, 0x08 (I/O
// error, not selected) when it cannot. --printer-status forces ready 0x90, error 0x08 or
// paper-out 0x38: out of paper and selected, with the I/O error bit that a printer raises
// on its fault line at paper end.
#pragma once

#include <string>
#include <vector>

namespace platform {

constexpr int kPrinterStatusReady = 0x90;
constexpr int kPrinterStatusError = 0x08;
constexpr int kPrinterStatusPaperOut = 0x38;
constexpr int kPrinterStatusNoPort = 0x09;  // ports other than 0: time-out and I/O error

// Flushes what was printed to the sink and closes it; for a pipe, waits for the command to
// end. Safe to call more than once; the exit path calls it.
void printer_flush_at_exit();

// The form length of the printout under way (dots of 1/180 inch), 0 outside a printout:
// for the sinks that render pages.
int printer_form_length_dots();

// What became of the printouts so far, one line each, taken away: a page printout's
// "printed to PATH" or why it could not be written, and a raw sink's failure ("file:PATH:
// why", "pipe:COMMAND: why", a command's exit status other than 0 among them). The print
// command is told the same when each printout ends (dos::printer_end_job); the exit path
// writes these on standard error once the screen is given back.
std::vector<std::string> printer_take_report();

// For tests: how many page ends the program has told of since the last printer_reset.
int printer_page_ends();

// For tests: closes the sink, forgets the printout under way, and takes relative file:
// paths against the host's current directory from now on.
void printer_reset();

}  // namespace platform
