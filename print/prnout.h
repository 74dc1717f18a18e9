// SPDX-License-Identifier: MIT
// The line driver: one line of document text to the printer, measured and laid out by the
// layout (layout.h) and printed with the printer's primitives (prnhead.h) in the head's two
// passes, then the page's end when the line fills it and the line's feed.
#pragma once

// Prints one line of document text: its layout and embedded commands, both passes, the page
// end after it and the line's feed. str is read, never changed, and never past its zero.
int prn_line(const unsigned char* str);
