// SPDX-License-Identifier: MIT
// The start of a printout, the dialog of its parameters (the parameters themselves are the
// engine's state, prnstate.h) and the printer settings file "printer.sys" with the bit-image
// density.
#pragma once

#include "prnstate.h"

// Starts a printout: the engine's state back to its defaults (prnstate.h), then printer.sys
// read. Returns 0.
int InitPrintParam();
// Reads the density byte from "printer.sys" (a word naming the printer, ignored, then the
// byte in decimal): from the current directory, else from "\oruvel\". A file missing or
// without a number after the word leaves Resolution as it was, without a message. A number
// other than 39, the one density the layout prints at, is refused in a message box naming
// the file and the value, and the printout goes on at 39.
void ReadSys();
int RetNoCopies();
// The dialog of the print parameters, over the editor: each field in turn, lengths in
// inches and the two counts, an entry in range taking effect at once, one out of range
// shown back as it was and an empty one keeping the value shown. Ends after the last field
// or on Esc, which keeps what was accepted (the printout goes on). Returns 0.
int PrnParamBox();
